// PuzzleManager, drawing half: input to cells, and the path's growth and trimming.
#include <cmath>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/puzzle/rules/path_rules.h"
#include "game/tiles/ground.h"
#include "game/tiles/world_settings.h"

namespace vardeno::brookmere {

using engine::EKeyCode;
using engine::Input;
using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;

namespace {
// Paired by index with ARROW_STEPS: entry 2 is the left arrow and the step (-1, 0). Keep both in
// the same order.
constexpr EKeyCode ARROWS[4] = {EKeyCode::UpArrow, EKeyCode::DownArrow, EKeyCode::LeftArrow, EKeyCode::RightArrow};
constexpr Vector2Int ARROW_STEPS[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
Vector2Int RoundCell(Vector2 v) { return {engine::RoundToInt(v.x), engine::RoundToInt(v.y)}; }
void SetShown(engine::GameObject* g, bool shown) {
  if (g && g->activeSelf() != shown) g->SetActive(shown);
}
}  // namespace

// The key is only queued: GetKeyDown sees it after the next CleanKey.
void PuzzleManager::SetKey(EKeyCode key) {
  std::ostringstream s;
  s << "[" << engine::Time::time() << "] SetKey " << engine::KeyCodeName(key);
  engine::Log::Info(s.str());
  _tmpInputs.push_back(key);
}

// Scripted keys answer true at every call and skip the delay. A real key counts when pressed or
// held, and then repeats once TIME_BETWEEN_SAME_INPUT has passed.
bool PuzzleManager::GetKeyDown(EKeyCode key) {
  if (_hasFakeInputs)
    for (EKeyCode k : _fakeInputs)
      if (k == key) return true;
  if (!Input::GetKeyDown(key) && !Input::GetKey(key)) return false;
  double now = engine::Time::time();
  // The delay holds for each key on its own: two arrows held together must not take turns
  // and grow the path every frame.
  auto last = _lastTimeByKey.find(key);
  // A key accepted at this very time is accepted again, because one update asks for the same arrow
  // several times and has to get the same answer.
  if (last != _lastTimeByKey.end() && now != last->second && now <= last->second + TIME_BETWEEN_SAME_INPUT)
    return false;
  _lastTimeByKey[key] = now;
  return true;
}

// Makes the queued keys the current ones until the next call; a call with nothing queued switches
// them off.
void PuzzleManager::CleanKey() {
  if (!_tmpInputs.empty()) {
    _fakeInputs.assign(_tmpInputs.begin(), _tmpInputs.end());
    _tmpInputs.clear();
    _hasFakeInputs = true;
  } else {
    _hasFakeInputs = false;
  }
}

bool PuzzleManager::IsKeyBoardInput() {
  for (EKeyCode k : ARROWS)
    if (GetKeyDown(k)) return true;
  return false;
}

// False means that a new press began off the UI, with touchID set to its finger, or to -1 for the
// mouse. True covers both a press on the UI and no new press at all.
bool PuzzleManager::IsAdvancePointerClicOverUI() {
  bool touchBegan = false;
  if (Input::touchSupported())
    for (const engine::Touch& t : Input::touches()) {
      if (t.phase != engine::ETouchPhase::Began) continue;
      if (Input::IsPointerOverUI(t.fingerId)) return true;
      touchID = t.fingerId;
      touchBegan = true;
    }
  if (Input::touchCount() > 0 || !Input::GetMouseButtonDown(0)) return !touchBegan;
  if (Input::IsPointerOverUI(Input::MOUSE_POINTER_ID)) return true;
  touchID = -1;
  return false;
}

engine::ETouchPhase PuzzleManager::EasyInputPhase() const {
  if (const engine::Touch* t = Input::FindTouch(touchID)) return t->phase;
  return engine::ETouchPhase::Canceled;
}

// Follows the pointer's ray down to the height of the cells. The sign makes t positive for a ray
// that points down: 10 above them with direction.y -0.8, t is 12.5. Raw gives world x and z,
// otherwise the result is in cells.
Vector2 PuzzleManager::InputWorldPosition(Vector2 input, bool raw) {
  engine::Camera* cam = MainCamera();
  if (!cam || !_map) return {-1, -1};
  engine::Ray ray = cam->ScreenPointToRay({input.x, input.y, 0});
  Vector3 A = _map->CoordonateToWorldPosition(0, 0);
  float t = -std::fabs(A.y - ray.origin.y) / ray.direction.y;
  Vector3 H = ray.origin + t * ray.direction;
  H.z -= 0.1f;
  if (raw) return {H.x, H.z};
  Vector2 q = _map->WorldPositionToCoordonate(H);
  Vector2Int c = RoundCell(q);
  Vector2Int d = c - _lastCursorPosition;
  bool oneStep = (std::abs(d.x) + std::abs(d.y)) == 1;
  // Holds the cursor on its cell near a border, so a shaky pointer does not flip between two
  // cells. Going from x 3 to 4, 3.6 rounds to 4 but is still 0.4 away and stays at 3, while 3.7
  // passes. Diagonal and longer moves are not held.
  if (oneStep && ((c.x != _lastCursorPosition.x && std::fabs(q.x - static_cast<float>(c.x)) > 0.35f) ||
                  (c.y != _lastCursorPosition.y && std::fabs(q.y - static_cast<float>(c.y)) > 0.35f)))
    return {static_cast<float>(_lastCursorPosition.x), static_cast<float>(_lastCursorPosition.y)};
  return q;
}

Vector2Int PuzzleManager::InputWorldPosition() {
  for (int i = 0; i < 4; ++i)
    if (GetKeyDown(ARROWS[i])) {
      // Arrows move from the path's head, wherever the pointer was, so Draw gets a move of exactly
      // one cell with the head as its previous cell.
      _lastCursorPosition = _pathHeadLocation;
      return _pathHeadLocation + ARROW_STEPS[i];
    }
  Vector2 p(-1, -1);
  if (Input::mousePresent()) {
    // A press on the hero stands for the path's first cell, whatever cell the pointer itself would
    // give.
    if (Input::GetMouseButtonDown(0) && IsPressOnHero(Input::mousePosition())) return _pathTailLocation;
    p = InputWorldPosition(Input::mousePosition(), false);
  } else if (Input::touchCount() > 0) {
    const engine::Touch& t = Input::touches()[0];
    if (t.phase == engine::ETouchPhase::Began && IsPressOnHero(t.position)) return _pathTailLocation;
    p = InputWorldPosition(t.position, false);
  }
  return RoundCell(p);
}

Vector2 PuzzleManager::InputWorldPositionRaw() {
  if (IsKeyBoardInput()) return {-1, -1};
  if (Input::mousePresent()) return InputWorldPosition(Input::mousePosition(), true);
  if (Input::touchCount() > 0) return InputWorldPosition(Input::touches()[0].position, true);
  return {-1, -1};
}

void PuzzleManager::SetActiveCursorMaterial(const std::shared_ptr<engine::Material>& material) {
  for (const auto& r : _cursorRenderers)
    if (r && r->sharedMaterial() != material) r->SetSharedMaterial(material);
}

void PuzzleManager::UpdateCursorPosition(Vector2Int cell, Vector2Int last) {
  // This test has to come first, as GetAdjacentMask throws on an empty or water cell.
  if (IsKeyBoardInput() || !_map->IsGround(cell)) {
    SetShown(cursor.Get(), false);
    SetShown(cursorAngle.Get(), false);
    return;
  }
  EOrientation mask = _map->GetAdjacentMask(cell);
  bool corner = mask == EOrientation::NorthEast || mask == EOrientation::SouthEast ||
                mask == EOrientation::SouthWest || mask == EOrientation::NorthWest;
  engine::GameObject* shown = corner ? cursorAngle.Get() : cursor.Get();
  if (corner) data::WorldSettings::SetCursorAngleOrientation(cursorAngle.Get(), mask);
  SetShown(cursorAngle.Get(), corner);
  SetShown(cursor.Get(), !corner);
  if (shown) shown->transform().SetPosition(_map->CoordonateToWorldPosition(cell));
  bool ok = _map->IsWalkable(cell) || _map->IsWalkable(last);
  // The same material on both cursors, so one is enough to tell whether it changed.
  SetActiveCursorMaterial(ok ? cursorOK : cursorKO);
}

// Takes the points of both tiles off the path's end, as Draw lays again those it still needs, then
// drops the events that pointed past the new end. With 12 points and two tiles of 3, 6 remain: an
// event at 6 goes and one at 5 stays.
void PuzzleManager::UpdatePathAndEventLimits(tile::ITile* from, tile::ITile* to) {
  int n = (from ? from->GetPathSize() : 0) + (to ? to->GetPathSize() : 0);
  _destination.RemoveAtTail(n);
  while (_destinationEvents.Count() > 0 &&
         _destinationEvents[_destinationEvents.Count() - 1].eventID >= _destination.Count())
    _destinationEvents.RemoveAtTail(1);
}

// Handles a step to a side neighbour (distance 1) or a diagonal one (about 1.41). The same cell,
// or one two or more away, changes nothing but the remembered raw position.
bool PuzzleManager::Draw(Vector2Int current, Vector2Int previous, Vector2 raw) {
  Vector2Int head = _pathHeadLocation;
  Vector2Int tail = _pathTailLocation;
  Vector2 diff(static_cast<float>(current.x - head.x), static_cast<float>(current.y - head.y));
  float d = glm::length(diff);
  bool changed = false;
  if (d == 1.0f) {
    // Asked from the current cell towards the head: a link that way means the path came through
    // here, so the move goes back.
    const bool linked = _map->IsGround(current) && _map->AreTilesLinked(current, head);
    const rules::EDrawStep step = rules::ChooseStep(current == previous, _map->IsGround(current), current == tail,
                                                    linked, _map->IsGround(current) && _map->IsWalkable(current));
    switch (step) {
      case rules::EDrawStep::BackToStart:
        UpdatePathAndEventLimits(_map->GetTile(head), _map->GetTile(tail));
        _map->GetTile(head)->ResetAssets();
        _map->GetTile(tail)->ResetAssets();
        _pathHeadLocation = tail;
        break;
      case rules::EDrawStep::Back:
        UpdatePathAndEventLimits(_map->GetTile(head), _map->GetTile(current));
        // The link goes before the points are laid, so the cell lays them as the path's new end.
        _map->UpdatePathLinkRemove(head, current);
        _map->UpdatePathToFollow(current, _destination);
        _map->UpdateEvent(current, _destinationEvents, _destination.Count());
        _pathHeadLocation = current;
        break;
      case rules::EDrawStep::Forward:
        UpdatePathAndEventLimits(_map->GetTile(head), _map->GetTile(current));
        _map->UpdateMeshPath(head, current);
        // The head is laid again because it now has an exit. Each UpdateEvent directly follows its
        // own tile's points, since it counts back from the path's end.
        _map->UpdatePathToFollow(head, _destination);
        _map->UpdateEvent(head, _destinationEvents, _destination.Count());
        _map->UpdatePathToFollow(current, _destination);
        _map->UpdateEvent(current, _destinationEvents, _destination.Count());
        _pathHeadLocation = current;
        break;
      case rules::EDrawStep::None: break;
    }
    changed = step != rules::EDrawStep::None;
  } else if (d > 1.0f && d < 1.5f) {
    // Chosen before the nested calls, which overwrite _previousRaw. The second half is tried only
    // if the first one moved the path.
    const rules::CellPos corner =
        rules::ChooseCorner({head.x, head.y}, {current.x, current.y}, raw.x, raw.y, _previousRaw.x, _previousRaw.y);
    const Vector2Int via(corner.x, corner.y);
    if (Draw(via, head, raw)) changed = Draw(current, via, raw);
  }
  _previousRaw = raw;
  return changed;
}

void PuzzleManager::UpdateDrawMode() {
  Vector2Int cell = InputWorldPosition();
  UpdateCursorPosition(cell, _lastCursorPosition);
  bool keyboard = IsKeyBoardInput();
  if (!keyboard && !_map->IsGround(cell)) {
    Vector2 r = InputWorldPositionRaw();
    Vector3 at(r.x, -2, r.y);
    if (!engine::Approximately(at, _lastEmissionWaterPosition)) {
      double now = engine::Time::time();
      // Drops need both a pointer that moved and a pause of fxWaterDelay since the last one; a
      // pointer at rest over water makes no more.
      if (now - _lastFxEmission > fxWaterDelay) {
        if (fxWater) {
          fxWater->transform().SetPosition(at);
          fxWater->Emit(1);
        }
        _lastFxEmission = now;
        if (sfxWater && !sfxWater->isPlaying()) sfxWater->Play();
      }
      _lastEmissionWaterPosition = at;
    }
  }
  // Read before Draw so that the sound can tell the direction: fewer events afterwards means the
  // path was cut back.
  int eventsBefore = _destinationEvents.Count();
  if (Draw(cell, _lastCursorPosition, InputWorldPositionRaw()) && _soundEmitter)
    _soundEmitter->PlayAudioClip(_destinationEvents.Count() < eventsBefore ? "Undo" : "Draw");
  _lastCursorPosition = cell;
  // An arrow press ends drawing within the same update, after its one step. A touch ends it only
  // when the finger stored in touchID is lifted.
  bool ended = Input::GetMouseButtonUp(0) || IsKeyBoardInput() ||
               (Input::touchSupported() && touchID >= 0 && EasyInputPhase() == engine::ETouchPhase::Ended);
  if (ended) {
    touchID = -1;
    SetGameState(EGameState::Idle);
    SetShown(cursor.Get(), false);
    SetShown(cursorAngle.Get(), false);
  }
}

}  // namespace vardeno::brookmere
