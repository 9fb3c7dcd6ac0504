#pragma once
// The scene "1 - Menu" (the island menu), and the two names that lead into it or on from it:
// "Menu_scene" (the launcher's home, which this game does not have: the menu's home view) and
// "TestSceneLoading" (where a world start button goes: the puzzle of the selection).
namespace brookmere::app {

inline constexpr const char* MENU_SCENE = "1 - Menu";

void RegisterMenuScenes();

}  // namespace brookmere::app
