#include "game/puzzle/rules/hint.h"

#include "game/puzzle/rules/solver.h"

namespace vardeno::brookmere::rules {

namespace {

// Search nodes per question at most, and over all the questions of one hint on the drawn
// path: over twice the most that a winnable drawn path of any shipped level was seen to need
// (about 4,300, on World_03/Level_09), low enough that a hint on a long wrong path answers
// within a frame or two. A search that gives up counts as
// not winnable, so a hint can ask to take back more than needed but never shows a wrong step.
constexpr int64_t HINT_BUDGET = 10000;
constexpr int64_t HINT_TOTAL = 10000;

CellPos Moved(CellPos p, char letter) {
  switch (letter) {
    case 'U': ++p.y; break;
    case 'D': --p.y; break;
    case 'L': --p.x; break;
    default: ++p.x; break;
  }
  return p;
}

std::vector<CellPos> Prefix(const std::vector<CellPos>& path, size_t n) {
  return {path.begin(), path.begin() + static_cast<std::ptrdiff_t>(n)};
}

}  // namespace

Hint HintFor(const RuleLevel& level, const std::vector<CellPos>& path) {
  Hint hint;
  ContinuationSearch search(level, HINT_BUDGET, HINT_TOTAL);
  if (!search.error().empty()) {
    hint.error = search.error();
    return hint;
  }
  const std::vector<CellPos> startOnly{level.start};
  // A path that does not even begin on the start is taken back whole, to the start.
  const size_t drawable = search.DrawablePrefix(path);
  const std::vector<CellPos> kept = drawable == 0 ? startOnly : Prefix(path, drawable);

  std::string moves;
  size_t winnable = kept.size();
  if (search.Shortest(kept, &moves) != EContinuation::Found) {
    // Asked apart, so that a long search on the drawn path cannot use up its budget.
    ContinuationSearch fromStart(level, HINT_BUDGET);
    const EContinuation start = fromStart.Shortest(startOnly, &moves);
    if (start != EContinuation::Found) {
      hint.error = start == EContinuation::None ? "the level cannot be won" : "the search from the start gave up";
      return hint;
    }
    // Every beginning of a winnable path is winnable, so the longest winnable one is found
    // by halving: `low` cells are known to win, `high` cells known not to.
    size_t low = 1, high = kept.size();
    while (high - low > 1) {
      const size_t mid = (low + high) / 2;
      if (search.Shortest(Prefix(kept, mid), nullptr) == EContinuation::Found)
        low = mid;
      else
        high = mid;
    }
    winnable = low;
  }
  const size_t drawn = path.empty() ? 1 : path.size();
  if (winnable < drawn) {
    hint.kind = EHint::TakeBack;
    hint.takeBack = static_cast<int32_t>(drawn - winnable);
    return hint;
  }
  if (moves.empty()) {
    hint.kind = EHint::Play;
    return hint;
  }
  hint.kind = EHint::Follow;
  CellPos at = kept.back();
  for (size_t i = 0; i < moves.size() && i < static_cast<size_t>(HINT_CELLS); ++i) {
    at = Moved(at, moves[i]);
    hint.cells.push_back(at);
  }
  return hint;
}

}  // namespace vardeno::brookmere::rules
