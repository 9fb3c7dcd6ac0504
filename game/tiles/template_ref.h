#pragma once
// A scene object template named by its resource path ("World_01/Terrain/Center"), found
// through the resource store's templates on first use. Code can also point it at an object
// directly (tests, tools).
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"

namespace vardeno::brookmere::data {

struct TemplateRef {
  std::string path;

  TemplateRef() = default;
  explicit TemplateRef(std::string p) : path(std::move(p)) {}
  explicit TemplateRef(engine::GameObject* object) : _object(object) {}

  engine::GameObject* Get() const {
    if (!_object && !path.empty()) _object = engine::Resources::LoadTemplate(path);
    return _object.Get();
  }
  explicit operator bool() const { return Get() != nullptr; }
  void Set(engine::GameObject* object) { _object = object; }

 private:
  mutable engine::Ref<engine::GameObject> _object;
};

}  // namespace vardeno::brookmere::data
