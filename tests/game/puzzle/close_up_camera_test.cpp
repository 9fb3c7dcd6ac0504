// Cells big enough for a finger on a small phone: at 800x480 and 160 dots per inch the
// camera comes close to a big island, keeps the cells at the head at least 10 mm, and follows
// the head of a long path drawn by keys so that it never leaves the view. A screen that shows
// the island big enough keeps the framing as it is.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "game/progress/ui_link.h"
#include "game/puzzle/close_up_camera.h"
#include "tests/game/support/puzzle_fixture.h"

namespace {

using namespace puzzletest;
using engine::Vector2Int;

// A wide island of plain ground, 30 by 8 cells, the start at its south-west corner.
std::vector<std::string> BigIsland() {
  std::vector<std::string> rows;
  const std::string sea(32, '~');
  rows.push_back(sea);
  for (int y = 0; y < 8; ++y) rows.push_back("~" + std::string(30, '.') + "~");
  rows.push_back(sea);
  rows[8][1] = 'S';
  return rows;
}

class CloseUp : public PuzzleTest {
 protected:
  void StartOn(int width, int height, float dpi, const std::vector<std::string>& rows) {
    engine::Screen::UpdateFromWindow(width, height, dpi, false);
    Start(rows);
    closeUp = pm->gameObject().AddComponent<bm::CloseUpCamera>();
    closeUp->puzzle = pm;
    Frames(30);
  }
  float HeadMillimetres() const {
    return bm::CloseUpCamera::CellMillimetres(*engine::Camera::main(), *pm->map(), pm->pathHead());
  }
  engine::Vector3 HeadInView() const {
    return engine::Camera::main()->WorldToViewportPoint(pm->map()->CoordonateToWorldPosition(pm->pathHead()));
  }

  bm::CloseUpCamera* closeUp = nullptr;
};

TEST_F(CloseUp, OnASmallPhoneTheCellsAtTheHeadMeasureTenMillimetresAndTheHeadStaysInView) {
  StartOn(800, 480, 160, BigIsland());
  ASSERT_TRUE(closeUp->closeUp()) << "the whole island framed would draw cells too small";
  EXPECT_GE(HeadMillimetres(), bm::CloseUpCamera::MIN_CELL_MM);

  // A long path by keys: east along the south shore, north, back west, north, east again.
  const std::string walk = std::string(29, 'R') + "UU" + std::string(29, 'L') + "UU" + std::string(20, 'R');
  float smallest = 1000;
  for (char move : walk) {
    Moves(std::string(1, move));
    const engine::Vector3 v = HeadInView();
    ASSERT_GT(v.z, 0) << "in front of the camera";
    ASSERT_TRUE(v.x > 0.05f && v.x < 0.95f && v.y > 0.05f && v.y < 0.95f)
        << "head " << pm->pathHead().x << "," << pm->pathHead().y << " at " << v.x << "," << v.y;
    smallest = std::min(smallest, HeadMillimetres());
  }
  EXPECT_EQ(PathCells().size(), walk.size() + 1) << "every key drew a cell";
  EXPECT_GE(smallest, bm::CloseUpCamera::MIN_CELL_MM);

  // The camera glides: one frame after a step it has not jumped all the way.
  Frames(60);
  const engine::Vector3 before = engine::Camera::main()->transform().position();
  Moves("DD");
  const engine::Vector3 after = engine::Camera::main()->transform().position();
  EXPECT_LT(glm::length(after - before), 2.5f);
}

TEST_F(CloseUp, TheControlsMeasureTwelveMillimetresOnASmallPhone) {
  StartOn(800, 480, 160, BigIsland());
  bm::UILink* ui = bm::BuildUILink(pm);
  Frames(2);
  const float unitsToMm = ui->GetComponent<engine::Canvas>()->scaleFactor() / 160.0f * 25.4f;
  EXPECT_GE(bm::controls::BUTTON_DISC * unitsToMm, 12.0f - 1e-3f);
  // A denser small screen grows the canvas further.
  engine::Screen::UpdateFromWindow(800, 480, 320, false);
  EXPECT_GE(bm::controls::BUTTON_DISC * ui->GetComponent<engine::Canvas>()->scaleFactor() / 320.0f * 25.4f, 12.0f - 1e-3f);
}

TEST_F(CloseUp, AScreenThatShowsTheIslandBigEnoughKeepsTheFraming) {
  engine::Screen::UpdateFromWindow(1280, 800, 96, false);
  Start({"~~~~~~~", "~S....~", "~.....~", "~~~~~~~"});
  const engine::Vector3 framed = engine::Camera::main()->transform().position();
  closeUp = pm->gameObject().AddComponent<bm::CloseUpCamera>();
  closeUp->puzzle = pm;
  Frames(10);
  Moves("RRR");
  EXPECT_FALSE(closeUp->closeUp());
  EXPECT_EQ(engine::Camera::main()->transform().position(), framed);
  EXPECT_GE(HeadMillimetres(), bm::CloseUpCamera::MIN_CELL_MM);
}

}  // namespace
