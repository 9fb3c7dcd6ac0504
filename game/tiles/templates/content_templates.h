#pragma once
// Registers every object template of the game's content (World 1's pieces and the cast)
// with the resource store, and lets animation clips show art sprites by name. Call once
// at start-up, before a level or a menu is built; calling again changes nothing.
namespace vardeno::brookmere::content {

void RegisterContentTemplates();

}  // namespace vardeno::brookmere::content
