#pragma once
// Textures. Texture2D keeps its pixels in memory (RGBA8, row 0 at the bottom), so code can
// read them pixel by pixel; changes reach the GPU on Apply(). Images of the resource store
// (Load) and painted textures (Painted) are the exception: their pixels can be made again
// (from the file, by the painter), so once the render device holds its copy the pixels in
// memory are let go, and the next read makes them again. RenderTexture
// lives on the GPU only: cameras draw into it and its pixels are read back through
// Texture2D::ReadPixels.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/gpu_resource.h"
#include "engine/render/rect.h"

namespace engine {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  constexpr Color32() = default;
  constexpr Color32(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) : r(red), g(green), b(blue), a(alpha) {}
  static Color32 FromColor(const Color& c);
  Color ToColor() const { return Color::FromBytes(r, g, b, a); }
  // Into the four bytes of a vertex colour.
  void CopyTo(uint8_t out[4]) const {
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
  }
  bool operator==(const Color32& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Point: nearest texel, no blending (level images, pixel art). Bilinear: blended texels.
// Trilinear: bilinear with mipmaps.
enum class EFilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class ETextureWrapMode { Repeat = 0, Clamp = 1 };

class RenderTexture;
struct DecodedImage;

class Texture : public Object, public GpuResource {
 public:
  std::string name;
  EFilterMode filterMode = EFilterMode::Bilinear;
  ETextureWrapMode wrapMode = ETextureWrapMode::Clamp;

  int width() const { return _width; }
  int height() const { return _height; }
  virtual bool isRenderTexture() const { return false; }
  std::string TypeName() const override { return "Texture"; }

 protected:
  int _width = 0;
  int _height = 0;
};

class Texture2D : public Texture {
 public:
  // Every pixel transparent black.
  Texture2D(int width, int height, bool mipChain = false);
  std::string TypeName() const override { return "Texture2D"; }

  // A PNG or JPEG file; none (and the reason) when it cannot be read.
  static std::shared_ptr<Texture2D> FromFile(const std::filesystem::path& path, std::string* error = nullptr);
  static std::shared_ptr<Texture2D> FromMemory(std::span<const uint8_t> bytes, std::string* error = nullptr);
  // An image of the resource store by path without extension ("Levels/World1/Level3"),
  // loaded once and shared; none when no .png/.jpg/.jpeg file has that path (or its header is
  // no image's). Its pixels are decoded when first read or drawn (a damaged image then logs an
  // error and stays blank) and stay in memory only until the render device has uploaded them
  // (see PixelsUploaded), unless they are written to: from then on they are kept.
  static std::shared_ptr<Texture2D> Load(std::string_view resourcePath);
  // A texture whose pixels `paint` fills (width × height, row 0 at the bottom) when they are
  // first read or uploaded, and again whenever they are needed after an upload let them go;
  // a texture never shown costs no pixels. From the first write on they are kept.
  static std::shared_ptr<Texture2D> Painted(int width, int height, std::function<void(std::span<Color32>)> paint);
  // Starts decoding these images of the resource store on a worker thread, so that their
  // Load() later only wraps the pixels (or waits for the one being decoded). The files are
  // looked up at once: call it after the store's roots are set. Loads give the same textures
  // either way.
  static void Prefetch(const std::vector<std::string>& resourcePaths);
  // Prefetch() in two steps, for a caller that has a thread to spare later: queues the images
  // (on the main thread, as Prefetch()), and decodes what is queued on the calling thread (any
  // thread), returning once nothing waits. Loads meanwhile take what is decoded, as above.
  static void QueuePrefetch(const std::vector<std::string>& resourcePaths);
  static void DecodePrefetched();
  // One pixel, white: what materials without a texture sample.
  static const std::shared_ptr<Texture2D>& WhiteTexture();

  // Replaces size and pixels with a decoded PNG or JPEG. On failure the texture is unchanged.
  bool LoadImage(std::span<const uint8_t> bytes, std::string* error = nullptr);
  void Reinitialize(int width, int height);

  // (0, 0) is the bottom-left pixel. Outside the image the coordinates clamp, or wrap with Repeat.
  Color GetPixel(int x, int y) const;
  Color32 GetPixel32(int x, int y) const;
  // Every pixel, row by row from the bottom row up.
  std::vector<Color> GetPixels() const;
  const std::vector<Color32>& GetPixels32() const;
  // Filtered read at texture coordinates (0, 0) bottom-left to (1, 1) top-right.
  Color GetPixelBilinear(float u, float v) const;

  // Writes stay in memory until Apply() sends them to the GPU. Writes outside the image are ignored.
  void SetPixel(int x, int y, const Color& c);
  void SetPixel32(int x, int y, const Color32& c);
  void SetPixels(const std::vector<Color>& pixels);
  void SetPixels32(std::vector<Color32> pixels);
  void Fill(const Color32& c);
  // Copies RGBA8 rows (bottom row first) over the pixels without reallocating; false (and
  // nothing copied) when the size differs. Video frames use it every frame.
  bool CopyRawRgba(const uint8_t* rgba, size_t bytes);
  void Apply() { MarkDirty(); }

  // Copies pixels of a render texture (none: the screen) into this texture at (destX, destY),
  // then applies. False when the active render device cannot read pixels back.
  bool ReadPixels(const RenderTexture* source, const RectInt& rect, int destX, int destY, std::string* error = nullptr);

  std::vector<uint8_t> EncodeToPNG() const;
  std::vector<uint8_t> EncodeToJPG(int quality = 75) const;
  bool SavePng(const std::filesystem::path& path, std::string* error = nullptr) const;

  bool mipmaps() const { return _mipmaps; }
  const uint8_t* rawData() const;

  // Called by a render device once it has copied rawData(): a texture whose pixels can be made
  // again (a store image, a painted texture) lets its copy in memory go.
  void PixelsUploaded() const;
  // Whether the pixels are in memory now (false only between an upload and the next read).
  bool pixelsInMemory() const { return !_pixels.empty() || _width * _height == 0; }

 private:
  static std::shared_ptr<Texture2D> FromDecoded(const DecodedImage& img, const std::filesystem::path& path);
  // A store image of that size, whose pixels `decode` makes when needed.
  static std::shared_ptr<Texture2D> StoreImage(int width, int height, std::function<void(std::vector<Color32>&)> decode);
  int Index(int x, int y) const;
  // Makes pixels not made yet, or let go after an upload.
  void RestorePixels() const;
  // Before a write: the pixels in memory become the texture's own.
  void OwnPixels();
  mutable std::vector<Color32> _pixels;
  // Makes the pixels again (decodes the file, paints) into the empty vector given; none once
  // they are the texture's own.
  std::function<void(std::vector<Color32>&)> _source;
  bool _mipmaps = false;
};

class RenderTexture : public Texture {
 public:
  // depthBits 0 gives a colour-only target.
  RenderTexture(int width, int height, int depthBits = 24);
  std::string TypeName() const override { return "RenderTexture"; }
  bool isRenderTexture() const override { return true; }
  int depthBits() const { return _depthBits; }
  void Resize(int width, int height);

 private:
  int _depthBits;
};

}  // namespace engine
