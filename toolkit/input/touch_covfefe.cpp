/*
 * Animates an object's rotation, scale or position in answer to touches, always measured from the
 * pose recorded in Awake. StartCase runs one routine per kind of movement, Effect advances its
 * time each frame, and Apply turns that time into a pose that ends at rest. The extended component
 * adds particles and a sound to each press, and the last one fires selectors on press and on the
 * matching release.
 */
#include "toolkit/input/touch_covfefe.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "toolkit/framework/coroutine_holder.h"
#include "toolkit/input/touch_event_manager.h"

namespace vardeno::tools {

namespace {
constexpr float PI = 3.14159265358979f;
}

// A decaying wave that starts at full strength: p = 0 gives 1, and with q = 1, p = 0.5 gives about
// 0.08 * cos(2.5), or -0.07. An effect using it therefore jumps to its maximum first and then
// settles.
float TouchCovfefe::Bounce(float p, int q) {
  return std::pow(2.7f, -5.0f * p) * std::cos(10.0f * static_cast<float>(q) * p * p);
}

float TouchCovfefe::Swing(float p, int q) { return (1.0f - p) * std::sin(2.0f * PI * static_cast<float>(q) * p); }

void TouchCovfefe::Awake() {
  // These three values are the rest pose that Apply and Stop return to, so they must be taken
  // before any effect starts.
  _initialOrientation = transform().eulerAngles().z;
  _initialScale = transform().localScale();
  _initialPosition = transform().localPosition();
  if (startOnAwake)
    for (const Data& d : effects) StartCase(d);
}

void TouchCovfefe::StartCase(int caseID) {
  if (caseID < 0 || caseID >= static_cast<int>(effects.size())) {
    engine::Log::Error("TouchCovfefe: no effect " + std::to_string(caseID) + " on " + name());
    return;
  }
  StartCase(effects[static_cast<size_t>(caseID)]);
}

void TouchCovfefe::StartCase(const Data& data) {
  // Each kind of movement has one slot, so a new effect replaces a running one of the same kind,
  // while rotation, scale and translation can run side by side. Of two effects with the same
  // movement in the list, the later one wins.
  engine::RoutineHandle& slot = _routines[static_cast<size_t>(data.movement)];
  slot.Stop();
  if (CoroutineHolder::Instance())
    slot = CoroutineHolder::HoldCoroutine(Effect(data, Life()));
  else
    slot = StartRoutine(Effect(data, Life()));
}

bool TouchCovfefe::IsPlaying(EMovement movement) const { return _routines[static_cast<size_t>(movement)].IsRunning(); }

// Restores the pose without touching the routine slots; an effect still running writes its own
// pose again at its next step.
void TouchCovfefe::Stop() {
  transform().SetEulerAngles({0, 0, _initialOrientation});
  transform().SetLocalScale(_initialScale);
  transform().SetLocalPosition(_initialPosition);
}

// Takes the data by value because the routine outlives the call. Later changes to the effects
// list, such as the sign flip in OnPress, do not reach an effect already running.
engine::Routine TouchCovfefe::Effect(Data data, std::shared_ptr<engine::LifeToken> life) {
  float t = 0;
  while (true) {
    co_await engine::WaitEndOfFrame{};
    // Must come before Apply, which uses the transform.
    if (!life->object) co_return;  // the routine lives on the holder, the object may not
    t += engine::Time::deltaTime();
    Apply(data, t);
    // Tested after Apply, so the final step with t at or past the end has already set the rest
    // pose.
    if (t >= data.time) co_return;
  }
}

void TouchCovfefe::Apply(const Data& data, float t) {
  // The last step lands exactly on the rest pose: the formulas leave a small offset at p = 1.
  const bool done = t >= data.time || data.time <= 0;
  const float p = done ? 1.0f : t / data.time;
  const int q = data.movementQt;
  engine::Transform& tr = transform();
  switch (data.movement) {
    case EMovement::rotation: {
      float angle = done ? _initialOrientation
                         : _initialOrientation + (data.valueMaxF - _initialOrientation) * Bounce(p, q);
      tr.SetEulerAngles({0, 0, angle});
      break;
    }
    case EMovement::scale: {
      if (done) {
        tr.SetLocalScale(_initialScale);
        break;
      }
      const float s = Swing(p, q);
      // With a rest scale of 1 and a maximum of 1.2, s = 0.75 gives 1.15 and s = -0.25 gives 0.95.
      // The z scale is left alone.
      tr.SetLocalScale({_initialScale.x + (data.valueMax.x - _initialScale.x) * s,
                        _initialScale.y + (data.valueMax.y - _initialScale.y) * s, _initialScale.z});
      break;
    }
    case EMovement::translation: {
      if (done) {
        tr.SetLocalPosition(_initialPosition);
        break;
      }
      const float k = Bounce(p, q);
      tr.SetLocalPosition({_initialPosition.x + (data.valueMax.x - _initialPosition.x) * k,
                           _initialPosition.y + (data.valueMax.y - _initialPosition.y) * k,
                           _initialPosition.z * (1.0f - k)});
      break;
    }
  }
}

// ---- ExtTouchCovfefe ----

int ExtTouchCovfefe::IdInterraction() const {
  engine::Log::Error("ExtTouchCovfefe: IdInterraction not implemented");
  return 0;
}

void ExtTouchCovfefe::Enabled(bool) { engine::Log::Error("ExtTouchCovfefe: Enabled not implemented"); }

void ExtTouchCovfefe::Start() {
  if (!toPlay.Get()) toPlay = GetComponent<SoundEmitter>();
  if (TouchEventManager* touch = TouchEventManager::Instance()) touch->range = TouchEventManager::Dimension_3;
  // Gives each rotation a random first direction, with about even odds.
  for (Data& d : effects)
    if (d.movement == EMovement::rotation && engine::Random::Range(-1.0f, 1.0f) < 0) d.valueMaxF = -d.valueMaxF;

  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  const int level = scene ? scene->buildIndex() : -1;
  // Particle instances are kept per scene build index; a different index drops the references so
  // that new instances are made below.
  if (!_hasCache || level != _levelID) {
    _fx.clear();
    _hasCache = true;
    _levelID = level;
  }
  for (const auto& t : fx) {
    engine::ParticleSystem* source = t.Get();
    if (!source) continue;
    const std::string& key = source->gameObject().name;
    auto it = _fx.find(key);
    // Instances are keyed by the template's object name, so templates of the same name share one.
    // An entry whose instance is gone is made anew.
    if (it != _fx.end() && it->second.Get()) continue;
    engine::GameObject* made = engine::Instantiate(source->gameObject());
    made->name = key;
    made->SetActive(true);  // templates are kept inactive
    _fx[key] = made->GetComponent<engine::ParticleSystem>();
  }
}

void ExtTouchCovfefe::OnDestroy() {
  _fx.clear();
  _hasCache = false;
}

void ExtTouchCovfefe::OnPress(PointerData& data) {
  if (!toPlay.Get()) toPlay = GetComponent<SoundEmitter>();
  Stop();
  for (Data& d : effects) {
    // The flip comes before StartCase copies the data, so it already applies to this press: a
    // value of 10 tilts to -10 now and to 10 on the next press.
    if (d.movement == EMovement::rotation) d.valueMaxF = -d.valueMaxF;  // the next touch tilts the other way
    StartCase(d);
  }
  for (const auto& t : fx) {
    engine::ParticleSystem* source = t.Get();
    if (!source) continue;
    auto it = _fx.find(source->gameObject().name);
    if (it == _fx.end()) continue;
    engine::ParticleSystem* system = it->second.Get();
    if (!system) continue;
    system->transform().SetPosition(data.HitPosition);
    const engine::Burst burst = system->emission.GetBurst(0);
    // Only the first burst sets the amount, rounded down: 7.8 emits 7 particles and 0.6 emits
    // none.
    const int count = static_cast<int>(std::floor(burst.count.Evaluate(static_cast<float>(engine::Time::time()))));
    if (count > 0) system->Emit(count);
  }
  if (SoundEmitter* sound = toPlay.Get()) sound->Play();
}

// ---- OnTouch ----

void OnTouch::OnPress(PointerData& data) {
  // Remembered so that OnRelease can tell this pointer from others.
  _idInterraction = data.idPointer();
  for (Selector& s : onPress) s.Fire();
}

void OnTouch::OnRelease(PointerData& data) {
  if (TouchEventManager* touch = TouchEventManager::Instance()) touch->OnRelease.Remove(this);
  // A cancel fires no selectors, nor does a pointer other than the one last pressed.
  if (data.type() == PointerData::TypeEvent::Cancel || data.idPointer() != _idInterraction) return;
  for (Selector& s : onRelease) s.Fire();
}

}  // namespace vardeno::tools
