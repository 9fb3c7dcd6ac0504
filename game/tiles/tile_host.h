#pragma once
// What the tiles need from the running grid and the running puzzle controller. The grid
// (MapData) and the controller (PuzzleManager) implement these, so the tiles do not depend
// on the library that builds them.
#include <memory>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Material;
}

namespace vardeno::brookmere {
class Character;
class CharacterZunka;
}  // namespace vardeno::brookmere

namespace vardeno::brookmere::tile {

class Ground;

class ITileGrid {
 public:
  virtual ~ITileGrid() = default;
  // The grid made last; set while it lives.
  static ITileGrid* current;

  virtual engine::Transform* anchor() const = 0;
  virtual engine::Vector3 CoordonateToWorldPosition(int x, int y) const = 0;
  virtual Ground* GetGround(int x, int y) const = 0;
};

class ITilePuzzle {
 public:
  virtual ~ITilePuzzle() = default;
  // The awake puzzle controller; set while it lives.
  static ITilePuzzle* current;

  virtual CharacterZunka* Hero() const = 0;
  // The floor of cell (x, y): two materials as a checkerboard, another under obstacles.
  virtual std::shared_ptr<engine::Material> FloorMaterial(int x, int y) const = 0;
  virtual std::shared_ptr<engine::Material> ObstacleMaterial() const = 0;
  virtual engine::Transform& PuzzleTransform() = 0;
  virtual void SetGiftReference(engine::GameObject* gift) = 0;

  virtual float MoveTeam(float deltaTime) = 0;
  virtual void AddFollower(Character* follower) = 0;
  virtual void RemoveFollower(Character* follower) = 0;
  virtual int followerCount() const = 0;
  virtual Character* GetFirstFriend() const = 0;
  virtual void Character_SetTrigger(std::string_view trigger, int who) = 0;
  virtual void Character_ResetTrigger(std::string_view trigger, int who) = 0;
};

}  // namespace vardeno::brookmere::tile
