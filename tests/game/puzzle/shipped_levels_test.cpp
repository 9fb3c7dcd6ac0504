// Every shipped level of the first world is won by its given walk, played through the real
// controller and the engine's input, with the shipped colour table, world and cast.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/tiles/templates/content_templates.h"
#include "tests/game/support/puzzle_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace puzzletest;

// The image path is relative to the source directory, and moves holds one letter for each step of
// the walk.
struct Solution {
  std::string image;
  std::string moves;
};

// Reads two words from each line and ignores what follows them. A line with fewer than two is
// skipped, and a file that cannot be opened gives an empty list, which the count at the top of the
// test turns into a failure.
std::vector<Solution> Solutions() {
  std::vector<Solution> out;
  std::ifstream in(fs::path(BM_CONTENT_DIR) / "levels" / "world_01" / "solutions.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    Solution s;
    if (w >> s.image >> s.moves) out.push_back(s);
  }
  return out;
}

class ShippedLevels : public PuzzleTest {};

TEST_F(ShippedLevels, EveryLevelOfTheFirstWorldIsWonByItsWalk) {
  auto solutions = Solutions();
  ASSERT_GE(solutions.size(), 3u) << "the first world ships its levels with winning walks";
  for (const Solution& s : solutions) {
    SCOPED_TRACE(s.image);
    // Each level starts from an empty engine, so objects and resources of the previous one cannot
    // affect it. The judgements are cleared too, since the last one decides the result. Templates
    // are registered after the unloading.
    engine::Engine::Instance().Reset();
    engine::Resources::UnloadAll();
    judged.clear();
    bm::content::RegisterContentTemplates();
    auto* settings = engine::Resources::Load<bm::data::LevelImportSettings>("Levels/ImportsSettings");
    auto* world = engine::Resources::Load<bm::data::WorldSettings>("Worlds/World_01_Settings");
    ASSERT_TRUE(settings && world);
    auto image = engine::Texture2D::FromFile(fs::path(BM_SOURCE_DIR) / s.image);
    ASSERT_TRUE(image);
    image->name = fs::path(s.image).stem().string();

    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    cam->transform().SetPosition({0, 9, 0});
    cam->transform().SetEulerAngles({58, 0, 0});
    engine::GameObject* root = engine::GameObject::Create("Puzzle");
    root->transform().SetPosition({0, -1, 0});
    // The manager is added while its object is inactive, so that its fields are filled in before
    // activation starts it.
    root->SetActive(false);
    pm = root->AddComponent<bm::PuzzleManager>();
    pm->levelTexture = image;
    pm->importSettings = settings;
    pm->worldSettings = world;
    pm->onEventJudged = [this](const bm::DestinationEvent& e, bm::EGameStatut r) { judged.emplace_back(e.tileID, r); };
    root->SetActive(true);
    ASSERT_TRUE(pm->levelReady());
    Frames(1);
    Moves(s.moves);
    // A walk of n letters covers n + 1 cells, counting the start. A press that was refused would
    // show up here, before the walk is judged.
    EXPECT_EQ(static_cast<int>(PathCells().size()), static_cast<int>(s.moves.size()) + 1) << "every press drew a cell";
    PressKey(engine::EKeyCode::Space);
    PlayToEnd();
    ASSERT_FALSE(judged.empty());
    EXPECT_EQ(judged.back().second, bm::EGameStatut::Win);
    // The winning judgement must fall on the end of the path, not on a cell along the way.
    EXPECT_EQ(judged.back().first, pm->pathHead());
  }
}

}  // namespace
