/*
 * Builds interface pieces in code and returns the new component, so the caller can go on adjusting
 * it. MakeUiRect makes the rectangle that MakeUiImage then draws on, while MakeUiLabel creates a
 * child of its own.
 */
#include "app/ui_parts.h"

#include "engine/core/game_object.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace brookmere::app {

using namespace engine;

RectTransform* MakeUiRect(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size) {
  auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
  // Both anchors sit on one point, so the size stays fixed when the parent is resized.
  rt->SetAnchors(anchor, anchor);
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

Image* MakeUiImage(RectTransform* rect, std::shared_ptr<Sprite> sprite, Color color, bool catchesPointers) {
  auto* image = rect->gameObject().AddComponent<Image>();
  image->sprite = std::move(sprite);
  image->color = color;
  // Pass false for decoration, so that it does not catch presses meant for something behind it.
  image->raycastTarget = catchesPointers;
  return image;
}

Text* MakeUiLabel(Transform* parent, const std::string& text, float size, Color color) {
  auto* rt = GameObject::Create("Label", parent)->AddComponent<RectTransform>();
  rt->StretchToParent();
  auto* label = rt->gameObject().AddComponent<Text>();
  label->text = text;
  label->fontSize = size;
  label->color = color;
  return label;
}

}  // namespace brookmere::app
