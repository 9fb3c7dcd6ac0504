#pragma once
// A fresh engine with a main camera at (0, 0, -10) looking north, the touch layer running, and
// helpers to aim scripted pointers at world points.
#include <string>

#include "engine/input/scripted_input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "tests/support/engine_test.h"
#include "toolkit/input/touch_event_manager.h"

namespace testsupport {

class TouchTest : public EngineTest {
 protected:
  vardeno::tools::TouchEventManager* touch = nullptr;

  void SetUp() override {
    EngineTest::SetUp();
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>();
    touch = vardeno::tools::TouchEventManager::Instance();
    Frames(2);
  }
  static engine::Vector2 Screen(engine::Vector3 world) {
    engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // Plays the timeline and runs its frames and one more.
  static void Run(const engine::ScriptedInput& script) {
    script.Play();
    Frames(script.length() + 1);
  }
  // An object with a 3D box collider at a world point.
  static engine::GameObject* BoxAt(const std::string& name, engine::Vector3 at) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->transform().SetPosition(at);
    g->AddComponent<engine::BoxCollider>();
    return g;
  }
};

}  // namespace testsupport
