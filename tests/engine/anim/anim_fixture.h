/*
 * Supplies animation tests with animators driven by controllers parsed from JSON, and with a
 * component that logs the messages it accepts. MakeAnimated has Controller parse the text and
 * store the result in the fixture, then gives the animator a plain pointer to it, so the fixture
 * must outlive the animator's use of it. An EventRecorder added to the same object stores messages
 * in order of arrival. Count and StateName reduce what happened to values a test can compare.
 */
#pragma once
// Shared by the animation tests: a fixture that owns controllers made from JSON text and
// a component that records the animation events it receives.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "tests/support/engine_test.h"

namespace animtest {

struct ReceivedEvent {
  std::string function;
  float f;
  int i;
  std::string s;
  double gameTime;
};

class EventRecorder : public engine::Component {
  ENGINE_COMPONENT(EventRecorder)
  std::vector<ReceivedEvent> received;
  std::vector<std::string> accepts{"Hit", "AnimationSync", "HideMole", "PlayLanding", "PlayAudioOnceByName",
                                   "SwapChestSprite", "Begin", "End", "Mid"};

  bool OnMessage(std::string_view method, const engine::MessageArgs& args) override {
    for (const auto& a : accepts)
      if (a == method) {
        // The name arrives as a view and is copied into a string, so the record does not depend on
        // the sender's buffer.
        received.push_back({std::string(method), args.floatParameter, args.intParameter, args.stringParameter,
                            engine::Time::time()});
        return true;
      }
    return false;
  }
  int Count(std::string_view function) const {
    int n = 0;
    for (const auto& r : received)
      if (r.function == function) ++n;
    return n;
  }
};

class AnimTest : public testsupport::EngineTest {
 protected:
  engine::AnimatorController* Controller(const std::string& json) {
    auto c = engine::AnimatorController::FromJsonText(json, "test");
    EXPECT_NE(c, nullptr) << json;
    _controllers.push_back(std::move(c));
    return _controllers.back().get();
  }
  engine::Animator* MakeAnimated(const std::string& json, const std::string& name = "animated") {
    auto* go = engine::GameObject::Create(name);
    auto* a = go->AddComponent<engine::Animator>();
    a->runtimeAnimatorController = Controller(json);
    return a;
  }
  static std::string StateName(const engine::Animator& a, const std::vector<std::string>& candidates, int layer = 0) {
    auto info = a.GetCurrentAnimatorStateInfo(layer);
    for (const auto& c : candidates)
      if (info.IsName(c)) return c;
    // No candidate matched; the placeholder makes a comparison fail with a readable value.
    return "?";
  }

  // Unique pointers keep each controller's address stable while the vector grows.
  std::vector<std::unique_ptr<engine::AnimatorController>> _controllers;
};

}  // namespace animtest
