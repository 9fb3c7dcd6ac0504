#include "game/puzzle/close_up_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/puzzle/map_data.h"
#include "game/puzzle/puzzle_manager.h"

namespace vardeno::brookmere {

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float MM_PER_INCH = 25.4f;

// A cell's size on screen around a point of the island, in millimetres.
float MillimetresAt(const engine::Camera& camera, const Vector3& centre) {
  auto pixels = [&](const Vector3& a, const Vector3& b) {
    const Vector3 pa = camera.WorldToScreenPoint(a), pb = camera.WorldToScreenPoint(b);
    return glm::length(Vector2(pa.x - pb.x, pa.y - pb.y));
  };
  const float across = pixels(centre - Vector3(0.5f, 0, 0), centre + Vector3(0.5f, 0, 0));
  const float along = pixels(centre - Vector3(0, 0, 0.5f), centre + Vector3(0, 0, 0.5f));
  return std::min(across, along) / engine::Screen::dpi() * MM_PER_INCH;
}

}  // namespace

float CloseUpCamera::CellMillimetres(const engine::Camera& camera, const MapData& map, engine::Vector2Int cell) {
  return MillimetresAt(camera, map.CoordonateToWorldPosition(cell));
}

Vector3 CloseUpCamera::Focus() const {
  const MapData* map = puzzle->map();
  const float ground = map->CoordonateToWorldPosition(0, 0).y;
  const EGameState state = puzzle->gameState();
  if ((state == EGameState::Play || state == EGameState::Ending) && puzzle->Hero()) {
    const Vector3 hero = puzzle->Hero()->transform().position();
    return {hero.x, ground, hero.z};
  }
  return map->CoordonateToWorldPosition(puzzle->pathHead());
}

void CloseUpCamera::TakeFraming(engine::Camera& camera) {
  const MapData* map = puzzle->map();
  _framed = camera.transform().position();
  _framedKnown = true;
  _dpi = engine::Screen::dpi();
  _screen = {engine::Screen::width(), engine::Screen::height()};
  _closeUp = false;
  const MapLimits l = map->limits();
  if (l.xMin > l.xMax) return;
  // The framing draws the far row's cells smallest.
  const engine::Vector2Int far(engine::RoundToInt((l.xMin + l.xMax) * 0.5f), engine::RoundToInt(l.yMax));
  if (CellMillimetres(camera, *map, far) >= MIN_CELL_MM) return;
  // A cell's size falls with its distance along the view: come close enough for the target.
  const Vector3 forward = camera.transform().forward();
  const float ground = map->CoordonateToWorldPosition(0, 0).y;
  if (forward.y >= -1e-3f) return;  // the camera does not look down on the island
  const float reach = (ground - _framed.y) / forward.y;
  const Vector3 middle = _framed + forward * reach;
  // The size falls about as one over the distance; a few corrections make it exact.
  _distance = reach;
  for (int i = 0; i < 4; ++i) {
    camera.transform().SetPosition(middle - forward * _distance);
    const float mm = MillimetresAt(camera, middle);
    if (mm <= 0) break;
    _distance *= mm / TARGET_CELL_MM;
  }
  camera.transform().SetPosition(_framed);
  _closeUp = _distance < reach;
  _centre = Focus();
}

void CloseUpCamera::LateUpdate() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera || !puzzle || puzzle != PuzzleManager::instance || !puzzle->levelReady() || !puzzle->map()) return;
  engine::Transform& t = camera->transform();
  const bool movedByOthers = !_framedKnown || glm::length(t.position() - _lastSet) > 1e-4f;
  const bool screenChanged = _screen != engine::Vector2Int(engine::Screen::width(), engine::Screen::height()) ||
                             _dpi != engine::Screen::dpi();
  if (movedByOthers || screenChanged) {
    if (!movedByOthers) t.SetPosition(_framed);
    TakeFraming(*camera);
  }
  if (!_closeUp) {
    _lastSet = t.position();
    return;
  }

  // The head may move about the middle of the view; past that, the view follows it.
  const Vector3 focus = Focus();
  const float cellPixels = TARGET_CELL_MM / MM_PER_INCH * engine::Screen::dpi();
  const float freeX = static_cast<float>(engine::Screen::width()) / cellPixels * 0.5f * FREE_ACROSS;
  const float freeZ = static_cast<float>(engine::Screen::height()) / cellPixels * 0.5f * FREE_ALONG;
  Vector3 target = _centre;
  target.x = std::clamp(target.x, focus.x - freeX, focus.x + freeX);
  target.z = std::clamp(target.z, focus.z - freeZ, focus.z + freeZ);
  // Over the island, not out at sea.
  const MapLimits l = puzzle->map()->limits();
  const Vector3 low = puzzle->map()->CoordonateToWorldPosition(engine::Vector2(l.xMin, l.yMin));
  const Vector3 high = puzzle->map()->CoordonateToWorldPosition(engine::Vector2(l.xMax, l.yMax));
  target.x = std::clamp(target.x, low.x, high.x);
  target.z = std::clamp(target.z, low.z, high.z);
  const float follow = 1 - std::exp(-engine::Time::deltaTime() / FOLLOW_SECONDS);
  _centre += (target - _centre) * follow;
  _lastSet = _centre - t.forward() * _distance;
  t.SetPosition(_lastSet);
}

}  // namespace vardeno::brookmere
