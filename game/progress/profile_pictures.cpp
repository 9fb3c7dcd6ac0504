#include "game/progress/profile_pictures.h"

#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/tiles/templates/art_sprites.h"
#include "game/progress/main_menu_ui_link.h"
#include "game/progress/profiles.h"
#include "toolkit/grownups/popup_base.h"
#include "toolkit/scenes/transition.h"

namespace vardeno::brookmere::data {

void ProfilePictures::Start() {
  _places.clear();
  for (const auto& p : pictures) {
    auto* rt = p ? p->GetComponent<engine::RectTransform>() : nullptr;
    _places.push_back(rt ? rt->anchoredPosition : engine::Vector2(0, 0));
  }
  ShowChosen();
}

void ProfilePictures::Update() {
  if (Profiles::revision() == _seenRevision || _reloading) return;
  // The grown-ups' screen changes profiles over the home view: the view follows once it closes.
  if (!tools::PopUpCore::Displayed().empty()) return;
  if (Profiles::Selected() != _shownProfile) {
    // The chosen child's profile was deleted: the islands must show the new choice's save.
    if (!Profiles::Select(Profiles::Selected())) return;
    ShowChosen();
    Reload();
    return;
  }
  ShowChosen();
}

void ProfilePictures::ShowChosen() {
  const int32_t chosen = Profiles::Selected();
  _seenRevision = Profiles::revision();
  _shownProfile = chosen;
  size_t place = 0;
  for (size_t i = 0; i < pictures.size(); ++i) {
    engine::GameObject* picture = pictures[i].Get();
    if (!picture) continue;
    const int32_t profile = static_cast<int32_t>(i);
    const bool exists = Profiles::Exists(profile);
    if (picture->activeSelf() != exists) picture->SetActive(exists);
    if (!exists) continue;
    if (auto* rt = picture->GetComponent<engine::RectTransform>(); rt && place < _places.size())
      rt->anchoredPosition = _places[place];
    ++place;
    if (auto* image = picture->GetComponent<engine::Image>()) image->sprite = art::GetSprite(Profiles::PictureArtOf(profile));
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
  Reload();
}

void ProfilePictures::Reload() {
  tools::Transition* transition = tools::Transition::Instance();
  if (!transition || menuScene.empty()) return;
  _reloading = true;
  // The menu opens again on its home view, with the new child's islands.
  MainMenuUILink::_wasLoaded = false;
  transition->LoadSceneByName_Transition(menuScene, nullptr, 0, false);
}

}  // namespace vardeno::brookmere::data
