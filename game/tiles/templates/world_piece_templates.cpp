#include "game/tiles/templates/world_piece_templates.h"

#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/material.h"
#include "engine/render/sorting_group.h"
#include "game/tiles/key_door_to_world_color.h"
#include "game/tiles/mole.h"
#include "game/puzzle/rules/key_shape.h"
#include "game/tiles/orientation.h"
#include "game/tiles/templates/piece_meshes.h"
#include "game/tiles/templates/template_parts.h"

namespace vardeno::brookmere::content {

namespace {

using engine::GameObject;
using engine::Vector3;

// The world whose pieces are being registered; each template keeps its own copy.
struct World {
  std::string root;
  std::string keysArt;
  std::string giftArt;
  std::string waterArt;
};

// Terrain: the cliff on the root (it takes the world's terrain material), the floor face as
// its first child, and thin boxes along the water edges so props keep off the rim.
GameObject* TerrainPiece(EOrientation mask) {
  GameObject* root = GameObject::Create("Terrain_" + OrientationName(mask));
  parts::AddMesh(root, pieces::CliffMesh(mask));
  GameObject* floor = parts::Child(root, "Floor");
  parts::AddMesh(floor, pieces::FloorMesh(mask));
  constexpr float EDGE = 0.16f;
  const struct {
    EOrientation side;
    Vector3 center, size;
  } edges[] = {
      {EOrientation::North, {0, -0.05f, 0.5f - EDGE / 2}, {1, 0.1f, EDGE}},
      {EOrientation::East, {0.5f - EDGE / 2, -0.05f, 0}, {EDGE, 0.1f, 1}},
      {EOrientation::South, {0, -0.05f, -0.5f + EDGE / 2}, {1, 0.1f, EDGE}},
      {EOrientation::West, {-0.5f + EDGE / 2, -0.05f, 0}, {EDGE, 0.1f, 1}},
  };
  for (const auto& e : edges)
    if (HasSide(mask, e.side)) parts::AddBox(root, e.center, e.size);
  return root;
}

// Path pieces as made: the start piece leaves north, the end piece enters from the north,
// the straight runs south to north and the curves south to east.
GameObject* RoadPiece(const std::string& name, std::shared_ptr<engine::Mesh> mesh) {
  GameObject* root = GameObject::Create(name);
  const Vector3 lo = mesh->boundsMin(), hi = mesh->boundsMax();
  parts::AddMesh(root, std::move(mesh));
  parts::AddBox(root, (lo + hi) * 0.5f, {hi.x - lo.x, 0.05f, hi.z - lo.z});
  return root;
}

std::vector<Vector3> Arc(int steps) {
  // Quarter circle about the south-east corner, from the south edge to the east edge.
  std::vector<Vector3> out;
  for (int s = 0; s <= steps; ++s) {
    float a = 3.14159265f * (1.0f - 0.5f * static_cast<float>(s) / steps);
    out.push_back({0.5f + 0.5f * std::cos(a), 0, -0.5f + 0.5f * std::sin(a)});
  }
  return out;
}

// The curve for cells with something on them passes over the centre.
std::vector<Vector3> KeyCurve() {
  return {{0, 0, -0.5f}, {0, 0, -0.12f}, {0.035f, 0, -0.035f}, {0.12f, 0, 0}, {0.5f, 0, 0}};
}

void RegisterRoads(const World& w) {
  using engine::Resources;
  Resources::RegisterTemplate(w.root + "Road/Begin",
                              [] { return RoadPiece("Road_Begin", pieces::DiscMesh(0.3f)); });
  // The start spot lies a hair over the path leaving it.
  Resources::RegisterTemplate(w.root + "Road/StartNorth", [] {
    auto strip = pieces::PathMesh({{0, 0, 0}, {0, 0, 0.5f}}, false, false);
    return RoadPiece("Road_StartNorth", pieces::MergeMeshes(*strip, *pieces::DiscMesh(0.3f, 0.002f)));
  });
  Resources::RegisterTemplate(w.root + "Road/EndNorth", [] {
    return RoadPiece("Road_EndNorth", pieces::PathMesh({{0, 0, 0.5f}, {0, 0, 0}}, false, true));
  });
  Resources::RegisterTemplate(w.root + "Road/StraightVertical", [] {
    return RoadPiece("Road_StraightVertical", pieces::PathMesh({{0, 0, -0.5f}, {0, 0, 0}, {0, 0, 0.5f}}, false, false));
  });
  Resources::RegisterTemplate(w.root + "Road/CurveSouthEast",
                              [] { return RoadPiece("Road_CurveSouthEast", pieces::PathMesh(Arc(10), false, false)); });
  Resources::RegisterTemplate(w.root + "Road/CurveSouthEastKey",
                              [] { return RoadPiece("Road_CurveSouthEastKey", pieces::PathMesh(KeyCurve(), false, false)); });
}

// One surf material per world's foam picture, shared by its shore pieces.
std::shared_ptr<engine::Material> SurfMaterial(const World& w) {
  static std::map<std::string, std::shared_ptr<engine::Material>> materials;
  std::shared_ptr<engine::Material>& m = materials[w.waterArt];
  if (!m) m = parts::TexturedMaterial("Unlit/Transparent", w.waterArt + "Water/Foam");
  return m;
}

// Shore pieces: surf on the sea along the water sides. Runs along x are stretched on the
// root's local z, so those roots are turned a quarter turn.
GameObject* ShorePiece(const World& w, const std::string& name, EOrientation mask, bool runsEastWest) {
  GameObject* root = GameObject::Create(name);
  const engine::Quaternion turn = engine::EulerToQuaternion({0, runsEastWest ? 90.0f : 0.0f, 0});
  root->transform().SetLocalRotation(turn);
  parts::AddMesh(root, pieces::SurfMesh(mask, turn), SurfMaterial(w));
  return root;
}

void RegisterShores(const World& w) {
  const struct {
    const char* name;
    EOrientation mask;
    bool eastWest;
  } shores[] = {
      {"North", EOrientation::North, true},
      {"South", EOrientation::South, true},
      {"Horizontal", EOrientation::North | EOrientation::South, true},
      {"East", EOrientation::East, false},
      {"West", EOrientation::West, false},
      {"Vertical", EOrientation::East | EOrientation::West, false},
      {"NorthEast", EOrientation::NorthEast, false},
      {"NorthWest", EOrientation::NorthWest, false},
      {"SouthEast", EOrientation::SouthEast, false},
      {"SouthWest", EOrientation::SouthWest, false},
      {"Three", EOrientation::North | EOrientation::East | EOrientation::West, false},
      {"All", EOrientation::Alone, false},
  };
  for (const auto& s : shores) {
    std::string name = std::string("Shore_") + s.name;
    EOrientation mask = s.mask;
    bool eastWest = s.eastWest;
    engine::Resources::RegisterTemplate(w.root + "Shore/" + s.name,
                                        [w, name, mask, eastWest] { return ShorePiece(w, name, mask, eastWest); });
  }
}

// Obstacles stand a little south of the cell centre so that they read as standing on it.
void RegisterObstacles(const World& w, const std::vector<data::WorldPieces::Obstacle>& obstacles) {
  for (const auto& o : obstacles) {
    std::string name = o.name;
    std::string picture = o.picture;
    float scale = o.scale, shadow = o.shadow;
    engine::Resources::RegisterTemplate(w.root + "Obstacles/" + name, [name, picture, scale, shadow] {
      GameObject* root = GameObject::Create(name);
      root->AddComponent<engine::SortingGroup>();
      parts::AddBox(root, {0, 0.3f, -0.05f}, {0.8f, 0.6f, 0.8f});
      // Leaning back, the picture's foot stays on the cell.
      parts::Shadow(root, shadow, {0, 0.004f, -0.12f});
      parts::SpriteChild(root, "Sprite", picture, 0, {0, 0, -0.12f}, scale);
      return root;
    });
  }
}

// Keys and doors share the plate's place: the key's plate hangs on its bow at the object's
// origin, the door's hole is at the origin of the door (which lies flat), so a thrown key
// fills the hole. Both plates are drawn at the same size.
constexpr float PLATE_SCALE = 0.8f;
constexpr const char* MOLE_CONTROLLER = "Animations/Puzzle/Mole";

// The mole of a door's hole and the dark earth shown around it while it is out; both hidden
// until the puzzle shows the mole. The mole stands upright (leaning like upright art) with its
// foot on the hole, a little south of its middle; its box is a finger's size.
template <class Place>
void AddMole(GameObject* door, const World& w, const engine::Quaternion& doorTurn, Place place) {
  GameObject* gradient = parts::SpriteChild(door, "Gradient", w.keysArt + "Keys/Mole_Gradient", 2, {}, 0.65f);
  place(gradient, {0, 0, -0.008f});
  gradient->SetActive(false);

  const engine::Quaternion flat = engine::EulerToQuaternion({90, 0, 0});
  GameObject* mole = parts::Child(door, "Mole", glm::inverse(doorTurn) * (flat * Vector3{0, -0.06f, -0.012f}));
  mole->transform().SetLocalRotation(glm::inverse(doorTurn) * engine::EulerToQuaternion({parts::UPRIGHT_TILT, 0, 0}));
  mole->transform().SetLocalScale({0.85f, 0.85f, 0.85f});
  parts::PartChild(mole, "Body", w.keysArt + "Keys/Mole", 3);
  parts::AddBox(mole, {0, 0.26f, 0}, {0.62f, 0.62f, 0.1f});
  mole->AddComponent<engine::Animator>()->SetController(
      engine::Resources::Load<engine::AnimatorController>(MOLE_CONTROLLER));
  mole->AddComponent<Mole>();
  mole->SetActive(false);
}

void RegisterKeysAndDoors(const World& w) {
  for (int i = 0; i < KEY_SHAPE_COUNT; ++i) {
    const std::string shape = KeyName(static_cast<EKey>(i));
    engine::Resources::RegisterTemplate(w.root + "Keys/Key" + shape, [w, shape] {
      GameObject* root = GameObject::Create("Key" + shape);
      root->AddComponent<engine::SortingGroup>();
      root->AddComponent<KeyDoorToWorldColor>();
      parts::SpriteChild(root, "Ground", w.keysArt + "Keys/Key_Body", 0, {0, 0, 0}, PLATE_SCALE);
      parts::SpriteChild(root, "Floor", w.keysArt + "Keys/Key_" + shape + "_Plate", 1, {0, 0, -0.01f}, PLATE_SCALE);
      // The key floats 0.6 above its cell: its shadow lies on the ground below it.
      parts::Shadow(root, 0.55f, {0, -0.596f, 0.1f});
      return root;
    });
    engine::Resources::RegisterTemplate(w.root + "Keys/Door" + shape, [w, shape] {
      // The door lies flat. Its root leans like upright art, so that a thrown key (which
      // leans by itself and takes the door's rotation) lies flat in the hole; the door's
      // own parts take the lean off again.
      GameObject* root = GameObject::Create("Door" + shape);
      const engine::Quaternion rootTurn = engine::EulerToQuaternion({90 - parts::UPRIGHT_TILT, 0, 0});
      const engine::Quaternion flat = engine::EulerToQuaternion({90, 0, 0});
      root->transform().SetLocalRotation(rootTurn);
      root->AddComponent<engine::SortingGroup>();
      root->AddComponent<KeyDoorToWorldColor>();
      // Positions in the flat door's axes, where -z is up.
      auto place = [&](GameObject* part, const Vector3& flatPosition) {
        part->transform().SetLocalPosition(glm::inverse(rootTurn) * (flat * flatPosition));
        part->transform().SetLocalEulerAngles({parts::UPRIGHT_TILT, 0, 0});
      };
      GameObject* shadow = parts::SpriteChild(root, "Shadow", "Art/Common/Shadow", -100);
      shadow->transform().SetLocalScale({1.1f, 2.0f, 1});
      place(shadow, {0, -0.03f, 0.1f});
      place(parts::SpriteChild(root, "Ground", w.keysArt + "Keys/Door_Slab", 0, {}, PLATE_SCALE), {0, 0, 0});
      place(parts::SpriteChild(root, "Floor", w.keysArt + "Keys/Door_" + shape + "_Hole", 1, {}, PLATE_SCALE), {0, 0, -0.005f});
      AddMole(root, w, rootTurn, place);
      return root;
    });
  }
}

void RegisterGifts(const World& w) {
  // The gift is laid with its centre at world height -0.7, 0.3 above a floor at -1.
  engine::Resources::RegisterTemplate(w.root + "Gift", [w] {
    GameObject* root = GameObject::Create("Gift");
    root->AddComponent<engine::SortingGroup>()->sortingOrder = 5;
    parts::Shadow(root, 0.6f, {0, -0.296f, 0.02f});
    parts::SpriteChild(root, "Box", w.giftArt + "Gift/Gift", 0, {0, 0, 0}, 0.75f);
    return root;
  });
  engine::Resources::RegisterTemplate(w.root + "GiftOpen", [w] {
    GameObject* root = GameObject::Create("GiftOpen");
    root->AddComponent<engine::SortingGroup>()->sortingOrder = 5;
    parts::Shadow(root, 0.6f, {0, -0.296f, 0.02f});
    parts::SpriteChild(root, "Box", w.giftArt + "Gift/GiftOpen", 0, {0, 0, 0}, 0.75f);
    return root;
  });
}

}  // namespace

void RegisterWorldPieceTemplates(const data::WorldPieces& pieces) {
  const World w{pieces.root, pieces.keysArt, pieces.giftArt, pieces.waterArt};
  for (int m = 0; m < 16; ++m) {
    auto mask = static_cast<EOrientation>(m);
    engine::Resources::RegisterTemplate(w.root + "Terrain/" + OrientationName(mask),
                                        [mask] { return TerrainPiece(mask); });
  }
  RegisterRoads(w);
  RegisterShores(w);
  RegisterObstacles(w, pieces.obstacles);
  RegisterKeysAndDoors(w);
  RegisterGifts(w);
}

void RegisterAllWorldPieceTemplates() {
  for (const data::WorldPieces* p : engine::Resources::LoadAll<data::WorldPieces>(data::WorldPieces::FOLDER))
    RegisterWorldPieceTemplates(*p);
}

}  // namespace vardeno::brookmere::content
