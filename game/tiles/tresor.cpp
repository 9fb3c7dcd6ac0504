/*
 * Runs the pickup of the gift and of the friend: placing the object on its ground cell, passing
 * the simulated state to the cell rules and flying the object during the walk. PlayAction waits
 * for the sync point, starts Fly as a separately held coroutine and then plays the rest of the
 * pickup beside it. Fly leaves the object under another parent, so ResetFloor stops the flight
 * first and then puts the object back on its cell.
 */
#include "game/tiles/tresor.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/puzzle/rules/cell_rules.h"
#include "game/tiles/tile_host.h"
#include "game/tiles/character.h"
#include "toolkit/framework/coroutine_holder.h"
#include "toolkit/motion/tween.h"

namespace vardeno::brookmere::tile {

using engine::GameObject;
using engine::Vector3;
using vardeno::tools::Tween;

namespace {
GameObject* ChildNamed(GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  for (auto& ch : root->children())
    if (ch->name == name) return ch.get();
  return nullptr;
}
void SetActive(GameObject* g, bool active) {
  if (g && g->activeSelf() != active) g->SetActive(active);
}
// The shared arc of gift and friend flights: x and z ease in along the line, y rises and falls.
Vector3 Arc(const Vector3& origin, const Vector3& target, float d, float i) {
  float q = Tween::Bezier_Quadratic(0.1f, 1.0f, 0.1f, 0.35f, i);
  // Clamped, so x and z stay between origin and target even if the curve overshoots; the height
  // curve takes the raw q.
  float qc = std::clamp(q, 0.0f, 1.0f);
  return {origin.x + qc * (target.x - origin.x), Tween::Bezier_Cubic(origin.y, target.y, d * 1.33f, q),
          origin.z + qc * (target.z - origin.z)};
}
}  // namespace

// The base runs first because the gift is parented to _ground. The scale is recorded here for
// ResetFloor, since a flight hands the gift to another parent.
void Tresor::InitAssets() {
  Ground::InitAssets();
  data::WorldSettings* world = World();
  if (!world || !_ground) return;
  GameObject* gift = world->GetTresor();
  if (!gift) return;
  _onFloor = gift;
  gift->transform().SetParent(&_ground->transform(), false);
  gift->transform().SetLocalPosition({0, 0, 0});
  _initialScale = gift->transform().localScale();
  if (ITilePuzzle* pm = ITilePuzzle::current) pm->SetGiftReference(gift);
  Lay();
}

void Tresor::Lay() {
  GameObject* gift = _onFloor.Get();
  if (!gift) return;
  Vector3 p = gift->transform().position();
  gift->transform().SetPosition({p.x, -0.7f, p.z - 0.15f});
}

void Tresor::UpdatePath() {
  Ground::UpdatePath();
  if (GameObject* gift = _onFloor.Get()) {
    // Only while it lies on its cell: a gift in flight or in a follower's arms stays there.
    if (gift->transform().parent() == (_ground ? &_ground->transform() : nullptr)) {
      gift->transform().SetLocalPosition({0, 0, 0});
      Lay();
    }
  }
}

// May come in the middle of a flight. The coroutine stops first, or its next frame would pull the
// gift off the cell again.
void Tresor::ResetFloor() {
  if (_coroutineFly.IsRunning()) _coroutineFly.Stop();
  _coroutineFly = {};
  GameObject* gift = _onFloor.Get();
  if (!gift || !_ground) return;
  SetActive(gift, true);
  gift->transform().SetParent(&_ground->transform(), false);
  gift->transform().SetLocalPosition({0, 0, 0});
  gift->transform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
  gift->transform().SetLocalScale(_initialScale);
  SetActive(ChildNamed(gift, "Shadow"), true);
  Lay();
}

void Tresor::GameStatutAfterAction(GameStatut& save) { rules::TakeTresor(save); }

engine::Routine Tresor::PlayAction(GameStatut beforeSave, GameStatut afterSave) {
  ITilePuzzle* pm = ITilePuzzle::current;
  if (!pm) co_return;
  pm->Character_ResetTrigger("Run", 0);
  if (beforeSave.error || afterSave.error) co_return;
  // Still negative after the wait means that no sync point was given, so the action ends without a
  // flight.
  double end = -1;
  co_await PickUpToSync(&end);
  if (end < 0) co_return;
  // Held rather than awaited, so PickUpRest runs during the flight; the handle lets ResetFloor
  // stop it.
  _coroutineFly = vardeno::tools::CoroutineHolder::HoldCoroutine(Fly());
  co_await PickUpRest(end);
  pm->Character_SetTrigger("Run", 0);
}

engine::Routine Tresor::Fly() {
  engine::Ref<GameObject> gift(_onFloor.Get());
  if (!gift) co_return;
  float i = 0;
  Vector3 origin = gift->transform().position();
  ITilePuzzle* pm = ITilePuzzle::current;
  engine::Ref<Character> carrier(pm ? pm->GetFirstFriend() : nullptr);
  SetActive(ChildNamed(gift.Get(), "Shadow"), false);
  // With nobody to carry it, the gift stays where it is, without its shadow.
  if (!carrier || !carrier->giftHanchor) {
    co_await engine::WaitSeconds{0.33f};
    co_return;
  }
  engine::Ref<GameObject> target = carrier->giftHanchor;
  bool carrying = false;
  for (;;) {
    if (!gift || !target) co_return;
    // Read again each frame, because the carrier can move during the flight.
    Vector3 t = target->transform().position();
    float d = 1.25f * glm::length(t - origin);
    gift->transform().SetPosition(Arc(origin, t, d, i));
    // A full flight takes a quarter of d in seconds, with d at least 2: a distance of 4 gives d =
    // 5 and 1.25 s, and a very short one still takes 0.5 s.
    i += engine::Time::deltaTime() / (std::max(d, 2.0f) * 0.25f);
    co_await engine::WaitFrame{};
    // Tested before the exit below, so a long frame that jumps past 1 still starts the carrying
    // pose, and the flag keeps it to once.
    if (i > 0.75f && !carrying && carrier) {
      carrying = true;
      carrier->SetBool("Carry", true);
      carrier->SetTrigger("Run");
    }
    if (i > 1) break;
  }
  if (!gift || !target) co_return;
  // The last arc position can fall short of the target, so the gift is set exactly on it before it
  // is attached.
  gift->transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
  gift->transform().SetPosition(target->transform().position());
  gift->transform().SetParent(&target->transform(), true);
  co_await engine::WaitSeconds{0.33f};
}

void Friend::InitAssets() {
  Ground::InitAssets();
  if (!_ground) return;
  Character* c = data::WorldSettings::GetCharacter(_friendName);
  if (!c) return;
  _friend = c;
  _onFloor = &c->gameObject();
  PlaceOnCell();
}

// Shared by the first placement and the reset. Idle is cleared so that it is not left pending
// beside Win.
void Friend::PlaceOnCell() {
  Character* c = _friend.Get();
  if (!c || !_ground) return;
  c->transform().SetParent(&_ground->transform(), false);
  c->transform().SetLocalPosition({0, 0.101f, 0});
  c->ResetTrigger("Idle");
  c->SetTrigger("Win");
}

void Friend::ResetFloor() {
  if (_coroutineFly.IsRunning()) _coroutineFly.Stop();
  _coroutineFly = {};
  Character* c = _friend.Get();
  if (!c) return;
  if (ITilePuzzle* pm = ITilePuzzle::current) pm->RemoveFollower(c);
  c->isFollowing = false;
  c->transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
  PlaceOnCell();
}

void Friend::GameStatutAfterAction(GameStatut& save) { rules::MeetFriend(save); }

engine::Routine Friend::PlayAction(GameStatut beforeSave, GameStatut afterSave) {
  ITilePuzzle* pm = ITilePuzzle::current;
  if (!pm) co_return;
  pm->Character_ResetTrigger("Run", 0);
  if (beforeSave.error || afterSave.error) co_return;
  Character* c = _friend.Get();
  if (c) {
    // The friend joins the line before it flies, and the zero-time move updates the line before
    // Fly reads destination(). isFollowing stays false until the landing.
    c->isFollowing = false;
    pm->AddFollower(c);
    pm->MoveTeam(0);
  }
  double end = -1;
  co_await PickUpToSync(&end);
  if (end < 0) co_return;
  if (c) _coroutineFly = vardeno::tools::CoroutineHolder::HoldCoroutine(Fly());
  co_await PickUpRest(end);
  if (pm->followerCount() > 4) {
    pm->Character_SetTrigger("Run", 0);
    co_return;
  }
  // Half a second per follower, counted after this friend was added: one waits 0.5 s, four wait 2
  // s, and a longer line skips the wait above.
  co_await engine::WaitSeconds{static_cast<float>(pm->followerCount()) * 0.5f};
  pm->Character_SetTrigger("Run", 0);
}

engine::Routine Friend::Fly() {
  engine::Ref<Character> c(_friend.Get());
  if (!c) co_return;
  float i = 0;
  Vector3 origin = c->transform().position();
  c->SetTrigger("Fly");
  c->transform().SetEulerAngles({0, 0, engine::Random::Range(0.0f, 360.0f)});
  float spin = engine::Random::Range(180.0f, 360.0f);
  // The line may have moved the friend's parent; it flies in world space from now on.
  c->transform().SetParent(ITilePuzzle::current ? &ITilePuzzle::current->PuzzleTransform() : nullptr, true);
  for (;;) {
    if (!c) co_return;
    Vector3 target = c->destination();
    float d = glm::length(target - origin);
    c->transform().SetPosition(Arc(origin, target, d, i));
    Vector3 e = c->transform().eulerAngles();
    c->transform().SetEulerAngles(e + Vector3(0, 0, spin * engine::Time::deltaTime()));
    // The same pace as the gift's but without the 1.25 factor: a distance of 4 takes 1 s.
    i += engine::Time::deltaTime() / (std::max(d, 2.0f) * 0.25f);
    co_await engine::WaitFrame{};
    if (i > 1) break;
  }
  if (!c) co_return;
  c->transform().SetRotation(engine::Quaternion(1, 0, 0, 0));
  c->transform().SetPosition(c->destination());
  // The landing place becomes the friend's starting point before isFollowing is turned on.
  c->initialPosition = c->destination();
  c->SetTrigger("Landing");
  c->isFollowing = true;
  co_await engine::WaitSeconds{0.33f};
}

}  // namespace vardeno::brookmere::tile
