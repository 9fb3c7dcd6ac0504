// PuzzleManager, moles: now and then a mole pops out of a door hole while the child draws.
#include <limits>
#include <sstream>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/tiles/inventory.h"
#include "game/tiles/mole.h"

namespace vardeno::brookmere {

void PuzzleManager::SetNextTimingMole() {
  _nextTimingMoleAppear = static_cast<float>(engine::Time::time()) +
                          engine::Random::Range(timeMinBeforeAppear, timeMaxBeforeAppear);
  std::ostringstream line;
  line << "Next mole will appears at " << _nextTimingMoleAppear;
  engine::Log::Info(line.str());
}

void PuzzleManager::ShowMole() {
  if (engine::Time::time() < _nextTimingMoleAppear || _currentMole || _molesHole.empty()) return;
  _currentMole = _molesHole[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_molesHole.size())))];
  if (_currentMole) _currentMole->DisplayMole();
  engine::Log::Info("Display overlay");
}

void PuzzleManager::HitMole() {
  SetNextTimingMole();
  _currentMole = nullptr;
}

void PuzzleManager::SendMoleAwayForWalk() {
  if (!_currentMole) return;
  _currentMole->HideAnimation();
  _currentMole = nullptr;
  _nextTimingMoleAppear = std::numeric_limits<float>::max();
}

void PuzzleManager::CloseInventoryByKey() {
  if (ui && ui->inventory) ui->inventory->OnExit();
  _nextTimingMoleAppear = static_cast<float>(engine::Time::time()) +
                          engine::Random::Range(timeMinBeforeAppear * 0.5f, timeMaxBeforeAppear * 0.5f);
}

void PuzzleManager::PressMoleDirectly() {
  // TODO(touch layer): once the toolkit's touchable objects are in, the mole registers
  // there and this goes.
  if (!_currentMole || !_currentMole->mole) return;
  engine::Vector2 press;
  if (engine::Input::GetMouseButtonDown(0)) {
    press = engine::Input::mousePosition();
  } else if (engine::Input::touchCount() > 0 && engine::Input::touches()[0].phase == engine::ETouchPhase::Began) {
    press = engine::Input::touches()[0].position;
  } else {
    return;
  }
  engine::Camera* cam = MainCamera();
  if (!cam) return;
  constexpr float MOLE_RADIUS = 0.5f;  // world units around the hole
  engine::Vector3 at = _currentMole->mole->transform().position();
  engine::Vector3 centre = cam->WorldToScreenPoint(at);
  engine::Vector3 edge = cam->WorldToScreenPoint(at + engine::Vector3(MOLE_RADIUS, 0, 0));
  float dx = press.x - centre.x, dy = press.y - centre.y, r = edge.x - centre.x;
  if (dx * dx + dy * dy > r * r) return;
  if (Mole* m = _currentMole->mole->GetComponent<Mole>()) m->Interraction();
}

}  // namespace vardeno::brookmere
