#pragma once
// A costume drawing named by its art path ("Art/costumes/Pirate/Hat"), made into a sprite
// the first time it is shown. Code can also hand it a sprite directly (tests, tools).
#include <memory>
#include <string>

#include "engine/render/sprite.h"
#include "game/tiles/templates/art_sprites.h"

namespace vardeno::brookmere::data {

struct CostumeSprite {
  std::string path;

  CostumeSprite() = default;
  explicit CostumeSprite(std::string p) : path(std::move(p)) {}
  explicit CostumeSprite(std::shared_ptr<engine::Sprite> sprite) : _sprite(std::move(sprite)), _resolved(true) {}

  // None when no path is set or the picture does not exist (looked up once).
  const std::shared_ptr<engine::Sprite>& Get() const {
    if (!_resolved) {
      _resolved = true;
      if (!path.empty()) _sprite = art::GetSprite(path);
    }
    return _sprite;
  }
  void Set(std::shared_ptr<engine::Sprite> sprite) {
    _sprite = std::move(sprite);
    _resolved = true;
  }

 private:
  mutable std::shared_ptr<engine::Sprite> _sprite;
  mutable bool _resolved = false;
};

}  // namespace vardeno::brookmere::data
