#include "game/tiles/character.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "game/tiles/cast_animation.h"
#include "game/tiles/world_settings.h"

namespace vardeno::brookmere {

namespace {
std::vector<Character*>& Characters() {
  static std::vector<Character*> list;
  return list;
}
engine::GameObject* FindChildNamed(engine::GameObject& root, std::string_view name) {
  for (auto& ch : root.children()) {
    if (ch->name == name) return ch.get();
    if (engine::GameObject* g = FindChildNamed(*ch, name)) return g;
  }
  return nullptr;
}
}  // namespace

const std::vector<Character*>& Character::All() { return Characters(); }

bool Character::faceRight() const { return transform().localScale().x > 0; }

void Character::SetDestination(const engine::Vector3& d) {
  _destination = d;
  if (isFollowing) transform().SetPosition(d);
}

void Character::Swap() {
  engine::Vector3 s = transform().localScale();
  s.x = -s.x;
  transform().SetLocalScale(s);
  _lastX = transform().position().x;
}

void Character::Reset() {
  transform().SetPosition(initialPosition);
  if (faceRight())
    _lastX = transform().position().x;
  else
    Swap();
  cast::Rebind(gameObject());
  SetTrigger(isFollowing ? "Idle" : "Win");
  SetBool("Carry", false);
  _preventSoundRepetition.clear();
}

void Character::PlayLanding() {
  data::WorldSettings* world = data::WorldSettings::Current();
  if (!world || world->audioClipLanding.empty()) return;
  PlayAudioOnceByName(world->audioClipLanding);
}

void Character::PlayAudioOnceByName(const std::string& name) {
  if (std::find(_preventSoundRepetition.begin(), _preventSoundRepetition.end(), name) !=
      _preventSoundRepetition.end())
    return;
  // The sound emitter comes with the audio toolkit; until then the once-per-attempt rule
  // is kept so that callers see the same behaviour.
  _preventSoundRepetition.push_back(name);
}

void Character::SetTrigger(std::string_view trigger) { cast::SetTrigger(gameObject(), trigger); }
void Character::ResetTrigger(std::string_view trigger) { cast::ResetTrigger(gameObject(), trigger); }
void Character::SetBool(std::string_view name, bool value) { cast::SetBool(gameObject(), name, value); }
float Character::CurrentStateLength() const { return cast::CurrentStateLength(gameObject()); }

void Character::Awake() {
  if (!giftHanchor)
    if (engine::GameObject* g = FindChildNamed(gameObject(), GIFT_ANCHOR_NAME)) giftHanchor = g;
  _lastX = transform().position().x;
  _preventSoundRepetition.clear();
}

void Character::OnEnable() { Characters().push_back(this); }

void Character::OnDisable() { std::erase(Characters(), this); }

void Character::LateUpdate() {
  float x = transform().position().x;
  bool right = faceRight();
  if ((right && x < _lastX) || (!right && x > _lastX))
    Swap();
  else
    _lastX = x;
}

bool Character::OnMessage(std::string_view method, const engine::MessageArgs& args) {
  if (method == "PlayLanding") {
    PlayLanding();
    return true;
  }
  if (method == "PlayAudioOnceByName") {
    PlayAudioOnceByName(args.stringParameter);
    return true;
  }
  return false;
}

void CharacterZunka::Awake() {
  if (!anchor)
    if (engine::GameObject* g = FindChildNamed(gameObject(), ANCHOR_NAME)) anchor = g;
  if (!giftHanchor)
    if (engine::GameObject* g = FindChildNamed(gameObject(), GIFT_ANCHOR_NAME)) giftHanchor = g;
  _preventSoundRepetition.clear();
}

void CharacterZunka::Reset() {
  _animationSync = false;
  SetBool("Carry", false);
  Character::Reset();
}

bool CharacterZunka::WaitForAnimationSync() {
  if (!_animationSync) return false;
  _animationSync = false;
  return true;
}

void CharacterZunka::Burst(const engine::Vector3&) {
  for (auto& p : particles)
    if (p) cast::PlayParticles(*p);
}

bool CharacterZunka::OnMessage(std::string_view method, const engine::MessageArgs& args) {
  if (method == "AnimationSync") {
    AnimationSync();
    return true;
  }
  return Character::OnMessage(method, args);
}

}  // namespace vardeno::brookmere
