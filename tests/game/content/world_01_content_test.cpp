// World 1's content as the game reads it: the settings name registered pieces of the
// expected make, terrain follows its water mask, and the six key shapes are told apart by
// their outline alone.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/physics/box_collider.h"
#include "engine/render/image_codec.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/tiles/key_door_to_world_color.h"
#include "game/puzzle/rules/key_shape.h"
#include "game/tiles/templates/art_sprites.h"
#include "game/tiles/templates/content_templates.h"
#include "game/tiles/templates/piece_meshes.h"
#include "game/tiles/world_settings.h"
#include "tests/support/engine_test.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vector3;
using vardeno::brookmere::EKey;
using vardeno::brookmere::EOrientation;
using vardeno::brookmere::HasSide;
using vardeno::brookmere::KEY_SHAPE_COUNT;
using vardeno::brookmere::KeyDoorToWorldColor;
using vardeno::brookmere::KeyName;
using vardeno::brookmere::data::PathData;
using vardeno::brookmere::data::WorldSettings;
namespace pieces = vardeno::brookmere::pieces;

// Searches the direct children only and returns the first match, or nullptr when no child has that
// name. The pointer is borrowed from the parent's own smart pointer, so it must not be deleted or
// kept longer than the parent.
GameObject* ChildNamed(GameObject* g, std::string_view name) {
  for (auto& c : g->children())
    if (c->name == name) return c.get();
  return nullptr;
}

class World01ContentTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Registration has to come before any test body resolves a template reference with Get(),
    // since the tests read a null result as a path that nobody registered.
    vardeno::brookmere::content::RegisterContentTemplates();
    world = engine::Resources::Load<WorldSettings>("Worlds/World_01_Settings");
    // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use world
    // without checking it again.
    ASSERT_NE(world, nullptr);
  }
  WorldSettings* world = nullptr;
};

TEST_F(World01ContentTest, EveryWaterMaskHasItsOwnTerrainPiece) {
  // A set drops duplicates, so sixteen entries of which two share a mask would count as 15 and
  // fail the size check at the end.
  std::set<int> masks;
  for (const auto& t : world->meshsTerrain) {
    masks.insert(static_cast<int>(t.orientation));
    GameObject* piece = t.mesh.Get();
    ASSERT_NE(piece, nullptr) << t.mesh.path << " is not registered";
    EXPECT_NE(piece->GetComponent<engine::MeshRenderer>(), nullptr) << t.mesh.path << ": the cliff renderer";
    // This must be an ASSERT, because calling front() on an empty child list is undefined.
    ASSERT_FALSE(piece->children().empty()) << t.mesh.path;
    // The floor is found by its position and not by a name, so the order of the children is part
    // of what a terrain template promises. Another child placed ahead of it would be measured
    // instead.
    GameObject* floor = piece->children().front().get();
    EXPECT_NE(floor->GetComponent<engine::MeshRenderer>(), nullptr) << t.mesh.path << ": the floor face comes first";
    auto* filter = floor->GetComponent<engine::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    EXPECT_NEAR(filter->mesh->boundsMax().y, 0.0f, 1e-5f) << t.mesh.path << ": the floor top is the origin";
  }
  EXPECT_EQ(masks.size(), 16u);
}

// Under every water side the cliff goes down along the edge; a dry side has none.
TEST_F(World01ContentTest, TheCliffFollowsTheWaterSidesOnly) {
  // The cell is centred on the origin and reaches 0.5 each way. The north edge is therefore the
  // line z = 0.5 and the east edge the line x = 0.5; alongX tells which coordinate stays fixed
  // along the edge.
  const struct {
    EOrientation side;
    bool alongX;  // the edge runs east-west
    float at;     // its z (east-west edges) or x
  } sides[] = {{EOrientation::North, true, 0.5f},
               {EOrientation::East, false, 0.5f},
               {EOrientation::South, true, -0.5f},
               {EOrientation::West, false, -0.5f}};
  for (int m = 0; m < 16; ++m) {
    auto mask = static_cast<EOrientation>(m);
    auto cliff = pieces::CliffMesh(mask);
    const auto& v = cliff->vertices();
    const auto& t = cliff->triangles();
    for (const auto& s : sides) {
      // A wall face: a triangle standing on the edge line and reaching down.
      bool wall = false;
      // The index list holds three entries per triangle. Testing i + 2 keeps the last access
      // inside the list and, being an addition on an unsigned type, cannot wrap below zero for an
      // empty mesh.
      for (size_t i = 0; i + 2 < t.size(); i += 3) {
        bool onEdge = true, deep = false;
        for (size_t k = 0; k < 3; ++k) {
          const Vector3& p = v[t[i + k]];
          // All three corners must lie on the edge line, while a single corner below -1 is enough
          // for depth. For north, corners with z = 0.5 and heights 0, 0 and -1.5 form a wall; a
          // floor triangle that only touches the edge fails because its third corner lies off the
          // line.
          onEdge = onEdge && std::abs((s.alongX ? p.z : p.x) - s.at) < 0.01f;
          deep = deep || p.y < -1.0f;
        }
        wall = wall || (onEdge && deep);
      }
      // Comparing for equality checks both directions: a wet side without a wall fails, and so
      // does a wall on a dry side.
      EXPECT_EQ(wall, HasSide(mask, s.side)) << "mask " << m << ", side " << static_cast<int>(s.side);
    }
  }
}

TEST_F(World01ContentTest, CornersBetweenTwoWaterSidesAreRounded) {
  // Only x and z are compared, so a vertex at any height counts as the corner. A rounded corner
  // has no vertex left at the square's tip, which is how the rounding is detected.
  auto hasCorner = [](EOrientation mask, float x, float z) {
    auto floor = pieces::FloorMesh(mask);
    for (const Vector3& v : floor->vertices())
      if (std::abs(v.x - x) < 1e-4f && std::abs(v.z - z) < 1e-4f) return true;
    return false;
  };
  EXPECT_TRUE(hasCorner(EOrientation::Center, 0.5f, 0.5f));
  EXPECT_TRUE(hasCorner(EOrientation::North, 0.5f, 0.5f)) << "water on one side only keeps the corner";
  EXPECT_FALSE(hasCorner(EOrientation::NorthEast, 0.5f, 0.5f));
  // North and east water meet at (0.5, 0.5), so only that corner is rounded. The opposite one lies
  // between two dry sides and has to stay sharp.
  EXPECT_TRUE(hasCorner(EOrientation::NorthEast, -0.5f, -0.5f));
  for (float x : {-0.5f, 0.5f})
    for (float z : {-0.5f, 0.5f}) EXPECT_FALSE(hasCorner(EOrientation::Alone, x, z));
}

TEST_F(World01ContentTest, PathPiecesJoinOnCellEdgesAndPlayTheirEventOnThePath) {
  // Points are relative to the cell centre, so an edge lies at 0.5 or -0.5. A vertical straight
  // ends at z = 0.5, which is z = -0.5 as seen from the next cell north, exactly where another
  // vertical straight begins.
  const struct {
    const char* name;
    const PathData* piece;
    Vector3 first, last;
  } roads[] = {
      {"roadBegin", &world->roadBegin, {0, 0, 0}, {0, 0, 0}},
      {"roadStartNorth", &world->roadStartNorth, {0, 0, 0}, {0, 0, 0.5f}},
      {"roadEndNorth", &world->roadEndNorth, {0, 0, 0.5f}, {0, 0, 0}},
      {"roadStraightVertical", &world->roadStraightVertical, {0, 0, -0.5f}, {0, 0, 0.5f}},
      {"roadCurveSouthEast", &world->roadCurveSouthEast, {0, 0, -0.5f}, {0.5f, 0, 0}},
      {"roadCurveSouthEastKey", &world->roadCurveSouthEastKey, {0, 0, -0.5f}, {0.5f, 0, 0}},
  };
  for (const auto& r : roads) {
    // front() and back() below need at least one point. roadBegin starts and ends at the centre,
    // so a single point is enough for it.
    ASSERT_FALSE(r.piece->path.empty()) << r.name;
    EXPECT_TRUE(engine::Approximately(r.piece->path.front(), r.first)) << r.name;
    EXPECT_TRUE(engine::Approximately(r.piece->path.back(), r.last)) << r.name;
    EXPECT_GE(r.piece->pathIDToPlayEvent, 0) << r.name;
    // The event index must name an existing point: a path of 5 points allows 0 to 4. The size is
    // cast to int because in an unsigned comparison an index of -1 would turn into a huge number.
    EXPECT_LT(r.piece->pathIDToPlayEvent, static_cast<int>(r.piece->path.size())) << r.name;
    GameObject* mesh = r.piece->meshTemplate.Get();
    ASSERT_NE(mesh, nullptr) << r.name << ": " << r.piece->meshTemplate.path;
    EXPECT_NE(mesh->GetComponent<engine::BoxCollider>(), nullptr) << r.name;
    EXPECT_NE(mesh->GetComponent<engine::MeshRenderer>(), nullptr) << r.name;
  }
  // The piece for cells with an object walks over the cell centre and plays there.
  const PathData& key = world->roadCurveSouthEastKey;
  // Path points are measured from the cell centre, so the length of the point is its distance from
  // there. The limit of 0.06 leaves room for a curve whose nearest point is not exactly on the
  // centre.
  EXPECT_LT(glm::length(key.path[key.pathIDToPlayEvent]), 0.06f);
}

TEST_F(World01ContentTest, ShoresObstaclesAndTheGiftAreRegistered) {
  for (const auto* shore : {&world->waterNorth, &world->waterSouth, &world->waterEast, &world->waterWest,
                            &world->waterNorthWest, &world->waterSouthWest, &world->waterNorthEast,
                            &world->waterSouthEast, &world->waterVertical, &world->waterHorizontal,
                            &world->waterThree, &world->waterAll})
    EXPECT_NE(shore->Get(), nullptr) << shore->path;
  // Runs along x are stretched along the root's own z: their root is turned a quarter turn.
  for (const auto* eastWest : {&world->waterNorth, &world->waterSouth, &world->waterHorizontal}) {
    // Turning the unit z axis by the root's rotation shows where the stretch direction ends up. A
    // quarter turn gives x = 1 or -1, and abs accepts both; an unturned root would give 0.
    Vector3 z = eastWest->Get()->transform().localRotation() * Vector3(0, 0, 1);
    EXPECT_NEAR(std::abs(z.x), 1.0f, 1e-4f) << eastWest->path;
  }
  ASSERT_GE(world->obstacles.size(), 3u);
  std::set<std::string> names;
  for (const auto& o : world->obstacles) {
    ASSERT_NE(o.Get(), nullptr) << o.path;
    names.insert(o.Get()->name);
    EXPECT_NE(o.Get()->GetComponent<engine::BoxCollider>(), nullptr) << o.path << " keeps props off";
  }
  // Equal sizes mean that no two entries resolve to objects of the same name. Three entries with
  // one name repeated would leave two names and fail.
  EXPECT_EQ(names.size(), world->obstacles.size());
  ASSERT_NE(world->gift.Get(), nullptr);
  EXPECT_NE(ChildNamed(world->gift.Get(), "Shadow"), nullptr);
  EXPECT_NE(world->giftOpen.Get(), nullptr);
}

TEST_F(World01ContentTest, EveryShapeHasAKeyAndADoorWithTheirParts) {
  std::set<int> shapes;
  for (const auto& k : world->meshsKeys) {
    shapes.insert(static_cast<int>(k.keyName));
    // The key and its door go through the same checks. The first message uses the shape's name
    // because g itself may be null there.
    for (GameObject* g : {k.prefabKey.Get(), k.prefabDoor.Get()}) {
      ASSERT_NE(g, nullptr) << KeyName(k.keyName);
      EXPECT_NE(g->GetComponent<KeyDoorToWorldColor>(), nullptr) << g->name;
      for (const char* part : {"Floor", "Ground", "Shadow"}) {
        GameObject* p = ChildNamed(g, part);
        ASSERT_NE(p, nullptr) << g->name << " lacks " << part;
        auto* r = p->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(r, nullptr) << g->name << "/" << part;
        EXPECT_NE(r->sprite, nullptr) << g->name << "/" << part << ": its picture was not rendered";
      }
    }
  }
  // Counts distinct shapes, so a shape listed twice cannot stand in for one that is absent.
  EXPECT_EQ(shapes.size(), static_cast<size_t>(KEY_SHAPE_COUNT));
}

TEST_F(World01ContentTest, EveryPropsPictureExists) {
  ASSERT_FALSE(world->fx_props.empty());
  for (const auto& fx : world->fx_props) {
    EXPECT_FALSE(fx.colors.empty());
    for (const auto& s : fx.sprites) EXPECT_NE(vardeno::brookmere::art::GetSprite(s), nullptr) << s;
  }
}

// Silhouettes of the rendered plates: each shape must differ from every other one without
// its colour, and each key plate must fill the hole of its door.
std::vector<bool> Silhouette(const std::string& art) {
  engine::DecodedImage img;
  fs::path file = fs::path(BM_GENERATED_CONTENT_DIR) / "resources" / (art + ".png");
  EXPECT_TRUE(engine::DecodeImageFile(file, &img)) << file;
  std::vector<bool> out;
  // Each pixel takes four bytes with alpha last, so the loop visits bytes 3, 7, 11 and so on. An
  // alpha of 129 counts as solid and 128 does not; colour is ignored altogether.
  for (size_t i = 3; i < img.rgba.size(); i += 4) out.push_back(img.rgba[i] > 128);
  return out;
}

// Divides the pixels solid in both masks by those solid in at least one. For 1100 and 0110 that is
// 1 of 3, about 0.33; identical outlines give 1.
double Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
  // Masks of different sizes have no matching pixels to compare, so they score 0, as an empty mask
  // does.
  if (a.size() != b.size() || a.empty()) return 0;
  size_t both = 0, either = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  // Two fully transparent images would divide by zero, so they score 0. The cast comes before the
  // division to keep the fraction.
  return either ? static_cast<double>(both) / either : 0;
}

TEST_F(World01ContentTest, TheSixShapesAreToldApartByOutlineAlone) {
  std::vector<std::vector<bool>> plates;
  for (int i = 0; i < KEY_SHAPE_COUNT; ++i) {
    // The cast needs the key values to run without gaps from 0 to KEY_SHAPE_COUNT - 1, and the art
    // files must be spelled the way KeyName spells the shape.
    const std::string shape = KeyName(static_cast<EKey>(i));
    plates.push_back(Silhouette("Art/World_01/Keys/Key_" + shape + "_Plate"));
    // Slight differences along the rim are tolerated: 980 shared pixels out of 1000 pass, 970 do
    // not, since the limit itself is excluded.
    EXPECT_GT(Overlap(plates.back(), Silhouette("Art/World_01/Keys/Door_" + shape + "_Hole")), 0.97)
        << shape << ": the key plate fills its door's hole";
  }
  // Starting j at i + 1 compares each pair once and never a plate with itself, which would score
  // 1. Six shapes give 15 pairs.
  for (int i = 0; i < KEY_SHAPE_COUNT; ++i)
    for (int j = i + 1; j < KEY_SHAPE_COUNT; ++j)
      EXPECT_LT(Overlap(plates[i], plates[j]), 0.8)
          << KeyName(static_cast<EKey>(i)) << " and " << KeyName(static_cast<EKey>(j)) << " look alike";
}

}  // namespace
