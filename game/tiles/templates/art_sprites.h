#pragma once
// Sprites of the project's rendered art ("Art/..." pictures made from content/art/*.svg).
// The build writes a catalogue, Art/Sprites.json, with each drawing's size and pivot; every
// drawing is made at the same pixels-per-unit. Sprites are made once per name and shared.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {
class Sprite;
}

namespace vardeno::brookmere::art {

// Pixels of art per world unit.
inline constexpr float PIXELS_PER_UNIT = 256.0f;

// The sprite of a picture by resource path ("Art/World_01/Obstacles/Rock"), pivoted as
// drawn; a picture missing from the catalogue is pivoted at its centre. None when there is
// no such picture.
std::shared_ptr<engine::Sprite> GetSprite(std::string_view name);
// The pivot of a catalogued drawing as a fraction from its bottom-left corner.
bool CataloguePivot(std::string_view name, engine::Vector2* pivot);
// Forgets the made sprites and the catalogue (tests that swap content folders).
void ClearSprites();

}  // namespace vardeno::brookmere::art
