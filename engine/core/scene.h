#pragma once
// Scenes: named sets of root objects, built by registered builder functions and loaded
// singly or additively over a few frames.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace engine {

class GameObject;

enum class ELoadSceneMode { Single = 0, Additive = 1 };

class Scene {
 public:
  const std::string& name() const { return _name; }
  // "Scenes/" + name + ".scene"
  std::string path() const;
  int buildIndex() const { return _buildIndex; }
  int handle() const { return _handle; }
  bool isLoaded() const { return _loaded && !_unloaded; }
  bool IsValid() const { return !_unloaded; }
  std::vector<GameObject*> GetRootGameObjects() const;
  int rootCount() const { return static_cast<int>(_roots.size()); }
  // Whether objects in it can be active: loaded and not a template store.
  bool IsLive() const { return _loaded && !_building && !_templateStore && !_unloaded; }

 private:
  friend class SceneManager;
  friend class GameObject;
  friend class Transform;
  friend class Engine;
  friend struct ObjectOps;
  friend std::vector<GameObject*> AllGameObjects(bool);
  std::string _name;
  int _buildIndex = -1;
  int _handle = 0;
  bool _loaded = false;
  bool _building = false;
  bool _unloaded = false;
  bool _templateStore = false;
  bool _persistent = false;
  std::vector<std::unique_ptr<GameObject>> _roots;
};

struct AsyncOperation {
  bool isDone = false;
  float progress = 0;
  // Good until the scene is unloaded; SceneManager::GetSceneByHandle answers after that.
  Scene* scene = nullptr;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  // Build positions follow the order of registration.
  static void Register(const std::string& name, SceneBuilder builder);
  static bool IsRegistered(const std::string& name);
  static int sceneCountInBuildSettings();
  static std::string GetScenePathByBuildIndex(int buildIndex);
  static std::string GetSceneNameByBuildIndex(int buildIndex);

  // Loaded scenes and scenes being loaded; the survivors' scene is not counted.
  static int sceneCount();
  static Scene* GetSceneAt(int index);
  static Scene* GetSceneByName(const std::string& name);
  // The scene of that handle while it exists and is not unloaded; none after. A Scene* is
  // only good until its scene is unloaded (the object is freed at the next frame's scene
  // step); hold the handle to ask later.
  static Scene* GetSceneByHandle(int handle);
  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* scene);

  // The scene appears in the list at once, not loaded; a single load unloads the others at the
  // end of this frame and builds the new scene at the end of the next (at the end of this one
  // when the others held no object, as at the start of a run). Unknown names are reported and
  // give none.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        ELoadSceneMode mode = ELoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, ELoadSceneMode mode = ELoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);

  static Event<Scene*, ELoadSceneMode>& sceneLoaded();
  static Event<Scene*>& sceneUnloaded();

  // Where new root objects go: the scene being built, else the active scene.
  static Scene* CreationScene();
  // Holds the objects that survive scene loads.
  static Scene* PersistentScene();
  // Holds templates: never active.
  static Scene* TemplateScene();
  static bool IsLoading();
  // Redirects new root objects to a scene (templates are built this way); returns the previous one.
  static Scene* SetCreationScene(Scene* scene);

  // Frame step 6, after deferred destruction.
  static void ProcessFrame();
  // Destroys every scene (tests, shutdown); keeps the registered builders.
  static void Reset();

 private:
  static Scene* MakeScene(const std::string& name, int buildIndex, bool loaded);
  static void UnloadNow(Scene* scene);
  static void FreeRetired();
};

}  // namespace engine
