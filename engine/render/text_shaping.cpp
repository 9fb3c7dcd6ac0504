/*
 * Supplies the text shaping functions, from a replacement if one is active, otherwise from an
 * optional module. The module lookup runs once and its result is kept, null included, so a failure
 * warns once and is not retried.
 */
#include "engine/render/text_shaping.h"

#include "engine/core/log.h"
#include "engine/core/optional_module.h"

namespace engine {

namespace {

// The flag is separate from the pointer so that a null replacement counts: Api then returns null
// without trying the module.
struct Replacement {
  bool active = false;
  const TextShapingApi* api = nullptr;
};

Replacement& Replaced() {
  static Replacement r;
  return r;
}

}  // namespace

void TextShaping::Replace(const TextShapingApi* api) { Replaced() = {true, api}; }

void TextShaping::Restore() { Replaced() = {}; }

const TextShapingApi* TextShaping::Api() {
  if (Replaced().active) return Replaced().api;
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
