#pragma once
// "3 - Intro" (before the first level ever played: the hero hops across the islands, meets a
// friend and finds a gift; then the puzzle) and "4 - End" (once every world is complete: the
// hero and his friends celebrate on the islands; then the menu). Both are told without words
// and skipped by a tap, Space, Enter or Escape.
namespace brookmere::app {

inline constexpr const char* INTRO_SCENE = "3 - Intro";
inline constexpr const char* END_SCENE = "4 - End";
inline constexpr float INTRO_SECONDS = 13.0f;
inline constexpr float END_SECONDS = 15.0f;

void RegisterStoryScenes();

}  // namespace brookmere::app
