#pragma once
// A key on its cell: picked up on the walk (one at a time), carried in the hero's hand.
#include "engine/particles/particle_system.h"
#include "engine/render/sorting_group.h"
#include "game/tiles/collectible.h"
#include "game/tiles/key_door_to_world_color.h"
#include "game/tiles/sprite_order.h"

namespace engine {
class SortingGroup;
}
namespace vardeno::brookmere {
class KeyDoorToWorldColor;
class DynamicSpriteGroup;
}

namespace vardeno::brookmere::tile {

class Key : public KeyColor {
 public:
  Key(EKey key, const engine::Color& c) : KeyColor(key, c) {}
  const char* KindName() const override { return "Key"; }
  bool HasObject() const override { return true; }
  void InitAssets() override;
  void ResetFloor() override;
  void GameStatutAfterAction(GameStatut& save) override;
  engine::Routine PlayAction(GameStatut beforeSave, GameStatut afterSave) override;
  KeyDoorToWorldColor* keyObject() const { return _key.Get(); }

 private:
  void PlaceOnCell();
  engine::Ref<KeyDoorToWorldColor> _key;
  engine::Ref<DynamicSpriteGroup> _keySpriteGroup;
  engine::Ref<engine::SortingGroup> _keySortingGroup;
};

// A door on its cell: opens for the carried key of the same shape and colour.
class Door : public KeyColor {
 public:
  Door(EKey key, const engine::Color& c) : KeyColor(key, c) {}
  static constexpr const char* SOUND_BANK = "Audio/Banks/Puzzle";
  static constexpr const char* SOUND_OPEN = "door_open";

  const char* KindName() const override { return "Door"; }
  bool HasObject() const override { return true; }
  void InitAssets() override;
  // Raises an opened door back out of the ground.
  void ResetFloor() override;
  void GameStatutAfterAction(GameStatut& save) override;
  engine::Routine PlayAction(GameStatut beforeSave, GameStatut afterSave) override;

  engine::Ref<KeyDoorToWorldColor> keyDoorToWorldColor;

 private:
  // The ring of dust thrown up as the door sinks, made on its first opening.
  engine::ParticleSystem* Dust();
  engine::Ref<engine::ParticleSystem> _dust;
};

}  // namespace vardeno::brookmere::tile
