/*
 * Keeps texture pixels in memory and makes them from files, byte buffers or painter callbacks. A
 * texture with a `_source` can drop its pixels after an upload and make them again; without one,
 * `_pixels` is the only copy and stays. Reads go through RestorePixels(), and pixel writes through
 * OwnPixels(), which ends the first state for good. Load() tries its cache, then the prefetch
 * queue shared with worker threads under one mutex, then the file's header alone. Pixel setters do
 * not mark the texture dirty, so their changes need Apply().
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/image_codec.h"
#include "engine/render/render_system.h"

namespace engine {
namespace {

// Clamped before the cast, so colours out of range saturate instead of wrapping: 1.5 gives 255,
// -0.2 gives 0, and 0.5 rounds from 127.5 to 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// `size` must be above 0: neither the remainder nor the clamp is defined for an empty side.
int WrapCoord(int v, int size, ETextureWrapMode mode) {
  if (mode == ETextureWrapMode::Repeat) {
    // The remainder keeps the sign of `v`, hence the shift: with size 4, -1 gives -1 and then 3,
    // while 5 gives 1.
    int m = v % size;
    return m < 0 ? m + size : m;
  }
  return std::clamp(v, 0, size - 1);
}

// Images decoded ahead on a worker thread (Texture2D::Prefetch). An image is decoded once, by
// whichever thread reaches it first: Load() asking for one the worker has not started decodes
// it itself rather than wait.
struct Prefetched {
  // Goes Waiting, Decoding, Done, Taken when a worker decodes the image, or straight from Waiting
  // to Taken when Load() gets there first. Read and changed only under the queue's mutex.
  enum class EState { Waiting, Decoding, Done, Taken } state = EState::Waiting;
  std::string key;
  std::filesystem::path file;
  DecodedImage image;            // its size; the bytes are moved into `pixels`
  std::vector<Color32> pixels;   // the texture's own form, made by the decoding thread
  // Done says only that the attempt has ended; this says whether it gave pixels.
  bool decoded = false;
};

// Entries are appended and never erased, so an index stays good while the mutex is released.
// References and iterators do not, since an append may move the elements.
struct PrefetchQueue {
  std::mutex mutex;
  std::condition_variable finished;
  std::vector<Prefetched> items;
};

// Never destroyed: a worker may still be decoding when the program ends.
PrefetchQueue& Queue() {
  static auto* q = new PrefetchQueue();
  return *q;
}

// Touches nothing but the item given, so callers run it on a private copy without holding the
// mutex.
bool DecodeInto(Prefetched& item) {
  if (item.file.empty() || !DecodeImageFile(item.file, &item.image)) return false;
  // Put in the texture's form here, so that the loading thread only takes the pixels over.
  static_assert(sizeof(Color32) == 4);
  item.pixels.resize(static_cast<size_t>(item.image.width) * item.image.height);
  std::memcpy(item.pixels.data(), item.image.rgba.data(), item.pixels.size() * sizeof(Color32));
  // Swapping with an empty vector frees the decoder's buffer, where clear() would keep its
  // capacity and hold the image twice.
  std::vector<uint8_t>().swap(item.image.rgba);
  return true;
}

void DecodeQueued() {
  PrefetchQueue& q = Queue();
  std::unique_lock lock(q.mutex);
  // The size is read again each turn, so images queued during a decode are picked up by the same
  // loop.
  for (size_t i = 0; i < q.items.size(); ++i) {
    if (q.items[i].state != Prefetched::EState::Waiting) continue;
    // Claimed under the lock, which keeps Load() and other workers from decoding the same entry.
    q.items[i].state = Prefetched::EState::Decoding;
    Prefetched work{Prefetched::EState::Decoding, q.items[i].key, q.items[i].file, {}, {}, false};
    lock.unlock();
    work.decoded = DecodeInto(work);
    lock.lock();
    // Looked up again after relocking, because the vector may have grown and moved during the
    // decode.
    Prefetched& item = q.items[i];
    item.image = std::move(work.image);
    item.pixels = std::move(work.pixels);
    item.decoded = work.decoded;
    // Set after a failed decode too; otherwise a Load() waiting for this image would never go on.
    item.state = Prefetched::EState::Done;
    q.finished.notify_all();
  }
}

// The prefetched image of the key, decoded here when the worker has not started on it; false
// when the key was not prefetched or its file was not decoded (Load() then reads it itself,
// and reports why it fails).
bool TakePrefetched(const std::string& key, Prefetched* out) {
  PrefetchQueue& q = Queue();
  std::unique_lock lock(q.mutex);
  auto it = std::find_if(q.items.begin(), q.items.end(), [&key](const Prefetched& p) {
    return p.key == key && p.state != Prefetched::EState::Taken;
  });
  if (it == q.items.end()) return false;
  // Waiting below releases the mutex, and an append may then invalidate the iterator, so the
  // position is kept instead.
  size_t index = static_cast<size_t>(it - q.items.begin());
  if (it->state == Prefetched::EState::Waiting) {
    it->state = Prefetched::EState::Taken;
    Prefetched work{Prefetched::EState::Taken, it->key, it->file, {}, {}, false};
    lock.unlock();
    work.decoded = DecodeInto(work);
    *out = std::move(work);
    return out->decoded;
  }
  // Every finished image wakes all waiters, so the predicate checks that it is this one.
  q.finished.wait(lock, [&q, index] { return q.items[index].state == Prefetched::EState::Done; });
  Prefetched& item = q.items[index];
  item.state = Prefetched::EState::Taken;
  out->file = item.file;
  out->image = std::move(item.image);
  out->pixels = std::move(item.pixels);
  out->decoded = item.decoded;
  // A moved-from object may still hold something; emptied outright, the entry stays in the queue
  // without keeping pixels alive.
  item.image = DecodedImage{};
  item.pixels = {};
  return out->decoded;
}

}  // namespace

Color32 Color32::FromColor(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Texture2D::Texture2D(int width, int height, bool mipChain) : _mipmaps(mipChain) {
  Reinitialize(width, height);
}

void Texture2D::Reinitialize(int width, int height) {
  // A source left in place would let PixelsUploaded() drop the new blank pixels, and the old image
  // would come back at the next read.
  _source = nullptr;
  _width = std::max(width, 0);
  _height = std::max(height, 0);
  _pixels.assign(static_cast<size_t>(_width) * _height, Color32{});
  MarkDirty();
}

std::shared_ptr<Texture2D> Texture2D::FromMemory(std::span<const uint8_t> bytes, std::string* error) {
  auto t = std::make_shared<Texture2D>(0, 0);
  if (!t->LoadImage(bytes, error)) return nullptr;
  return t;
}

std::shared_ptr<Texture2D> Texture2D::FromFile(const std::filesystem::path& path, std::string* error) {
  DecodedImage img;
  if (!DecodeImageFile(path, &img, error)) return nullptr;
  return FromDecoded(img, path);
}

// Sets no `_source`, so these pixels stay in memory after an upload, unlike those of Load().
std::shared_ptr<Texture2D> Texture2D::FromDecoded(const DecodedImage& img, const std::filesystem::path& path) {
  auto t = std::make_shared<Texture2D>(0, 0);
  t->_width = img.width;
  t->_height = img.height;
  t->_pixels.resize(static_cast<size_t>(img.width) * img.height);
  std::memcpy(t->_pixels.data(), img.rgba.data(), img.rgba.size());
  t->name = path.stem().string();
  t->MarkDirty();
  return t;
}

void Texture2D::Prefetch(const std::vector<std::string>& resourcePaths) {
  // Queued before the thread starts, since DecodeQueued() returns as soon as it finds nothing
  // waiting.
  QueuePrefetch(resourcePaths);
  std::thread(DecodeQueued).detach();
}

void Texture2D::DecodePrefetched() { DecodeQueued(); }

void Texture2D::QueuePrefetch(const std::vector<std::string>& resourcePaths) {
  // The same extensions in the same order as in Load(), so that both settle on the same file.
  static const std::vector<std::string> EXTENSIONS{".png", ".jpg", ".jpeg"};
  PrefetchQueue& q = Queue();
  {
    std::lock_guard lock(q.mutex);
    for (const std::string& path : resourcePaths) {
      Prefetched item;
      item.key = Resources::NormalisePath(path);
      // Found here: the resource store is not for other threads.
      item.file = Resources::FindFile(item.key, EXTENSIONS);
      q.items.push_back(std::move(item));
    }
  }
}

namespace {

// A store image's pixels, decoded again from its file whenever they are needed after an upload.
std::function<void(std::vector<Color32>&)> DecodeAgain(std::filesystem::path file, int width, int height) {
  return [file = std::move(file), width, height](std::vector<Color32>& out) {
    std::string why;
    const bool read = DecodeImageFile(file, [&out, width, height](int w, int h) -> uint8_t* {
      // The texture's size is fixed by now, so an image of another size gets no buffer.
      if (w != width || h != height) return nullptr;
      out.resize(static_cast<size_t>(w) * h);
      return reinterpret_cast<uint8_t*>(out.data());
    }, &why);
    if (!read) {
      // A damaged body, or a file changed since its header was read: the texture stays its size, blank.
      Log::Error("Texture: " + why);
      // Overwrites whatever a broken decode left behind. Being non-empty, the blank pixels also
      // keep RestorePixels() from trying the file again until an upload drops them.
      out.assign(static_cast<size_t>(width) * height, Color32{});
    }
  };
}

}  // namespace

std::shared_ptr<Texture2D> Texture2D::Load(std::string_view resourcePath) {
  // Holds a shared_ptr to each loaded image, which therefore lives until the program ends. No lock
  // guards the map, so calls must not overlap.
  static std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> cache;
  std::string key = Resources::NormalisePath(resourcePath);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  if (Prefetched ready; TakePrefetched(key, &ready)) {
    // Decoded ahead: the pixels are here already, and go after the upload like any store image's.
    const DecodedImage& img = ready.image;
    auto t = StoreImage(img.width, img.height, DecodeAgain(ready.file, img.width, img.height));
    t->_pixels = std::move(ready.pixels);
    t->name = ready.file.stem().string();
    cache[key] = t;
    return t;
  }
  std::filesystem::path file = Resources::FindFile(key, {".png", ".jpg", ".jpeg"});
  // A miss is not cached: the next call for this path searches again.
  if (file.empty()) return nullptr;
  // Only the header is read now: the pixels are decoded when first drawn or read, so that the
  // pictures of screens not shown yet cost nothing.
  int width = 0, height = 0;
  std::string error;
  if (!ReadImageFileSize(file, &width, &height, &error)) {
    Log::Error(error);
    return nullptr;
  }
  auto t = StoreImage(width, height, DecodeAgain(file, width, height));
  t->name = file.stem().string();
  cache[key] = t;
  return t;
}


std::shared_ptr<Texture2D> Texture2D::StoreImage(int width, int height,
                                                  std::function<void(std::vector<Color32>&)> decode) {
  // Built at 0 x 0 so that the constructor allocates nothing. With the size set by hand, `_pixels`
  // stays empty, which is how RestorePixels() knows it must call `decode`.
  auto t = std::make_shared<Texture2D>(0, 0);
  t->_width = width;
  t->_height = height;
  t->_source = std::move(decode);
  return t;
}

std::shared_ptr<Texture2D> Texture2D::Painted(int width, int height, std::function<void(std::span<Color32>)> paint) {
  auto t = std::make_shared<Texture2D>(0, 0);
  t->_width = std::max(width, 0);
  t->_height = std::max(height, 0);
  // Captures the pixel count and not `t`: the texture owns this function, so a shared_ptr to it
  // here would be a cycle that never frees it.
  t->_source = [paint = std::move(paint), count = static_cast<size_t>(t->_width) * t->_height](
                   std::vector<Color32>& out) {
    // Cleared first, so pixels the painter skips are transparent black on each repaint.
    out.assign(count, Color32{});
    paint(out);
  };
  return t;
}

const std::shared_ptr<Texture2D>& Texture2D::WhiteTexture() {
  static const std::shared_ptr<Texture2D> white = [] {
    auto t = std::make_shared<Texture2D>(1, 1);
    t->name = "White";
    t->Fill({255, 255, 255, 255});
    return t;
  }();
  return white;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes, std::string* error) {
  DecodedImage img;
  // Decoded into a local, so a failure returns before any member has changed.
  if (!DecodeImage(bytes, &img, error)) return false;
  _source = nullptr;
  _width = img.width;
  _height = img.height;
  _pixels.resize(static_cast<size_t>(img.width) * img.height);
  std::memcpy(_pixels.data(), img.rgba.data(), img.rgba.size());
  MarkDirty();
  return true;
}

void Texture2D::PixelsUploaded() const {
  if (_source) std::vector<Color32>().swap(_pixels);
}

void Texture2D::RestorePixels() const {
  if (!_pixels.empty() || !_source) return;
  // A texture without area is empty even when made, and would otherwise call its source on every
  // read.
  if (static_cast<size_t>(_width) * _height == 0) return;
  _source(_pixels);
}

void Texture2D::OwnPixels() {
  if (!_source) return;
  // Must come before the source is dropped: a write to one pixel needs the rest of the image
  // around it.
  RestorePixels();
  _source = nullptr;
}

// The reference is to the live vector, which PixelsUploaded() may empty, so it should not be kept
// across an upload. The same goes for the pointer from rawData().
const std::vector<Color32>& Texture2D::GetPixels32() const {
  RestorePixels();
  return _pixels;
}

const uint8_t* Texture2D::rawData() const {
  RestorePixels();
  return reinterpret_cast<const uint8_t*>(_pixels.data());
}

// On a texture 4 wide and 2 high, (5, 1) clamps to 1 * 4 + 3 = 7 and repeats to 1 * 4 + 1 = 5.
int Texture2D::Index(int x, int y) const {
  return WrapCoord(y, _height, wrapMode) * _width + WrapCoord(x, _width, wrapMode);
}

Color Texture2D::GetPixel(int x, int y) const { return GetPixel32(x, y).ToColor(); }

Color32 Texture2D::GetPixel32(int x, int y) const {
  RestorePixels();
  if (_pixels.empty()) return {};
  return _pixels[Index(x, y)];
}

std::vector<Color> Texture2D::GetPixels() const {
  RestorePixels();
  std::vector<Color> out;
  out.reserve(_pixels.size());
  for (const Color32& p : _pixels) out.push_back(p.ToColor());
  return out;
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  RestorePixels();
  if (_pixels.empty()) return Color::Clear();
  // Texel centres lie half a texel in: at width 4, u = 0.5 gives fx = 1.5, an even blend of texels
  // 1 and 2. At u = 0, fx is -0.5 and x0 is -1, which the wrap mode resolves.
  float fx = u * _width - 0.5f, fy = v * _height - 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  Color c00 = GetPixel(x0, y0), c10 = GetPixel(x0 + 1, y0), c01 = GetPixel(x0, y0 + 1), c11 = GetPixel(x0 + 1, y0 + 1);
  return Lerp(Lerp(c00, c10, tx), Lerp(c01, c11, tx), ty);
}

void Texture2D::SetPixel(int x, int y, const Color& c) { SetPixel32(x, y, Color32::FromColor(c)); }

void Texture2D::SetPixel32(int x, int y, const Color32& c) {
  // Checked first, so an ignored write neither makes the pixels nor detaches the texture from its
  // source.
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  OwnPixels();
  _pixels[static_cast<size_t>(y) * _width + x] = c;
}

void Texture2D::SetPixels(const std::vector<Color>& pixels) {
  // Comes before the size check, because pixels let go after an upload would count as 0.
  OwnPixels();
  if (pixels.size() != _pixels.size()) {
    Log::Error("Texture2D.SetPixels: " + std::to_string(pixels.size()) + " pixels for a " + std::to_string(_width) +
               "x" + std::to_string(_height) + " texture");
    return;
  }
  for (size_t i = 0; i < pixels.size(); ++i) _pixels[i] = Color32::FromColor(pixels[i]);
}

void Texture2D::SetPixels32(std::vector<Color32> pixels) {
  OwnPixels();
  if (pixels.size() != _pixels.size()) {
    Log::Error("Texture2D.SetPixels32: " + std::to_string(pixels.size()) + " pixels for a " + std::to_string(_width) +
               "x" + std::to_string(_height) + " texture");
    return;
  }
  _pixels = std::move(pixels);
}

void Texture2D::Fill(const Color32& c) {
  // Needed although every pixel is overwritten: std::fill covers only the elements already in the
  // vector.
  OwnPixels();
  std::fill(_pixels.begin(), _pixels.end(), c);
}

bool Texture2D::CopyRawRgba(const uint8_t* rgba, size_t bytes) {
  OwnPixels();
  if (bytes != _pixels.size() * sizeof(Color32)) return false;
  std::memcpy(_pixels.data(), rgba, bytes);
  return true;
}

bool Texture2D::ReadPixels(const RenderTexture* source, const RectInt& rect, int destX, int destY, std::string* error) {
  std::vector<uint8_t> rgba;
  if (!RenderSystem::ReadPixels(source, rect, &rgba, error)) return false;
  for (int y = 0; y < rect.height; ++y)
    for (int x = 0; x < rect.width; ++x) {
      const uint8_t* p = &rgba[(static_cast<size_t>(y) * rect.width + x) * 4];
      // SetPixel32() drops what falls outside, so a rectangle hanging over the edge is copied in
      // part.
      SetPixel32(destX + x, destY + y, {p[0], p[1], p[2], p[3]});
    }
  Apply();
  return true;
}

// rawData() makes dropped pixels again first, so encoding also works after an upload.
std::vector<uint8_t> Texture2D::EncodeToPNG() const { return EncodePng(rawData(), _width, _height); }
std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const { return EncodeJpg(rawData(), _width, _height, quality); }
bool Texture2D::SavePng(const std::filesystem::path& path, std::string* error) const {
  return WritePngFile(path, rawData(), _width, _height, error);
}

RenderTexture::RenderTexture(int width, int height, int depthBits) : _depthBits(depthBits) {
  // A render target is at least 1 x 1, while a Texture2D may be empty.
  _width = std::max(width, 1);
  _height = std::max(height, 1);
}

void RenderTexture::Resize(int width, int height) {
  _width = std::max(width, 1);
  _height = std::max(height, 1);
  MarkDirty();
}

}  // namespace engine
