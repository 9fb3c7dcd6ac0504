#include "game/puzzle/rules/solver.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <queue>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace vardeno::brookmere::rules {

namespace {

constexpr int32_t MAX_CELLS = 256;
constexpr int32_t MAX_DOORS = 8;
constexpr int32_t UNREACHABLE = std::numeric_limits<int32_t>::max() / 4;
constexpr CellPos STEPS[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
constexpr char LETTERS[4] = {'U', 'D', 'L', 'R'};

using Visited = std::bitset<MAX_CELLS>;

// The level reduced to its passable cells, numbered, with their neighbours and, for keys and
// doors, the number of their lock (shape and colour).
struct Graph {
  std::vector<CellPos> pos;
  std::vector<Cell> cell;
  std::vector<std::array<int32_t, 4>> next;  // -1: no passable neighbour that way
  std::vector<int32_t> lock;                 // keys and doors: lock number, else -1
  std::vector<int32_t> door;                 // doors: bit number in the door mask, else -1
  int32_t locks = 0;
  int32_t doors = 0;
  int32_t start = -1;
  int32_t tresor = -1;
  int32_t friend_ = -1;
};

bool BuildGraph(const RuleLevel& level, Graph& g, std::string* error) {
  std::vector<int32_t> id(level.cells.size(), -1);
  std::vector<std::pair<EKey, Rgba>> locks;
  for (int32_t y = 0; y < level.height; ++y)
    for (int32_t x = 0; x < level.width; ++x) {
      const Cell& c = level.At({x, y});
      if (!IsPassable(c.kind)) continue;
      if (static_cast<int32_t>(g.pos.size()) >= MAX_CELLS) {
        *error = "more than " + std::to_string(MAX_CELLS) + " dry cells";
        return false;
      }
      int32_t n = static_cast<int32_t>(g.pos.size());
      id[static_cast<size_t>(x + y * level.width)] = n;
      g.pos.push_back({x, y});
      g.cell.push_back(c);
      int32_t lock = -1, door = -1;
      if (c.kind == ECell::Key || c.kind == ECell::Door) {
        for (size_t i = 0; i < locks.size(); ++i)
          if (locks[i].first == c.shape && locks[i].second == c.colour) lock = static_cast<int32_t>(i);
        if (lock < 0) {
          lock = static_cast<int32_t>(locks.size());
          locks.emplace_back(c.shape, c.colour);
        }
        if (c.kind == ECell::Door) {
          if (g.doors >= MAX_DOORS) {
            *error = "more than " + std::to_string(MAX_DOORS) + " doors";
            return false;
          }
          door = g.doors++;
        }
      }
      g.lock.push_back(lock);
      g.door.push_back(door);
      if (c.kind == ECell::Start && level.start == CellPos{x, y}) g.start = n;
      if (c.kind == ECell::Tresor && g.tresor < 0) g.tresor = n;
      if (c.kind == ECell::Friend && g.friend_ < 0) g.friend_ = n;
    }
  g.locks = static_cast<int32_t>(locks.size());
  g.next.resize(g.pos.size());
  for (size_t n = 0; n < g.pos.size(); ++n)
    for (int k = 0; k < 4; ++k) {
      CellPos p{g.pos[n].x + STEPS[k].x, g.pos[n].y + STEPS[k].y};
      g.next[n][static_cast<size_t>(k)] = level.Inside(p) ? id[static_cast<size_t>(p.x + p.y * level.width)] : -1;
    }
  if (g.start < 0) {
    *error = "no start cell";
    return false;
  }
  return true;
}

// The walk state that matters for winning: the carried lock (locks = none) and the open doors.
struct Status {
  int32_t held = 0;
  uint32_t open = 0;
  bool tresor = false;
  bool friend_ = false;
};

// The status after entering cell n, or false when the rules break there.
bool Enter(const Graph& g, int32_t n, Status& s) {
  const Cell& c = g.cell[static_cast<size_t>(n)];
  const int32_t none = g.locks;
  switch (c.kind) {
    case ECell::Key:
      if (s.held != none) return false;
      s.held = g.lock[static_cast<size_t>(n)];
      return true;
    case ECell::Door: {
      uint32_t bit = 1u << g.door[static_cast<size_t>(n)];
      if (s.open & bit) return true;  // only on the relaxed walks, which may come back
      if (s.held != g.lock[static_cast<size_t>(n)]) return false;
      s.held = none;
      s.open |= bit;
      return true;
    }
    case ECell::Friend:
      if (s.held != none) return false;
      s.friend_ = true;
      return true;
    case ECell::Tresor: s.tresor = true; return true;
    default: return true;
  }
}

// For every (cell, carried lock, open doors[, target met]), the length of the shortest walk
// to a win (through the target cell, when one is given) when the path may cross itself: a
// lower bound of the real remaining length.
class Relaxed {
 public:
  explicit Relaxed(const Graph& g, int32_t target = -1)
      : _g(g), _held(g.locks + 1), _masks(1u << g.doors), _target(target), _met(target >= 0 ? 2 : 1) {
    const size_t total = g.pos.size() * static_cast<size_t>(_held) * _masks * static_cast<size_t>(_met);
    _dist.assign(total, UNREACHABLE);
    // Reverse edges of the forward moves, then a search back from every winning state.
    std::vector<std::vector<int32_t>> back(total);
    std::deque<int32_t> queue;
    const uint32_t all = _masks - 1;
    for (size_t n = 0; n < g.pos.size(); ++n)
      for (int32_t h = 0; h < _held; ++h)
        for (uint32_t m = 0; m < _masks; ++m)
          for (int32_t met = 0; met < _met; ++met) {
            int32_t from = Index(static_cast<int32_t>(n), h, m, met);
            if (m == all && met == _met - 1) {
              _dist[static_cast<size_t>(from)] = 0;
              queue.push_back(from);
            }
            for (int32_t to : g.next[n]) {
              if (to < 0) continue;
              Status s{h, m, false, false};
              if (!Enter(g, to, s)) continue;
              const int32_t metAfter = (met == 1 || to == _target) && _met == 2 ? 1 : 0;
              back[static_cast<size_t>(Index(to, s.held, s.open, metAfter))].push_back(from);
            }
          }
    while (!queue.empty()) {
      int32_t at = queue.front();
      queue.pop_front();
      for (int32_t from : back[static_cast<size_t>(at)])
        if (_dist[static_cast<size_t>(from)] == UNREACHABLE) {
          _dist[static_cast<size_t>(from)] = _dist[static_cast<size_t>(at)] + 1;
          queue.push_back(from);
        }
    }
  }
  int32_t Distance(int32_t n, const Status& s, bool met = false) const {
    return _dist[static_cast<size_t>(Index(n, s.held, s.open, met && _met == 2 ? 1 : 0))];
  }

 private:
  int32_t Index(int32_t n, int32_t held, uint32_t open, int32_t met) const {
    return ((n * _held + held) * static_cast<int32_t>(_masks) + static_cast<int32_t>(open)) * _met + met;
  }
  const Graph& _g;
  int32_t _held;
  uint32_t _masks;
  int32_t _target;
  int32_t _met;
  std::vector<int32_t> _dist;
};

struct Node {
  int32_t cell;
  int32_t parent;
  int32_t length;
  int8_t move;
  Status status;
  Visited visited;
};

struct NodeKey {
  int32_t cell;
  Visited visited;
  bool operator==(const NodeKey&) const = default;
};
struct NodeKeyHash {
  size_t operator()(const NodeKey& k) const { return std::hash<Visited>()(k.visited) * 31u + static_cast<size_t>(k.cell); }
};

enum class EGoal { Win, WithTresor, WithFriend };

// The shortest simple path from `root` on that wins (and visits the goal's cell), by A* over
// (head, cells used) with the relaxed distances as the estimate; GaveUp after `budget`
// partial paths (no limit when 0).
enum class ESearch { Found, None, GaveUp };

// Walks the drawn cells (from the start to the head) into a search node: how many leading
// cells are passable neighbours of the one before, repeat none and break no rule on the way
// (0 when the first is not the start); `out` is the node of those cells.
size_t WalkDrawn(const Graph& g, const std::vector<CellPos>& drawn, Node& out) {
  if (drawn.empty() || !(drawn[0] == g.pos[static_cast<size_t>(g.start)])) return 0;
  Node n{g.start, -1, 0, -1, Status{g.locks, 0, false, false}, {}};
  n.visited.set(static_cast<size_t>(g.start));
  size_t i = 1;
  for (; i < drawn.size(); ++i) {
    const CellPos d{drawn[i].x - drawn[i - 1].x, drawn[i].y - drawn[i - 1].y};
    int32_t m = -1;
    for (int k = 0; k < 4; ++k)
      if (STEPS[k] == d) {
        m = g.next[static_cast<size_t>(n.cell)][static_cast<size_t>(k)];
        n.move = static_cast<int8_t>(k);
      }
    if (m < 0 || n.visited.test(static_cast<size_t>(m))) break;
    Status s = n.status;
    if (!Enter(g, m, s)) break;
    n.status = s;
    n.visited.set(static_cast<size_t>(m));
    n.cell = m;
    ++n.length;
  }
  out = n;
  return i;
}

// Whether every door still closed, and a key for it, can be reached from the head without
// crossing the path: a door or key walled off by the drawn cells can never be used.
bool DoorsInReach(const Graph& g, const Node& n, uint32_t all) {
  if (n.status.open == all) return true;
  Visited seen = n.visited;
  std::vector<int32_t> stack{n.cell};
  uint32_t doors = n.status.open;
  uint64_t keys = n.status.held < g.locks ? 1ull << n.status.held : 0;
  while (!stack.empty()) {
    int32_t at = stack.back();
    stack.pop_back();
    for (int32_t m : g.next[static_cast<size_t>(at)]) {
      if (m < 0 || seen.test(static_cast<size_t>(m))) continue;
      seen.set(static_cast<size_t>(m));
      const size_t c = static_cast<size_t>(m);
      if (g.door[c] >= 0) doors |= 1u << g.door[c];
      if (g.cell[c].kind == ECell::Key && g.lock[c] < 64) keys |= 1ull << g.lock[c];
      stack.push_back(m);
    }
  }
  if (doors != all) return false;
  for (size_t c = 0; c < g.pos.size(); ++c)
    if (g.door[c] >= 0 && !(n.status.open & (1u << g.door[c])) && g.lock[c] < 64 && !(keys & (1ull << g.lock[c])))
      return false;
  return true;
}

ESearch Shortest(const Graph& g, const Relaxed& relaxed, EGoal goal, const Node& root, int64_t budget,
                 std::string& moves) {
  const int32_t target = goal == EGoal::WithTresor ? g.tresor : goal == EGoal::WithFriend ? g.friend_ : -1;
  if (goal != EGoal::Win && target < 0) return ESearch::None;
  // Through the target, the estimate counts the way to it too.
  std::optional<Relaxed> throughTarget;
  if (goal != EGoal::Win) throughTarget.emplace(g, target);
  const Relaxed& estimateOf = throughTarget ? *throughTarget : relaxed;
  const uint32_t all = (1u << g.doors) - 1;
  auto needsTarget = [&](const Status& s) {
    return goal == EGoal::WithTresor ? !s.tresor : goal == EGoal::WithFriend ? !s.friend_ : false;
  };
  auto estimate = [&](const Node& n) {
    int32_t h = estimateOf.Distance(n.cell, n.status, !needsTarget(n.status));
    // Standing on the start with no step made: at least one move is needed.
    return std::max(h, n.length == 0 ? 1 : 0);
  };
  std::vector<Node> nodes;
  if (estimate(root) >= UNREACHABLE) return ESearch::None;
  nodes.push_back(root);
  nodes.back().parent = -1;
  // (length + estimate, longer paths first among equals, node): on open islands many paths
  // tie, and going deeper first reaches a win without widening every tie.
  using Entry = std::tuple<int32_t, int32_t, int32_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  std::unordered_set<NodeKey, NodeKeyHash> seen;
  open.push({root.length + estimate(root), -root.length, 0});
  int64_t examined = 0;
  while (!open.empty()) {
    if (budget > 0 && ++examined > budget) return ESearch::GaveUp;
    const int32_t at = std::get<2>(open.top());
    open.pop();
    const Node n = nodes[static_cast<size_t>(at)];
    if (n.length > 0 && n.status.open == all && !needsTarget(n.status)) {
      moves.clear();
      for (int32_t i = at; nodes[static_cast<size_t>(i)].parent >= 0; i = nodes[static_cast<size_t>(i)].parent)
        moves.push_back(LETTERS[nodes[static_cast<size_t>(i)].move]);
      std::reverse(moves.begin(), moves.end());
      return ESearch::Found;
    }
    if (!seen.insert({n.cell, n.visited}).second) continue;
    for (int k = 0; k < 4; ++k) {
      int32_t m = g.next[static_cast<size_t>(n.cell)][static_cast<size_t>(k)];
      if (m < 0 || n.visited.test(static_cast<size_t>(m))) continue;
      Node child{m, at, n.length + 1, static_cast<int8_t>(k), n.status, n.visited};
      if (!Enter(g, m, child.status)) continue;
      child.visited.set(static_cast<size_t>(m));
      int32_t h = estimate(child);
      if (h >= UNREACHABLE || !DoorsInReach(g, child, all)) continue;
      nodes.push_back(child);
      open.push({child.length + h, -child.length, static_cast<int32_t>(nodes.size() - 1)});
    }
  }
  return ESearch::None;
}

Node RootOf(const Graph& g) {
  Node root{g.start, -1, 0, -1, Status{g.locks, 0, false, false}, {}};
  root.visited.set(static_cast<size_t>(g.start));
  return root;
}

// Counts winning simple paths, depth first, up to the cap or the budget.
struct Counter {
  const Graph& g;
  const Relaxed& relaxed;
  const SolveOptions& options;
  uint32_t all;
  int64_t count = 0;
  int64_t tried = 0;
  bool stopped = false;
  Visited visited;
  Visited reach;
  std::vector<int32_t> stack;

  // Whether every closed door can still be reached over cells the path has not used: a path
  // that has walled itself off from a door cannot win, however it goes on.
  bool DoorsStillReachable(int32_t from, uint32_t open) {
    reach.reset();
    reach.set(static_cast<size_t>(from));
    stack.clear();
    stack.push_back(from);
    while (!stack.empty()) {
      int32_t n = stack.back();
      stack.pop_back();
      for (int32_t m : g.next[static_cast<size_t>(n)])
        if (m >= 0 && !visited.test(static_cast<size_t>(m)) && !reach.test(static_cast<size_t>(m))) {
          reach.set(static_cast<size_t>(m));
          stack.push_back(m);
        }
    }
    for (size_t n = 0; n < g.pos.size(); ++n) {
      int32_t d = g.door[n];
      if (d >= 0 && !(open & (1u << d)) && !reach.test(n)) return false;
    }
    return true;
  }

  void From(int32_t cell, const Status& s, int32_t length) {
    if (stopped) return;
    if (++tried > options.countBudget) {
      stopped = true;
      return;
    }
    if (length > 0 && s.open == all && ++count >= options.countCap) {
      stopped = true;
      return;
    }
    if (s.open != all && !DoorsStillReachable(cell, s.open)) return;
    for (int32_t m : g.next[static_cast<size_t>(cell)]) {
      if (m < 0 || visited.test(static_cast<size_t>(m))) continue;
      Status t = s;
      if (!Enter(g, m, t) || relaxed.Distance(m, t) >= UNREACHABLE) continue;
      visited.set(static_cast<size_t>(m));
      From(m, t, length + 1);
      visited.reset(static_cast<size_t>(m));
      if (stopped) return;
    }
  }
};

int32_t PassableNeighbours(const Graph& g, int32_t n) {
  int32_t k = 0;
  for (int32_t m : g.next[static_cast<size_t>(n)])
    if (m >= 0) ++k;
  return k;
}

}  // namespace

Solution Solve(const RuleLevel& level, const SolveOptions& options) {
  Solution out;
  Graph g;
  if (!BuildGraph(level, g, &out.error)) return out;
  Relaxed relaxed(g);
  const Node root = RootOf(g);
  const ESearch win = Shortest(g, relaxed, EGoal::Win, root, options.searchBudget, out.moves);
  out.solved = win == ESearch::Found;
  if (win == ESearch::GaveUp)
    out.error = "the search gave up after " + std::to_string(options.searchBudget) + " partial paths";
  out.pairs = g.locks;
  for (size_t n = 0; n < g.pos.size(); ++n)
    if (static_cast<int32_t>(n) != g.start && PassableNeighbours(g, static_cast<int32_t>(n)) == 1) ++out.deadEnds;
  if (!out.solved || options.shortestOnly) return out;
  const ESearch tresor = Shortest(g, relaxed, EGoal::WithTresor, root, options.extraSearchBudget, out.tresorMoves);
  const ESearch friend_ = Shortest(g, relaxed, EGoal::WithFriend, root, options.extraSearchBudget, out.friendMoves);
  out.tresorPossible = tresor == ESearch::Found;
  out.friendPossible = friend_ == ESearch::Found;
  out.extraSearchGaveUp = tresor == ESearch::GaveUp || friend_ == ESearch::GaveUp;

  Counter counter{g, relaxed, options, (1u << g.doors) - 1};
  counter.visited.set(static_cast<size_t>(g.start));
  counter.From(g.start, Status{g.locks, 0, false, false}, 0);
  out.solutionCount = counter.count;
  out.countComplete = !counter.stopped;

  int32_t at = g.start;
  for (char c : out.moves) {
    int k = static_cast<int>(std::find(LETTERS, LETTERS + 4, c) - LETTERS);
    at = g.next[static_cast<size_t>(at)][static_cast<size_t>(k)];
    if (PassableNeighbours(g, at) >= 3) ++out.branchings;
  }
  // Longer walks, more keys to carry, more forks to choose at and more dead ends to fall
  // into make a level harder; a level with only a handful of winning paths is harder still.
  double rare = out.countComplete ? std::max(0.0, 3.0 - std::log10(static_cast<double>(out.solutionCount))) : 0.0;
  out.difficulty = 0.25 * static_cast<double>(out.moves.size()) + 3.0 * out.pairs + 0.5 * out.branchings +
                   0.5 * out.deadEnds + rare;
  return out;
}

struct ContinuationSearch::Tables {
  Graph graph;
  std::unique_ptr<Relaxed> relaxed;
};

ContinuationSearch::ContinuationSearch(const RuleLevel& level, int64_t budget)
    : _tables(std::make_unique<Tables>()), _budget(budget) {
  if (BuildGraph(level, _tables->graph, &_error)) _tables->relaxed = std::make_unique<Relaxed>(_tables->graph);
}

ContinuationSearch::~ContinuationSearch() = default;

size_t ContinuationSearch::DrawablePrefix(const std::vector<CellPos>& drawn) const {
  if (!_tables->relaxed) return 0;
  Node node{};
  return WalkDrawn(_tables->graph, drawn, node);
}

EContinuation ContinuationSearch::Shortest(const std::vector<CellPos>& drawn, std::string* moves) const {
  if (!_tables->relaxed) return EContinuation::None;
  Node root{};
  if (drawn.empty() || WalkDrawn(_tables->graph, drawn, root) != drawn.size()) return EContinuation::None;
  std::string found;
  switch (rules::Shortest(_tables->graph, *_tables->relaxed, EGoal::Win, root, _budget, found)) {
    case ESearch::Found:
      if (moves) *moves = found;
      return EContinuation::Found;
    case ESearch::GaveUp: return EContinuation::OverBudget;
    case ESearch::None: break;
  }
  return EContinuation::None;
}

}  // namespace vardeno::brookmere::rules
