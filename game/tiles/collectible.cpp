#include "game/tiles/collectible.h"

#include "engine/core/time.h"
#include "game/tiles/tile_host.h"
#include "game/tiles/character.h"

namespace vardeno::brookmere::tile {

engine::Routine Collectible::PickUpToSync(double* end) {
  *end = -1;
  ITilePuzzle* pm = ITilePuzzle::current;
  if (!pm) co_return;
  pm->Character_SetTrigger("Idle", 1);
  pm->Character_SetTrigger("PickUp", -1);
  CharacterZunka* hero = pm->Hero();
  if (!hero) co_return;
  // The length is the pick-up state's, read right after its trigger.
  *end = engine::Time::time() + hero->CurrentStateLength();
  // The condition captures by reference only: awaiters holding handles are not copied safely.
  engine::Ref<CharacterZunka> heroRef(hero);
  co_await engine::WaitUntil{[&heroRef] { return !heroRef || heroRef->WaitForAnimationSync(); }};
}

engine::Routine Collectible::PickUpRest(double end) {
  float rest = static_cast<float>(end - engine::Time::time());
  if (rest > 0) co_await engine::WaitSeconds{rest};
}

}  // namespace vardeno::brookmere::tile
