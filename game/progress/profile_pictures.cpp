#include "game/progress/profile_pictures.h"

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/progress/main_menu_ui_link.h"
#include "game/progress/profiles.h"
#include "toolkit/scenes/transition.h"

namespace vardeno::brookmere::data {

void ProfilePictures::Start() { ShowChosen(); }

void ProfilePictures::ShowChosen() {
  const int32_t chosen = Profiles::Selected();
  for (size_t i = 0; i < pictures.size(); ++i) {
    engine::GameObject* picture = pictures[i].Get();
    if (!picture) continue;
    const float s = static_cast<int32_t>(i) == chosen ? chosenScale : 1.0f;
    picture->transform().SetLocalScale({s, s, 1});
    if (static_cast<int32_t>(i) != chosen) continue;
    if (engine::GameObject* r = ring.Get()) {
      // The ring is the chosen picture's first child, drawn over it at its size.
      r->transform().SetParent(&picture->transform(), false);
      if (auto* rt = r->GetComponent<engine::RectTransform>()) rt->StretchToParent();
      r->SetActive(true);
    }
  }
}

void ProfilePictures::Pick(int32_t profile) {
  if (_reloading || profile == Profiles::Selected()) return;
  tools::Transition* transition = tools::Transition::Instance();
  // While a curtain still moves, a new scene change would be dropped: the tap waits, rather
  // than choosing a save that the islands on screen do not show.
  if (transition && transition->loading()) return;
  if (!Profiles::Select(profile)) return;
  ShowChosen();
  if (!transition || menuScene.empty()) return;
  _reloading = true;
  // The menu opens again on its home view, with the new child's islands.
  MainMenuUILink::_wasLoaded = false;
  transition->LoadSceneByName_Transition(menuScene, nullptr, 0, false);
}

}  // namespace vardeno::brookmere::data
