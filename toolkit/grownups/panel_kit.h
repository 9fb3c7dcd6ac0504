#pragma once
// Building blocks of the grown-ups' panels, made in code: rectangles, rounded cards, labels
// that follow the translation table, and buttons.
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace vardeno::tools::panel {

inline const engine::Color INK{0.18f, 0.2f, 0.32f, 1};
inline const engine::Color CARD{1.0f, 0.97f, 0.9f, 1};
inline const engine::Color KEY{0.55f, 0.78f, 0.95f, 1};
inline const engine::Color ACCENT{1.0f, 0.72f, 0.36f, 1};
inline const engine::Color MUTED{0.82f, 0.84f, 0.88f, 1};
inline const engine::Color SHADE{0.1f, 0.12f, 0.2f, 0.55f};

// A rounded rectangle picture of this size in pixels (made once per size).
std::shared_ptr<engine::Sprite> Rounded(int width, int height, float radius);

// A rectangle anchored at one point of its parent.
engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                            engine::Vector2 position, engine::Vector2 size);
// A rectangle over the whole parent.
engine::RectTransform* Fill(const std::string& name, engine::Transform* parent);
engine::Image* Card(engine::RectTransform* rect, const engine::Color& color, float radius = 24);
// A label over its parent's rectangle; with a category and an entry, it follows the table.
engine::Text* Label(engine::Transform* parent, const std::string& text, float size, const engine::Color& color,
                    const std::string& category = "", const std::string& entry = "");
engine::Button* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                           engine::Vector2 position, engine::Vector2 size, const engine::Color& color,
                           const std::string& text, const std::string& category = "", const std::string& entry = "",
                           float fontSize = 30);
// The text shown now for a table entry ("" when missing).
std::string Tr(const std::string& category, const std::string& entry);

}  // namespace vardeno::tools::panel
