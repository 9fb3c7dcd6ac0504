/*
 * Keeps the registered scene builders and the live scenes, and carries out loads and unloads from
 * a queue. A load request creates and lists an empty Scene at once; ProcessFrame later runs its
 * builder, wakes its root objects, completes the operation and raises the loaded event. Requests
 * are handled in order, at most one completed per call. An unloaded Scene is retired first and
 * freed by a later ProcessFrame. All of this shares the single SceneState behind S().
 */
#include "engine/core/scene.h"

#include <deque>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// One queued request. The operation is shared with the caller, who may drop it without affecting
// the work. Phase applies to loads: 0 is untouched, 1 means a Single load has already unloaded the
// others.
struct PendingOp {
  enum class EKind { Load, Unload } kind;
  Scene* scene;
  ELoadSceneMode mode;
  std::shared_ptr<AsyncOperation> op;
  int phase = 0;
};

// The position in the registry is the scene's build index, so entries are added at the end and
// never removed.
struct Registered {
  std::string name;
  SceneBuilder builder;
};

struct SceneState {
  std::vector<Registered> registry;
  // Sole owner of the Scene objects; the other lists and pointers here only refer to them. Each
  // Scene is allocated separately, so its address holds while the container changes.
  std::deque<std::unique_ptr<Scene>> allScenes;
  // Unloaded scenes, freed at the start of the next frame's scene step once no pending
  // operation names them: a scene loaded again and again must not cost memory each time.
  std::vector<Scene*> retired;
  std::vector<Scene*> loaded;                    // loaded and loading, in load order
  Scene* active = nullptr;
  Scene* building = nullptr;
  Scene* persistent = nullptr;
  Scene* templates = nullptr;
  // A deque, because ProcessFrame keeps a reference to the front while callbacks may queue more
  // requests; adding at the end leaves that reference valid.
  std::deque<PendingOp> pending;
  int nextHandle = 1;
  Event<Scene*, ELoadSceneMode> loadedEvent;
  Event<Scene*> unloadedEvent;
};

// Never destroyed: scene objects must not outlive the statics their components use at exit.
SceneState& S() {
  static SceneState* s = new SceneState();
  return *s;
}

}  // namespace

std::string Scene::path() const { return "Scenes/" + _name + ".scene"; }

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& r : _roots) out.push_back(r.get());
  return out;
}


void SceneManager::Register(const std::string& name, SceneBuilder builder) {
  for (auto& r : S().registry)
    if (r.name == name) {
      // Replacing the builder in place keeps the build index that was already handed out.
      r.builder = std::move(builder);
      return;
    }
  S().registry.push_back({name, std::move(builder)});
}

bool SceneManager::IsRegistered(const std::string& name) {
  for (auto& r : S().registry)
    if (r.name == name) return true;
  return false;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(S().registry.size()); }

std::string SceneManager::GetScenePathByBuildIndex(int i) {
  if (i < 0 || i >= sceneCountInBuildSettings()) return "";
  return "Scenes/" + S().registry[static_cast<size_t>(i)].name + ".scene";
}

std::string SceneManager::GetSceneNameByBuildIndex(int i) {
  if (i < 0 || i >= sceneCountInBuildSettings()) return "";
  return S().registry[static_cast<size_t>(i)].name;
}

// Counts scenes still waiting to be built as well, since a load request lists its scene
// immediately. The persistent and template scenes are not in the list.
int SceneManager::sceneCount() { return static_cast<int>(S().loaded.size()); }

Scene* SceneManager::GetSceneAt(int index) {
  if (index < 0 || index >= sceneCount()) return nullptr;
  return S().loaded[static_cast<size_t>(index)];
}

// The same scene may be listed twice after additive loads; the earliest one wins, whether or not
// it has been built yet.
Scene* SceneManager::GetSceneByName(const std::string& name) {
  for (Scene* s : S().loaded)
    if (s->_name == name) return s;
  return nullptr;
}

Scene* SceneManager::GetActiveScene() {
  if (!S().active) {
    // There is always a scene to put new objects in.
    Scene* s = MakeScene("Untitled", -1, true);
    S().loaded.push_back(s);
    S().active = s;
  }
  return S().active;
}

// Refuses a scene that is still loading, and the persistent and template scenes, so ordinary new
// objects do not end up in them.
bool SceneManager::SetActiveScene(Scene* scene) {
  if (!scene || !scene->isLoaded() || scene->_persistent || scene->_templateStore) return false;
  S().active = scene;
  return true;
}

Scene* SceneManager::MakeScene(const std::string& name, int buildIndex, bool loaded) {
  auto scene = std::make_unique<Scene>();
  Scene* raw = scene.get();
  raw->_name = name;
  raw->_buildIndex = buildIndex;
  // Handles start at 1 and are not reused, not even after Reset, so an old handle cannot match a
  // newer scene.
  raw->_handle = S().nextHandle++;
  raw->_loaded = loaded;
  S().allScenes.push_back(std::move(scene));
  return raw;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, ELoadSceneMode mode) {
  int index = -1;
  for (size_t i = 0; i < S().registry.size(); ++i)
    if (S().registry[i].name == name) index = static_cast<int>(i);
  if (index < 0) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered.");
    return nullptr;
  }
  // Called for its side effect: if no scene is active, the placeholder is created now and comes
  // before the new scene in load order.
  GetActiveScene();
  Scene* scene = MakeScene(name, index, false);
  S().loaded.push_back(scene);
  auto op = std::make_shared<AsyncOperation>();
  op->scene = scene;
  S().pending.push_back({PendingOp::EKind::Load, scene, mode, op, 0});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, ELoadSceneMode mode) {
  if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: no such scene.");
    return nullptr;
  }
  return LoadSceneAsync(S().registry[static_cast<size_t>(buildIndex)].name, mode);
}

// Needs DestroyNow to take the object out of _roots, as the loop ends only when that list is
// empty. A second call for the same scene does nothing, which covers two unload requests queued
// for it.
void SceneManager::UnloadNow(Scene* s) {
  if (s->_unloaded) return;
  // Destroy roots one by one; destruction callbacks may create or destroy others.
  while (!s->_roots.empty()) {
    GameObject* g = s->_roots.back().get();
    World::DestroyNow(g);
  }
  // The scene object itself stays (pointers to it must still answer IsValid()); what it held
  // goes.
  s->_roots.shrink_to_fit();
  s->_unloaded = true;
  s->_loaded = false;
  std::erase(S().loaded, s);
  if (S().active == s) S().active = nullptr;
  for (Scene* o : S().loaded)
    if (o->isLoaded()) {
      S().active = o;
      break;
    }
  S().unloadedEvent.Invoke(s);
  S().retired.push_back(s);
}

// Checking the queue matters when a scene was queued for unloading twice: the first request
// retires it, and the second must still be able to read its _unloaded flag.
void SceneManager::FreeRetired() {
  SceneState& st = S();
  std::erase_if(st.retired, [&st](Scene* s) {
    for (const PendingOp& p : st.pending)
      if (p.scene == s) return false;
    std::erase_if(st.allScenes, [s](const std::unique_ptr<Scene>& owned) { return owned.get() == s; });
    return true;
  });
}

// Searches the owned scenes and not the loaded list, so the persistent and template scenes are
// found too.
Scene* SceneManager::GetSceneByHandle(int handle) {
  for (const auto& s : S().allScenes)
    if (s->_handle == handle && !s->_unloaded) return s.get();
  return nullptr;
}

// Returns null when there is nothing to unload or the scene is one of the two special ones.
// Otherwise the scene stays as it is until its turn in the queue.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
  if (!scene || scene->_unloaded || scene->_persistent || scene->_templateStore) return nullptr;
  auto op = std::make_shared<AsyncOperation>();
  op->scene = scene;
  S().pending.push_back({PendingOp::EKind::Unload, scene, ELoadSceneMode::Additive, op, 0});
  return op;
}

Event<Scene*, ELoadSceneMode>& SceneManager::sceneLoaded() { return S().loadedEvent; }
Event<Scene*>& SceneManager::sceneUnloaded() { return S().unloadedEvent; }

// While a builder runs, new objects go to the scene being built, even though that scene is not
// active yet.
Scene* SceneManager::CreationScene() {
  if (S().building) return S().building;
  return GetActiveScene();
}

// Made on first use and left out of the loaded list, which is why a Single load does not unload
// it.
Scene* SceneManager::PersistentScene() {
  if (!S().persistent) {
    Scene* s = MakeScene("DontDestroyOnLoad", -1, true);
    s->_persistent = true;
    S().persistent = s;
  }
  return S().persistent;
}

Scene* SceneManager::TemplateScene() {
  if (!S().templates) {
    Scene* s = MakeScene("Templates", -1, true);
    s->_templateStore = true;
    S().templates = s;
  }
  return S().templates;
}

// Returns the previous value so that callers can nest redirections and put it back; null returns
// to the active scene.
Scene* SceneManager::SetCreationScene(Scene* scene) {
  Scene* previous = S().building;
  S().building = scene;
  return previous;
}

// Also true while only unloads are queued. A load leaves the queue before its builder runs, so it
// does not count itself during the build.
bool SceneManager::IsLoading() { return !S().pending.empty(); }

void SceneManager::ProcessFrame() {
  FreeRetired();
  if (S().pending.empty()) return;
  PendingOp& p = S().pending.front();
  if (p.kind == PendingOp::EKind::Unload) {
    // Copied because the pop destroys the entry that p refers to.
    PendingOp done = p;
    S().pending.pop_front();
    UnloadNow(done.scene);
    done.op->progress = 1;
    done.op->isDone = true;
    return;
  }
  // A Single load that removed objects returns after this block and comes back with phase 1, which
  // skips it. Additive loads, and Single loads with nothing to remove, go on to build in the same
  // call.
  if (p.phase == 0) {
    p.phase = 1;
    p.op->progress = 0.5f;
    if (p.mode == ELoadSceneMode::Single) {
      // Collected first because UnloadNow erases from the loaded list.
      std::vector<Scene*> old;
      bool objectsGo = false;
      for (Scene* s : S().loaded)
        if (s != p.scene) {
          old.push_back(s);
          objectsGo = objectsGo || !s->_roots.empty();
        }
      for (Scene* s : old) UnloadNow(s);
      // The new scene is built at the end of the next frame, once what went has been dropped;
      // when nothing went (the first scene of a run), there is nothing to wait for.
      if (objectsGo) return;
    }
  }
  PendingOp done = p;
  S().pending.pop_front();
  Scene* scene = done.scene;
  // Looked up now and not at the request, so a builder registered again in between is the one that
  // runs.
  const SceneBuilder* builder = nullptr;
  for (auto& r : S().registry)
    if (r.name == scene->_name) builder = &r.builder;
  scene->_building = true;
  Scene* previousBuilding = S().building;
  S().building = scene;
  if (builder && *builder) {
    // Run from a copy: the builder may itself register scenes, which can move the registry entries
    // or replace this one.
    SceneBuilder b = *builder;
    b(*scene);
  }
  S().building = previousBuilding;
  scene->_building = false;
  scene->_loaded = true;
  // An additive load leaves a loaded active scene alone. This comes before the wake-up, so objects
  // woken by a Single load already find their own scene active.
  if (done.mode == ELoadSceneMode::Single || !S().active || !S().active->isLoaded()) S().active = scene;
  // Wake the scene's objects now that the whole scene exists.
  std::vector<GameObject*> roots = scene->GetRootGameObjects();
  // Walks a copy of the root list, so roots added during the wake-up do not disturb the loop and
  // get no call from it.
  for (GameObject* r : roots) r->RefreshActive();
  // The operation is completed before the event, so handlers already see it as done.
  done.op->progress = 1;
  done.op->isDone = true;
  S().loadedEvent.Invoke(scene, done.mode);
}

// Operations still queued are dropped and never become done, and no unloaded event is raised.
// Objects are destroyed while their scenes still exist, and only then are the scenes freed. The
// registry survives, so scenes can be loaded by name again without registering them anew.
void SceneManager::Reset() {
  SceneState& s = S();
  s.pending.clear();
  std::vector<Scene*> all(s.loaded.begin(), s.loaded.end());
  if (s.persistent) all.push_back(s.persistent);
  if (s.templates) all.push_back(s.templates);
  for (Scene* sc : all) {
    while (!sc->_roots.empty()) World::DestroyNow(sc->_roots.back().get());
  }
  s.loaded.clear();
  s.active = nullptr;
  s.building = nullptr;
  s.persistent = nullptr;
  s.templates = nullptr;
  s.allScenes.clear();
  s.retired.clear();
  s.loadedEvent.Clear();
  s.unloadedEvent.Clear();
}

}  // namespace engine
