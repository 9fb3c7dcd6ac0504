/*
 * Each frame, finds the decor pivots of newly listed menu islands and hands them, with their
 * pictures, to IslandTouchables. The list of islands already handled keeps a prop from being
 * handed over twice.
 */
#include "app/menu/menu_props.h"

#include <algorithm>
#include <string>

#include "app/menu/menu_templates.h"
#include "engine/core/game_object.h"
#include "game/progress/main_menu_ui_link.h"
#include "game/puzzle/island_touchables.h"

namespace brookmere::app {

void MenuTouchables::Update() {
  auto* link = menu.Get();
  auto* props = touchables.Get();
  if (!link || !props) return;
  // Islands gone with a rebuild leave the list.
  std::erase_if(_dressed, [](const engine::Ref<engine::GameObject>& g) { return !g; });
  for (const auto& island : link->worlds()) {
    engine::GameObject* g = island.Get();
    if (!g || std::any_of(_dressed.begin(), _dressed.end(), [g](const auto& d) { return d.Get() == g; })) continue;
    // Recorded before Body is looked up, so an island without one is skipped from then on rather
    // than searched every frame.
    _dressed.emplace_back(g);
    engine::Transform* body = g->transform().Find("Body");
    if (!body) continue;
    for (auto& child : body->gameObject().children()) {
      if (!child->name.starts_with(MENU_DECOR_PREFIX)) continue;
      if (engine::Transform* picture = child->transform().Find(MENU_DECOR_PICTURE))
        props->MakeTouchable(*child, picture->gameObject());
    }
  }
}

}  // namespace brookmere::app
