/*
 * Checks what the back key does through a stack of handlers held by Exit. Handlers put themselves
 * on the stack when their component comes alive, and a press goes to the top one, which may hide a
 * panel, press a button or swallow the key. With the stack empty the press asks the engine to
 * quit, unless an empty-stack handler or a scene handler stands in. Tests run a frame after
 * building their objects, before they look at the stack or press.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "tests/support/engine_test.h"
#include "toolkit/framework/stack_list.h"
#include "toolkit/scenes/back_button.h"

using namespace vardeno::tools;

namespace {

class BackButtonTest : public testsupport::EngineTest {
 protected:
  // Presses Escape through the input queue and runs the frame that sees it.
  static void PressBack() {
    engine::ScriptedInput().KeyPress(0, engine::EKeyCode::Escape).Play();
    Frames(2);
  }
  // A panel with a handler that hides it.
  static engine::GameObject* Panel(const std::string& name) {
    // The panel is listed in its own handler, so hiding it is what back does; the order of
    // creation sets the order on the stack.
    engine::GameObject* panel = engine::GameObject::Create(name);
    auto* reg = panel->AddComponent<BackButtonRegister>();
    reg->toRegister.push_back(panel);
    return panel;
  }
  static bool Quit() { return engine::Engine::Instance().quitRequested(); }
};

TEST(StackListTest, RemoveTakesTheOldestEntryAndAnEmptyStackGivesNothing) {
  StackList<int> s;
  EXPECT_FALSE(s.Pop());
  EXPECT_FALSE(s.Peek());
  // Items runs from oldest to newest, so with 1, 2, 1, 3 removing 1 takes the front one and leaves
  // 2, 1, 3.
  for (int v : {1, 2, 1, 3}) s.Push(v);
  EXPECT_TRUE(s.Remove(1));
  EXPECT_EQ(s.Items(), (std::vector<int>{2, 1, 3}));
  EXPECT_FALSE(s.Remove(7));
  EXPECT_EQ(*s.Peek(), 3);
  EXPECT_EQ(*s.Pop(), 3);
  EXPECT_TRUE(s.Contains(1));
  EXPECT_EQ(s.Count(), 2u);
}

TEST_F(BackButtonTest, BackClosesTheLastPanelFirstAndQuitsOnlyOnAnEmptyStack) {
  engine::LogCapture log;
  engine::GameObject* first = Panel("First");
  Frames(1);
  engine::GameObject* second = Panel("Second");
  Frames(1);
  ASSERT_EQ(Exit::Instance()->toInterract.Count(), 2u);

  PressBack();
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());
  EXPECT_FALSE(Quit());

  PressBack();
  EXPECT_FALSE(first->activeSelf());
  EXPECT_FALSE(Quit());
  // The message comes with the quit, not with the closing of the last panel.
  EXPECT_FALSE(log.Contains(Exit::EXIT_LOG));

  PressBack();
  EXPECT_TRUE(Quit());
  EXPECT_TRUE(log.Contains(Exit::EXIT_LOG));
}

TEST_F(BackButtonTest, ACatcherSwallowsEveryPressUntilItIsDisabled) {
  engine::GameObject* panel = Panel("Panel");
  engine::GameObject* modal = engine::GameObject::Create("Modal");
  auto* catcher = modal->AddComponent<BackButtonCatcher>();
  Frames(1);
  for (int i = 0; i < 3; ++i) PressBack();
  EXPECT_TRUE(panel->activeSelf());
  // A catcher isn't used up by a press; it stays on top until disabled, which takes it off the
  // stack.
  EXPECT_EQ(*Exit::Instance()->toInterract.Peek(), catcher);

  catcher->SetEnabled(false);
  PressBack();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(Quit());
}

TEST_F(BackButtonTest, UnRegisterAndClickAutoResolveOfAHandlerNotOnTopChangeNothing) {
  engine::GameObject* a = Panel("A");
  engine::GameObject* b = Panel("B");
  auto* loose = engine::GameObject::Create("Loose")->AddComponent<BackButtonThroughUI>();
  Frames(1);
  Exit* exit = Exit::Instance();
  exit->UnRegister(loose);
  exit->UnRegister(loose);  // was there once: the second call finds nothing
  auto* regA = a->GetComponent<BackButtonRegister>();
  auto* regB = b->GetComponent<BackButtonRegister>();
  ASSERT_EQ(exit->toInterract.Items(), (std::vector<IBackButtonRegister*>{regA, regB}));

  // regA lies under regB, so nothing is hidden or removed. For the top handler the call does both,
  // as a press would.
  exit->ClickAutoResolve(regA);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_EQ(exit->toInterract.Count(), 2u);

  exit->ClickAutoResolve(regB);
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(exit->toInterract.Items(), (std::vector<IBackButtonRegister*>{regA}));
}

TEST_F(BackButtonTest, APanelShownTwiceIsOnTheStackTwiceAndADestroyedOneLeavesIt) {
  engine::GameObject* panel = Panel("Twice");
  Frames(1);
  // Hiding this way leaves the old entry, and showing adds another. Destroying the panel has to
  // clear both, or the stack would keep pointers to a dead handler.
  panel->SetActive(false);
  panel->SetActive(true);
  Frames(1);
  Exit* exit = Exit::Instance();
  EXPECT_EQ(exit->toInterract.Count(), 2u);

  engine::Destroy(panel);
  Frames(1);
  EXPECT_TRUE(exit->toInterract.Empty());
}

TEST_F(BackButtonTest, AnEmptyStackHandlerReplacesQuittingWhileInstalled) {
  int calls = 0;
  int id = Exit::Instance()->AddEmptyStackHandler([&] { ++calls; });
  PressBack();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(Quit());
  // The id from adding is the handle for removal. The lambda refers to the local calls, so it must
  // not be called after this test.
  Exit::Instance()->RemoveEmptyStackHandler(id);
  PressBack();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Quit());
}

TEST_F(BackButtonTest, ASceneThatReadsTheBackKeyItselfKeepsAnEmptyStackFromQuitting) {
  engine::GameObject* scene = engine::GameObject::Create("Puzzle");
  scene->AddComponent<BackButtonSceneHandler>();
  engine::GameObject* panel = Panel("Panel");
  Frames(1);
  PressBack();  // the panel first
  EXPECT_FALSE(panel->activeSelf());
  PressBack();  // then the scene's own handling: nothing here
  EXPECT_FALSE(Quit());
  // Destroying the scene's object ends its hold on the key, and the next press on the empty stack
  // quits.
  engine::Destroy(scene);
  Frames(1);
  PressBack();
  EXPECT_TRUE(Quit());
}

TEST_F(BackButtonTest, ReverseRegisterHidesItsObjectsAndBackBringsThemBack) {
  engine::GameObject* hud = engine::GameObject::Create("Hud");
  engine::GameObject* overlay = engine::GameObject::Create("Overlay");
  overlay->SetActive(false);  // authored hidden, so that showing it enables the handler
  // The list is filled before the overlay is shown, since enabling is what hides the listed
  // objects.
  overlay->AddComponent<BackButtonReverseRegister>()->toRegister.push_back(hud);
  overlay->SetActive(true);
  Frames(1);
  EXPECT_FALSE(hud->activeSelf());
  PressBack();
  EXPECT_TRUE(hud->activeSelf());

  overlay->GetComponent<BackButtonReverseRegister>()->Reload();
  EXPECT_FALSE(hud->activeSelf());
  // The press used up the first entry, so the one counted here was added by Reload.
  EXPECT_EQ(Exit::Instance()->toInterract.Count(), 1u);
}

TEST_F(BackButtonTest, ThroughUIHandlersPressTheirButtonsAndLeaveWhenDisabled) {
  engine::GameObject* g = engine::GameObject::Create("Close");
  auto* button = g->AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });
  auto* repeat = g->AddComponent<engine::RepeatButton>();
  std::vector<std::string> events;
  repeat->onPointerDown.Add([&] { events.push_back("down"); });
  repeat->onPointerUp.Add([&] { events.push_back("up"); });
  repeat->onPointerExit.Add([&] { events.push_back("exit"); });
  auto* throughUI = g->AddComponent<BackButtonThroughUI>();
  throughUI->buttonExit = button;
  auto* repeatable = g->AddComponent<BackButtonThroughUI_ButtonRepeatable>();
  repeatable->buttonExit = repeat;
  repeatable->callOnPointerExit = true;
  Frames(1);

  // The repeatable handler was added last and is on top: the first press goes to it, the second to
  // the plain button.
  PressBack();
  EXPECT_EQ(events, (std::vector<std::string>{"down", "up", "exit"}));
  PressBack();
  EXPECT_EQ(clicks, 1);

  throughUI->SetEnabled(true);  // already enabled: no second entry
  repeatable->SetEnabled(false);
  EXPECT_TRUE(Exit::Instance()->toInterract.Empty());
}

}  // namespace
