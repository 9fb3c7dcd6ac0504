/*
 * Routes a back press to the handler pushed last. Handlers push themselves through PushSelf when
 * enabled, LateUpdate turns a key press into Back, and Back pops one entry and calls its
 * ToResolve. The stack stores raw pointers, so a handler must leave it before its memory goes,
 * which OnDestroy ensures through Forget. Code that adds goes through Exit::Instance(), while code
 * that removes goes through Existing() and does nothing when there is no Exit. An empty stack
 * falls through to the last entry of _emptyStackHandlers, or to Execute.
 */
#include "toolkit/scenes/back_button.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace vardeno::tools {

namespace {

std::string NameOf(const IBackButtonRegister* handler) { return handler ? handler->name() : "(none)"; }

}  // namespace

void Exit::Init() {
  // Desktop platforms have no back button that leaves the application by itself, so there
  // is nothing to switch off here.
  if (!gameObject().parent()) engine::DontDestroyOnLoad(&gameObject());
}

Exit* Exit::Existing() { return ManagedEnvironment::Instance().Get<Exit>(); }

void Exit::Add(IBackButtonRegister* handler) {
  if (!handler) return;
  toInterract.Push(handler);
  if (isVerbose) engine::Log::Info("Add " + NameOf(handler) + " to the exit stack.");
}

void Exit::UnRegister(IBackButtonRegister* handler) {
  if (isVerbose) engine::Log::Info("try Remove " + NameOf(handler));
  if (toInterract.Remove(handler)) {
    if (isVerbose) engine::Log::Info("Remove " + NameOf(handler) + " to the exit stack.");
  } else if (isVerbose) {
    engine::Log::Info("Try to remove " + NameOf(handler) + " from the exit stack, but wasn't on top.");
  }
}

void Exit::Forget(IBackButtonRegister* handler) {
  // Remove takes out one entry per call, so a handler pushed twice needs two successful passes;
  // the third returns false and ends the loop.
  while (toInterract.Remove(handler)) {
  }
}

void Exit::ClickAutoResolve(IBackButtonRegister* handler) {
  std::optional<IBackButtonRegister*> top = toInterract.Peek();
  if (!top || *top != handler) return;
  // Popped before resolving, as in Back: ToResolve may push the handler again, as
  // BackButtonCatcher does, and a later Pop would take that new entry instead of the old one.
  toInterract.Pop();
  handler->ToResolve();
}

void Exit::ListAllRegisterBack() const {
  for (const IBackButtonRegister* h : toInterract.Items()) engine::Log::Info(NameOf(h));
}

bool Exit::BackKeyDown() {
  return engine::Input::GetKeyDown(engine::EKeyCode::Escape) || engine::Input::GetButtonDown("Cancel") ||
         engine::Input::GetKeyDown("escape");
}

void Exit::LateUpdate() {
  if (!BackKeyDown()) return;
  if (isVerbose) {
    const bool escape = engine::Input::GetKeyDown(engine::EKeyCode::Escape);
    engine::Log::Info(std::string("Catch ") + (escape ? "Escape" : "Cancel") + " key. Try to go back.");
  }
  Back();
}

void Exit::Back() {
  std::optional<IBackButtonRegister*> top = toInterract.Pop();
  if (!top) {
    if (!_emptyStackHandlers.empty()) {
      std::function<void()> fn = _emptyStackHandlers.back().fn;  // it may remove itself
      // An installed handler with an empty function still counts, so the press does nothing
      // instead of reaching Execute.
      if (fn) fn();
    } else {
      Execute();
    }
    return;
  }
  if (isVerbose) engine::Log::Info("Go back with " + NameOf(*top));
  (*top)->ToResolve();
}

void Exit::Execute() { ExitApps(); }

void Exit::ExitApps() {
  engine::Log::Info(EXIT_LOG);
  engine::Engine::Instance().RequestQuit();
}

int Exit::AddEmptyStackHandler(std::function<void()> handler) {
  const int id = _nextHandlerId++;
  _emptyStackHandlers.push_back({id, std::move(handler)});
  return id;
}

void Exit::RemoveEmptyStackHandler(int id) {
  std::erase_if(_emptyStackHandlers, [id](const EmptyStackHandler& h) { return h.id == id; });
}

void BackButtonSceneHandler::OnEnable() {
  Exit* exit = Exit::Instance();
  if (!exit || _id != 0) return;
  engine::Ref<BackButtonSceneHandler> self(this);
  // The closure looks the component up through a Ref at each press, so it does nothing once Get()
  // returns null, and an unset onBack swallows the press.
  _id = exit->AddEmptyStackHandler([self] {
    if (BackButtonSceneHandler* h = self.Get(); h && h->onBack) h->onBack();
  });
}

void BackButtonSceneHandler::OnDisable() {
  if (Exit* exit = Exit::Existing(); exit && _id != 0) exit->RemoveEmptyStackHandler(_id);
  _id = 0;
}

// ---- handlers ----

void IBackButtonRegister::OnEnable() { PushSelf(); }

void IBackButtonRegister::OnDestroy() {
  if (Exit* exit = Exit::Existing()) exit->Forget(this);
}

void IBackButtonRegister::PushSelf() {
  if (Exit* exit = Exit::Instance()) exit->Add(this);
}

void IBackButtonRegister::RemoveSelf() {
  if (Exit* exit = Exit::Existing()) exit->UnRegister(this);
}

void BackButtonRegister::ToResolve() {
  if (backCallback) {
    backCallback();
    return;
  }
  for (auto& o : toRegister)
    if (engine::GameObject* g = o.Get()) g->SetActive(false);
}

void BackButtonRegister::ManualResolve() {
  ToResolve();
  // Back pops the entry before resolving; a direct call has not, so the entry is taken off here.
  UnRegister();
}

void BackButtonReverseRegister::SetAll(bool active) {
  for (auto& o : toRegister)
    if (engine::GameObject* g = o.Get()) g->SetActive(active);
}

void BackButtonReverseRegister::ToResolve() { SetAll(true); }

void BackButtonReverseRegister::OnEnable() {
  IBackButtonRegister::OnEnable();
  SetAll(false);
}

// Restores the state OnEnable set up, for a component that stayed enabled after a back press
// popped it and showed its objects.
void BackButtonReverseRegister::Reload() {
  SetAll(false);
  PushSelf();
}

void BackButtonReverseRegister::ManualResolve() {
  ToResolve();
  RemoveSelf();
}

void BackButtonThroughUI::ToResolve() {
  if (engine::Button* b = buttonExit.Get()) b->Press();
}

void BackButtonThroughUI::ManualResolve() {
  ToResolve();
  RemoveSelf();
}

void BackButtonThroughUI_ButtonRepeatable::ToResolve() {
  engine::RepeatButton* b = buttonExit.Get();
  if (!b) return;
  engine::PointerEventData e;
  // With the default flags the button gets a down and then an up, and no exit.
  if (callOnPointerDown) b->OnPointerDown(e);
  if (callOnPointerUp) b->OnPointerUp(e);
  if (callOnPointerExit) b->OnPointerExit(e);
}

void BackButtonThroughUI_ButtonRepeatable::ManualResolve() {
  ToResolve();
  RemoveSelf();
}

}  // namespace vardeno::tools
