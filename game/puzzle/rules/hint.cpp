#include "game/puzzle/rules/hint.h"

#include "game/puzzle/rules/solver.h"

namespace vardeno::brookmere::rules {

namespace {

// Search nodes per question at most: far above what any shipped level needs, low enough that
// a hint on a huge hand-made level answers at once. A search that gives up counts as not
// winnable, so a hint can ask to take back more than needed but never shows a wrong step.
constexpr int64_t HINT_BUDGET = 400000;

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
  ContinuationSearch search(level, HINT_BUDGET);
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
    if (search.Shortest(startOnly, &moves) != EContinuation::Found) {
      hint.error = "the level cannot be won";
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
