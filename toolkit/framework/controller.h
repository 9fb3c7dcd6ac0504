#pragma once
// A component that owns containers, plays them by mode, index or id, and keeps the live players
// of each container id until they release themselves.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/random.h"
#include "toolkit/framework/container.h"
#include "toolkit/framework/player.h"

namespace vardeno::tools {

class Controller : public engine::Component {
 public:
  enum class Mode { Random = 0, Loop = 1, All = 2, Position = 3 };
  Mode playMode = Mode::Random;

  virtual void Play() = 0;
  virtual void Play(int index) = 0;
  virtual void Play(const std::string& id) = 0;
  virtual void Pause() = 0;
  virtual void Pause(const std::string& id) = 0;
  virtual void Resume() = 0;
  virtual void Resume(const std::string& id) = 0;
  virtual void Abort() = 0;
  virtual void Abort(const std::string& id) = 0;
  // 0 for an id without players; -1 when one of them is endless; else the longest.
  virtual float GetLifetime(const std::string& id) = 0;
  virtual int NumResources() const = 0;
};

template <class TContainer, class TPlayer>
class ControllerOf : public Controller {
 public:
  using PlayerPtr = std::shared_ptr<TPlayer>;

  // The current index of the Loop and Position modes.
  int positionPlay = 0;
  std::vector<TContainer> resources;
  // Live players by container id; a copy of the controller starts with none.
  std::map<std::string, std::vector<PlayerPtr>> containers;

  ControllerOf() = default;
  ControllerOf(const ControllerOf& o) : Controller(o), positionPlay(o.positionPlay), resources(o.resources) {}

  void Play() override {
    int count = NumResources();
    if (count == 0) return;
    int index = 0;
    switch (playMode) {
      case Mode::Random:
        index = engine::Random::Range(0, count);
        break;
      case Mode::Loop:
        // Advances before playing: a fresh controller plays index 1 first.
        positionPlay = (positionPlay + 1) % count;
        index = positionPlay;
        break;
      case Mode::All:
        for (int i = 0; i < count; ++i) PlayAt(i);
        return;
      case Mode::Position:
        index = std::clamp(positionPlay, 0, count - 1);
        break;
    }
    PlayAt(index);
  }
  void Play(int index) override {
    if (index >= 0 && index < NumResources()) PlayAt(index);
  }
  void Play(const std::string& id) override {
    for (int i = 0; i < NumResources(); ++i)
      if (resources[static_cast<size_t>(i)].Id() == id) PlayAt(i);
  }

  void Pause() override {
    for (auto& r : resources) Pause(r.Id());
  }
  void Pause(const std::string& id) override {
    ForPlayers(id, [](TPlayer& p) { p.Pause(); });
  }
  void Resume() override {
    for (auto& r : resources) Resume(r.Id());
  }
  void Resume(const std::string& id) override {
    ForPlayers(id, [](TPlayer& p) { p.Resume(); });
  }
  void Abort() override {
    for (auto& r : resources) Abort(r.Id());
  }
  void Abort(const std::string& id) override {
    ForPlayers(id, [](TPlayer& p) { p.Abort(); });
  }

  float GetLifetime(const std::string& id) override {
    auto it = containers.find(id);
    if (it == containers.end()) return 0;
    float result = 0;
    for (auto& p : it->second) {
      if (result == -1) break;
      float l = p->Lifetime();
      result = (l == -1) ? -1 : std::max(result, l);
    }
    return result;
  }
  int NumResources() const override { return static_cast<int>(resources.size()); }

  virtual void AddPlayer(const std::string& id, PlayerPtr p) {
    if (!p) return;
    p->controllerId = id;
    AddRelease(p);
    containers[id].push_back(std::move(p));
  }
  virtual void Released(Player* item) {
    auto it = containers.find(item->controllerId);
    if (it == containers.end()) return;
    std::erase_if(it->second, [item](const PlayerPtr& p) { return p.get() == item; });
  }
  virtual void AddRelease(const PlayerPtr& item) {
    engine::Ref<ControllerOf> self(this);
    item->onRelease.Add([self](Player* released) {
      if (ControllerOf* c = self.Get()) c->Released(released);
    });
  }

  std::vector<TContainer>& Resources() { return resources; }
  // A copy of the id's live players, or none when the id has no list.
  std::optional<std::vector<PlayerPtr>> GetPlayers(const std::string& id) const {
    auto it = containers.find(id);
    if (it == containers.end()) return std::nullopt;
    return it->second;
  }
  void SetIndex(int newIndex) { positionPlay = std::clamp(newIndex, 0, std::max(0, NumResources() - 1)); }

  // Runs once, when the object is first active: containers not bound to a controller get this one.
  void Awake() override {
    for (auto& r : resources)
      if (!r.reference) r.reference = this;
  }

 protected:
  void PlayAt(int index) {
    TContainer& c = resources[static_cast<size_t>(index)];
    std::string id = c.Id();
    AddPlayer(id, c.Play(transform()));
  }

 private:
  template <class F>
  void ForPlayers(const std::string& id, F f) {
    auto it = containers.find(id);
    if (it == containers.end()) return;
    std::vector<PlayerPtr> players = it->second;  // a call may release players
    for (auto& p : players) f(*p);
  }
};

}  // namespace vardeno::tools
