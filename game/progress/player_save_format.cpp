/*
 * Turns a Contents value into the bytes of a save file and back, through an object graph with one
 * root object whose members are addressed by name. Write adds the members under names built from
 * world and level numbers, and Read asks for the same names through the helpers both share, so a
 * change to a name or a member's kind has to suit both. Read and ListMembers parse through
 * ReadSaveGraph, which applies the size limits. Failures come back as a Result with a text;
 * nothing here logs or touches game state.
 */
#include "game/progress/player_save_format.h"

#include <string_view>
#include <unordered_map>

#include "engine/serialization/nrbf_graph.h"
#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_writer.h"

namespace vardeno::brookmere::data::save_format {

using engine::nrbf::ClassObject;
using engine::nrbf::EPrimitiveType;
using engine::nrbf::Fail;
using engine::nrbf::Graph;
using engine::nrbf::Primitive;
using engine::nrbf::Result;

namespace {

// Member names hold apostrophes, so they are quoted with double quotes.
std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// No separator stands between the numbers: world 1 level 12 gives "112", and so would world 11
// level 2. The MAX_WORLDS limit in Write and Read keeps the world to one digit, 0 to 9, which
// makes the suffix unique.
std::string Suffix(int world, int level) { return std::to_string(world) + std::to_string(level); }

engine::nrbf::ReadOptions SaveReadOptions() {
  engine::nrbf::ReadOptions options;
  // The save is one flat object: nothing nests.
  options.maxDepth = 8;
  // Ten worlds of a hundred levels need 8 + 10 + 3 * 1000 = 3018 members, far below this bound,
  // which stops a file from claiming a huge number of values.
  options.maxValues = MAX_VALUES;
  return options;
}

Result<Graph> ReadSaveGraph(std::span<const uint8_t> bytes) {
  // Repeated here because Read and ListMembers also accept bytes that did not come through the
  // size check in PlayerSave::Load.
  if (bytes.size() > MAX_FILE_BYTES) {
    return Fail("the file is " + std::to_string(bytes.size()) + " bytes; a save is at most " +
                std::to_string(MAX_FILE_BYTES));
  }
  return engine::nrbf::ReadGraph(bytes, SaveReadOptions());
}

// The root's members by name, each read as one primitive kind.
class MemberReader {
 public:
  // Keeps a reference, so the graph that holds the object has to outlive the reader. Index() must
  // succeed before members are asked for; until then each name counts as missing.
  explicit MemberReader(const ClassObject& object) : _object(object) {}

  // Fails when a name occurs twice: such a file was not written by a serialiser.
  bool Index() {
    _index.reserve(_object.memberCount());
    for (size_t i = 0; i < _object.memberCount(); ++i) {
      // emplace leaves an existing entry alone and returns false in second, which is how a
      // repeated name shows.
      if (!_index.emplace(_object.memberName(i), i).second)
        return Failed("member " + Quote(_object.memberName(i)) + " appears twice");
    }
    return true;
  }
  bool Int16(const std::string& name, int16_t& out) {
    const Primitive* p = Get(name, EPrimitiveType::Int16);
    if (!p) return false;
    // Get has already checked that the kind is Int16, so the narrowing loses nothing. On failure
    // out keeps its old value.
    out = static_cast<int16_t>(p->AsInt64());
    return true;
  }
  bool Boolean(const std::string& name, bool& out) {
    const Primitive* p = Get(name, EPrimitiveType::Boolean);
    if (!p) return false;
    out = p->AsBoolean();
    return true;
  }
  const std::string& error() const { return _error; }

 private:
  bool Failed(std::string message) {
    _error = std::move(message);
    return false;
  }
  // Returns null with the reason in _error for three cases: no such member, a value that is not a
  // primitive, and a primitive of another kind. Kinds are not converted: an Int32 holding 1 is
  // refused where Int16 is expected.
  const Primitive* Get(const std::string& name, EPrimitiveType type) {
    auto it = _index.find(name);
    if (it == _index.end()) {
      Failed("member " + Quote(name) + " is missing");
      return nullptr;
    }
    const engine::nrbf::Value& v = _object.value(it->second);
    const Primitive* p = v.primitive();
    if (!p) {
      Failed("member " + Quote(name) + " holds " + v.ToString() + ", not " + std::string(ToString(type)));
      return nullptr;
    }
    if (p->type() != type) {
      Failed("member " + Quote(name) + " is " + std::string(ToString(p->type())) + ", not " +
             std::string(ToString(type)));
      return nullptr;
    }
    return p;
  }

  const ClassObject& _object;
  // The keys are views and own no text; the names they point at have to stay alive and unmoved
  // while the index is in use.
  std::unordered_map<std::string_view, size_t> _index;
  std::string _error;
};

}  // namespace

// The leading character keeps the groups of members apart: level 12 of world 1 has '112, `112 and
// |112, and world 1 itself has ~1.
std::string WorldMember(int world) { return "~" + std::to_string(world); }
std::string LevelStatusMember(int world, int level) { return "'" + Suffix(world, level); }
std::string GiftMember(int world, int level) { return "`" + Suffix(world, level); }
std::string FriendMember(int world, int level) { return "|" + Suffix(world, level); }

Result<std::vector<uint8_t>> Write(const Contents& contents) {
  // An eleventh world would need two digits in the names, and its members could then collide with
  // those of world 1.
  if (contents.data.size() > static_cast<size_t>(MAX_WORLDS)) {
    return Fail("a save names at most " + std::to_string(MAX_WORLDS) + " worlds, not " +
                std::to_string(contents.data.size()));
  }
  Graph graph;
  ClassObject* save = graph.NewClass(CLASS_NAME, LIBRARY_NAME);
  // Keeps the low 16 bits; a larger number would be stored changed, without an error.
  auto int16 = [](int32_t v) { return Primitive::Int16(static_cast<int16_t>(v)); };
  save->Add("version", int16(PlayerSave::SAVE_VERSION));
  for (size_t k = 0; k < contents.data.size(); ++k) {
    const PlayerSave::World& world = contents.data[k];
    int w = static_cast<int>(k);
    // The world's number is added to its status: world 4 with Complet (4) is stored as 8. Read
    // takes it off again. Level statuses are stored without such an offset.
    save->Add(WorldMember(w), int16(w + static_cast<int32_t>(world.status)));
    for (size_t i = 0; i < world.levels.size(); ++i) {
      const PlayerSave::Level& level = world.levels[i];
      int l = static_cast<int>(i);
      save->Add(LevelStatusMember(w, l), int16(static_cast<int32_t>(level.status)));
      save->Add(GiftMember(w, l), Primitive::Boolean(level.gift));
      save->Add(FriendMember(w, l), Primitive::Boolean(level.friend_));
    }
  }
  // Gives "-0", "-1" and "-2", one for each element of the array.
  for (size_t p = 0; p < contents.panoplieSaved.size(); ++p)
    save->Add("-" + std::to_string(p), int16(contents.panoplieSaved[p]));
  save->Add("inventory", Primitive::Boolean(contents.inventory));
  save->Add("intro", Primitive::Boolean(contents.intro));
  save->Add("ending", Primitive::Boolean(contents.ending));
  save->Add("timbreDisable", Primitive::Boolean(contents.timbreDisable));
  graph.SetRoot(save);
  return engine::nrbf::WriteGraph(graph);
}

Result<Contents> Read(std::span<const uint8_t> bytes, const std::vector<int32_t>& levelsPerWorld) {
  if (levelsPerWorld.size() > static_cast<size_t>(MAX_WORLDS)) {
    return Fail("a save names at most " + std::to_string(MAX_WORLDS) + " worlds, the catalogue has " +
                std::to_string(levelsPerWorld.size()));
  }
  Result<Graph> graph = ReadSaveGraph(bytes);
  if (!graph) return Fail(graph.error());
  Result<const ClassObject*> root = graph->RootClass(CLASS_NAME, LIBRARY_NAME);
  if (!root) return Fail(root.error());

  // Refers into graph, which therefore stays a local of this function until the last member is
  // read.
  MemberReader m(**root);
  if (!m.Index()) return Fail(m.error());
  int16_t version = 0;
  if (!m.Int16("version", version)) return Fail(m.error());
  // Tested before the other members, so that a file of another version is reported as such and not
  // as one with a missing member.
  if (version != PlayerSave::SAVE_VERSION) {
    return Fail("version " + std::to_string(version) + ": only version " + std::to_string(PlayerSave::SAVE_VERSION) +
                " can be read");
  }

  Contents c;
  c.data.resize(levelsPerWorld.size());
  for (size_t k = 0; k < levelsPerWorld.size(); ++k) {
    int w = static_cast<int>(k);
    PlayerSave::World& world = c.data[k];
    int16_t value = 0;
    if (!m.Int16(WorldMember(w), value)) return Fail(m.error());
    // World 4 stored as 8 gives 8 - 4 = 4, Complet. Stored as 5 it gives 1, which is no status,
    // and StictEnum turns that into Available.
    world.status = PlayerSave::StictEnum(value - w);
    // A negative count is taken as 0; cast to size_t unchanged it would ask for an enormous
    // vector.
    world.levels.resize(static_cast<size_t>(std::max(levelsPerWorld[k], 0)));
    for (size_t i = 0; i < world.levels.size(); ++i) {
      int l = static_cast<int>(i);
      PlayerSave::Level& level = world.levels[i];
      if (!m.Int16(LevelStatusMember(w, l), value)) return Fail(m.error());
      level.status = PlayerSave::StictEnum(value);
      if (!m.Boolean(GiftMember(w, l), level.gift)) return Fail(m.error());
      if (!m.Boolean(FriendMember(w, l), level.friend_)) return Fail(m.error());
    }
  }
  for (size_t p = 0; p < c.panoplieSaved.size(); ++p) {
    // The member is read into 16 bits and then widened to the array's 32. Whether the catalogue
    // has such a set is not checked here; PlayerSave::Load does that.
    int16_t index = 0;
    if (!m.Int16("-" + std::to_string(p), index)) return Fail(m.error());
    c.panoplieSaved[p] = index;
  }
  // The chain stops at the first member that fails, so the error names that one.
  if (!m.Boolean("inventory", c.inventory) || !m.Boolean("intro", c.intro) || !m.Boolean("ending", c.ending) ||
      !m.Boolean("timbreDisable", c.timbreDisable))
    return Fail(m.error());
  return c;
}

// Checks neither class name, version, repeated names nor the catalogue, so it can also list a file
// that parses as a graph but that Read refuses.
Result<std::vector<MemberText>> ListMembers(std::span<const uint8_t> bytes) {
  Result<Graph> graph = ReadSaveGraph(bytes);
  if (!graph) return Fail(graph.error());
  const engine::nrbf::GraphObject* root = graph->root();
  const ClassObject* object = root ? root->AsClass() : nullptr;
  if (!object) return Fail(root ? "the root is " + root->Describe() + ", not a class instance" : "the file has no root object");
  std::vector<MemberText> out;
  out.reserve(object->memberCount());
  for (size_t i = 0; i < object->memberCount(); ++i) {
    const engine::nrbf::Value& v = object->value(i);
    // A primitive member shows the name of its primitive kind, such as Int16; for the others the
    // full member type is described.
    std::string type = object->memberType(i).binaryType == engine::nrbf::EBinaryType::Primitive
                           ? std::string(ToString(object->memberType(i).primitiveType))
                           : object->memberType(i).ToString();
    out.push_back({object->memberName(i), std::move(type), v.ToString()});
  }
  return out;
}

}  // namespace vardeno::brookmere::data::save_format
