#include "engine/render/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

uint64_t HashBytes(const void* data, size_t size, uint64_t seed) {
  const auto* p = static_cast<const uint8_t*>(data);
  uint64_t h = seed;
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

RectInt ProjectedBounds(const void* points, size_t count, size_t stride, const Matrix4x4& viewProj,
                        const RectInt& viewport) {
  if (count == 0) return RectInt();
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (size_t i = 0; i < count; ++i) {
    Vector3 p;
    std::memcpy(&p, static_cast<const char*>(points) + i * stride, sizeof p);
    Vector4 c = viewProj * Vector4(p, 1.0f);
    if (!(c.w > 1e-6f)) return viewport;  // behind the eye: its projection is unbounded
    float sx = viewport.x + (c.x / c.w * 0.5f + 0.5f) * viewport.width;
    float sy = viewport.y + (c.y / c.w * 0.5f + 0.5f) * viewport.height;
    x0 = std::min(x0, sx), x1 = std::max(x1, sx);
    y0 = std::min(y0, sy), y1 = std::max(y1, sy);
  }
  constexpr float MARGIN = 2.0f;
  float left = std::max(std::floor(x0 - MARGIN), static_cast<float>(viewport.x));
  float bottom = std::max(std::floor(y0 - MARGIN), static_cast<float>(viewport.y));
  float right = std::min(std::ceil(x1 + MARGIN), static_cast<float>(viewport.xMax()));
  float top = std::min(std::ceil(y1 + MARGIN), static_cast<float>(viewport.yMax()));
  if (!(right > left) || !(top > bottom)) return RectInt();  // off screen
  return RectInt(static_cast<int>(left), static_cast<int>(bottom), static_cast<int>(right - left),
                 static_cast<int>(top - bottom));
}

void FrameDamage::BeginFrame(int screenWidth, int screenHeight) {
  if (screenWidth != _width || screenHeight != _height) _valid = false;
  _width = screenWidth;
  _height = screenHeight;
  _current.clear();
}

void FrameDamage::Add(const void* key, uint64_t hash, const RectInt& rect, bool ambient) {
  _current.push_back({key, hash, rect, ambient});
}

void FrameDamage::Commit() {
  for (const AmbientChange& c : _ambientChanges)
    if (!c.drawn) _current[c.now] = _previous[c.before];
  _ambientChanges.clear();
  std::swap(_previous, _current);
  _valid = true;
}

uint64_t FrameDamage::Identify(const Trace& t, std::unordered_map<uint64_t, uint32_t>& seen) {
  uint64_t id = t.key ? HashValues(HASH_SEED, t.key) : HashValues(HASH_SEED, t.hash, t.rect);
  uint32_t occurrence = seen[id]++;
  return HashValues(id, occurrence);
}

EFrameDamage FrameDamage::Finish(RectInt* region, bool* ambientOnly, bool holdAmbient) {
  const std::vector<Trace>& now = _current;
  const std::vector<Trace>& before = _previous;
  bool onlyAmbient = true;
  if (ambientOnly) *ambientOnly = false;
  _ambientChanges.clear();
  if (!_valid) return EFrameDamage::Whole;
  // Equal heads and tails are unchanged.
  size_t n = std::min(before.size(), now.size());
  size_t head = 0;
  while (head < n && before[head] == now[head]) ++head;
  size_t tail = 0;
  while (tail < n - head && before[before.size() - 1 - tail] == now[now.size() - 1 - tail]) ++tail;
  const size_t beforeEnd = before.size() - tail, nowEnd = now.size() - tail;
  _parts.clear();
  auto grow = [this](const RectInt& r) { AddPart(r); };
  // Between them, each trace is matched with the same thing's trace of the last frame: what
  // changed is damage where it was and where it is, what appeared or went where it is or was.
  _index.clear();
  _seen.clear();
  for (size_t i = head; i < beforeEnd; ++i) _index.emplace(Identify(before[i], _seen), i);
  _seen.clear();
  _matched.assign(beforeEnd - head, false);
  // A thing now drawn before one that it was drawn after (its last-frame place is below the
  // highest seen so far) may cover it differently: both are damage.
  bool ordered = false;
  size_t highest = 0, highestNow = 0;
  for (size_t j = head; j < nowEnd; ++j) {
    const Trace& t = now[j];
    auto it = _index.find(Identify(t, _seen));
    if (it == _index.end() || _matched[it->second - head]) {
      grow(t.rect);
      onlyAmbient = false;
      continue;
    }
    size_t i = it->second;
    _matched[i - head] = true;
    const Trace& b = before[i];
    if (b.hash != t.hash || !(b.rect == t.rect)) {
      if (t.ambient && b.ambient) {
        _ambientChanges.push_back({j, i, false});
      } else {
        grow(b.rect);
        grow(t.rect);
        onlyAmbient = false;
      }
    }
    if (ordered && i < highest) {
      if (!_ambientChanges.empty() && _ambientChanges.back().now == j) _ambientChanges.back().drawn = true;
      grow(b.rect);
      grow(t.rect);
      grow(before[highest].rect);
      grow(now[highestNow].rect);
      // Drawing order among ambient things (a boat passing behind a palm that bobs) changes
      // with their motion.
      onlyAmbient = onlyAmbient && t.ambient && before[highest].ambient;
    } else {
      ordered = true;
      highest = i;
      highestNow = j;
    }
  }
  for (size_t i = head; i < beforeEnd; ++i)
    if (!_matched[i - head]) {
      grow(before[i].rect);
      onlyAmbient = false;
    }
  // Ambient changes join the region unless held back; a held one that touches the region (or
  // another that joined it) joins too, or the region would show it half moved.
  auto touches = [this](const RectInt& r) {
    for (const RectInt& part : _parts)
      if (Meet(part, r)) return true;
    return false;
  };
  const bool hold = holdAmbient && !onlyAmbient;
  for (bool joined = true; joined;) {
    joined = false;
    for (AmbientChange& c : _ambientChanges) {
      if (c.drawn) continue;
      const Trace &b = before[c.before], &t = now[c.now];
      if (hold && !touches(b.rect) && !touches(t.rect)) continue;
      grow(b.rect);
      grow(t.rect);
      c.drawn = joined = true;
    }
  }
  // Inside the screen; off it, nothing to draw.
  const RectInt screen(0, 0, _width, _height);
  size_t kept = 0;
  for (const RectInt& part : _parts)
    if (Meet(part, screen)) _parts[kept++] = Intersection(part, screen);
  _parts.resize(kept);
  if (_parts.empty()) return EFrameDamage::None;
  if (ambientOnly) *ambientOnly = onlyAmbient;
  RectInt all = _parts[0];
  for (const RectInt& part : _parts) all = Bounds(all, part);
  if (_parts.size() == 1 && all == screen) return EFrameDamage::Whole;
  *region = all;
  return EFrameDamage::Part;
}

bool FrameDamage::Meet(const RectInt& a, const RectInt& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

RectInt FrameDamage::Bounds(const RectInt& a, const RectInt& b) {
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return RectInt(x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0);
}

RectInt FrameDamage::Intersection(const RectInt& a, const RectInt& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  return RectInt(x0, y0, std::min(a.xMax(), b.xMax()) - x0, std::min(a.yMax(), b.yMax()) - y0);
}

int64_t FrameDamage::Area(const RectInt& r) { return static_cast<int64_t>(r.width) * r.height; }

// Two parts become one where drawing their bounds costs little more than drawing each (every
// part drawn again runs every draw of the frame once more), and so do the two that cost the
// least to join when there are too many.
void FrameDamage::AddPart(const RectInt& r) {
  if (r.width <= 0 || r.height <= 0) return;
  _parts.push_back(r);
  auto joinable = [](const RectInt& a, const RectInt& b) {
    return Meet(a, b) || Area(Bounds(a, b)) <= Area(a) + Area(b) + PART_COST;
  };
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < _parts.size() && !joined; ++i)
      for (size_t j = i + 1; j < _parts.size() && !joined; ++j)
        if (joinable(_parts[i], _parts[j])) {
          _parts[i] = Bounds(_parts[i], _parts[j]);
          _parts.erase(_parts.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
        }
  }
  while (_parts.size() > MAX_PARTS) {
    size_t bi = 0, bj = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < _parts.size(); ++i)
      for (size_t j = i + 1; j < _parts.size(); ++j) {
        int64_t extra = Area(Bounds(_parts[i], _parts[j])) - Area(_parts[i]) - Area(_parts[j]);
        if (extra < best) best = extra, bi = i, bj = j;
      }
    _parts[bi] = Bounds(_parts[bi], _parts[bj]);
    _parts.erase(_parts.begin() + static_cast<std::ptrdiff_t>(bj));
  }
}

}  // namespace engine
