#include "game/puzzle/rules/solver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <queue>
#include <tuple>
#include <vector>

namespace vardeno::brookmere::rules {

namespace {

constexpr int32_t MAX_CELLS = 256;
constexpr int32_t MAX_DOORS = 8;
constexpr int32_t UNREACHABLE = std::numeric_limits<int32_t>::max() / 4;
constexpr CellPos STEPS[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
constexpr char LETTERS[4] = {'U', 'D', 'L', 'R'};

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
  // The cells as bits of the land's bounding box, one spare column per row so that a shift
  // by one never carries a cell into the next row: a flood over the cells a path has not
  // used then grows by a whole front per step.
  std::vector<int32_t> bit;          // cell -> bit
  int32_t stride = 0;                // bits per row
  int32_t words = 0;                 // 64-bit words per set of cells
  std::vector<uint64_t> passable;    // every cell
  std::vector<uint64_t> keyCells;    // per lock below 64: its keys (`words` each)
  std::vector<uint64_t> closedDoors; // per open-doors mask: the doors still closed (`words` each)
  std::vector<int32_t> doorCells;    // per door bit: its cell
  std::vector<std::vector<int32_t>> keysOf;  // per lock: its key cells
  bool Has(const uint64_t* set, int32_t n) const {
    const int32_t b = bit[static_cast<size_t>(n)];
    return (set[b >> 6] >> (b & 63)) & 1u;
  }
  void Add(uint64_t* set, int32_t n) const {
    const int32_t b = bit[static_cast<size_t>(n)];
    set[b >> 6] |= 1ull << (b & 63);
  }
  void Remove(uint64_t* set, int32_t n) const {
    const int32_t b = bit[static_cast<size_t>(n)];
    set[b >> 6] &= ~(1ull << (b & 63));
  }
};

// Builds the bit layout of the cells once the graph is known.
void LayOutBits(Graph& g) {
  int32_t x0 = std::numeric_limits<int32_t>::max(), y0 = x0, x1 = -1, y1 = -1;
  for (const CellPos& p : g.pos) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  g.stride = x1 - x0 + 2;
  g.words = (g.stride * (y1 - y0 + 1) + 63) / 64;
  const size_t w = static_cast<size_t>(g.words);
  g.bit.resize(g.pos.size());
  g.passable.assign(w, 0);
  g.keyCells.assign(w * static_cast<size_t>(std::min(g.locks, 64)), 0);
  g.closedDoors.assign(w << g.doors, 0);
  g.keysOf.assign(static_cast<size_t>(g.locks), {});
  for (size_t n = 0; n < g.pos.size(); ++n) {
    g.bit[n] = (g.pos[n].x - x0) + (g.pos[n].y - y0) * g.stride;
    g.Add(g.passable.data(), static_cast<int32_t>(n));
    if (g.cell[n].kind == ECell::Key && g.lock[n] < 64)
      g.Add(&g.keyCells[w * static_cast<size_t>(g.lock[n])], static_cast<int32_t>(n));
    if (g.door[n] >= 0) g.doorCells.push_back(static_cast<int32_t>(n));
    if (g.cell[n].kind == ECell::Key) g.keysOf[static_cast<size_t>(g.lock[n])].push_back(static_cast<int32_t>(n));
    if (g.door[n] >= 0)
      for (uint32_t m = 0; m < (1u << g.doors); ++m)
        if (!(m & (1u << g.door[n]))) g.Add(&g.closedDoors[w * m], static_cast<int32_t>(n));
  }
}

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
  LayOutBits(g);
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
// lower bound of the real remaining length. Found by a search back from every winning
// state, stepping each forward move of Enter in reverse. Given the cells a path has used
// and its head, the walks go over the other cells only: a closer bound for the rest of
// that path.
class Relaxed {
 public:
  explicit Relaxed(const Graph& g, int32_t target = -1, const uint64_t* used = nullptr, int32_t head = -1)
      : _held(g.locks + 1), _masks(1u << g.doors), _target(target), _met(target >= 0 ? 2 : 1) {
    const size_t total = g.pos.size() * static_cast<size_t>(_held) * _masks * static_cast<size_t>(_met);
    _dist.assign(total, UNREACHABLE);
    std::vector<int32_t> queue;
    queue.reserve(total);
    const uint32_t all = _masks - 1;
    for (size_t n = 0; n < g.pos.size(); ++n)
      for (int32_t h = 0; h < _held; ++h) {
        const int32_t at = Index(static_cast<int32_t>(n), h, all, _met - 1);
        _dist[static_cast<size_t>(at)] = 0;
        queue.push_back(at);
      }
    const int32_t none = g.locks;
    for (size_t next = 0; next < queue.size(); ++next) {
      const int32_t at = queue[next];
      const int32_t d = _dist[static_cast<size_t>(at)] + 1;
      // Unpack the state reached by entering cell `to`.
      int32_t rest = at;
      const int32_t met = rest % _met;
      rest /= _met;
      const uint32_t open = static_cast<uint32_t>(rest % static_cast<int32_t>(_masks));
      rest /= static_cast<int32_t>(_masks);
      const int32_t held = rest % _held;
      const int32_t to = rest / _held;
      // The (carried lock, open doors) before entering `to` that lead there.
      std::pair<int32_t, uint32_t> before[2];
      int32_t ways = 0;
      const size_t c = static_cast<size_t>(to);
      switch (g.cell[c].kind) {
        case ECell::Key:
          if (held == g.lock[c]) before[ways++] = {none, open};
          break;
        case ECell::Door: {
          const uint32_t bit = 1u << g.door[c];
          if (open & bit) {
            before[ways++] = {held, open};
            if (held == none) before[ways++] = {g.lock[c], open & ~bit};
          }
          break;
        }
        case ECell::Friend:
          if (held == none) before[ways++] = {none, open};
          break;
        default: before[ways++] = {held, open}; break;
      }
      // Entering the target meets it; elsewhere the flag stays as it was.
      const int32_t metFrom = to == _target ? 0 : met;
      const int32_t metTo = to == _target ? _met - 1 : met;
      if (to == _target && met != _met - 1) continue;
      if (used && g.Has(used, to)) continue;
      for (int32_t from : g.next[c]) {
        if (from < 0 || (used && from != head && g.Has(used, from))) continue;
        for (int32_t w = 0; w < ways; ++w)
          for (int32_t m = metFrom; m <= metTo; ++m) {
            const int32_t i = Index(from, before[w].first, before[w].second, m);
            if (_dist[static_cast<size_t>(i)] != UNREACHABLE) continue;
            _dist[static_cast<size_t>(i)] = d;
            queue.push_back(i);
          }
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
  int32_t _held;
  uint32_t _masks;
  int32_t _target;
  int32_t _met;
  std::vector<int32_t> _dist;
};

// The cells the head can reach over cells the path has not used, grown one front at a time
// until what is asked for lies in reach or nothing more can be reached.
class Reach {
 public:
  explicit Reach(const Graph& g)
      : _g(g), _free(static_cast<size_t>(g.words)), _reach(static_cast<size_t>(g.words)),
        _grown(static_cast<size_t>(g.words)) {}

  template <class Wanted>
  bool Until(const uint64_t* visited, int32_t head, Wanted wanted) {
    const size_t w = static_cast<size_t>(_g.words);
    uint64_t* free = _free.data();
    uint64_t* reach = _reach.data();
    uint64_t* grown = _grown.data();
    for (size_t i = 0; i < w; ++i) {
      free[i] = _g.passable[i] & ~visited[i];
      reach[i] = 0;
    }
    _g.Add(reach, head);
    if (w == 1) {
      // Most islands fit one word: the whole front grows in a handful of operations.
      const int32_t s = _g.stride;
      for (;;) {
        if (wanted(reach)) return true;
        const uint64_t r = reach[0];
        uint64_t v = r | r << 1 | r >> 1;
        if (s < 64) v |= r << s | r >> s;
        v = (v & free[0]) | r;
        if (v == r) return false;
        reach[0] = v;
      }
    }
    const size_t q = static_cast<size_t>(_g.stride / 64);
    const int32_t b = _g.stride % 64;
    for (;;) {
      if (wanted(reach)) return true;
      bool more = false;
      for (size_t i = 0; i < w; ++i) {
        uint64_t v = reach[i] | reach[i] << 1 | reach[i] >> 1;
        if (i > 0) v |= reach[i - 1] >> 63;
        if (i + 1 < w) v |= reach[i + 1] << 63;
        // A row up is `stride` bits higher, a row down as many lower.
        if (i >= q) {
          v |= reach[i - q] << b;
          if (b != 0 && i >= q + 1) v |= reach[i - q - 1] >> (64 - b);
        }
        if (i + q < w) {
          v |= reach[i + q] >> b;
          if (b != 0 && i + q + 1 < w) v |= reach[i + q + 1] << (64 - b);
        }
        grown[i] = (v & free[i]) | reach[i];
        more |= grown[i] != reach[i];
      }
      if (!more) return false;
      std::swap(reach, grown);
    }
  }

  // Whether every door still closed lies in reach.
  bool DoorsReached(const uint64_t* reach, uint32_t open) const {
    const uint64_t* closed = &_g.closedDoors[static_cast<size_t>(_g.words) * open];
    for (int32_t i = 0; i < _g.words; ++i)
      if (closed[i] & ~reach[i]) return false;
    return true;
  }
  bool Touches(const uint64_t* reach, const uint64_t* cells) const {
    for (int32_t i = 0; i < _g.words; ++i)
      if (cells[i] & reach[i]) return true;
    return false;
  }

 private:
  const Graph& _g;
  std::vector<uint64_t> _free, _reach, _grown;
};

struct Node {
  int32_t cell;
  int32_t parent;
  int32_t length;
  int8_t move;
  Status status;
};

enum class EGoal { Win, WithTresor, WithFriend };

// The shortest simple path from `root` on that wins (and visits the goal's cell), by A* over
// (head, cells used) with the relaxed distances as the estimate; GaveUp after `budget`
// partial paths (no limit when 0).
enum class ESearch { Found, None, GaveUp };

// A partial path for the searches: its last node and the cells it has used (`words` each).
struct Rooted {
  Node node;
  std::vector<uint64_t> visited;
};

// Walks the drawn cells (from the start to the head) into a search node: how many leading
// cells are passable neighbours of the one before, repeat none and break no rule on the way
// (0 when the first is not the start); `out` is the node of those cells.
size_t WalkDrawn(const Graph& g, const std::vector<CellPos>& drawn, Rooted& out) {
  if (drawn.empty() || !(drawn[0] == g.pos[static_cast<size_t>(g.start)])) return 0;
  Node n{g.start, -1, 0, -1, Status{g.locks, 0, false, false}};
  std::vector<uint64_t> visited(static_cast<size_t>(g.words), 0);
  g.Add(visited.data(), g.start);
  size_t i = 1;
  for (; i < drawn.size(); ++i) {
    const CellPos d{drawn[i].x - drawn[i - 1].x, drawn[i].y - drawn[i - 1].y};
    int32_t m = -1;
    for (int k = 0; k < 4; ++k)
      if (STEPS[k] == d) {
        m = g.next[static_cast<size_t>(n.cell)][static_cast<size_t>(k)];
        n.move = static_cast<int8_t>(k);
      }
    if (m < 0 || g.Has(visited.data(), m)) break;
    Status s = n.status;
    if (!Enter(g, m, s)) break;
    n.status = s;
    g.Add(visited.data(), m);
    n.cell = m;
    ++n.length;
  }
  out = {n, std::move(visited)};
  return i;
}

// Whether every door still closed, and a key for it, can be reached from the head without
// crossing the path: a door or key walled off by the drawn cells can never be used.
bool DoorsInReach(const Graph& g, Reach& reach, const uint64_t* visited, const Node& n, uint32_t all) {
  if (n.status.open == all) return true;
  // The locks whose keys must still be fetched: those of closed doors, but for the one carried.
  int32_t needed[MAX_DOORS];
  int32_t count = 0;
  for (int32_t d = 0; d < g.doors; ++d) {
    const int32_t lock = g.lock[static_cast<size_t>(g.doorCells[static_cast<size_t>(d)])];
    if (!(n.status.open & (1u << d)) && lock < 64 && lock != n.status.held) needed[count++] = lock;
  }
  return reach.Until(visited, n.cell, [&](const uint64_t* r) {
    if (!reach.DoorsReached(r, n.status.open)) return false;
    for (int32_t i = 0; i < count; ++i)
      if (!reach.Touches(r, &g.keyCells[static_cast<size_t>(g.words) * static_cast<size_t>(needed[i])])) return false;
    return true;
  });
}

// Where a path can no longer come back from. Past a cut cell of the land still free (or
// into any one side of the head), a path can never return: it ends there. So the cells a
// win still needs (doors still closed, and the only key left for each of them) cannot lie
// in two such pockets side by side, and a pocket holding the last key of a lock must hold
// that lock's closed doors too. Found by one depth-first walk from the head.
class Pockets {
 public:
  explicit Pockets(const Graph& g)
      : _g(g), _disc(g.pos.size()), _low(g.pos.size()) {
    _stack.reserve(g.pos.size());
    _ranges.reserve(g.pos.size());
  }

  bool Possible(const uint64_t* visited, const Node& n, uint32_t all) {
    if (n.status.open == all) return true;
    std::fill(_disc.begin(), _disc.end(), -1);
    _ranges.clear();
    Walk(visited, n.cell);
    // The cells still needed, by discovery number.
    _needed.clear();
    _lastKeys.clear();
    for (int32_t d = 0; d < _g.doors; ++d) {
      if (n.status.open & (1u << d)) continue;
      const int32_t door = _g.doorCells[static_cast<size_t>(d)];
      // A closed door walled off by the path, or one with no key left in reach, stays shut.
      if (_disc[static_cast<size_t>(door)] < 0) return false;
      _needed.push_back(_disc[static_cast<size_t>(door)]);
      const int32_t lock = _g.lock[static_cast<size_t>(door)];
      if (lock == n.status.held) continue;
      int32_t key = -1, keys = 0;
      for (int32_t c : _g.keysOf[static_cast<size_t>(lock)])
        if (_disc[static_cast<size_t>(c)] >= 0) {
          key = c;
          ++keys;
        }
      if (keys == 0) return false;
      if (keys == 1) {
        _needed.push_back(_disc[static_cast<size_t>(key)]);
        _lastKeys.push_back({_disc[static_cast<size_t>(key)], _disc[static_cast<size_t>(door)]});
      }
    }
    // Pockets holding something needed must nest; a last key's doors lie in its pocket.
    _holding.clear();
    for (const auto& [from, to] : _ranges) {
      auto inside = [&, from = from, to = to](int32_t disc) { return disc >= from && disc < to; };
      if (std::any_of(_needed.begin(), _needed.end(), inside)) _holding.push_back({from, to});
      for (const auto& [key, door] : _lastKeys)
        if (inside(key) && !inside(door)) return false;
    }
    std::sort(_holding.begin(), _holding.end(),
              [](const auto& a, const auto& b) { return a.first != b.first ? a.first < b.first : a.second > b.second; });
    for (size_t i = 1; i < _holding.size(); ++i)
      if (_holding[i].second > _holding[i - 1].second) return false;
    return true;
  }

 private:
  // Numbers the cells reachable from `root` over free cells in depth-first order, with the
  // lowest number each subtree reaches back to, and records the subtrees the path could
  // not come back from, as ranges of numbers.
  void Walk(const uint64_t* visited, int32_t root) {
    int32_t time = 0;
    _disc[static_cast<size_t>(root)] = _low[static_cast<size_t>(root)] = time++;
    _stack.clear();
    _stack.push_back({root, 0});
    while (!_stack.empty()) {
      auto& [at, k] = _stack.back();
      if (k < 4) {
        const int32_t m = _g.next[static_cast<size_t>(at)][static_cast<size_t>(k++)];
        // The head is used, but its edges count: a walk may start along any of them.
        if (m < 0 || (m != root && _g.Has(visited, m))) continue;
        const size_t c = static_cast<size_t>(m);
        if (_disc[c] < 0) {
          _disc[c] = _low[c] = time++;
          _stack.push_back({m, 0});
        } else {
          _low[static_cast<size_t>(at)] = std::min(_low[static_cast<size_t>(at)], _disc[c]);
        }
        continue;
      }
      const int32_t done = at;
      _stack.pop_back();
      if (_stack.empty()) break;
      const size_t parent = static_cast<size_t>(_stack.back().first);
      _low[parent] = std::min(_low[parent], _low[static_cast<size_t>(done)]);
      if (_low[static_cast<size_t>(done)] >= _disc[parent] || _stack.size() == 1)
        _ranges.push_back({_disc[static_cast<size_t>(done)], time});
    }
  }

  const Graph& _g;
  std::vector<int32_t> _disc, _low;
  std::vector<std::pair<int32_t, int32_t>> _stack;  // (cell, next direction to try)
  std::vector<std::pair<int32_t, int32_t>> _ranges, _holding;
  std::vector<int32_t> _needed;
  std::vector<std::pair<int32_t, int32_t>> _lastKeys;  // (key, door) by discovery number
};

// The partial paths seen by one search, each once: (head, cells used), hashed in an open
// table of node numbers whose cells live in the search's pool. Each slot keeps part of its
// node's hash, so a probe seldom has to read the node itself.
class SeenPaths {
 public:
  SeenPaths(const std::vector<Node>& nodes, const std::vector<uint64_t>& pool, int32_t words)
      : _nodes(nodes), _pool(pool), _words(words), _slots(1024, Slot{0, -1}) {}

  // False when a node with the same head and cells is in already.
  bool Insert(int32_t node) {
    if (2 * (_size + 1) > _slots.size()) Grow();
    const uint64_t h = Hash(node);
    const size_t at = Find(node, h);
    if (_slots[at].node >= 0) return false;
    _slots[at] = {static_cast<uint32_t>(h >> 32), node};
    ++_size;
    return true;
  }

 private:
  const uint64_t* Cells(int32_t node) const { return &_pool[static_cast<size_t>(node) * static_cast<size_t>(_words)]; }
  struct Slot {
    uint32_t tag;  // the high half of the node's hash
    int32_t node;  // -1: empty
  };
  uint64_t Hash(int32_t node) const {
    uint64_t h = static_cast<uint64_t>(_nodes[static_cast<size_t>(node)].cell) * 0x9E3779B97F4A7C15ull;
    const uint64_t* v = Cells(node);
    for (int32_t i = 0; i < _words; ++i) h = (h ^ v[i]) * 0xBF58476D1CE4E5B9ull;
    // Mixed down so that the low bits, which pick the slot, depend on every bit.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
  }
  bool Same(int32_t a, int32_t b) const {
    return _nodes[static_cast<size_t>(a)].cell == _nodes[static_cast<size_t>(b)].cell &&
           std::equal(Cells(a), Cells(a) + _words, Cells(b));
  }
  // The slot holding `node`'s equal, or the empty slot where it belongs.
  size_t Find(int32_t node, uint64_t h) const {
    const size_t mask = _slots.size() - 1;
    const uint32_t tag = static_cast<uint32_t>(h >> 32);
    for (size_t at = static_cast<size_t>(h) & mask;; at = (at + 1) & mask) {
      const Slot& s = _slots[at];
      if (s.node < 0 || (s.tag == tag && Same(s.node, node))) return at;
    }
  }
  void Grow() {
    std::vector<Slot> old(_slots.size() * 2, Slot{0, -1});
    old.swap(_slots);
    for (const Slot& s : old)
      if (s.node >= 0) _slots[Find(s.node, Hash(s.node))] = s;
  }
  const std::vector<Node>& _nodes;
  const std::vector<uint64_t>& _pool;
  int32_t _words;
  std::vector<Slot> _slots;
  size_t _size = 0;
};

ESearch Shortest(const Graph& g, const Relaxed& relaxed, EGoal goal, const Rooted& root, int64_t budget,
                 std::string& moves, Pockets* pockets = nullptr, int64_t* spent = nullptr) {
  const int32_t target = goal == EGoal::WithTresor ? g.tresor : goal == EGoal::WithFriend ? g.friend_ : -1;
  if (goal != EGoal::Win && target < 0) return ESearch::None;
  // Through the target, the estimate counts the way to it too.
  std::optional<Relaxed> throughTarget;
  if (goal != EGoal::Win) throughTarget.emplace(g, target);
  const Relaxed& estimateOf = throughTarget ? *throughTarget : relaxed;
  const uint32_t all = (1u << g.doors) - 1;
  const size_t words = static_cast<size_t>(g.words);
  auto needsTarget = [&](const Status& s) {
    return goal == EGoal::WithTresor ? !s.tresor : goal == EGoal::WithFriend ? !s.friend_ : false;
  };
  auto estimate = [&](const Node& n) {
    int32_t h = estimateOf.Distance(n.cell, n.status, !needsTarget(n.status));
    // Standing on the start with no step made: at least one move is needed.
    return std::max(h, n.length == 0 ? 1 : 0);
  };
  Reach reach(g);
  auto hopeful = [&](const uint64_t* used, const Node& n) {
    // The pockets' walk finds the doors and keys out of reach too.
    return pockets ? pockets->Possible(used, n, all) : DoorsInReach(g, reach, used, n, all);
  };
  if (estimate(root.node) >= UNREACHABLE || !hopeful(root.visited.data(), root.node)) return ESearch::None;
  std::vector<Node> nodes{root.node};
  nodes.back().parent = -1;
  std::vector<uint64_t> pool(root.visited);
  std::vector<uint64_t> child(words);
  SeenPaths seen(nodes, pool, g.words);
  // (length + estimate, longer paths first among equals, node): on open islands many paths
  // tie, and going deeper first reaches a win without widening every tie.
  using Entry = std::tuple<int32_t, int32_t, int32_t>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  open.push({root.node.length + estimate(root.node), -root.node.length, 0});
  int64_t examined = 0;
  // Every way out adds the partial paths examined to `spent`.
  struct Tally {
    int64_t& examined;
    int64_t* spent;
    ~Tally() {
      if (spent) *spent += examined;
    }
  } tally{examined, spent};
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
    if (!seen.Insert(at)) continue;
    for (int k = 0; k < 4; ++k) {
      int32_t m = g.next[static_cast<size_t>(n.cell)][static_cast<size_t>(k)];
      const uint64_t* used = &pool[static_cast<size_t>(at) * words];
      if (m < 0 || g.Has(used, m)) continue;
      Node next{m, at, n.length + 1, static_cast<int8_t>(k), n.status};
      if (!Enter(g, m, next.status)) continue;
      std::copy(used, used + words, child.begin());
      g.Add(child.data(), m);
      int32_t h = estimate(next);
      if (h >= UNREACHABLE || !hopeful(child.data(), next)) continue;
      nodes.push_back(next);
      pool.insert(pool.end(), child.begin(), child.end());
      open.push({next.length + h, -next.length, static_cast<int32_t>(nodes.size() - 1)});
    }
  }
  return ESearch::None;
}

Rooted RootOf(const Graph& g) {
  Rooted root{Node{g.start, -1, 0, -1, Status{g.locks, 0, false, false}},
              std::vector<uint64_t>(static_cast<size_t>(g.words), 0)};
  g.Add(root.visited.data(), g.start);
  return root;
}

// Counts winning simple paths, depth first, up to the cap or the budget.
struct Counter {
  Counter(const Graph& graph, const Relaxed& r, const SolveOptions& o)
      : g(graph), relaxed(r), options(o), all((1u << graph.doors) - 1),
        visited(static_cast<size_t>(graph.words), 0), reach(graph) {}
  const Graph& g;
  const Relaxed& relaxed;
  const SolveOptions& options;
  uint32_t all;
  int64_t count = 0;
  int64_t tried = 0;
  bool stopped = false;
  std::vector<uint64_t> visited;
  Reach reach;

  // Whether every closed door can still be reached over cells the path has not used: a path
  // that has walled itself off from a door cannot win, however it goes on.
  bool DoorsStillReachable(int32_t from, uint32_t open) {
    return reach.Until(visited.data(), from, [&](const uint64_t* r) { return reach.DoorsReached(r, open); });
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
      if (m < 0 || g.Has(visited.data(), m)) continue;
      Status t = s;
      if (!Enter(g, m, t) || relaxed.Distance(m, t) >= UNREACHABLE) continue;
      g.Add(visited.data(), m);
      From(m, t, length + 1);
      g.Remove(visited.data(), m);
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
  const Rooted root = RootOf(g);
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

  Counter counter(g, relaxed, options);
  g.Add(counter.visited.data(), g.start);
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
  bool ready = false;
};

ContinuationSearch::ContinuationSearch(const RuleLevel& level, int64_t budget, int64_t total)
    : _tables(std::make_unique<Tables>()), _budget(budget), _total(total) {
  _tables->ready = BuildGraph(level, _tables->graph, &_error);
}

ContinuationSearch::~ContinuationSearch() = default;

size_t ContinuationSearch::DrawablePrefix(const std::vector<CellPos>& drawn) const {
  if (!_tables->ready) return 0;
  Rooted node;
  return WalkDrawn(_tables->graph, drawn, node);
}

EContinuation ContinuationSearch::Shortest(const std::vector<CellPos>& drawn, std::string* moves) const {
  if (!_tables->ready) return EContinuation::None;
  Rooted root;
  if (drawn.empty() || WalkDrawn(_tables->graph, drawn, root) != drawn.size()) return EContinuation::None;
  int64_t budget = _budget;
  if (_total > 0) {
    if (_spent >= _total) return EContinuation::OverBudget;
    budget = budget > 0 ? std::min(budget, _total - _spent) : _total - _spent;
  }
  std::string found;
  // Bounds over the cells this path leaves free prune far more of its continuations.
  const Relaxed rest(_tables->graph, -1, root.visited.data(), root.node.cell);
  Pockets pockets(_tables->graph);
  switch (rules::Shortest(_tables->graph, rest, EGoal::Win, root, budget, found, &pockets, &_spent)) {
    case ESearch::Found:
      if (moves) *moves = found;
      return EContinuation::Found;
    case ESearch::GaveUp: return EContinuation::OverBudget;
    case ESearch::None: break;
  }
  return EContinuation::None;
}

}  // namespace vardeno::brookmere::rules
