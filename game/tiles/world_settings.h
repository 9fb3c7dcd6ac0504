#pragma once
// The look of one world: terrain, path, shore, obstacle, key/door and gift pieces, props,
// colours and sounds, and the small logic that picks and turns a piece for a set of sides.
//
// JSON (resource "Worlds/World_01_Settings" and the like; the asset's name is the file name).
// Templates are resource paths of registered object templates; colours as in
// level_import_settings.h; sides by EOrientation name; shapes by EKey name. See
// game/tiles/ASSET_FORMATS.md for the whole format and what each template must contain.
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/resources.h"
#include "game/puzzle/rules/key_shape.h"
#include "game/tiles/orientation.h"
#include "game/tiles/template_ref.h"

namespace vardeno::brookmere {
class Character;
}

namespace vardeno::brookmere::data {

// A material as authored: a shader name, a colour and an optional texture resource path.
struct MaterialDesc {
  std::string shader;
  engine::Color color = engine::Color::White();
  std::string texture;
  // The texture repeats ("Repeat") or clamps ("Clamp", the default).
  bool repeat = false;
};

struct TileMesh {
  TemplateRef mesh;
  EOrientation orientation = EOrientation::Center;
};

struct TileKey {
  TemplateRef prefabDoor;
  TemplateRef prefabKey;
  EKey keyName = EKey::Circle;
};

struct PathData {
  // A template in the asset; the piece object once handed out.
  engine::Ref<engine::GameObject> mesh;
  TemplateRef meshTemplate;
  // Points relative to the cell centre, in walking order.
  std::vector<engine::Vector3> path;
  int32_t pathIDToPlayEvent = 0;

  // A copy with its own point array (the piece reference is shared).
  PathData Clone() const { return *this; }
  // Rotates the points about the vertical by Y degrees (+90 turns north into east).
  void Turn(float Y);
  void Reverse();
};

// A range drawn uniformly (min == max for a constant).
struct MinMaxValue {
  float min = 1;
  float max = 1;
  float Evaluate(float time) const;
};

struct Fx {
  std::vector<std::string> sprites;
  bool randomMirrorX = false;
  bool isHorizontalBuildboard = false;
  float size = 0.1f;
  int32_t quantityForTenTiles = 5;
  // Read from data in 0..MAX_PROPS_FOR_TEN_TILES.
  static constexpr int32_t MAX_PROPS_FOR_TEN_TILES = 100;
  MinMaxValue scale;
  std::vector<engine::Color> colors;
};

class WorldSettings : public engine::Asset {
  ENGINE_ASSET(WorldSettings)

  MaterialDesc terrainMaterial;
  std::vector<TileMesh> meshsTerrain;
  std::vector<TileKey> meshsKeys;
  engine::Color groundColor = engine::Color::White();
  engine::Color floorColor = engine::Color::White();
  engine::Color floorColorObstacle = engine::Color::White();
  engine::Color floorColorCheckerboard_1 = engine::Color::White();
  engine::Color floorColorCheckerboard_2 = engine::Color::White();
  PathData roadBegin;
  PathData roadStartNorth;
  PathData roadEndNorth;
  PathData roadStraightVertical;
  PathData roadCurveSouthEast;
  PathData roadCurveSouthEastKey;
  MaterialDesc pathMaterial;
  TemplateRef waterNorth, waterSouth, waterEast, waterWest;
  TemplateRef waterNorthWest, waterSouthWest, waterNorthEast, waterSouthEast;
  TemplateRef waterVertical, waterHorizontal;
  TemplateRef waterThree;
  TemplateRef waterAll;
  std::vector<TemplateRef> obstacles;
  TemplateRef gift;
  TemplateRef giftOpen;
  std::string audioClipLanding;
  std::string music;
  std::string ambiance;
  std::vector<TemplateRef> fx_fog;
  std::vector<TemplateRef> fx_floorDecals;
  std::vector<Fx> fx_props;
  engine::Color waterColor = engine::Color::White();
  engine::Color backgroundColor = engine::Color::Black();
  std::vector<TemplateRef> prefabIslands;
  // How far hills stand above the ground. Low enough that, seen from the puzzle camera, a
  // hill never hides the path on the cell north of it.
  float hillHeight = DEFAULT_HILL_HEIGHT;
  static constexpr float DEFAULT_HILL_HEIGHT = 0.4f;

  void Read(const nlohmann::json& data) override;

  // The settings of the world being played (set by the puzzle controller), or none.
  static WorldSettings* Current();
  static void SetCurrent(WorldSettings* settings);

  // Empties the pool of path pieces; once per puzzle scene, before any tile is built.
  void Init();
  // A new terrain piece for the mask (falling back to Alone unless loop); fails with
  // "Ground not found for orientation " + name.
  engine::GameObject* GetGroundCopy(EOrientation orientation, bool loop);
  engine::GameObject* GetObstacle(int index, engine::Transform* parent);
  // A piece for the sides, turned, with its points running from `from` to `to`.
  PathData GetPathData(EOrientation from, EOrientation to, bool haveObject);
  // The same into `out`, reusing its point storage (drawing calls this on every step).
  void GetPathData(EOrientation from, EOrientation to, bool haveObject, PathData& out);
  void SetPathGarbage(engine::GameObject* piece);
  // A new shore piece for a water mask; none for Center.
  engine::GameObject* GetWater(EOrientation orientation);
  engine::GameObject* GetKey(EKey key);
  engine::GameObject* GetDoor(EKey key);
  static void SetCursorAngleOrientation(engine::GameObject* cursor, EOrientation orientation);
  // A new copy of the secondary character of that object name, from "SecondaryCharacters".
  static Character* GetCharacter(const std::string& friendName);
  engine::GameObject* GetTresor();
  // The floor decals (stopped) and the fog under a new "Particles Floor" object.
  std::vector<engine::GameObject*> SetParticleSystems();

  // Pieces made new (not taken from the pool) since Init; drawing back and forth stops raising it.
  int pathPiecesMade() const { return _pathPiecesMade; }
  int PooledPieces(const std::string& name) const;

 private:
  // A first-in-first-out ring that only grows, so recycling pieces does not allocate.
  struct PieceQueue {
    std::vector<engine::Ref<engine::GameObject>> ring;
    size_t head = 0;
    size_t count = 0;
    void Push(engine::GameObject* g);
    engine::GameObject* Pop();
  };
  std::map<std::string, PieceQueue, std::less<>> _garbagePath;
  // Idle pieces wait under one object, so that cells do not collect the pieces they gave back.
  engine::Ref<engine::GameObject> _poolRoot;
  int _pathPiecesMade = 0;
};

}  // namespace vardeno::brookmere::data
