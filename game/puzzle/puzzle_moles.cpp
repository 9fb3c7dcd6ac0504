// PuzzleManager, moles: now and then a mole pops out of a door hole while the child draws.
#include <limits>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/tiles/inventory.h"

namespace vardeno::brookmere {

void PuzzleManager::SetNextTimingMole() {
  _nextTimingMoleAppear = static_cast<float>(engine::Time::time()) +
                          engine::Random::Range(timeMinBeforeAppear, timeMaxBeforeAppear);
  // Formatted in place: the line comes at every reset, often in the middle of play.
  char line[64];
  std::snprintf(line, sizeof line, "Next mole will appears at %g", static_cast<double>(_nextTimingMoleAppear));
  engine::Log::Info(line);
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
  if (_gameState != EGameState::Inventory) return;
  if (ui && ui->inventory) ui->inventory->OnExit();
  _nextTimingMoleAppear = static_cast<float>(engine::Time::time()) +
                          engine::Random::Range(timeMinBeforeAppear * 0.5f, timeMaxBeforeAppear * 0.5f);
}

}  // namespace vardeno::brookmere
