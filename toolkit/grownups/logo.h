#pragma once
// The studio's logo overlay: a singleton canvas that a scene's LogoManager shows.
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "toolkit/framework/mono_singleton.h"

namespace vardeno::tools {

class LogoItem : public MonoSingleton<LogoItem> {
  ENGINE_COMPONENT(LogoItem)
  // Once, when made: the canvas scaler matches the width in portrait, the height otherwise.
  void Init() override {
    if (!GetComponent<engine::RectTransform>()) gameObject().AddComponent<engine::RectTransform>();
    if (!GetComponent<engine::Canvas>()) gameObject().AddComponent<engine::Canvas>();
    auto* scaler = GetComponent<engine::CanvasScaler>();
    if (!scaler) scaler = gameObject().AddComponent<engine::CanvasScaler>();
    float aspect = engine::Screen::height() > 0 ? static_cast<float>(engine::Screen::width()) / engine::Screen::height() : 1;
    scaler->matchWidthOrHeight = aspect < 1 ? 0.0f : 1.0f;
  }
};

class LogoManager : public engine::Component {
  ENGINE_COMPONENT(LogoManager)
  // Once, when first active: shows the logo.
  void Awake() override {
    if (LogoItem* logo = LogoItem::Instance()) logo->gameObject().SetActive(true);
  }
};

}  // namespace vardeno::tools
