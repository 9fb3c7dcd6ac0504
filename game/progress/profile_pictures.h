#pragma once
// The row of profile pictures on the menu's home view: one picture per child (an animal, so
// no reading is needed), the chosen one ringed and a little bigger. Tapping another picture
// chooses that child's profile and opens the menu again behind the curtain, so that every
// island shows that child's progress. Only the profiles there are show, each with the picture
// a grown-up chose, side by side in the first places.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace vardeno::brookmere::data {

class ProfilePictures : public engine::Component {
  ENGINE_COMPONENT(ProfilePictures)
 public:
  // The pictures' buttons, one per profile in order.
  std::vector<engine::Ref<engine::GameObject>> pictures;
  // The ring put around the chosen picture.
  engine::Ref<engine::GameObject> ring;
  // The scene opened again after a choice.
  std::string menuScene;
  // How much bigger the chosen picture is drawn.
  float chosenScale = 1.2f;

  // Runs before the first frame: shows the profiles there are and rings the chosen one.
  void Start() override;
  // Runs every frame: follows the grown-ups' changes to the profiles (a deleted chosen
  // profile opens the menu again with the child chosen in its place).
  void Update() override;
  // Chooses the profile and, when it changes, opens the menu again through the curtain.
  // Ignored while a curtain moves (and after a choice, until the menu opens again).
  void Pick(int32_t profile);

 private:
  void ShowChosen();
  void Reload();
  bool _reloading = false;
  std::vector<engine::Vector2> _places;
  int32_t _seenRevision = -1;
  int32_t _shownProfile = -1;
};

}  // namespace vardeno::brookmere::data
