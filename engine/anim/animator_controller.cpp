/*
 * Builds animator controllers, from JSON or through the Add methods, and turns their names into
 * indices and hashes for playback. Read clears the controller, lets ControllerReader fill it and
 * then calls Resolve, which checks the cross references and fills the derived fields. A controller
 * built through the Add methods needs a call to Resolve before its transitions have destination
 * and parameter indices. Parsing and Resolve report bad data by throwing; FromJson turns that into
 * a log entry and a null result. The Find methods search linearly and give -1 when nothing
 * matches.
 */
#include "engine/anim/animator_controller.h"

#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_json.h"
#include "engine/anim/name_hash.h"
#include "engine/core/log.h"

namespace engine {
using nlohmann::json;
using namespace animjson;

namespace {

// Accepts either a numeric code or a name in any letter case. Fail has to leave by throwing, since
// no value is returned after it.
EAnimatorControllerParameterType ParseParameterType(const json& v) {
  if (v.is_number_integer()) {
    switch (v.get<int>()) {
      case 1: return EAnimatorControllerParameterType::Float;
      case 3: return EAnimatorControllerParameterType::Int;
      case 4: return EAnimatorControllerParameterType::Bool;
      case 9: return EAnimatorControllerParameterType::Trigger;
      default: Fail("unknown parameter type code " + std::to_string(v.get<int>()));
    }
  }
  if (!v.is_string()) Fail("a parameter \"type\" must be Float, Int, Bool or Trigger");
  std::string t = Lower(v.get<std::string>());
  if (t == "float") return EAnimatorControllerParameterType::Float;
  if (t == "int" || t == "integer") return EAnimatorControllerParameterType::Int;
  if (t == "bool" || t == "boolean") return EAnimatorControllerParameterType::Bool;
  if (t == "trigger") return EAnimatorControllerParameterType::Trigger;
  Fail("unknown parameter type \"" + v.get<std::string>() + "\"");
}

// Letter case is ignored, but the error quotes the text as it was written.
EAnimatorConditionMode ParseConditionMode(const std::string& text) {
  std::string t = Lower(text);
  if (t == "if") return EAnimatorConditionMode::If;
  if (t == "ifnot") return EAnimatorConditionMode::IfNot;
  if (t == "greater") return EAnimatorConditionMode::Greater;
  if (t == "less") return EAnimatorConditionMode::Less;
  if (t == "equals") return EAnimatorConditionMode::Equals;
  if (t == "notequal") return EAnimatorConditionMode::NotEqual;
  Fail("unknown condition mode \"" + text + "\"");
}

// Reads names only: the destination and parameter indices are filled by Resolve, because a
// transition may lead to a state that comes later in the data.
AnimatorStateTransition ReadTransition(const json& j) {
  if (!j.is_object()) Fail("a transition must be an object");
  AnimatorStateTransition t;
  t.destinationStateName = StringOr(j, "to", "");
  if (t.destinationStateName.empty()) Fail("a transition needs \"to\"");
  t.name = StringOr(j, "name", "");
  t.hasExitTime = BoolOr(j, "hasExitTime", false);
  // An absent exitTime keeps the default of the struct itself, whereas an absent duration or
  // offset becomes 0.
  t.exitTime = NumberOr(j, "exitTime", t.exitTime);
  t.duration = NumberOr(j, "duration", 0);
  t.hasFixedDuration = BoolOr(j, "fixedDuration", true);
  t.offset = NumberOr(j, "offset", 0);
  t.canTransitionToSelf = BoolOr(j, "canTransitionToSelf", true);
  if (t.duration < 0) Fail("a transition \"duration\" must not be negative");
  if (t.exitTime < 0) Fail("a transition \"exitTime\" must not be negative");
  if (auto it = j.find("conditions"); it != j.end()) {
    if (!it->is_array()) Fail("\"conditions\" must be an array");
    for (const json& c : *it) {
      if (!c.is_object()) Fail("a condition must be an object");
      AnimatorCondition cond;
      cond.parameter = StringOr(c, "parameter", "");
      if (cond.parameter.empty()) Fail("a condition needs a \"parameter\"");
      // A condition without a mode is read as If, which Resolve then accepts only for a Bool or
      // Trigger parameter.
      cond.mode = ParseConditionMode(StringOr(c, "mode", "If"));
      cond.threshold = NumberOr(c, "threshold", 0);
      t.conditions.push_back(std::move(cond));
    }
  }
  return t;
}

// Fills one controller from JSON by appending to it, so the controller must be empty at the start.
// It lives for a single Read and holds a reference to the controller.
class ControllerReader {
 public:
  explicit ControllerReader(AnimatorController& c) : _c(c) {}

  void Read(const json& data) {
    if (!data.is_object()) Fail("a controller must be an object");
    if (auto it = data.find("parameters"); it != data.end()) {
      if (!it->is_array()) Fail("\"parameters\" must be an array");
      for (const json& p : *it) ReadParameter(p);
    }
    // Clips are read before layers because states look them up by name in _clips while they are
    // being read.
    if (auto it = data.find("clips"); it != data.end()) {
      if (!it->is_object()) Fail("\"clips\" must be an object of named clips");
      for (auto& [clipName, clipJson] : it->items()) {
        auto clip = AnimationClip::FromJson(clipJson, clipName);
        _clips[clipName] = _c.AdoptClip(std::move(clip));
      }
    }
    if (auto it = data.find("layers"); it != data.end()) {
      if (!it->is_array()) Fail("\"layers\" must be an array");
      for (const json& l : *it) ReadLayer(l);
    } else {
      // Here the top-level object itself is the layer, so its "name", "states" and "anyState" are
      // those of the layer.
      ReadLayer(data);  // one base layer written at the top level
    }
  }

 private:
  void ReadParameter(const json& p) {
    if (!p.is_object()) Fail("a parameter must be an object");
    AnimatorControllerParameter param;
    param.name = StringOr(p, "name", "");
    if (param.name.empty()) Fail("a parameter needs a \"name\"");
    // A parameter without a type is a Float.
    param.type = ParseParameterType(p.contains("type") ? p["type"] : json("Float"));
    switch (param.type) {
      case EAnimatorControllerParameterType::Float: param.defaultFloat = NumberOr(p, "default", 0); break;
      case EAnimatorControllerParameterType::Int:
        // A whole number is taken as an int directly; other numbers go through NumberOr and lose
        // their fraction, so 2.7 becomes 2.
        param.defaultInt = p.contains("default") && p["default"].is_number_integer()
                               ? p["default"].get<int>()
                               : static_cast<int>(NumberOr(p, "default", 0));
        break;
      case EAnimatorControllerParameterType::Bool:
      // Triggers share the bool default, so a trigger can start out set.
      case EAnimatorControllerParameterType::Trigger: param.defaultBool = BoolOr(p, "default", false); break;
    }
    _c.parameters.push_back(std::move(param));
  }

  void ReadLayer(const json& l) {
    if (!l.is_object()) Fail("a layer must be an object");
    AnimatorControllerLayer layer;
    // The layer is appended only at the end of this method, so the size is its own index: unnamed
    // layers become "Base Layer", "Layer 1", "Layer 2".
    layer.name = StringOr(l, "name", _c.layers.empty() ? "Base Layer" : "Layer " + std::to_string(_c.layers.size()));
    layer.defaultWeight = NumberOr(l, "weight", 1);
    layer.defaultStateName = StringOr(l, "defaultState", "");
    if (auto it = l.find("states"); it != l.end()) {
      if (!it->is_array()) Fail("\"states\" must be an array");
      for (const json& s : *it) layer.states.push_back(ReadState(s));
    }
    if (auto it = l.find("anyState"); it != l.end()) {
      if (!it->is_array()) Fail("\"anyState\" must be an array of transitions");
      for (const json& t : *it) layer.anyStateTransitions.push_back(ReadTransition(t));
    }
    _c.layers.push_back(std::move(layer));
  }

  AnimatorState ReadState(const json& s) {
    if (!s.is_object()) Fail("a state must be an object");
    AnimatorState state;
    state.name = StringOr(s, "name", "");
    if (state.name.empty()) Fail("a state needs a \"name\"");
    state.tag = StringOr(s, "tag", "");
    state.speed = NumberOr(s, "speed", 1);
    // Negative speeds are refused, so a state's own speed cannot play its clip backwards.
    if (state.speed < 0) Fail("state \"" + state.name + "\" has a negative speed");
    state.speedParameter = StringOr(s, "speedParameter", "");
    // A null clip counts the same as an absent one: the state has no motion.
    if (auto it = s.find("clip"); it != s.end() && !it->is_null()) state.motion = ReadClipReference(*it, state.name);
    // The clip has to be read first, since its loop flag is the default; a "loop" on the state
    // overrides it for that state alone, leaving the clip unchanged.
    state.loop = BoolOr(s, "loop", state.motion ? state.motion->loop : false);
    if (auto it = s.find("transitions"); it != s.end()) {
      if (!it->is_array()) Fail("\"transitions\" of state \"" + state.name + "\" must be an array");
      for (const json& t : *it) state.transitions.push_back(ReadTransition(t));
    }
    return state;
  }

  // Tries an inline object, then a clip from this controller's "clips", then a loaded resource, so
  // a local clip hides a resource with the same name. An inline clip takes the state's name and is
  // owned by the controller, but it is not entered in _clips, so other states cannot refer to it.
  AnimationClip* ReadClipReference(const json& v, const std::string& stateName) {
    if (v.is_object()) return _c.AdoptClip(AnimationClip::FromJson(v, stateName));
    if (!v.is_string()) Fail("the clip of state \"" + stateName + "\" must be a clip name, a path or an object");
    std::string ref = v.get<std::string>();
    if (auto it = _clips.find(ref); it != _clips.end()) return it->second;
    if (AnimationClip* clip = Resources::Load<AnimationClip>(ref)) return clip;
    Fail("state \"" + stateName + "\" names a clip \"" + ref + "\" that does not exist");
  }

  AnimatorController& _c;
  // Pointers to clips owned by the controller, keyed by their name in the data.
  std::map<std::string, AnimationClip*> _clips;
};

// Says whether a condition mode can test a parameter type. Equality is for Int only: a Float has
// to use Greater or Less.
bool ModeFitsType(EAnimatorConditionMode mode, EAnimatorControllerParameterType type) {
  using M = EAnimatorConditionMode;
  using T = EAnimatorControllerParameterType;
  switch (mode) {
    case M::If:
    case M::IfNot: return type == T::Bool || type == T::Trigger;
    case M::Greater:
    case M::Less: return type == T::Float || type == T::Int;
    case M::Equals:
    case M::NotEqual: return type == T::Int;
  }
  return false;
}

}  // namespace

// The reader appends, so everything is cleared first. This also destroys the clips adopted
// earlier, and raw pointers from AdoptClip or animationClips to them must not be used afterwards.
// If reading throws, the controller is left partly filled.
void AnimatorController::Read(const json& data) {
  parameters.clear();
  layers.clear();
  _ownedClips.clear();
  ControllerReader(*this).Read(data);
  Resolve();
}

// The half-read controller is destroyed on failure, so callers get either a fully resolved one or
// null.
std::unique_ptr<AnimatorController> AnimatorController::FromJson(const json& data, std::string name) {
  auto c = std::make_unique<AnimatorController>();
  c->name = name;
  try {
    c->Read(data);
  } catch (const std::exception& e) {
    Log::Error("AnimatorController \"" + name + "\" is malformed: " + e.what());
    return nullptr;
  }
  return c;
}

std::unique_ptr<AnimatorController> AnimatorController::FromJsonText(std::string_view text, std::string name) {
  // With exceptions turned off, a syntax error comes back as a discarded value, which is tested
  // next.
  json data = json::parse(text, nullptr, false);
  if (data.is_discarded()) {
    Log::Error("AnimatorController \"" + name + "\" is not valid JSON");
    return nullptr;
  }
  return FromJson(data, std::move(name));
}

// The file name without folder and last extension becomes the controller's name:
// "anim/hero.v2.json" gives "hero.v2". The path is set only after a successful load.
std::unique_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& filePath) {
  std::ifstream in(filePath, std::ios::binary);
  if (!in) {
    Log::Error("AnimatorController: cannot read " + filePath);
    return nullptr;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string stem = filePath.substr(filePath.find_last_of("/\\") == std::string::npos ? 0 : filePath.find_last_of("/\\") + 1);
  if (size_t dot = stem.rfind('.'); dot != std::string::npos) stem.erase(dot);
  auto c = FromJsonText(ss.str(), stem);
  if (c) c->path = filePath;
  return c;
}

// The hash is set at once, so lookup by hash works before Resolve. A duplicate name is not noticed
// until Resolve. The returned reference holds only until parameters grows again.
AnimatorControllerParameter& AnimatorController::AddParameter(std::string paramName, EAnimatorControllerParameterType type) {
  AnimatorControllerParameter p;
  p.name = std::move(paramName);
  p.type = type;
  p.nameHash = AnimatorNameHash(p.name);
  parameters.push_back(std::move(p));
  return parameters.back();
}

// Adds the layers missing up to the given one: on an empty controller, layer 2 creates three, the
// last two named "Layer 1" and "Layer 2". The state copies the clip's loop flag now, so later
// changes to the clip do not reach it. The reference may dangle once another state or layer is
// added.
AnimatorState& AnimatorController::AddState(std::string stateName, AnimationClip* clip, int layer) {
  while (static_cast<int>(layers.size()) <= layer) {
    layers.emplace_back();
    if (layers.size() > 1) layers.back().name = "Layer " + std::to_string(layers.size() - 1);
  }
  AnimatorState s;
  s.name = std::move(stateName);
  s.motion = clip;
  s.loop = clip ? clip->loop : false;
  auto& states = layers[static_cast<size_t>(layer)].states;
  states.push_back(std::move(s));
  return states.back();
}

// An unknown source state throws here, as does a layer out of range through at(), but an unknown
// destination is found only by Resolve.
AnimatorStateTransition& AnimatorController::AddTransition(std::string fromState, std::string toState, int layer) {
  for (auto& s : layers.at(static_cast<size_t>(layer)).states)
    if (s.name == fromState) {
      AnimatorStateTransition t;
      t.destinationStateName = std::move(toState);
      s.transitions.push_back(std::move(t));
      return s.transitions.back();
    }
  throw std::runtime_error("no state \"" + fromState + "\" to add a transition to");
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(std::string toState, int layer) {
  auto& l = layers.at(static_cast<size_t>(layer));
  AnimatorStateTransition t;
  t.destinationStateName = std::move(toState);
  l.anyStateTransitions.push_back(std::move(t));
  return l.anyStateTransitions.back();
}

// The raw pointer stays valid when _ownedClips grows, because only the unique_ptr moves and not
// the clip. It ends when the controller is read again or destroyed.
AnimationClip* AnimatorController::AdoptClip(std::unique_ptr<AnimationClip> clip) {
  _ownedClips.push_back(std::move(clip));
  return _ownedClips.back().get();
}

// Can be run again after edits, and must be if parameters or states were added in between others,
// removed or reordered, since the stored indices are positions in those vectors. It throws at the
// first error, leaving later items unresolved.
void AnimatorController::Resolve() {
  if (layers.empty()) layers.emplace_back();
  for (auto& p : parameters) p.nameHash = AnimatorNameHash(p.name);
  // Each name is compared with the ones before it. Lookup returns the first match, so a second
  // parameter of the same name could never be reached by name.
  for (size_t i = 0; i < parameters.size(); ++i)
    for (size_t k = 0; k < i; ++k)
      if (parameters[k].name == parameters[i].name) Fail("parameter \"" + parameters[i].name + "\" is declared twice");

  for (size_t li = 0; li < layers.size(); ++li) {
    AnimatorControllerLayer& layer = layers[li];
    int layerIndex = static_cast<int>(li);
    for (auto& s : layer.states) {
      s.nameHash = AnimatorNameHash(s.name);
      // For state "Run" in layer "Base Layer" this hashes "Base Layer.Run", so renaming a layer
      // calls for another Resolve.
      s.fullPathHash = AnimatorNameHash(layer.name + "." + s.name);
      s.tagHash = AnimatorNameHash(s.tag);
      // Reset first, so that a state whose speed parameter was removed does not keep an old index.
      s.speedParameterIndex = -1;
      if (!s.speedParameter.empty()) {
        s.speedParameterIndex = FindParameter(s.speedParameter);
        if (s.speedParameterIndex < 0 ||
            parameters[static_cast<size_t>(s.speedParameterIndex)].type != EAnimatorControllerParameterType::Float)
          Fail("state \"" + s.name + "\" has a speed parameter \"" + s.speedParameter + "\" that is not a float parameter");
      }
    }
    // State names must be unique within a layer only; two layers may each have a "Run".
    for (size_t i = 0; i < layer.states.size(); ++i)
      for (size_t k = 0; k < i; ++k)
        if (layer.states[k].name == layer.states[i].name)
          Fail("state \"" + layer.states[i].name + "\" is declared twice in layer \"" + layer.name + "\"");

    // Destinations are looked up in the transition's own layer, so a transition cannot lead to
    // another layer. The parameter index is checked before it is used to read the type.
    auto resolveTransition = [&](AnimatorStateTransition& t, const std::string& from) {
      t.destinationState = FindState(layerIndex, t.destinationStateName);
      if (t.destinationState < 0)
        Fail("transition from \"" + from + "\" goes to \"" + t.destinationStateName + "\", which is not a state");
      t.nameHash = AnimatorNameHash(t.name);
      for (auto& c : t.conditions) {
        c.parameterIndex = FindParameter(c.parameter);
        if (c.parameterIndex < 0)
          Fail("transition from \"" + from + "\" tests \"" + c.parameter + "\", which is not a parameter");
        if (!ModeFitsType(c.mode, parameters[static_cast<size_t>(c.parameterIndex)].type))
          Fail("transition from \"" + from + "\" tests \"" + c.parameter + "\" with a mode that does not fit its type");
      }
    };
    for (auto& s : layer.states)
      for (auto& t : s.transitions) resolveTransition(t, s.name);
    for (auto& t : layer.anyStateTransitions) resolveTransition(t, "Any State");

    // Without a named default the first state is used. In a layer with no states the index is
    // still 0, so it must be checked against the number of states before use.
    layer.defaultState = 0;
    if (!layer.defaultStateName.empty()) {
      layer.defaultState = FindState(layerIndex, layer.defaultStateName);
      if (layer.defaultState < 0) Fail("default state \"" + layer.defaultStateName + "\" is not a state");
    }
  }
}

int AnimatorController::FindParameter(std::string_view paramName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == paramName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameterByHash(int hash) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].nameHash == hash) return static_cast<int>(i);
  return -1;
}

// The plain name is tried first, then "Layer.State": in layer "Base Layer", "Base Layer.Run" loses
// its first 11 characters and is searched again as "Run". The size test requires at least one
// character after the dot, and each recursion shortens the name, so it ends.
int AnimatorController::FindState(int layer, std::string_view stateName) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& l = layers[static_cast<size_t>(layer)];
  for (size_t i = 0; i < l.states.size(); ++i)
    if (l.states[i].name == stateName) return static_cast<int>(i);
  if (stateName.size() > l.name.size() + 1 && stateName.substr(0, l.name.size()) == l.name &&
      stateName[l.name.size()] == '.')
    return FindState(layer, stateName.substr(l.name.size() + 1));
  return -1;
}

int AnimatorController::FindStateByHash(int layer, int hash) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& l = layers[static_cast<size_t>(layer)];
  for (size_t i = 0; i < l.states.size(); ++i) {
    // Hashes are computed by Resolve; fall back to hashing names for unresolved controllers.
    int shortHash = l.states[i].nameHash ? l.states[i].nameHash : AnimatorNameHash(l.states[i].name);
    // A stored hash of 0 counts as not computed yet. The short and the full hash are both
    // compared, and the first state matching either one wins.
    int fullHash = l.states[i].fullPathHash ? l.states[i].fullPathHash : AnimatorNameHash(l.name + "." + l.states[i].name);
    if (shortHash == hash || fullHash == hash) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindLayer(std::string_view layerName) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

// Lists each clip once, in order of first use by a state. States without a clip are skipped, and
// an adopted clip that no state uses does not appear.
std::vector<AnimationClip*> AnimatorController::animationClips() const {
  std::vector<AnimationClip*> out;
  for (const auto& l : layers)
    for (const auto& s : l.states)
      if (AnimationClip* c = s.motion.Get(); c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  return out;
}

}  // namespace engine
