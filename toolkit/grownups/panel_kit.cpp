/*
 * Creates the grown-ups' interface objects in code. Rect and Fill make bare rectangles, Card adds
 * a tinted picture from the cache in Rounded, and Label lays text over its parent. MakeButton
 * chains Rect, Card and Label into one clickable object. The cached pictures are white, so one
 * shape serves every colour.
 */
#include "toolkit/grownups/panel_kit.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>

#include "engine/render/texture.h"
#include "toolkit/localisation/translation.h"

namespace vardeno::tools::panel {

std::shared_ptr<engine::Sprite> Rounded(int width, int height, float radius) {
  // Weak entries do not keep a picture alive: once its last user is gone, the next request paints
  // it again. The key drops the radius's fraction, so 27.5 and 27.9 share one picture.
  static std::map<std::tuple<int, int, int>, std::weak_ptr<engine::Sprite>> made;
  auto key = std::make_tuple(width, height, static_cast<int>(radius));
  if (auto s = made[key].lock()) return s;
  // Painted when first shown: most panels wait hidden until a grown-up opens them.
  auto t = engine::Texture2D::Painted(width, height, [width, height, radius](std::span<engine::Color32> pixels) {
    float hw = width * 0.5f, hh = height * 0.5f;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // Distance from the pixel's centre to the rounded outline, negative inside. For 104 by 78
        // and radius 28, the corner pixel has px = py = 27.5, so d is about 10.9 and alpha 0; the
        // pixel at x 0, y 39 has px 27.5 and py -10.5, so d is -0.5 and alpha 255.
        float px = std::fabs(x + 0.5f - hw) - (hw - radius), py = std::fabs(y + 0.5f - hh) - (hh - radius);
        float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f));
        float d = outside + std::min(std::max(px, py), 0.0f) - radius;
        auto alpha = static_cast<uint8_t>(std::lround(std::clamp(0.5f - d, 0.0f, 1.0f) * 255));
        pixels[static_cast<size_t>(y) * width + x] = engine::Color32(255, 255, 255, alpha);
      }
  });
  t->name = "Rounded";
  auto sprite = engine::Sprite::Create(t, {0.5f, 0.5f}, 100);
  made[key] = sprite;
  return sprite;
}

engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                            engine::Vector2 position, engine::Vector2 size) {
  auto* g = engine::GameObject::Create(name, parent);
  auto* rt = g->AddComponent<engine::RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

engine::RectTransform* Fill(const std::string& name, engine::Transform* parent) {
  auto* g = engine::GameObject::Create(name, parent);
  auto* rt = g->AddComponent<engine::RectTransform>();
  rt->StretchToParent();
  return rt;
}

// Takes the size from sizeDelta now, so set it before the call; the picture is not repainted after
// a later resize.
engine::Image* Card(engine::RectTransform* rect, const engine::Color& color, float radius) {
  auto* image = rect->gameObject().AddComponent<engine::Image>();
  int w = std::max(8, static_cast<int>(rect->sizeDelta.x)), h = std::max(8, static_cast<int>(rect->sizeDelta.y));
  // A radius above half the shorter side would make the corner arcs overlap, so it is capped
  // there.
  image->sprite = Rounded(w, h, std::min(radius, std::min(w, h) * 0.5f));
  image->color = color;
  return image;
}

engine::Text* Label(engine::Transform* parent, const std::string& text, float size, const engine::Color& color,
                    const std::string& category, const std::string& entry) {
  engine::RectTransform* rt = Fill("Label", parent);
  auto* label = rt->gameObject().AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = size;
  label->color = color;
  // Without a category the given text stays fixed, as on the digit keys.
  if (!category.empty()) {
    auto* tr = rt->gameObject().AddComponent<Translation>();
    tr->SetEntry(category, entry);
    tr->Reenable();
  }
  return label;
}

engine::Button* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size, const engine::Color& color,
                           const std::string& text, const std::string& category, const std::string& entry,
                           float fontSize) {
  engine::RectTransform* rt = Rect(name, parent, anchor, position, size);
  // Half the height, at most 28: a button 40 high gets 20, one 84 high gets 28.
  engine::Image* image = Card(rt, color, std::min(size.y * 0.5f, 28.0f));
  auto* button = rt->gameObject().AddComponent<engine::Button>();
  button->targetGraphic = image;
  Label(&rt->transform(), text, fontSize, INK, category, entry);
  return button;
}

std::string Tr(const std::string& category, const std::string& entry) {
  // A one-time lookup: unlike a Label with an entry, the returned string does not change
  // afterwards.
  TranslationAsset* t = TranslationAsset::LoadShipped();
  return t ? t->GetText(category, entry).value_or("") : "";
}

}  // namespace vardeno::tools::panel
