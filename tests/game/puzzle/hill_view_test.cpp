// Seen from the puzzle camera, no hill hides the path on the cell north of it, on any
// shipped level; with hills a whole unit tall, World 1's level 6 had such a hidden cell.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/puzzle/puzzle_scene.h"
#include "game/tiles/ground.h"
#include "game/tiles/templates/content_templates.h"
#include "tests/support/engine_test.h"

namespace {

namespace fs = std::filesystem;
namespace bm = vardeno::brookmere;

// Cells north of a hill whose path centre the hill's block covers on screen.
std::vector<std::string> HiddenCells(const fs::path& image, float hillHeight) {
  engine::Engine::Instance().Reset();
  engine::Resources::UnloadAll();
  bm::content::RegisterContentTemplates();
  auto* settings = engine::Resources::Load<bm::data::LevelImportSettings>("Levels/ImportsSettings");
  auto* world = engine::Resources::Load<bm::data::WorldSettings>("Worlds/World_01_Settings");
  auto tex = engine::Texture2D::FromFile(image);
  if (!settings || !world || !tex) return {"cannot load " + image.string()};
  tex->name = image.stem().string();
  world->hillHeight = hillHeight;
  engine::Input::Install();
  engine::Screen::SetResolution(1280, 720);
  bm::PuzzleScene scene = bm::BuildPuzzleScene(tex, settings, world);
  engine::Engine::Instance().RunFrames(1);
  const bm::MapData* map = scene.puzzle->map();
  engine::Camera* cam = engine::Camera::main();
  std::vector<std::string> hidden;
  if (!map || !cam) return {"no puzzle"};
  for (int x = 0; x < map->width(); ++x)
    for (int y = 0; y + 1 < map->height(); ++y) {
      bm::tile::ITile* t = map->GetTile(x, y);
      bm::tile::ITile* north = map->GetTile(x, y + 1);
      if (!t || std::string(t->KindName()) != "Hill" || !north || !north->AsGround()) continue;
      const std::string kind = north->KindName();
      if (kind == "Hill" || kind == "Obstacle") continue;
      // A hill's raised block is what stands on its cell.
      engine::GameObject* block = t->AsGround()->onFloor();
      if (!block) return {"a hill without its block"};
      const engine::Vector3 top = block->transform().position();
      // The block's north top edge against the centre line of the path on the next cell (the
      // picture on the hill leans back over the hill's own cell).
      const float edge = cam->WorldToScreenPoint(top + engine::Vector3(0, 0, 0.5f)).y;
      const float path = cam->WorldToScreenPoint(map->CoordonateToWorldPosition(x, y + 1)).y;
      if (path <= edge) hidden.push_back("(" + std::to_string(x) + ", " + std::to_string(y + 1) + ")");
    }
  return hidden;
}

class HillView : public testsupport::EngineTest {};

TEST_F(HillView, NoShippedLevelHidesAPathCellBehindAHill) {
  const fs::path levels = fs::path(BM_CONTENT_DIR) / "resources" / "Levels";
  auto* probe = (bm::content::RegisterContentTemplates(),
                 engine::Resources::Load<bm::data::WorldSettings>("Worlds/World_01_Settings"));
  ASSERT_TRUE(probe);
  const float height = probe->hillHeight;
  int checked = 0;
  for (const auto& e : fs::recursive_directory_iterator(levels)) {
    if (e.path().extension() != ".png") continue;
    ++checked;
    std::vector<std::string> hidden = HiddenCells(e.path(), height);
    EXPECT_TRUE(hidden.empty()) << e.path() << ": " << (hidden.empty() ? "" : hidden[0]);
  }
  EXPECT_GT(checked, 0);
  // The check itself sees the fault that unit-tall hills made on the island of level 6.
  EXPECT_FALSE(HiddenCells(levels / "World_01" / "Level_06.png", 1.0f).empty());
}

}  // namespace
