#pragma once
// The scene "1 - Menu" (the island menu), and the two names that lead into it or on from it:
// "Menu_scene" (the launcher's home, which this game does not have: the menu's home view) and
// "TestSceneLoading" (where a world start button goes: the puzzle of the selection).
#include <string>
#include <vector>

namespace brookmere::app {

inline constexpr const char* MENU_SCENE = "1 - Menu";

void RegisterMenuScenes();
// The pictures of the menu's first frame, in the order its building asks for them: its
// badges, the hero marker, the home view's title, buttons and the children's pictures.
const std::vector<std::string>& MenuPictures();
// Loads the sounds the menu's building reads into the store it takes them from, so that the
// building finds them there.
void LoadMenuSounds();

}  // namespace brookmere::app
