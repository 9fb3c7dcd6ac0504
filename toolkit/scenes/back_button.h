#pragma once
// The back key (Escape on desktops, the phone's back button): Exit keeps a stack of handlers,
// one per open panel, and a back-key press closes the panel opened last.
//
//   A panel carries a handler component (BackButtonRegister, BackButtonThroughUI, ...). The
//   handler pushes itself on Exit's stack whenever it is enabled; a back-key press pops the top
//   handler and calls its ToResolve(), which closes its panel.
//
// With an empty stack a press runs the newest empty-stack handler that a scene installed
// (AddEmptyStackHandler), or else Execute(), which quits the application. Scenes that read
// Escape themselves (the puzzle stops its walk with it, the menu walks back from a level to its
// world) install a handler so that an empty stack does not quit under them; the menu's home
// view quits through Exit::ExitApps().
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "toolkit/framework/mono_singleton.h"
#include "toolkit/framework/stack_list.h"

namespace vardeno::tools {

class IBackButtonRegister;

class Exit : public MonoSingleton<Exit> {
  ENGINE_COMPONENT(Exit)
 public:
  static constexpr const char* EXIT_LOG = "Exit application by user request.";

  // Log every stack change.
  bool isVerbose = false;
  StackList<IBackButtonRegister*> toInterract;

  // Pushes the handler (a handler shown twice is on the stack twice).
  void Add(IBackButtonRegister* handler);
  // Removes the handler's oldest entry, wherever it is; nothing when it is not on the stack.
  void UnRegister(IBackButtonRegister* handler);
  // Removes every entry of the handler (used when it is destroyed).
  void Forget(IBackButtonRegister* handler);
  // A panel's own close button acting like the back key: only the handler on top is resolved.
  void ClickAutoResolve(IBackButtonRegister* handler);
  // Logs the object name of every handler, bottom to top.
  void ListAllRegisterBack() const;
  // One back-key press, as the per-frame check runs it: the top handler is popped and
  // resolved; with an empty stack the empty-stack handler runs.
  void Back();
  // What an empty stack does when no scene installed a handler: quit.
  virtual void Execute();
  // Logs EXIT_LOG and asks the engine to quit.
  static void ExitApps();

  // Replaces quitting on an empty stack while installed; the newest one runs. Returns an id
  // for RemoveEmptyStackHandler.
  int AddEmptyStackHandler(std::function<void()> handler);
  void RemoveEmptyStackHandler(int id);

  // The singleton when it exists, without making one (handlers leaving during teardown).
  static Exit* Existing();
  // Whether this frame's input counts as a back-key press.
  static bool BackKeyDown();

  void Init() override;
  // Runs every frame after all updates: a back-key press goes back once.
  void LateUpdate() override;

 private:
  struct EmptyStackHandler {
    int id;
    std::function<void()> fn;
  };
  std::vector<EmptyStackHandler> _emptyStackHandlers;
  int _nextHandlerId = 1;
};

// A handler on Exit's stack.
class IBackButtonRegister : public engine::Component {
 public:
  // What the back key means for this handler (closing its panel).
  virtual void ToResolve() = 0;
  // Runs whenever the component becomes enabled and active: pushes itself on the stack.
  void OnEnable() override;
  // Runs once when destroyed: a destroyed handler can no longer be resolved, so every entry
  // of it leaves the stack.
  void OnDestroy() override;

 protected:
  void PushSelf();
  void RemoveSelf();
};

// Closes its objects, or runs a callback set by code (pop-ups close with a delay that way).
class BackButtonRegister : public IBackButtonRegister {
  ENGINE_COMPONENT(BackButtonRegister)
 public:
  std::vector<engine::Ref<engine::GameObject>> toRegister;
  std::function<void()> backCallback;

  void ToResolve() override;
  void UnRegister() { RemoveSelf(); }
  void ManualResolve();
};

// The reverse: hides its objects when shown, and the back key brings them back.
class BackButtonReverseRegister : public IBackButtonRegister {
  ENGINE_COMPONENT(BackButtonReverseRegister)
 public:
  std::vector<engine::Ref<engine::GameObject>> toRegister;

  void ToResolve() override;
  // Runs whenever enabled: pushes itself and hides its objects.
  void OnEnable() override;
  // Hides the objects again and pushes itself again.
  void Reload();
  void ManualResolve();

 private:
  void SetAll(bool active);
};

// Presses a close button of the interface.
class BackButtonThroughUI : public IBackButtonRegister {
  ENGINE_COMPONENT(BackButtonThroughUI)
 public:
  engine::Ref<engine::Button> buttonExit;

  void ToResolve() override;
  // Runs whenever disabled: leaves the stack.
  void OnDisable() override { RemoveSelf(); }
  void ManualResolve();
};

// Acts on a press-and-hold button as a finger would: down, up and exit, each when asked.
class BackButtonThroughUI_ButtonRepeatable : public IBackButtonRegister {
  ENGINE_COMPONENT(BackButtonThroughUI_ButtonRepeatable)
 public:
  engine::Ref<engine::RepeatButton> buttonExit;
  bool callOnPointerDown = true;
  bool callOnPointerUp = true;
  bool callOnPointerExit = false;

  void ToResolve() override;
  // Runs whenever disabled: leaves the stack.
  void OnDisable() override { RemoveSelf(); }
  void ManualResolve();
};

// Swallows back presses while enabled: it pushes itself again each time it is resolved.
class BackButtonCatcher : public IBackButtonRegister {
  ENGINE_COMPONENT(BackButtonCatcher)
 public:
  void ToResolve() override { PushSelf(); }
  // Runs whenever disabled: leaves the stack.
  void OnDisable() override { RemoveSelf(); }
  void ManualResolve() { ToResolve(); }
};

// For a scene that reads the back key itself: while enabled, a back press on an empty stack
// runs onBack (or nothing) instead of quitting the application.
class BackButtonSceneHandler : public engine::Component {
  ENGINE_COMPONENT(BackButtonSceneHandler)
 public:
  std::function<void()> onBack;

  // Runs whenever the component becomes enabled and active: takes over the empty stack.
  void OnEnable() override;
  // Runs whenever it stops being enabled and active: gives the empty stack back.
  void OnDisable() override;

 private:
  int _id = 0;
};

// Bound to a quit button.
class ExitApps : public engine::Component {
  ENGINE_COMPONENT(ExitApps)
 public:
  virtual void Execute() { Exit::ExitApps(); }
};

}  // namespace vardeno::tools
