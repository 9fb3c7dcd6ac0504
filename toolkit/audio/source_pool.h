#pragma once
// The stacks of idle sound sources of a pool manager, by pool key (the name of the object that
// carries the source). Idle sources are inactive children of the manager; pools never shrink.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"

namespace vardeno::tools {

class SourcePool {
 public:
  using Stack = std::vector<engine::Ref<engine::AudioSource>>;
  using ReleaseCondition = std::function<bool(engine::AudioSource*)>;
  // Receives the identity (engine instance id) of the clip that played.
  using StopCallback = std::function<void(int32_t)>;
  // Puts a finished source back in its manager's pool, if that manager is still there.
  using GiveBack = void (*)(engine::AudioSource*);

  // A new copy of the template under home, named like the template (active, as the template is);
  // none when the template carries no source.
  static engine::AudioSource* MakeCopy(const engine::GameObject& prefab, engine::Transform& home);
  // Pops the top live source of the stack and activates its object; none when the stack is empty.
  static engine::AudioSource* Pop(Stack& stack);
  // Deactivates the source's object, puts it back under home and pushes it.
  static void Push(Stack& stack, engine::AudioSource* source, engine::Transform& home);
  // Sets clip, pitch and loop; with a parent the position is local to it, else in the world.
  static void Place(engine::AudioSource& source, engine::AudioClip* clip, const engine::Vector3& position, float pitch,
                    bool loop, engine::Transform* parent);

  // The unmanaged sound: plays the clip, waits for its end (or the loop flag cleared, or the
  // condition), gives the source back, then calls onStop. A source without clip goes back at once.
  static engine::Routine AutoRelease(engine::Ref<engine::AudioSource> source, ReleaseCondition condition,
                                     StopCallback onStop, GiveBack giveBack);
  // Live idle sources under key.
  static size_t IdleCount(const std::map<std::string, Stack>& pools, const std::string& key);

  // Copies made since the process started, by every pool manager (diagnostics and benchmarks).
  static int sourcesMade();
};

}  // namespace vardeno::tools
