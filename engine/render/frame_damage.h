#pragma once
// What changed on screen between two frames, found by comparing what they draw. Every frame
// the render system traces each pass (its settings) and each thing it draws (a fingerprint
// of its geometry, colour and texture, and the screen pixels it covers); the part of the
// screen to draw again is the union of the rectangles of the traces that differ from the
// previous frame's: each trace is matched with the same thing's trace of that frame, so that
// a hero idling at one end of an island and a boat sailing at the other redraw only
// themselves, not everything drawn between them. Comparing the drawn result, rather than flagging every setter, means no
// kind of change (transform, sprite, material, interface, camera, animation) can be missed.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace engine {

enum class EFrameDamage { None, Part, Whole };

// FNV-1a over raw bytes, chained through `seed`.
constexpr uint64_t HASH_SEED = 14695981039346656037ull;
uint64_t HashBytes(const void* data, size_t size, uint64_t seed = HASH_SEED);
// The bytes of each value in turn (values without padding: numbers, vectors, matrices, rects).
template <typename... T>
uint64_t HashValues(uint64_t seed, const T&... values) {
  ((seed = HashBytes(&values, sizeof values, seed)), ...);
  return seed;
}

// The pixels of a target covered by `count` points (world or overlay space, one Vector3 every
// `stride` bytes) once projected by `viewProj` into `viewport`, grown by a margin for
// filtering and antialiasing, and kept inside the viewport. A point behind the camera gives
// the whole viewport.
RectInt ProjectedBounds(const void* points, size_t count, size_t stride, const Matrix4x4& viewProj,
                        const RectInt& viewport);

class FrameDamage {
 public:
  void BeginFrame(int screenWidth, int screenHeight);
  // `rect` is what the trace covers on screen (things drawn into a render texture may show
  // anywhere: pass the whole screen).
  // An `ambient` trace is one whose changes may be shown late.
  void Add(const void* key, uint64_t hash, const RectInt& rect, bool ambient = false);
  // Compares this frame's traces with those of the last frame committed (drawn). With
  // EFrameDamage::Part, `region` is the rectangle to draw again. `ambientOnly` (if given)
  // tells whether every difference is in ambient traces (false when the frame is drawn whole
  // for any other reason than such a difference). With `holdAmbient`, and other differences
  // besides, ambient changes that touch neither `region` nor the ambient changes drawn with it
  // are left out of it: they stay in the next frame's damage, as if their things had not
  // moved, so that a hero idling on one side of the screen is not drawn again with every
  // frame of a button pulsing on the other.
  EFrameDamage Finish(RectInt* region, bool* ambientOnly = nullptr, bool holdAmbient = false);
  // This frame is drawn: the next one is compared with it (with the ambient changes held back
  // by Finish() as they were). A frame left uncommitted is not on screen, so its changes stay
  // in the next frame's damage.
  void Commit();
  // The next frame is drawn whole (the window was exposed, the device changed, ...).
  void Invalidate() { _valid = false; }
  // After Finish() gave EFrameDamage::Part: the rectangles to draw again, apart from one
  // another, all inside its `region` (their bounds); a hero idling at one end of an island and
  // a boat sailing at the other are drawn again each in its own, not all the sea between them.
  const std::vector<RectInt>& parts() const { return _parts; }
  // At most this many parts; pixels a part may add by joining two (less than a part costs).
  static constexpr size_t MAX_PARTS = 4;
  static constexpr int64_t PART_COST = 128 * 128;

 private:
  struct Trace {
    const void* key;
    uint64_t hash;
    RectInt rect;
    bool ambient;
    bool operator==(const Trace& o) const { return key == o.key && hash == o.hash && rect == o.rect; }
  };
  // The identity of a trace among those of one frame: its key (or, without one, its content)
  // and how many traces of that identity came before it. `seen` counts them.
  static uint64_t Identify(const Trace& t, std::unordered_map<uint64_t, uint32_t>& seen);
  std::vector<Trace> _previous, _current;
  // Scratch storage of Finish(), kept between frames.
  std::unordered_map<uint64_t, size_t> _index;
  std::unordered_map<uint64_t, uint32_t> _seen;
  std::vector<bool> _matched;
  // Ambient changes of the last Finish(): this frame's trace and the last frame's, and whether
  // the region includes them; those left out are committed as they were.
  struct AmbientChange {
    size_t now, before;
    bool drawn;
  };
  std::vector<AmbientChange> _ambientChanges;
  std::vector<RectInt> _parts;
  void AddPart(const RectInt& r);
  static bool Meet(const RectInt& a, const RectInt& b);
  static RectInt Bounds(const RectInt& a, const RectInt& b);
  static RectInt Intersection(const RectInt& a, const RectInt& b);
  static int64_t Area(const RectInt& r);
  int _width = 0, _height = 0;
  bool _valid = false;
};

}  // namespace engine
