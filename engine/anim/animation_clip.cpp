/*
 * Builds clips either through the Add methods or from JSON, which ends in those same methods. Read
 * takes the channels first, then the events, and settles the length last because it may depend on
 * both. Numeric properties become one curve per component, with a mask of the components present;
 * sprites and active flags become sorted keys that hold until the next one. The Add methods for
 * channels return a reference into the channel list, which lasts only until the list grows.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/anim/anim_json.h"

namespace engine {
using nlohmann::json;
using namespace animjson;

namespace {
// Clip times beyond an hour are not animation, and would lose all precision in floats.
constexpr double MAX_CLIP_SECONDS = 3600;
}  // namespace

// Finds the last key at or before time by binary search, so the keys must be sorted. With keys at
// 1 and 3, time 2.9 gives the key at 1 and time 3 the key at 3. Before the first key, the first
// one already applies; null means there are no keys.
const ClipChannel::DiscreteKey* ClipChannel::DiscreteAt(float time) const {
  if (discreteKeys.empty()) return nullptr;
  auto it = std::upper_bound(discreteKeys.begin(), discreteKeys.end(), time,
                             [](float t, const DiscreteKey& k) { return t < k.time; });
  if (it == discreteKeys.begin()) return &discreteKeys.front();
  return &*(it - 1);
}

float ClipChannel::lastTime() const {
  // Starting from 0 means keys at negative times never give a negative result.
  float t = 0;
  for (const auto& c : curves) t = std::max(t, c.lastTime());
  for (const auto& k : discreteKeys) t = std::max(t, k.time);
  return t;
}

void AnimationClip::RecalculateLength() {
  float t = 0;
  for (const auto& ch : channels) t = std::max(t, ch.lastTime());
  // Events count too, so one placed after the last key still falls within the clip.
  for (const auto& e : events) t = std::max(t, e.time);
  length = t;
}

// Inserts after events of the same time, which keeps the list sorted and equal times in the order
// they were added.
void AnimationClip::AddEvent(AnimationEvent event) {
  auto at = std::upper_bound(events.begin(), events.end(), event.time,
                             [](float t, const AnimationEvent& e) { return t < e.time; });
  events.insert(at, std::move(event));
}

// A negative component puts the same curve on every component; otherwise only one is set, and the
// mask marks the others as absent.
ClipChannel& AnimationClip::AddCurve(std::string path, EClipProperty property, int component, AnimationCurve curve) {
  ClipChannel ch;
  ch.path = std::move(path);
  ch.property = property;
  int n = ch.componentCount();
  if (component < 0) {
    for (int i = 0; i < n; ++i) ch.curves[static_cast<size_t>(i)] = curve;
    // One bit per component: with n = 3, 8 - 1 = 7 sets the low three bits.
    ch.componentMask = static_cast<uint8_t>((1u << n) - 1u);
  } else {
    // Too large an index falls on the last component: 5 with n = 3 becomes 2.
    component = std::min(component, n - 1);
    ch.curves[static_cast<size_t>(component)] = std::move(curve);
    ch.componentMask = static_cast<uint8_t>(1u << component);
  }
  channels.push_back(std::move(ch));
  return channels.back();
}

static void Interpolate(AnimationCurve& curve, EClipInterpolation interpolation) {
  switch (interpolation) {
    case EClipInterpolation::Linear: curve.MakeLinear(); break;
    case EClipInterpolation::Constant: curve.MakeConstant(); break;
    case EClipInterpolation::Smooth: break;  // flat tangents: ease in and out of every key
  }
}

ClipChannel& AnimationClip::AddVectorChannel(std::string path, EClipProperty property, const std::vector<float>& times,
                                             const std::vector<Vector4>& values, EClipInterpolation interpolation) {
  ClipChannel ch;
  ch.path = std::move(path);
  ch.property = property;
  int n = ch.componentCount();
  // The shorter list decides, so times without a value, or values without a time, are dropped.
  size_t count = std::min(times.size(), values.size());
  for (int c = 0; c < n; ++c) {
    std::vector<Keyframe> keys;
    // Splits the vectors by component: curve c takes element c of each value, and the curves share
    // their key times.
    for (size_t i = 0; i < count; ++i) keys.emplace_back(times[i], values[i][c]);
    AnimationCurve curve(std::move(keys));
    Interpolate(curve, interpolation);
    ch.curves[static_cast<size_t>(c)] = std::move(curve);
  }
  ch.componentMask = static_cast<uint8_t>((1u << n) - 1u);
  channels.push_back(std::move(ch));
  return channels.back();
}

ClipChannel& AnimationClip::AddSpriteKeys(std::string path, std::vector<std::pair<float, std::string>> keys) {
  ClipChannel ch;
  ch.path = std::move(path);
  ch.property = EClipProperty::Sprite;
  for (auto& [t, s] : keys) ch.discreteKeys.push_back({t, std::move(s), false});
  // Keys may come in any order. The stable sort keeps equal times in the given order, so
  // DiscreteAt picks the last of them.
  std::stable_sort(ch.discreteKeys.begin(), ch.discreteKeys.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  channels.push_back(std::move(ch));
  return channels.back();
}

ClipChannel& AnimationClip::AddActiveKeys(std::string path, std::vector<std::pair<float, bool>> keys) {
  ClipChannel ch;
  ch.path = std::move(path);
  ch.property = EClipProperty::Active;
  // The sprite name stays empty; only the flag matters for this property.
  for (auto& [t, a] : keys) ch.discreteKeys.push_back({t, {}, a});
  std::stable_sort(ch.discreteKeys.begin(), ch.discreteKeys.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  channels.push_back(std::move(ch));
  return channels.back();
}

// ---- JSON ----

namespace {

// A parsed property text: "position.y" becomes LocalPosition with component 1, and "position" the
// same property with -1.
struct PropertyName {
  EClipProperty property;
  int component;  // -1: every component
};

// Splits at the first dot and ignores case. Any further dot stays in the suffix, so "position.x.y"
// looks for an axis "x.y" and fails.
PropertyName ParseProperty(const std::string& text) {
  std::string base = text;
  std::string suffix;
  if (size_t dot = text.find('.'); dot != std::string::npos) {
    base = text.substr(0, dot);
    suffix = Lower(text.substr(dot + 1));
  }
  std::string b = Lower(base);
  // The starting property is only a placeholder: each branch below sets it or throws.
  PropertyName p{EClipProperty::LocalPosition, -1};
  if (b == "localposition" || b == "position") p.property = EClipProperty::LocalPosition;
  else if (b == "localrotation" || b == "localeulerangles" || b == "rotation") p.property = EClipProperty::LocalRotation;
  else if (b == "localscale" || b == "scale") p.property = EClipProperty::LocalScale;
  else if (b == "sprite") p.property = EClipProperty::Sprite;
  else if (b == "colour" || b == "color") p.property = EClipProperty::Color;
  else if (b == "active" || b == "isactive") p.property = EClipProperty::Active;
  else Fail("unknown clip property \"" + text + "\"");
  if (!suffix.empty()) {
    static const char* VECTOR_AXES[] = {"x", "y", "z"};
    static const char* COLOUR_AXES[] = {"r", "g", "b", "a"};
    bool colour = p.property == EClipProperty::Color;
    int n = colour ? 4 : 3;
    // Only the property's own axis letters match, so "position.r" leaves the component at -1 and
    // fails below.
    for (int i = 0; i < n; ++i)
      if (suffix == (colour ? COLOUR_AXES[i] : VECTOR_AXES[i])) p.component = i;
    // Sprite and Active need their own test: "sprite.x" does match an axis, but these properties
    // have no components.
    if (p.component < 0 || p.property == EClipProperty::Sprite || p.property == EClipProperty::Active)
      Fail("unknown component in clip property \"" + text + "\"");
  }
  return p;
}

EClipInterpolation ParseInterpolation(const std::string& text) {
  std::string t = Lower(text);
  if (t == "linear") return EClipInterpolation::Linear;
  if (t == "constant" || t == "step") return EClipInterpolation::Constant;
  if (t == "smooth") return EClipInterpolation::Smooth;
  Fail("unknown interpolation \"" + text + "\"");
}

// Reads the key times first, as every kind of channel needs them, then takes one of four branches
// by property and component. Entry i of times belongs to key i of the JSON array throughout.
void ReadChannel(AnimationClip& clip, const json& j) {
  if (!j.is_object()) Fail("a channel must be an object");
  std::string path = StringOr(j, "path", "");
  // A missing property reads as empty text, which ParseProperty rejects.
  PropertyName prop = ParseProperty(StringOr(j, "property", ""));
  // Parsed for every channel, so an unknown name fails even on sprite and active channels, which
  // do not use it.
  EClipInterpolation interpolation = ParseInterpolation(StringOr(j, "interpolation", "linear"));
  auto keysIt = j.find("keys");
  if (keysIt == j.end() || !keysIt->is_array() || keysIt->empty()) Fail("channel \"" + path + "\" has no keys");
  std::vector<float> times;
  for (const json& k : *keysIt) {
    if (!k.is_object() || !k.contains("value")) Fail("a key needs \"time\" and \"value\"");
    // A key without a time sits at 0, and so does one whose time is out of range, after a logged
    // error.
    times.push_back(NumberOr(k, "time", 0, -MAX_CLIP_SECONDS, MAX_CLIP_SECONDS));
  }
  const std::string what = "value of channel \"" + path + "\"";
  if (prop.property == EClipProperty::Sprite) {
    std::vector<std::pair<float, std::string>> keys;
    for (size_t i = 0; i < times.size(); ++i) {
      const json& v = (*keysIt)[i]["value"];
      if (!v.is_string() && !v.is_null()) Fail(what + " must be a sprite name");
      // A null value is kept as a key with an empty name rather than skipped, so it still ends the
      // previous sprite's span.
      keys.emplace_back(times[i], v.is_null() ? std::string() : v.get<std::string>());
    }
    clip.AddSpriteKeys(path, std::move(keys));
    return;
  }
  if (prop.property == EClipProperty::Active) {
    std::vector<std::pair<float, bool>> keys;
    // Null reads as false, and numbers work as flags through BoolOr.
    for (size_t i = 0; i < times.size(); ++i) keys.emplace_back(times[i], BoolOr((*keysIt)[i], "value", false));
    clip.AddActiveKeys(path, std::move(keys));
    return;
  }
  if (prop.component >= 0) {
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < times.size(); ++i) keys.emplace_back(times[i], Number((*keysIt)[i]["value"], what));
    AnimationCurve curve(std::move(keys));
    Interpolate(curve, interpolation);
    clip.AddCurve(path, prop.property, prop.component, std::move(curve));
    return;
  }
  // Colours take four components, or three with alpha 1, or a hex string; the other properties
  // reaching here take exactly three.
  int n = prop.property == EClipProperty::Color ? 4 : 3;
  std::vector<Vector4> values;
  for (size_t i = 0; i < times.size(); ++i) values.push_back(Components((*keysIt)[i]["value"], n, what));
  clip.AddVectorChannel(path, prop.property, times, values, interpolation);
}

EWrapMode ParseWrapMode(const std::string& text) {
  std::string t = Lower(text);
  // Default leaves the choice to the player; Animation::ResolveWrap then falls back to the loop
  // flag.
  if (t == "default") return EWrapMode::Default;
  if (t == "once" || t == "clamp") return EWrapMode::Once;
  if (t == "loop") return EWrapMode::Loop;
  if (t == "pingpong") return EWrapMode::PingPong;
  if (t == "clampforever") return EWrapMode::ClampForever;
  Fail("unknown wrap mode \"" + text + "\"");
}

}  // namespace

void AnimationClip::Read(const json& data) {
  if (!data.is_object()) Fail("a clip must be an object");
  // Cleared first, so reading into a used clip replaces its contents instead of adding to them.
  channels.clear();
  events.clear();
  loop = BoolOr(data, "loop", false);
  wrapMode = ParseWrapMode(StringOr(data, "wrapMode", "default"));
  if (auto it = data.find("channels"); it != data.end()) {
    if (!it->is_array()) Fail("\"channels\" must be an array");
    for (const json& ch : *it) ReadChannel(*this, ch);
  }
  if (auto it = data.find("events"); it != data.end()) {
    if (!it->is_array()) Fail("\"events\" must be an array");
    for (const json& e : *it) {
      if (!e.is_object()) Fail("an event must be an object");
      AnimationEvent ev;
      ev.time = NumberOr(e, "time", 0, -MAX_CLIP_SECONDS, MAX_CLIP_SECONDS);
      ev.functionName = StringOr(e, "function", "");
      // Missing, null and empty names all arrive here as empty text and are refused.
      if (ev.functionName.empty()) Fail("an event needs a \"function\"");
      ev.floatParameter = NumberOr(e, "float", 0);
      ev.intParameter = IntOr(e, "int", 0);
      ev.stringParameter = StringOr(e, "string", "");
      // AddEvent places it by time, so the JSON may list events in any order.
      AddEvent(std::move(ev));
    }
  }
  // The lower limit lets negative lengths through to the check below, which throws instead of
  // logging and falling back.
  length = NumberOr(data, "length", 0, -NUMBER_LIMIT, MAX_CLIP_SECONDS);
  if (length < 0) Fail("\"length\" must not be negative");
  // Zero stands for "work it out": a missing, null or over-long length ends here and becomes the
  // time of the last key or event. An explicit length is kept even if keys lie beyond it.
  if (length == 0) RecalculateLength();
}

// If Read throws, the unique_ptr frees the half-read clip, so the caller gets a complete clip or
// an exception.
std::unique_ptr<AnimationClip> AnimationClip::FromJson(const json& data, std::string name) {
  auto clip = std::make_unique<AnimationClip>();
  clip->name = std::move(name);
  clip->Read(data);
  return clip;
}

}  // namespace engine
