// PuzzleManager, walking half: the party walks the drawn points and every cell's event is
// played and judged when the hero reaches it.
#include <algorithm>
#include <random>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/tiles/character.h"
#include "game/tiles/world_settings.h"

namespace vardeno::brookmere {

using engine::Vector3;

namespace {
void Hide(engine::GameObject* g) {
  if (g && g->activeSelf()) g->SetActive(false);
}
}  // namespace

// Places the hero and followers from iPath and localPositionZunka, then advances the distance by
// one frame, so the shown position is one step behind the returned one. With fewer than two
// points, or iPath outside the legs, nobody moves but the distance still grows.
float PuzzleManager::MoveTeam(float dt) {
  const GargabeList<Vector3>& P = _destination;
  int n = P.Count();
  float s = localPositionZunka;
  float L = currentNodeLength;
  auto along = [&](int i, float pos, float len) {
    float ratio = len > 0 ? std::clamp(pos / len, 0.0f, 1.0f) : 1.0f;
    return P[i] + (P[i + 1] - P[i]) * ratio;
  };
  if (n >= 2 && iPath >= 0 && iPath + 1 < n) {
    if (zunka) zunka->transform().SetPosition(along(iPath, s, L) + characterOffset);
    int idx = iPath;
    float pos = s, len = L;
    bool behindStart = false;
    const Character* ahead = zunka.Get();
    for (const auto& ref : _followers) {
      Character* f = ref.Get();
      if (!f) continue;
      // The gap to keep is the size of the member ahead, measured back along the path from that
      // member's place.
      float g = ahead ? ahead->size : 0.5f;
      // Walks back over whole legs until the gap fits. With unit legs, pos 0.2 on leg 3 and gap
      // 0.5: 0.3 is left, idx becomes 2 and pos 1, so the follower stands at 0.7 on leg 2.
      if (!behindStart)
        while (idx >= 1 && pos < g) {
          g -= pos;
          idx -= 1;
          pos = len = glm::length(P[idx + 1] - P[idx]);
        }
      Vector3 dest;
      if (!f->isFollowing) {
        dest = along(idx, pos - g, len) + characterOffset;
      } else if (behindStart) {
        dest = f->initialPosition;
      } else if (idx >= 0 && pos - g > 0) {
        dest = along(idx, pos - g, len) + characterOffset;
        pos -= g;
      } else {
        // The gap reaches back past the first point, so the rest is measured on the line from the
        // follower's waiting place. With D = 1, gap 0.5 and pos 0.2, the follower is 0.7 of the
        // way to the start. Those after it stay at their initialPosition.
        Vector3 toStart = P[0] - f->initialPosition;
        float D = glm::length(toStart);
        float ratio = D > 0 ? std::clamp((D - (g - pos)) / D, 0.0f, 1.0f) : 1.0f;
        dest = f->initialPosition + toStart * ratio + characterOffset;
        behindStart = true;
      }
      f->SetDestination(dest);
      ahead = f;
    }
  }
  s = s + CHARACTER_SPEED * dt;
  localPositionZunka = s;
  return s;
}

// Coroutine that walks leg by leg, one MoveTeam per frame, and plays the events due at the end of
// each leg. It ends on a win, on a loss, or in Idle when the points run out.
engine::Routine PuzzleManager::ResolvePath() {
  SetGameState(EGameState::Play);
  Hide(cursor.Get());
  Hide(cursorAngle.Get());
  Character_SetTrigger("Run", 0);
  int eventIndex = 0;
  float carried = 0;
  int k = 0;
  for (;;) {
    iPath = k;
    if (k >= _destination.Count() - 1) {
      SetGameState(EGameState::Idle);
      co_return;
    }
    localPositionZunka = carried;
    currentNodeLength = glm::length(_destination[k + 1] - _destination[k]);
    localPositionZunka = MoveTeam(engine::Time::deltaTime());
    co_await engine::WaitFrame{};
    // The length test comes first to avoid dividing by zero when two points coincide.
    while (currentNodeLength > 0 && localPositionZunka / currentNodeLength < 1) {
      localPositionZunka = MoveTeam(engine::Time::deltaTime());
      co_await engine::WaitFrame{};
    }
    // The overshoot starts the next leg, which keeps the speed even: 1.05 walked on a leg of 1
    // carries 0.05 over.
    carried = localPositionZunka - currentNodeLength;
    // Needs events in ascending eventID, as it stops at the first one not yet due. After leg 0,
    // events up to ID 2 are played.
    while (eventIndex < _destinationEvents.Count() && _destinationEvents[eventIndex].eventID <= iPath + 2) {
      // A copy stays valid across the waits below, even if the list changes meanwhile.
      const DestinationEvent e = _destinationEvents[eventIndex];
      // The first event has no predecessor, so its own state stands in and before equals after.
      GameStatut previous = eventIndex == 0 ? e.save : _destinationEvents[eventIndex - 1].save;
      co_await e.PlayAction(previous);
      PlayEventSound(previous, e.save);
      bool last = eventIndex == _destinationEvents.Count() - 1;
      EGameStatut result = e.PathEndConcequences(last);
      if (onEventJudged) onEventJudged(e, result);
      if (result == EGameStatut::Win) {
        co_await Win();
        co_return;
      }
      if (result == EGameStatut::Lose) {
        co_await Lose(false);
        co_return;
      }
      ++eventIndex;
    }
    k = iPath + 1;
  }
}

// The running routine is stopped before its handle is replaced, so it cannot go on moving the team
// while Lose(true) plays.
void PuzzleManager::StopResolution() {
  if (_resolution.IsRunning()) _resolution.Stop();
  _resolution = StartRoutine(Lose(true));
}

// Appends the collected friends in random order, skipping names without a character. Each gets a
// waiting place at or near the start, which MoveTeam uses until the path is long enough.
void PuzzleManager::InitFollowers(const Vector3& start) {
  std::vector<Character*> made;
  for (const std::string& name : collectedFriends)
    if (Character* c = data::WorldSettings::GetCharacter(name)) made.push_back(c);
  std::mt19937 clock(static_cast<uint32_t>(engine::Time::realtimeSinceStartup() * 1e6));
  std::shuffle(made.begin(), made.end(), clock);
  for (size_t i = 0; i < made.size(); ++i) {
    Character* c = made[i];
    std::string friendName = c->gameObject().name;
    _followers.emplace_back(c);
    c->gameObject().name = "#" + std::to_string(i) + " " + friendName;
    c->transform().SetParent(&transform(), true);
    // Two separate statements fix which draw goes to x and which to z; C++ leaves the evaluation
    // order of call arguments open.
    float u = engine::Random::value(), v = engine::Random::value();
    c->initialPosition = start - Vector3(u * 0.5f, 0, v * 0.5f);
  }
}

void PuzzleManager::AddFollower(Character* follower) {
  if (follower) _followers.emplace_back(follower);
}

// Also drops references whose character no longer exists.
void PuzzleManager::RemoveFollower(Character* follower) {
  std::erase_if(_followers, [&](const engine::Ref<Character>& r) { return r.Get() == follower || !r; });
}

Character* PuzzleManager::GetFirstFriend() const {
  for (const auto& f : _followers)
    if (f) return f.Get();
  return nullptr;
}

// The sign of who picks the target: negative for the hero alone, positive for the followers alone,
// 0 for both.
void PuzzleManager::Character_SetTrigger(std::string_view trigger, int who) {
  if (who <= 0 && zunka) zunka->SetTrigger(trigger);
  if (who >= 0)
    for (const auto& f : _followers)
      if (f) f->SetTrigger(trigger);
}

void PuzzleManager::Character_ResetTrigger(std::string_view trigger, int who) {
  if (who <= 0 && zunka) zunka->ResetTrigger(trigger);
  if (who >= 0)
    for (const auto& f : _followers)
      if (f) f->ResetTrigger(trigger);
}

}  // namespace vardeno::brookmere
