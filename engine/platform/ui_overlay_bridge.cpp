/*
 * Feeds the interface layer's draw list to the render overlay. The registered drawer rebuilds the
 * list on each call and passes its items on as quads or text, each with its canvas order. The
 * registration's id, zero when there is none, keeps a repeated install from adding a second
 * drawer.
 */
#include "engine/platform/ui_overlay_bridge.h"

#include <algorithm>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/overlay.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

int g_drawer = 0;

void DrawInterface() {
  // Static so that the vector's storage can be reused from one call to the next.
  static std::vector<UiDrawItem> items;
  UiSystem::BuildDrawList(&items);
  std::shared_ptr<Font> font;
  for (const UiDrawItem& item : items) {
    if (item.kind == UiDrawItem::EKind::Quad && item.transformed) {
      const std::array<Vector2, 4> uvs = {Vector2(item.uvMin.x, item.uvMin.y), Vector2(item.uvMin.x, item.uvMax.y),
                                          Vector2(item.uvMax.x, item.uvMax.y), Vector2(item.uvMax.x, item.uvMin.y)};
      Overlay::AddQuad(item.canvasOrder, item.corners, uvs, item.color, item.texture);
      continue;
    }
    if (item.kind == UiDrawItem::EKind::Quad) {
      Overlay::AddQuad(item.canvasOrder, item.rect, item.color, item.texture,
                       Rect::MinMaxRect(item.uvMin.x, item.uvMin.y, item.uvMax.x, item.uvMax.y));
      continue;
    }
    if (item.text.empty()) continue;
    // Fetched only once a text item turns up; with no font, text is skipped and quads still go
    // out.
    if (!font) font = Font::Default();
    if (!font) continue;
    TextSettings t;
    t.fontSize = item.fontSizePixels;
    t.color = item.color;
    t.box = item.rect;
    // Keeps the number within the nine anchors: 12 becomes 8.
    t.anchor = static_cast<TextSettings::EAnchor>(std::clamp(item.alignment, 0, 8));
    t.wrap = true;
    Overlay::AddText(item.canvasOrder, *font, item.text, t);
  }
}

}  // namespace

void UiOverlayBridge::Install() {
  if (!g_drawer) g_drawer = Overlay::AddDrawer(&DrawInterface);
}

void UiOverlayBridge::Uninstall() {
  if (g_drawer) Overlay::RemoveDrawer(g_drawer);
  g_drawer = 0;
}

}  // namespace engine
