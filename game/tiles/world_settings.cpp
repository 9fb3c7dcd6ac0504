/*
 * Loads a world's look from JSON and hands out scene objects made from it. Read fills the fields,
 * Init empties the road pool and remakes the materials for a new scene, and the getters then
 * instantiate templates on demand. Only road pieces are recycled: SetPathGarbage queues them by
 * name, and GetPathData takes from those queues before it makes new ones. A missing ground or
 * obstacle piece throws, while the other getters return null or leave the mesh empty.
 */
#include "game/tiles/world_settings.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/tiles/character.h"
#include "game/tiles/json_fields.h"
#include "game/tiles/world_look.h"

namespace vardeno::brookmere::data {

using engine::GameObject;
using engine::Vector3;

namespace {

// Not owned: the settings must outlive their time as current, or be replaced through SetCurrent
// first.
WorldSettings* g_current = nullptr;

TemplateRef ReadTemplate(const nlohmann::json& obj, const char* field) {
  return TemplateRef(StringOr(obj, field));
}
std::vector<TemplateRef> ReadTemplates(const nlohmann::json& obj, const char* field) {
  std::vector<TemplateRef> out;
  if (auto it = obj.find(field); it != obj.end())
    for (const auto& e : *it) out.emplace_back(e.get<std::string>());
  return out;
}
// An absent field gives the default description. A wrap other than the two known words throws with
// the field's name, so a typing error shows at load.
MaterialDesc ReadMaterial(const nlohmann::json& obj, const char* field) {
  MaterialDesc m;
  auto it = obj.find(field);
  if (it == obj.end()) return m;
  m.shader = StringOr(*it, "shader");
  m.color = ColorOr(*it, "color", engine::Color::White());
  m.texture = StringOr(*it, "texture");
  std::string wrap = StringOr(*it, "wrap", "Clamp");
  if (wrap != "Clamp" && wrap != "Repeat") throw std::runtime_error(std::string(field) + ".wrap: Clamp or Repeat");
  m.repeat = wrap == "Repeat";
  return m;
}
PathData ReadPath(const nlohmann::json& obj, const char* field) {
  PathData p;
  auto it = obj.find(field);
  if (it == obj.end()) return p;
  p.meshTemplate = TemplateRef(StringOr(*it, "mesh"));
  if (auto pts = it->find("path"); pts != it->end())
    for (const auto& v : *pts) {
      if (!v.is_array() || v.size() != 3) throw std::runtime_error(std::string(field) + ".path: points are [x, y, z]");
      p.path.emplace_back(ReadFloat(v[0], "path", 0), ReadFloat(v[1], "path", 0), ReadFloat(v[2], "path", 0));
    }
  p.pathIDToPlayEvent = IntOr(*it, "pathIDToPlayEvent", 0);
  return p;
}
Fx ReadFx(const nlohmann::json& j) {
  Fx f;
  if (auto it = j.find("sprites"); it != j.end())
    for (const auto& s : *it) f.sprites.push_back(s.get<std::string>());
  f.randomMirrorX = BoolOr(j, "randomMirrorX", false);
  f.isHorizontalBuildboard = BoolOr(j, "isHorizontalBuildboard", false);
  f.size = FloatOr(j, "size", 0.1f);
  // The props loop makes (cells / 10) x this many attempts.
  f.quantityForTenTiles = IntOr(j, "quantityForTenTiles", 5, 0, Fx::MAX_PROPS_FOR_TEN_TILES);
  // A plain number such as 1.2 sets both ends. An object with only min takes max from it, so the
  // scale is fixed as well.
  if (auto it = j.find("scale"); it != j.end()) {
    if (it->is_number()) {
      f.scale.min = f.scale.max = ReadFloat(*it, "scale", 1);
    } else {
      f.scale.min = FloatOr(*it, "min", 1);
      f.scale.max = FloatOr(*it, "max", f.scale.min);
    }
  }
  if (auto it = j.find("colors"); it != j.end())
    for (const auto& c : *it) f.colors.push_back(ReadColor(c, "fx_props.colors"));
  return f;
}

// The template's name is put back on the copy, so code can go by the name. A missing template
// gives null, and the caller decides whether that is an error.
GameObject* CopyNamed(const TemplateRef& t) {
  GameObject* src = t.Get();
  if (!src) return nullptr;
  GameObject* copy = engine::Instantiate(*src);
  copy->name = src->name;
  return copy;
}

}  // namespace

// Turns the points around the piece's own origin, by the same angle that GetPathData gives the
// mesh.
void PathData::Turn(float Y) {
  engine::Quaternion q = engine::EulerToQuaternion({0, Y, 0});
  for (Vector3& p : path) p = q * p;
}

void PathData::Reverse() {
  // j is one past the element to swap, so an empty path stops at once without going below zero.
  // With three points, 0 and 2 swap and the middle one stays.
  for (size_t i = 0, j = path.size(); i + 1 < j; ++i, --j) std::swap(path[i], path[j - 1]);
}

// Ignores its argument. Equal ends return directly and draw no random number.
float MinMaxValue::Evaluate(float) const {
  if (min == max) return min;
  return engine::Random::Range(min, max);
}

void WorldSettings::PieceQueue::Push(GameObject* g) {
  // Also true for a new queue (0 == 0), so the ring has slots before the modulo below divides by
  // its size.
  if (count == ring.size()) {
    // Grow: unroll the ring into a bigger one, oldest first.
    std::vector<engine::Ref<GameObject>> bigger;
    bigger.reserve(ring.empty() ? 4 : ring.size() * 2);
    // A full ring of 4 with head 2 is copied in the order 2, 3, 0, 1; the new piece then goes into
    // slot 4.
    for (size_t i = 0; i < count; ++i) bigger.push_back(ring[(head + i) % ring.size()]);
    bigger.resize(bigger.capacity());
    ring.swap(bigger);
    head = 0;
  }
  ring[(head + count) % ring.size()] = g;
  ++count;
}

// Oldest first. The slot is emptied as the piece leaves, and null means that no living piece was
// left.
GameObject* WorldSettings::PieceQueue::Pop() {
  while (count > 0) {
    GameObject* g = ring[head].Get();
    ring[head] = nullptr;
    head = (head + 1) % ring.size();
    --count;
    if (g) return g;  // a piece destroyed with its scene is skipped
  }
  return nullptr;
}

// Lists are emptied or replaced, so reading again does not add to the old entries. Most fields
// have a fallback, but a terrain entry without an orientation or a key entry without a keyName
// throws.
void WorldSettings::Read(const nlohmann::json& d) {
  terrainMaterial = ReadMaterial(d, "terrainMaterial");
  meshsTerrain.clear();
  if (auto it = d.find("meshsTerrain"); it != d.end())
    for (const auto& e : *it)
      meshsTerrain.push_back({TemplateRef(StringOr(e, "mesh")), ReadOrientation(e.at("orientation"), "meshsTerrain.orientation")});
  meshsKeys.clear();
  if (auto it = d.find("meshsKeys"); it != d.end())
    for (const auto& e : *it)
      meshsKeys.push_back({ReadTemplate(e, "prefabDoor"), ReadTemplate(e, "prefabKey"), ReadKey(e.at("keyName"), "meshsKeys.keyName")});
  groundColor = ColorOr(d, "groundColor", engine::Color::White());
  floorColor = ColorOr(d, "floorColor", engine::Color::White());
  floorColorObstacle = ColorOr(d, "floorColorObstacle", engine::Color::White());
  floorColorCheckerboard_1 = ColorOr(d, "floorColorCheckerboard_1", engine::Color::White());
  floorColorCheckerboard_2 = ColorOr(d, "floorColorCheckerboard_2", engine::Color::White());
  roadBegin = ReadPath(d, "roadBegin");
  roadStartNorth = ReadPath(d, "roadStartNorth");
  roadEndNorth = ReadPath(d, "roadEndNorth");
  roadStraightVertical = ReadPath(d, "roadStraightVertical");
  roadCurveSouthEast = ReadPath(d, "roadCurveSouthEast");
  roadCurveSouthEastKey = ReadPath(d, "roadCurveSouthEastKey");
  pathMaterial = ReadMaterial(d, "pathMaterial");
  waterNorth = ReadTemplate(d, "waterNorth");
  waterSouth = ReadTemplate(d, "waterSouth");
  waterEast = ReadTemplate(d, "waterEast");
  waterWest = ReadTemplate(d, "waterWest");
  waterNorthWest = ReadTemplate(d, "waterNorthWest");
  waterSouthWest = ReadTemplate(d, "waterSouthWest");
  waterNorthEast = ReadTemplate(d, "waterNorthEast");
  waterSouthEast = ReadTemplate(d, "waterSouthEast");
  waterVertical = ReadTemplate(d, "waterVertical");
  waterHorizontal = ReadTemplate(d, "waterHorizontal");
  waterThree = ReadTemplate(d, "waterThree");
  waterAll = ReadTemplate(d, "waterAll");
  obstacles = ReadTemplates(d, "obstacles");
  gift = ReadTemplate(d, "gift");
  giftOpen = ReadTemplate(d, "giftOpen");
  audioClipLanding = StringOr(d, "audioClipLanding");
  music = StringOr(d, "music");
  ambiance = StringOr(d, "ambiance");
  fx_fog = ReadTemplates(d, "fx_fog");
  fx_floorDecals = ReadTemplates(d, "fx_floorDecals");
  fx_props.clear();
  if (auto it = d.find("fx_props"); it != d.end())
    for (const auto& e : *it) fx_props.push_back(ReadFx(e));
  waterColor = ColorOr(d, "waterColor", engine::Color::White());
  backgroundColor = ColorOr(d, "backgroundColor", engine::Color::Black());
  prefabIslands = ReadTemplates(d, "prefabIslands");
  hillHeight = FloatOr(d, "hillHeight", DEFAULT_HILL_HEIGHT);
}

WorldSettings* WorldSettings::Current() { return g_current; }
void WorldSettings::SetCurrent(WorldSettings* settings) { g_current = settings; }

// Must run before the new scene asks for road pieces. The queues are forgotten, not destroyed
// piece by piece, and the counter of pieces made starts again at zero.
void WorldSettings::Init() {
  _garbagePath.clear();
  _poolRoot = nullptr;
  _pathPiecesMade = 0;
  look::PrepareMaterials(*this);
}

// With loop false, an orientation that has no usable mesh is tried once more as Alone; with loop
// true there is no second try. The error names the orientation searched last, so after the
// fallback it says Alone and not the one asked for.
GameObject* WorldSettings::GetGroundCopy(EOrientation orientation, bool loop) {
  EOrientation searched = orientation;
  for (;;) {
    for (const TileMesh& t : meshsTerrain)
      if (t.orientation == searched) {
        GameObject* copy = CopyNamed(t.mesh);
        if (!copy) break;
        look::SetTerrainMaterial(*this, copy);
        return copy;
      }
    if (loop || searched == EOrientation::Alone) break;
    searched = EOrientation::Alone;
    loop = true;
  }
  throw std::runtime_error("Ground not found for orientation " + OrientationName(searched));
}

GameObject* WorldSettings::GetObstacle(int index, engine::Transform* parent) {
  if (obstacles.empty()) throw std::runtime_error("World has no obstacle pieces");
  int n = static_cast<int>(obstacles.size());
  // Wraps any index into the list, negative ones too: with three obstacles, 7 gives 1 and -1 gives
  // 2.
  int i = ((index % n) + n) % n;
  GameObject* src = obstacles[static_cast<size_t>(i)].Get();
  if (!src) throw std::runtime_error("Obstacle template missing: " + obstacles[static_cast<size_t>(i)].path);
  Vector3 at = parent ? parent->position() + Vector3(0, 0.01f, 0) : Vector3(0, 0.01f, 0);
  GameObject* copy = engine::Instantiate(*src, at, engine::Quaternion(1, 0, 0, 0), parent);
  copy->name = src->name;
  return copy;
}

PathData WorldSettings::GetPathData(EOrientation from, EOrientation to, bool haveObject) {
  PathData out;
  GetPathData(from, to, haveObject, out);
  return out;
}

// Picks one of six stored roads, then turns and if needed reverses it to fit the two sides.
// Passing the same out again reuses its point storage. A pair that matches no branch, such as the
// same side twice, keeps roadBegin unturned.
void WorldSettings::GetPathData(EOrientation from, EOrientation to, bool haveObject, PathData& out) {
  using O = EOrientation;
  const PathData& curve = haveObject ? roadCurveSouthEastKey : roadCurveSouthEast;
  const PathData* entry = &roadBegin;
  float angle = 0;
  bool reverse = false;
  auto sideAngle = [](O s) {
    switch (s) {
      case O::East: return 90.0f;
      case O::South: return 180.0f;
      case O::West: return 270.0f;
      default: return 0.0f;
    }
  };
  // Compares the joined bits, so the order of the two sides does not matter here; reverse handles
  // the direction.
  auto pair = [&](O a, O b) { return Bits(from | to) == Bits(a | b); };
  if (from == O::Center && to == O::Center) {
    entry = &roadBegin;
  } else if (from == O::Center) {
    entry = &roadStartNorth;
    angle = sideAngle(to);
  } else if (to == O::Center) {
    entry = &roadEndNorth;
    angle = sideAngle(from);
  } else if (pair(O::North, O::South)) {
    entry = &roadStraightVertical;
    reverse = from == O::North;
  } else if (pair(O::East, O::West)) {
    entry = &roadStraightVertical;
    angle = 90;
    reverse = from == O::East;
  } else if (pair(O::East, O::North)) {
    // The stored curve runs from south to east. Turned by 270 degrees it runs from east to north,
    // so coming from the north needs the points reversed. The other curves follow the same
    // reasoning.
    entry = &curve;
    angle = 270;
    reverse = from == O::North;
  } else if (pair(O::West, O::North)) {
    entry = &curve;
    angle = 180;
    reverse = from == O::West;
  } else if (pair(O::West, O::South)) {
    entry = &curve;
    angle = 90;
    reverse = from == O::South;
  } else if (pair(O::East, O::South)) {
    entry = &curve;
    angle = 0;
    reverse = from == O::East;
  }

  // Copy the entry's points into out's own storage; the asset is never changed.
  out.meshTemplate = entry->meshTemplate;
  out.path.assign(entry->path.begin(), entry->path.end());
  out.pathIDToPlayEvent = entry->pathIDToPlayEvent;
  // Cleared first, so a missing template does not leave the piece of an earlier call in out.
  out.mesh = nullptr;

  GameObject* tmpl = entry->meshTemplate.Get();
  if (tmpl) {
    GameObject* piece = nullptr;
    // A pooled piece is still under the inactive pool root when it comes out; giving it a new
    // parent is left to the caller.
    if (auto it = _garbagePath.find(tmpl->name); it != _garbagePath.end()) piece = it->second.Pop();
    if (piece) {
      piece->SetActive(true);
    } else {
      piece = engine::Instantiate(*tmpl);
      ++_pathPiecesMade;
    }
    look::SetPathMaterial(*this, piece);
    // SetPathGarbage files a piece under its own name while the lookup above uses the template's,
    // so the two must match or the piece would never be found again.
    if (piece->name != tmpl->name) piece->name = tmpl->name;
    piece->transform().SetEulerAngles({0, angle, 0});
    out.mesh = piece;
  }
  if (reverse) out.Reverse();
  out.Turn(angle);
}

// The caller gives the piece up here. It must not be returned twice, as the queue does not check
// and would later hand the same object to two cells.
void WorldSettings::SetPathGarbage(GameObject* piece) {
  if (!piece) return;
  piece->SetActive(false);
  if (!_poolRoot) {
    _poolRoot = GameObject::Create("Path Pool");
    _poolRoot->SetActive(false);
  }
  piece->transform().SetParent(&_poolRoot->transform(), false);
  auto it = _garbagePath.find(piece->name);
  if (it == _garbagePath.end()) it = _garbagePath.emplace(piece->name, PieceQueue{}).first;
  it->second.Push(piece);
}

// Counts queued entries, including pieces destroyed since, so Pop may deliver fewer.
int WorldSettings::PooledPieces(const std::string& name) const {
  auto it = _garbagePath.find(name);
  return it == _garbagePath.end() ? 0 : static_cast<int>(it->second.count);
}

GameObject* WorldSettings::GetWater(EOrientation orientation) {
  auto copy = [](const TemplateRef& t) -> GameObject* {
    GameObject* src = t.Get();
    return src ? engine::Instantiate(*src) : nullptr;
  };
  auto three = [&](float angle) -> GameObject* {
    GameObject* g = copy(waterThree);
    if (g) g->transform().SetEulerAngles({0, angle, 0});
    return g;
  };
  // The sides are bits: 1 north, 2 east, 4 south, 8 west. North with south makes 5 and takes
  // waterHorizontal, east with west makes 10 and takes waterVertical. Zero gives null.
  switch (Bits(orientation)) {
    case 1: return copy(waterNorth);
    case 2: return copy(waterEast);
    case 3: return copy(waterNorthEast);
    case 4: return copy(waterSouth);
    case 5: return copy(waterHorizontal);
    case 6: return copy(waterSouthEast);
    case 8: return copy(waterWest);
    case 9: return copy(waterNorthWest);
    case 10: return copy(waterVertical);
    case 12: return copy(waterSouthWest);
    case 15: return copy(waterAll);
    // Three sides share one template whose open side is south: 11 is 1 + 2 + 8 and needs no turn.
    // Each quarter turn moves the gap on, to west for 7, north for 14 and east for 13.
    case 11: return three(0);
    case 7: return three(90);
    case 14: return three(180);
    case 13: return three(270);
    default: return nullptr;
  }
}

// The first entry with this key wins. Null means no such entry or a missing template; GetDoor
// works the same way.
GameObject* WorldSettings::GetKey(EKey key) {
  for (const TileKey& k : meshsKeys)
    if (k.keyName == key) return CopyNamed(k.prefabKey);
  return nullptr;
}

GameObject* WorldSettings::GetDoor(EKey key) {
  for (const TileKey& k : meshsKeys)
    if (k.keyName == key) return CopyNamed(k.prefabDoor);
  return nullptr;
}

// Quarter turns starting from south-west at 0: north-west 90, north-east 180, south-east 270. Any
// other orientation also gets 0.
void WorldSettings::SetCursorAngleOrientation(GameObject* cursor, EOrientation orientation) {
  if (!cursor) return;
  float angle = 0;
  if (orientation == EOrientation::NorthEast) angle = 180;
  else if (orientation == EOrientation::SouthEast) angle = 270;
  else if (orientation == EOrientation::NorthWest) angle = 90;
  cursor->transform().SetEulerAngles({0, angle, 0});
}

namespace {
// Holds the templates themselves, shared by all worlds; GetCharacter hands out copies.
std::vector<engine::Ref<Character>>& Friends() {
  static std::vector<engine::Ref<Character>> friends;
  return friends;
}
}  // namespace

Character* WorldSettings::GetCharacter(const std::string& friendName) {
  auto& friends = Friends();
  bool stale = friends.empty();
  // One dead reference is enough to reload the whole list.
  for (auto& f : friends)
    if (!f) stale = true;
  if (stale) {
    // Loaded once; reloaded only when the store was emptied (tests do that between cases).
    friends.clear();
    for (GameObject* g : engine::Resources::LoadAllTemplates("SecondaryCharacters"))
      if (Character* c = g->GetComponent<Character>()) friends.emplace_back(c);
  }
  // Matches the template's object name exactly, and the copy gets that name too. An unknown name
  // returns null, and the friend's cell then stays without a character.
  for (auto& f : friends)
    if (f && f->gameObject().name == friendName) {
      Character* copy = engine::Instantiate(*f.Get());
      copy->gameObject().name = f->gameObject().name;
      return copy;
    }
  return nullptr;
}

// Null when the template is missing; Tresor::InitAssets then leaves its cell without a gift.
GameObject* WorldSettings::GetTresor() { return CopyNamed(gift); }

// Only the floor decals have their emission stopped; the fog keeps running. The result lists
// decals before fog and skips missing templates, so its indices need not match the settings'
// lists. The common root is not returned.
std::vector<GameObject*> WorldSettings::SetParticleSystems() {
  std::vector<GameObject*> out;
  GameObject* root = GameObject::Create("Particles Floor");
  root->transform().SetPosition({6.5f, 0, 2.5f});
  for (const TemplateRef& t : fx_floorDecals)
    if (GameObject* src = t.Get()) {
      GameObject* g = engine::Instantiate(*src, &root->transform());
      look::StopParticles(g);
      out.push_back(g);
    }
  for (const TemplateRef& t : fx_fog)
    if (GameObject* src = t.Get()) out.push_back(engine::Instantiate(*src, &root->transform()));
  return out;
}

}  // namespace vardeno::brookmere::data
