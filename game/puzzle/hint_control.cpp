/*
 * A press turns the drawn path into a hint once, in ShowHint, which stores its kind and the list
 * of traced cells. LateUpdate then places the hand and marks from that stored answer frame by
 * frame until its time is up. Update decides whether the button is offered, drops the hint when
 * the path changes and runs the idle clock behind the pulse. HideHint is the common way out for
 * both. BuildHintControl has to fill the fields before Start runs, since Start binds the button
 * and records the face's resting size.
 */
#include "game/puzzle/hint_control.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "game/progress/hint_switch.h"
#include "game/progress/ui_link.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/puzzle/rule_level_of_map.h"
#include "game/tiles/templates/art_sprites.h"

namespace vardeno::brookmere {

using engine::Vector2;
using engine::Vector2Int;

namespace {

// Calls SetActive on a change alone, so Update can ask for the same state frame after frame
// without repeating the switch; a null object is ignored.
void Show(engine::GameObject* g, bool shown) {
  if (g && g->activeSelf() != shown) g->SetActive(shown);
}

// A pause at the end of each trace, so the hand's way reads as one gesture.
constexpr float TRACE_PAUSE = 0.4f;
// How long the hand points at the play button, and how far it bobs (canvas units).
constexpr float PLAY_SECONDS = 4.0f;
constexpr float PLAY_BOB = 14.0f;

const char* HintKindName(rules::EHint kind) {
  switch (kind) {
    case rules::EHint::Follow: return "follow";
    case rules::EHint::TakeBack: return "take back";
    case rules::EHint::Play: return "play";
    case rules::EHint::None: break;
  }
  return "none";
}

}  // namespace

// With a puzzle the result has at least one cell, because pathTail stands in when no cell follows
// the first event; ShowHint relies on this for path.back(). Without a puzzle it is empty.
std::vector<rules::CellPos> HintControl::DrawnPath() const {
  std::vector<rules::CellPos> path;
  if (!puzzle) return path;
  const auto& events = puzzle->destinationEvents();
  // The first event only holds the walk's starting state; the drawn cells follow it.
  for (int i = 1; i < events.Count(); ++i) path.push_back({events[i].tileID.x, events[i].tileID.y});
  if (path.empty()) path.push_back({puzzle->pathTail().x, puzzle->pathTail().y});
  return path;
}

// Counts the first event too, so this is not the number of drawn cells. Update just compares it
// with the value of the frame before.
int HintControl::PathCount() const { return puzzle ? puzzle->destinationEvents().Count() : 0; }

void HintControl::Start() {
  if (!puzzle) puzzle = PuzzleManager::instance;
  if (button) button->onPointerDown.Add([this] { ShowHint(); });
  // The pulse scales from this size, so it must be read before Update first writes sizeDelta.
  if (face) _faceSize = face->sizeDelta;
  HideHint();
}

void HintControl::ShowHint() {
  // Leaves an earlier hint as it was when this puzzle is not the current one or has no map to
  // read.
  if (!puzzle || puzzle != PuzzleManager::instance || !puzzle->map()) return;
  const std::vector<rules::CellPos> path = DrawnPath();
  _hint = rules::HintFor(RuleLevelOf(*puzzle->map()), path);
  _traced.clear();
  switch (_hint.kind) {
    case rules::EHint::Follow:
      // The head goes in first so the hand sets out from it: three cells to draw give four entries
      // and three segments.
      _traced.emplace_back(path.back().x, path.back().y);
      for (rules::CellPos c : _hint.cells) _traced.emplace_back(c.x, c.y);
      break;
    case rules::EHint::TakeBack: {
      // From the head back along the path to the last cell that is kept.
      const int n = static_cast<int>(path.size());
      // With 5 cells and takeBack 2, i runs 4, 3, 2: two cells to erase, then the one that is
      // kept. The max stops the walk at the start cell if takeBack is larger than the path.
      for (int i = n - 1; i >= std::max(0, n - 1 - _hint.takeBack); --i) _traced.emplace_back(path[i].x, path[i].y);
      break;
    }
    case rules::EHint::Play: break;
    case rules::EHint::None: engine::Log::Warning("Hint: nothing to show (" + _hint.error + ")"); break;
  }
  std::string cells;
  for (Vector2Int c : _traced) cells += " (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
  engine::Log::Info("Hint: " + std::string(HintKindName(_hint.kind)) + cells);
  _shown = _hint.kind != rules::EHint::None;
  // A repeated press restarts the animation from its first cell, and clearing the idle time ends
  // the pulse.
  _shownSeconds = 0;
  _idleSeconds = 0;
}

void HintControl::HideHint() {
  _shown = false;
  _traced.clear();
  if (hand) Show(&hand->gameObject(), false);
  HideMarks();
}

void HintControl::HideMarks() {
  for (auto* marks : {&stepMarks, &eraseMarks})
    for (auto& m : *marks)
      if (m) Show(&m->gameObject(), false);
}

void HintControl::Update() {
  const EGameState state = puzzle ? puzzle->gameState() : EGameState::Ending;
  const bool offered = puzzle && puzzle == PuzzleManager::instance && puzzle->levelReady() &&
                       data::HintSwitch::Enabled() && (state == EGameState::Idle || state == EGameState::Drawing);
  if (button) Show(&button->gameObject(), offered);
  const float dt = engine::Time::deltaTime();
  const int count = PathCount();
  if (!offered) {
    if (_shown) HideHint();
    // The wait for the pulse starts afresh when the button comes back.
    _idleSeconds = 0;
  } else if (count != _pathCount) {
    // Any change of the path answers the hint; only a new cell counts as progress.
    if (_pathCount >= 0 && _shown) HideHint();
    // Going from 5 events to 4 hides the hint but lets the idle time stand; going from 5 to 6 also
    // resets it. On the first frame _pathCount is -1, so the count is taken as new and no hint is
    // dropped.
    if (count > _pathCount) _idleSeconds = 0;
  } else {
    _idleSeconds += dt;
  }
  // Stored even while the button is not offered, so a change made in that time is not mistaken for
  // a fresh one later.
  _pathCount = count;

  if (!face) return;
  if (offered && pulsing()) {
    _pulseSeconds += dt;
    // Runs from 0 up to 1 at half the period (0.7 s) and back to 0, so the face starts at its own
    // size, reaches 1.08 times it and returns without a jump.
    const float wave = 0.5f * (1 - std::cos(2 * std::numbers::pi_v<float> * _pulseSeconds / PULSE_PERIOD));
    face->sizeDelta = _faceSize * (1 + PULSE_GROWTH * wave);
  } else {
    _pulseSeconds = 0;
    face->sizeDelta = _faceSize;
  }
}

// Returns false, with *at unwritten, when a needed object is absent or the cell is not in front of
// the camera, where its projection would mean nothing. Otherwise pixels are divided by the canvas
// scale: 300 pixels at a factor of 2 become 150 units.
bool HintControl::CellOnCanvas(Vector2Int cell, Vector2* at) const {
  engine::Camera* cam = engine::Camera::main();
  auto* canvas = GetComponent<engine::Canvas>();
  if (!cam || !canvas || !puzzle || !puzzle->map()) return false;
  const engine::Vector3 p = cam->WorldToScreenPoint(puzzle->map()->CoordonateToWorldPosition(cell));
  if (p.z <= 0) return false;
  *at = Vector2(p.x, p.y) / canvas->scaleFactor();
  return true;
}

void HintControl::Place(engine::RectTransform* rt, Vector2 at) const {
  if (!rt) return;
  rt->anchoredPosition = at;
  Show(&rt->gameObject(), true);
}

void HintControl::LateUpdate() {
  if (!_shown) return;
  _shownSeconds += engine::Time::deltaTime();
  // Marks are cleared first and shown again below one by one, so a cell that can no longer be
  // projected does not leave its mark at an old place.
  HideMarks();
  if (_hint.kind == rules::EHint::Play) {
    auto* canvas = GetComponent<engine::Canvas>();
    if (!playTarget || !canvas || !playTarget->gameObject().activeInHierarchy() || _shownSeconds > PLAY_SECONDS)
      return HideHint();
    const engine::Rect r = playTarget->ScreenRect();
    const float s = canvas->scaleFactor();
    // Swings between 0 and 14 units every 0.8 s. It is added after the division by s because it is
    // already in canvas units.
    const float bob = PLAY_BOB * 0.5f * (1 - std::cos(2 * std::numbers::pi_v<float> * _shownSeconds / 0.8f));
    Place(hand.Get(), Vector2(r.center().x / s, (r.y + r.height * 0.75f) / s + bob));
    return;
  }
  // The cast comes before the subtraction, so an empty trace gives -1 instead of wrapping round,
  // and the next test ends the hint.
  const int segments = static_cast<int>(_traced.size()) - 1;
  if (segments < 1) return HideHint();
  // Four segments take 4 * 0.5 + 0.4 = 2.4 s, so three traces end the hint after 7.2 s.
  const float loop = static_cast<float>(segments) * SECONDS_PER_CELL + TRACE_PAUSE;
  if (_shownSeconds >= loop * TRACES) return HideHint();

  // The cells to draw get a ring each; the cells to take back, from the head, a cross each.
  const bool erase = _hint.kind == rules::EHint::TakeBack;
  auto& marks = erase ? eraseMarks : stepMarks;
  for (int i = 0; i < segments; ++i) {
    // For three traced cells, crosses go on entries 0 and 1, leaving out the kept cell at the end;
    // rings go on 1 and 2, leaving out the head, which is already drawn.
    const size_t cell = erase ? static_cast<size_t>(i) : static_cast<size_t>(i + 1);
    Vector2 at;
    if (static_cast<size_t>(i) < marks.size() && CellOnCanvas(_traced[cell], &at)) Place(marks[i].Get(), at);
  }
  // The clamp makes the pause: with four segments, 2.2 s gives 4.4, cut to 4, and the hand rests
  // on the last cell. There the next line holds from at 3, which keeps from + 1 inside the list
  // and makes the blend exactly 1.
  const float along = std::min(std::fmod(_shownSeconds, loop) / SECONDS_PER_CELL, static_cast<float>(segments));
  const int from = std::min(static_cast<int>(along), segments - 1);
  Vector2 a, b;
  // Hides the hand for this frame but keeps the hint running, so the hand returns once both cells
  // can be projected.
  if (!CellOnCanvas(_traced[from], &a) || !CellOnCanvas(_traced[from + 1], &b)) {
    if (hand) Show(&hand->gameObject(), false);
    return;
  }
  Place(hand.Get(), a + (b - a) * (along - static_cast<float>(from)));
}

HintControl* BuildHintControl(UILink* ui, PuzzleManager* puzzle) {
  using namespace controls;
  if (!ui) return nullptr;
  engine::Transform* root = &ui->transform();
  const Vector2 topRight{1, 1}, centre{0.5f, 0.5f}, corner{0, 0};
  // Goes on the panel's own object, because CellOnCanvas and LateUpdate look for the Canvas there.
  auto* hint = ui->gameObject().AddComponent<HintControl>();
  hint->puzzle = puzzle;

  // The button's own rectangle takes the presses; its face, drawn inside it, pulses.
  engine::RectTransform* rt = Rect("Bt_Hint", root, topRight, {-MARGIN * 2 - BUTTON, -MARGIN}, {BUTTON, BUTTON});
  auto* surface = rt->gameObject().AddComponent<engine::Image>();
  surface->color = engine::Color(1, 1, 1, 0);
  auto* button = rt->gameObject().AddComponent<engine::Button>();
  engine::RectTransform* face = Rect("Face", &rt->transform(), centre, {0, 0}, {BUTTON, BUTTON});
  // A central pivot lets the pulse grow the face evenly on all sides.
  face->pivot = centre;
  button->targetGraphic = Picture(face, "Art/UI/Hint", false);
  hint->button = button;
  hint->face = face;
  hint->playTarget = ui->Bt_Play ? ui->Bt_Play->GetComponent<engine::RectTransform>() : nullptr;

  auto under = [](engine::RectTransform* r) {
    r->gameObject().SetActive(false);
    return r;
  };
  auto mark = [&](const char* art) {
    engine::RectTransform* m = Rect("HintMark", root, corner, {0, 0}, {96, 96});
    m->pivot = centre;
    Picture(m, art, false);
    return under(m);
  };
  engine::RectTransform* hand = Rect("HintHand", root, corner, {0, 0}, {108, 120});
  engine::Vector2 fingertip;
  // Place sets the pivot's position, so a pivot at the fingertip puts the fingertip on the cell.
  // Without a catalogue entry the pivot from Rect stays.
  if (art::CataloguePivot("Art/UI/HintHand", &fingertip)) hand->pivot = fingertip;
  Picture(hand, "Art/UI/HintHand", false);
  hint->hand = under(hand);
  for (int i = 0; i < rules::HINT_CELLS; ++i) hint->stepMarks.emplace_back(mark("Art/UI/HintStep"));
  // A hint can ask to take back a long way; marks for the nearest cells are enough.
  for (int i = 0; i < 12; ++i) hint->eraseMarks.emplace_back(mark("Art/UI/HintErase"));
  // Under every other control and panel, as they sit on the island; the marks over the hand,
  // whose palm would hide the cell below its fingertip.
  for (auto* marks : {&hint->stepMarks, &hint->eraseMarks})
    for (auto& m : *marks) m->transform().SetAsFirstSibling();
  // Has to come after the marks: the last object made first sibling ends up lowest.
  hint->hand->transform().SetAsFirstSibling();
  return hint;
}

}  // namespace vardeno::brookmere
