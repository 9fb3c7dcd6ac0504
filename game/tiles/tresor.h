#pragma once
// The level's treasure, a wrapped gift: taken on the walk, it flies into the arms of the
// first follower.
#include <string>

#include "game/tiles/collectible.h"

namespace vardeno::brookmere {
class Character;
}

namespace vardeno::brookmere::tile {

class Tresor : public Collectible {
 public:
  explicit Tresor(std::string costum) : _costum(std::move(costum)) {}
  const char* KindName() const override { return "Tresor"; }
  bool HasObject() const override { return true; }
  void InitAssets() override;
  void UpdatePath() override;
  void ResetFloor() override;
  void GameStatutAfterAction(GameStatut& save) override;
  engine::Routine PlayAction(GameStatut beforeSave, GameStatut afterSave) override;
  const std::string& costum() const { return _costum; }
  engine::GameObject* gift() const { return _onFloor.Get(); }
  bool isFlying() const { return _coroutineFly.IsRunning(); }

 private:
  void Lay();
  engine::Routine Fly();
  std::string _costum;
  engine::RoutineHandle _coroutineFly;
  engine::Vector3 _initialScale{1, 1, 1};
};

// The level's friend: greeted on the walk, it flies to the end of the line.
class Friend : public Collectible {
 public:
  explicit Friend(std::string friendName) : _friendName(std::move(friendName)) {}
  const char* KindName() const override { return "Friend"; }
  bool HasObject() const override { return true; }
  void InitAssets() override;
  void ResetFloor() override;
  void GameStatutAfterAction(GameStatut& save) override;
  engine::Routine PlayAction(GameStatut beforeSave, GameStatut afterSave) override;
  const std::string& friendName() const { return _friendName; }
  Character* character() const { return _friend.Get(); }
  bool isFlying() const { return _coroutineFly.IsRunning(); }

 private:
  void PlaceOnCell();
  engine::Routine Fly();
  std::string _friendName;
  engine::Ref<Character> _friend;
  engine::RoutineHandle _coroutineFly;
};

}  // namespace vardeno::brookmere::tile
