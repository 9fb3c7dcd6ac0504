/*
 * Keeps a list of enabled lights in the order they were enabled, from which the earliest
 * directional one is picked, and holds the ambient colour.
 */
#include "engine/render/light.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<Light*>& Enabled() {
  static std::vector<Light*> lights;
  return lights;
}
Color g_ambient{0.45f, 0.45f, 0.5f, 1.0f};

}  // namespace

// Removal here keeps the list from holding a dangling pointer.
Light::~Light() { std::erase(Enabled(), this); }

void Light::OnEnable() {
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void Light::OnDisable() { std::erase(Enabled(), this); }

Light* Light::mainDirectional() {
  for (Light* l : Enabled())
    if (l->type == ELightType::Directional) return l;
  return nullptr;
}

Color RenderSettings::ambientLight() { return g_ambient; }
void RenderSettings::SetAmbientLight(const Color& c) { g_ambient = c; }

}  // namespace engine
