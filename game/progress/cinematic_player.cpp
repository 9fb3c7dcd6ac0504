/*
 * Plays a wordless scene from one shared clock. The player adds up frame time and copies it to the
 * static scene time; the hop actors read that time and compute their place from their keys alone,
 * so no motion state builds up between frames. The first call to Finish decides how the scene
 * ended, and the next scene is asked for once after it.
 */
#include "game/progress/cinematic_player.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "toolkit/scenes/scene_components.h"
#include "toolkit/scenes/transition.h"

namespace vardeno::brookmere::data {

using engine::Vector3;

namespace {
constexpr float HOP_SECONDS = 0.45f;
}

Vector3 CinematicHop::PositionAt(float t) const {
  if (keys.empty()) return transform().localPosition();
  if (t <= keys.front().time) return keys.front().position;
  // Finds the first key later than t. Keys that share a time are passed over together, so span and
  // travel stay above zero for the division below.
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    if (t >= b.time) continue;
    // Waits at a, then crosses to b in hops of about HOP_SECONDS each.
    float span = b.time - a.time;
    // With 3 s between keys 2 units apart, travel is max(0.45, 0.7) = 0.7 s after a wait of 2.3 s,
    // and 0.7 / 0.45 rounds to 2 hops.
    float travel = std::min(span, std::max(HOP_SECONDS, glm::length(b.position - a.position) * 0.35f));
    float start = b.time - travel;
    if (t < start) return a.position;
    float k = (t - start) / travel;
    int hops = std::max(1, static_cast<int>(std::round(travel / HOP_SECONDS)));
    float local = k * hops - std::floor(k * hops);
    Vector3 p = a.position + (b.position - a.position) * k;
    // The parabola is 0 at both ends of a hop and 1 at its middle, so hop is the peak height.
    p.y += b.hop * 4 * local * (1 - local);
    return p;
  }
  return keys.back().position;
}

void CinematicHop::Update() {
  float t = CinematicPlayer::SceneTime();
  Vector3 p = PositionAt(t);
  bool still = glm::length(PositionAt(t + 0.02f) - p) < 1e-4f;
  if (still && idleBounce > 0) p.y += idleBounce * std::abs(std::sin(t * 5.0f));
  transform().SetLocalPosition(p);
}

float CinematicPlayer::SceneTime() { return _sceneTime; }

void CinematicPlayer::Awake() { _sceneTime = 0; }

void CinematicPlayer::Finish(bool skipped) {
  if (_finished) return;
  _finished = true;
  _skipped = skipped;
  engine::Log::Info(std::string("Story: ") + (skipped ? "skipped" : "played to its end"));
}

void CinematicPlayer::Update() {
  using engine::EKeyCode;
  using engine::Input;
  _elapsed += engine::Time::deltaTime();
  _sceneTime = _elapsed;
  if (!_finished) {
    bool skip = Input::GetMouseButtonDown(0) || Input::GetKeyDown(EKeyCode::Space) ||
                Input::GetKeyDown(EKeyCode::Return) || Input::GetKeyDown(EKeyCode::KeypadEnter) ||
                Input::GetKeyDown(EKeyCode::Escape);
    for (const engine::Touch& t : Input::touches()) skip = skip || t.phase == engine::ETouchPhase::Began;
    if (skip) Finish(true);
    else if (_elapsed >= duration) Finish(false);
  }
  if (!_finished || _loadAsked) return;
  // A request made while a curtain moves would be dropped: wait for it to be still.
  tools::Transition* transition = tools::Transition::Instance();
  if (transition && transition->loading()) return;
  _loadAsked = true;
  if (auto* load = GetComponent<tools::LoadScene>()) load->Load();
}

}  // namespace vardeno::brookmere::data
