/*
 * Collects screen-space quads in one shared state until TakeFrame hands them over sorted. Every
 * kind of submission, text included, ends in Queue, which stamps a growing sequence number.
 * TakeFrame first runs the registered drawers, so what they submit joins the same frame. The state
 * has no lock of its own.
 */
#include "engine/render/overlay.h"

#include <algorithm>

namespace engine {
namespace {

struct Drawer {
  int id;
  int order;
  std::function<void()> fn;
};

struct OverlayState {
  std::vector<OverlayQuad> quads;
  std::vector<Drawer> drawers;
  std::vector<Drawer> running;  // the drawers one TakeFrame runs, kept between frames
  uint64_t sequence = 0;
  int nextDrawerId = 1;
};

// Built on first use, so it does not depend on the initialization order of other statics.
OverlayState& State() {
  static OverlayState s;
  return s;
}

}  // namespace

namespace {

std::array<Vector2, 4> Corners(const Rect& r) {
  return {Vector2(r.xMin(), r.yMin()), Vector2(r.xMin(), r.yMax()), Vector2(r.xMax(), r.yMax()),
          Vector2(r.xMax(), r.yMin())};
}

void Queue(int sortingOrder, const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs,
           const Color& color, const Texture* texture, std::shared_ptr<const Texture> keepAlive,
           const std::optional<Rect>& clip) {
  OverlayQuad q;
  q.sortingOrder = sortingOrder;
  // Not reset by TakeFrame or Clear, so numbers stay unique across frames.
  q.sequence = State().sequence++;
  q.corners = corners;
  q.uvs = uvs;
  q.color = color;
  q.texture = texture;
  q.keepAlive = std::move(keepAlive);
  q.clip = clip;
  State().quads.push_back(std::move(q));
}

}  // namespace

void Overlay::AddQuad(int sortingOrder, const Rect& pixels, const Color& color, std::shared_ptr<Texture> texture,
                      const Rect& uv, const std::optional<Rect>& clip) {
  // Taken before the call: arguments are evaluated in no fixed order, and the move could empty the
  // pointer before get() ran.
  const Texture* raw = texture.get();
  Queue(sortingOrder, Corners(pixels), Corners(uv), color, raw, std::move(texture), clip);
}

void Overlay::AddQuad(int sortingOrder, const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs,
                      const Color& color, std::shared_ptr<Texture> texture, const std::optional<Rect>& clip) {
  const Texture* raw = texture.get();
  Queue(sortingOrder, corners, uvs, color, raw, std::move(texture), clip);
}

void Overlay::AddQuad(int sortingOrder, const Rect& pixels, const Color& color, const Texture* texture,
                      const Rect& uv, const std::optional<Rect>& clip) {
  // No keepAlive here, so nothing in the queue extends the texture's life.
  Queue(sortingOrder, Corners(pixels), Corners(uv), color, texture, nullptr, clip);
}

void Overlay::AddQuad(int sortingOrder, const std::array<Vector2, 4>& corners, const std::array<Vector2, 4>& uvs,
                      const Color& color, const Texture* texture, const std::optional<Rect>& clip) {
  Queue(sortingOrder, corners, uvs, color, texture, nullptr, clip);
}

void Overlay::AddText(int sortingOrder, Font& font, std::string_view utf8, const TextSettings& settings,
                      const std::optional<Rect>& clip) {
  std::vector<GlyphQuad> glyphs;
  font.LayoutText(utf8, settings, &glyphs);
  AddGlyphs(sortingOrder, font, glyphs, settings.color, clip);
}

void Overlay::AddGlyphs(int sortingOrder, const Font& font, const std::vector<GlyphQuad>& glyphs, const Color& color,
                        const std::optional<Rect>& clip) {
  std::shared_ptr<Texture> atlas = font.atlas();
  // Each glyph's quad holds a reference to the atlas, which therefore outlives the font if need
  // be.
  for (const GlyphQuad& g : glyphs) AddQuad(sortingOrder, g.rect, color, atlas, g.uv, clip);
}

int Overlay::AddDrawer(std::function<void()> drawer, int order) {
  auto& list = State().drawers;
  int id = State().nextDrawerId++;
  // upper_bound puts a drawer after those of equal order: adding order 0 to 0, 0, 5 inserts it at
  // index 2, so equals run in the order they were added.
  auto at = std::upper_bound(list.begin(), list.end(), order, [](int o, const Drawer& d) { return o < d.order; });
  list.insert(at, Drawer{id, order, std::move(drawer)});
  return id;
}

void Overlay::RemoveDrawer(int id) {
  std::erase_if(State().drawers, [id](const Drawer& d) { return d.id == id; });
}

std::vector<OverlayQuad> Overlay::TakeFrame() {
  std::vector<OverlayQuad> out;
  TakeFrame(out);
  return out;
}

void Overlay::TakeFrame(std::vector<OverlayQuad>& out) {
  // A drawer may add or remove drawers: run a snapshot.
  std::vector<Drawer>& drawers = State().running;
  // The copied functions also let a drawer remove itself while it runs. A drawer must not call
  // TakeFrame, which would overwrite this list during the loop.
  drawers = State().drawers;
  for (const Drawer& d : drawers) {
    auto& now = State().drawers;
    // Looked up anew for each drawer, so one removed by an earlier drawer no longer runs; one
    // added meanwhile waits for the next frame.
    bool stillThere = std::any_of(now.begin(), now.end(), [&](const Drawer& x) { return x.id == d.id; });
    if (stillThere && d.fn) d.fn();
  }
  // Releases what the copied functions captured but keeps the capacity.
  drawers.clear();
  out.clear();
  // Swapped only after the drawers ran, so their quads are included. The cleared storage of out
  // becomes the next queue.
  out.swap(State().quads);
  // Sequences are unique, so a plain sort keeps the order of submission within an order.
  std::sort(out.begin(), out.end(), [](const OverlayQuad& a, const OverlayQuad& b) {
    // Orders 5, 1, 5 with sequences 0, 1, 2 come out as sequences 1, 0, 2.
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.sequence < b.sequence;
  });
}

void Overlay::Clear() { State().quads.clear(); }

}  // namespace engine
