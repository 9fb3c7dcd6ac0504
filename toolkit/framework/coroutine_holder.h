#pragma once
// The frame-task holder: a singleton component that survives scene loads, runs long-lived
// routines, and steps every registered callback (players, selector countdowns, sound handles)
// once per frame, dropping a callback that throws.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "toolkit/framework/mono_singleton.h"

namespace vardeno::tools {

class CoroutineHolder : public MonoSingleton<CoroutineHolder> {
  ENGINE_COMPONENT(CoroutineHolder)
 public:
  // A per-frame callback: true means "call me again next frame". Two poolables are equal when
  // they call the same operation on the same object.
  struct Poolable {
    void* target = nullptr;
    const void* operation = nullptr;
    bool (*step)(void* target) = nullptr;
    // Keeps a shared target alive while it is listed.
    std::shared_ptr<void> keepAlive;
    // For a target that is an engine object: once it is destroyed the callback is dropped.
    std::shared_ptr<engine::LifeToken> life;

    explicit operator bool() const { return target && step; }
    bool operator==(const Poolable& o) const { return target == o.target && operation == o.operation; }
    bool Call() const { return step(target); }

    // Poolable::Of<&Type::Method>(object[, owner]) for a member `bool Method()`.
    template <auto Method, class C>
    static Poolable Of(C* target, std::shared_ptr<void> keepAlive = nullptr) {
      static char identity;  // one address per (type, method)
      Poolable p;
      p.target = target;
      p.operation = &identity;
      p.step = [](void* t) -> bool { return (static_cast<C*>(t)->*Method)(); };
      p.keepAlive = std::move(keepAlive);
      if constexpr (std::is_base_of_v<engine::Object, C>) p.life = static_cast<engine::Object*>(target)->Life();
      return p;
    }
  };

  static inline std::vector<Poolable> enumerators;
  static inline bool abort = false;
  static inline bool running = false;

  // Starts the routine on the holder, so that it outlives the object that asked for it.
  static engine::RoutineHandle HoldCoroutine(engine::Routine routine);
  // Lists the callback once (a second equal one is ignored) and starts the walk if needed.
  static void HoldPoolable(Poolable p);
  static bool ReleasePoolable(const Poolable& p);

  void Init() override;
  // Runs when the holder is destroyed: its walk ends with it.
  void OnDestroy() override;

 private:
  engine::Routine BaseLoop();
  bool _ownsLoop = false;
};

}  // namespace vardeno::tools
