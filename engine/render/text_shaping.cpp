#include "engine/render/text_shaping.h"

#include "engine/core/log.h"
#include "engine/core/optional_module.h"

namespace engine {

const TextShapingApi* TextShaping::Api() {
  static const TextShapingApi* api = [] {
    std::string error;
    using Get = const TextShapingApi* (*)();
    auto get = reinterpret_cast<Get>(OptionalModule::Symbol("text_shaping", "BrookmereTextShaping", &error));
    if (!get) {
      Log::Warning("Text: laid out without shaping (" + error + ")");
      return static_cast<const TextShapingApi*>(nullptr);
    }
    return get();
  }();
  return api;
}

bool TextShaping::Loaded() { return OptionalModule::Loaded("text_shaping"); }

}  // namespace engine
