#pragma once
// Data assets and images named by resource path in the catalogue, loaded the first time they
// are asked for, so reading the catalogue does not load every world's look and level image.
// Code can also point a reference at an object directly (tests, tools).
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/render/texture.h"

namespace vardeno::brookmere::data {

template <class T>
struct AssetRef {
  std::string path;

  AssetRef() = default;
  explicit AssetRef(std::string p) : path(std::move(p)) {}
  explicit AssetRef(T* asset) : _asset(asset) {}

  // None when no path is set or no such asset loads.
  T* Get() const {
    if (!_asset && !path.empty()) _asset = engine::Resources::Load<T>(path);
    return _asset.Get();
  }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Set(T* asset) { _asset = asset; }

 private:
  mutable engine::Ref<T> _asset;
};

struct ImageRef {
  std::string path;

  ImageRef() = default;
  explicit ImageRef(std::string p) : path(std::move(p)) {}
  explicit ImageRef(std::shared_ptr<engine::Texture2D> image) : _image(std::move(image)) {}

  // None when no path is set or no picture has that path.
  std::shared_ptr<engine::Texture2D> Get() const {
    if (!_image && !path.empty()) _image = engine::Texture2D::Load(path);
    return _image;
  }
  // The image's name: its file name without extension.
  std::string name() const {
    if (_image && !_image->name.empty()) return _image->name;
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }
  void Set(std::shared_ptr<engine::Texture2D> image) { _image = std::move(image); }

 private:
  mutable std::shared_ptr<engine::Texture2D> _image;
};

}  // namespace vardeno::brookmere::data
