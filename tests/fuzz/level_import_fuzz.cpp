// libFuzzer target for the level importer: the bytes go through the real image decoder into
// a texture, then through MapData::LoadLevel with the shipped colour table, as a level image
// from the content folder would. Besides not crashing: a level that loads has its start cell
// inside the grid.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "engine/core/core.h"
#include "engine/render/texture.h"
#include "game/puzzle/map_data.h"
#include "game/tiles/level_import_settings.h"

namespace {

namespace bm = vardeno::brookmere;

// Every cell becomes scene objects: a very big picture only makes the run slow.
constexpr int MAX_CELLS = 64 * 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Bad pictures are logged by the importer; millions of lines would only slow the run.
  engine::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine::Instance().Reset();
  engine::Resources::UnloadAll();
  auto* settings = engine::Resources::Load<bm::data::LevelImportSettings>(bm::data::LevelImportSettings::RESOURCE_PATH);
  if (!settings) {
    std::fprintf(stderr, "no colour table at %s\n", bm::data::LevelImportSettings::RESOURCE_PATH);
    std::abort();
  }
  std::shared_ptr<engine::Texture2D> image = engine::Texture2D::FromMemory(std::span(data, size));
  if (!image || image->width() * image->height() > MAX_CELLS) return 0;
  image->name = "Fuzz_Level";
  bm::MapData map(image->width(), image->height(), nullptr);
  if (map.LoadLevel(*image, *settings)) {
    engine::Vector2Int start = map.pathTail();
    if (start.x < 0 || start.y < 0 || start.x >= image->width() || start.y >= image->height()) {
      std::fprintf(stderr, "start cell %d;%d outside a %dx%d level\n", start.x, start.y, image->width(), image->height());
      std::abort();
    }
  }
  return 0;
}
