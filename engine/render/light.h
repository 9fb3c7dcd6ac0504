#pragma once
// Lighting for the "Standard" shader: the first enabled directional light (it shines along
// its object's +z) plus the scene-wide ambient colour.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class ELightType { Directional = 1 };

class Light : public Component {
  ENGINE_COMPONENT(Light)

  ELightType type = ELightType::Directional;
  Color color = Color::White();
  float intensity = 1.0f;

  Light() = default;
  Light(const Light&) = default;
  ~Light() override;

  // The light the Standard shader uses, or none.
  static Light* mainDirectional();

  // Runs when the light becomes enabled and active: it starts lighting.
  void OnEnable() override;
  // Runs when the light stops being enabled and active.
  void OnDisable() override;
};

class RenderSettings {
 public:
  static Color ambientLight();
  static void SetAmbientLight(const Color& c);
};

}  // namespace engine
