#pragma once
// A picture per device language on an image (a title drawn with its words, say).
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/device/device.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace vardeno::tools {

class ImageSwap : public engine::Component {
  ENGINE_COMPONENT(ImageSwap)
  struct ImgLang {
    std::shared_ptr<engine::Sprite> sprite;
    engine::ESystemLanguage lang = engine::ESystemLanguage::English;
  };
  std::vector<ImgLang> Traduction;
  engine::Ref<engine::Image> refer;
  bool init = false;

  // Every time it is enabled: the device language's picture, else the last English one,
  // else the first. The device language is compared as it is (no Chinese mapping).
  void OnEnable() override;
};

}  // namespace vardeno::tools
