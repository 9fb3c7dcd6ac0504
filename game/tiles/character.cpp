/*
 * Keeps characters placed, facing the way they move, dressed and audible over repeated attempts.
 * OnEnable and OnDisable maintain one shared list, which SuitAllUp walks to dress everyone through
 * the virtual SuitUp. LateUpdate compares x with _lastX and mirrors a figure that moved against
 * its facing, so a move that should not turn it must refresh _lastX, as Reset does. Messages
 * arrive by name in OnMessage, where the hero's class takes its own and hands the rest to the
 * base. The hero's chest and leg swaps draw from the sets his SuitUp last chose.
 */
#include "game/tiles/character.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "game/tiles/cast_animation.h"
#include "game/tiles/templates/cast_templates.h"
#include "game/tiles/world_settings.h"

namespace vardeno::brookmere {

namespace {
// The list holds plain pointers and owns nothing; OnDisable has to take a character out before its
// pointer goes stale.
std::vector<Character*>& Characters() {
  static std::vector<Character*> list;
  return list;
}
// Depth first: a child's whole subtree is searched before its next sibling, and root itself is not
// tested.
engine::GameObject* FindChildNamed(engine::GameObject& root, std::string_view name) {
  for (auto& ch : root.children()) {
    if (ch->name == name) return ch.get();
    if (engine::GameObject* g = FindChildNamed(*ch, name)) return g;
  }
  return nullptr;
}
// The sprite renderer at a path of child names ("Visual/Body/Chest"), or none.
engine::SpriteRenderer* FindSlot(engine::GameObject& root, std::string_view path) {
  engine::GameObject* at = &root;
  while (at && !path.empty()) {
    // "Visual/Body/Chest" gives the name "Visual" and leaves "Body/Chest"; without a slash the
    // whole rest is the name and the path becomes empty, which ends the loop.
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    engine::GameObject* next = nullptr;
    for (auto& ch : at->children())
      if (ch->name == name) next = ch.get();
    at = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return at ? at->GetComponent<engine::SpriteRenderer>() : nullptr;
}
void FindSlotIfUnset(engine::Ref<engine::SpriteRenderer>& slot, engine::GameObject& root, std::string_view path) {
  if (!slot) slot = FindSlot(root, path);
}
// Shows the slot with the drawing, or hides it.
void ShowSlot(const engine::Ref<engine::SpriteRenderer>& slot, std::shared_ptr<engine::Sprite> sprite) {
  if (!slot) return;
  slot->sprite = std::move(sprite);
  slot->gameObject().SetActive(true);
}
// With empty false the drawing stays in the hidden slot; with true it is dropped as well.
void HideSlot(const engine::Ref<engine::SpriteRenderer>& slot, bool empty) {
  if (!slot) return;
  if (empty) slot->sprite = nullptr;
  slot->gameObject().SetActive(false);
}
// Changes the drawing alone: a hidden slot stays hidden, unlike with ShowSlot.
void SetSlot(const engine::Ref<engine::SpriteRenderer>& slot, std::shared_ptr<engine::Sprite> sprite) {
  if (slot) slot->sprite = std::move(sprite);
}
using Player = data::CostumeSettings::PlayerSettings;
using data::EPart;
}  // namespace

const std::vector<Character*>& Character::All() { return Characters(); }

// Facing is stored as the sign of the local x scale, which Swap flips; there is no separate flag.
bool Character::faceRight() const { return transform().localScale().x > 0; }

void Character::SetDestination(const engine::Vector3& d) {
  _destination = d;
  if (isFollowing) transform().SetPosition(d);
}

void Character::Swap() {
  engine::Vector3 s = transform().localScale();
  s.x = -s.x;
  transform().SetLocalScale(s);
  // Without this, the next LateUpdate would compare with the old x, see movement against the new
  // facing and turn the figure back.
  _lastX = transform().position().x;
}

void Character::Reset() {
  // The position goes first, so that _lastX is taken at the start point on either branch and the
  // jump back is not read as walking. Swap runs only for a figure facing left, so every attempt
  // starts facing right.
  transform().SetPosition(initialPosition);
  if (faceRight())
    _lastX = transform().position().x;
  else
    Swap();
  // Rebind clears all parameters, so the trigger and bool below must come after it.
  cast::Rebind(gameObject());
  SetTrigger(isFollowing ? "Idle" : "Win");
  SetBool("Carry", false);
  _preventSoundRepetition.clear();
}

void Character::PlayLanding() {
  data::WorldSettings* world = data::WorldSettings::Current();
  if (!world || world->audioClipLanding.empty()) return;
  PlayAudioOnce(engine::AudioClip::Load(world->audioClipLanding));
}

void Character::PlayAudioOnce(engine::AudioClip* clip) {
  if (!clip) return;
  if (std::find(_preventSoundRepetition.begin(), _preventSoundRepetition.end(), clip->name) !=
      _preventSoundRepetition.end())
    return;
  // The name is recorded below even when there is no emitter. Both play methods share the list, so
  // a clip played here also blocks PlayAudioOnceByName for the same name.
  if (_soundEmitter) _soundEmitter->PlayAudioClip_Single(clip);
  _preventSoundRepetition.push_back(clip->name);
}

void Character::PlayAudioOnceByName(const std::string& name) {
  if (std::find(_preventSoundRepetition.begin(), _preventSoundRepetition.end(), name) !=
      _preventSoundRepetition.end())
    return;
  if (_soundEmitter) _soundEmitter->PlayAudioClip(name);
  _preventSoundRepetition.push_back(name);
}

void Character::SuitUp() {
  int32_t head = Player::GetElementPanoplieIndex(EPart::Head);
  const data::CostumeSettings::Panoplie* set = data::CostumeSettings::instance()->panoplie(head);
  // With head, body and legs all at 2, the follower hat of set 2 shows; with body at 1 the hat is
  // hidden. A head index of -1 finds no set and hides it too.
  if (set && head == Player::GetElementPanoplieIndex(EPart::Body) && head == Player::GetElementPanoplieIndex(EPart::Legs))
    ShowSlot(costume_hat, set->followerHat.Get());
  else
    HideSlot(costume_hat, false);
}

void Character::SuitAllUp() {
  // A copy: dressing never changes the list, but a character may be disabled meanwhile.
  std::vector<Character*> all = Characters();
  for (Character* c : all) c->SuitUp();
}

void Character::SetTrigger(std::string_view trigger) { cast::SetTrigger(gameObject(), trigger); }
void Character::ResetTrigger(std::string_view trigger) { cast::ResetTrigger(gameObject(), trigger); }
void Character::SetBool(std::string_view name, bool value) { cast::SetBool(gameObject(), name, value); }
float Character::CurrentStateLength() const { return cast::CurrentStateLength(gameObject()); }

void Character::Awake() {
  // References already set in code are kept; only unset ones are looked up, here and for the
  // anchor and hat.
  if (!animator) animator = GetComponent<engine::Animator>();
  _soundEmitter = GetComponent<::vardeno::tools::SoundEmitter>();
  if (!giftHanchor)
    if (engine::GameObject* g = FindChildNamed(gameObject(), GIFT_ANCHOR_NAME)) giftHanchor = g;
  FindSlotIfUnset(costume_hat, gameObject(), content::FRIEND_HAT);
  _lastX = transform().position().x;
  _preventSoundRepetition.clear();
  // Comes last because it needs the hat slot found above.
  SuitUp();
}

void Character::OnEnable() { Characters().push_back(this); }

void Character::OnDisable() { std::erase(Characters(), this); }

void Character::LateUpdate() {
  float x = transform().position().x;
  bool right = faceRight();
  // Facing right with _lastX 5 and x now 3 means a move to the left, so the figure turns. An
  // unchanged x never turns it.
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
  if (!animator) animator = GetComponent<engine::Animator>();
  if (!anchor)
    if (engine::GameObject* g = FindChildNamed(gameObject(), ANCHOR_NAME)) anchor = g;
  if (!giftHanchor)
    if (engine::GameObject* g = FindChildNamed(gameObject(), GIFT_ANCHOR_NAME)) giftHanchor = g;
  namespace slots = content::zunka_parts;
  FindSlotIfUnset(costume_hat, gameObject(), slots::HAT);
  FindSlotIfUnset(costume_chest, gameObject(), slots::CHEST);
  FindSlotIfUnset(costume_arm_right, gameObject(), slots::ARM_RIGHT);
  FindSlotIfUnset(costume_arm_left, gameObject(), slots::ARM_LEFT);
  FindSlotIfUnset(costume_leg_right, gameObject(), slots::LEG_RIGHT);
  FindSlotIfUnset(costume_leg_left, gameObject(), slots::LEG_LEFT);
  FindSlotIfUnset(pant, gameObject(), slots::PANT);
  FindSlotIfUnset(pant_full, gameObject(), slots::PANT_FULL);
  // The bare arms must be remembered before the first SuitUp puts costume sleeves in these slots;
  // dressing therefore waits for Start. SuitUp restores them when no body piece is worn.
  if (costume_arm_right) _cachedSpriteRighttArm = costume_arm_right->sprite;
  if (costume_arm_left) _cachedSpriteLeftArm = costume_arm_left->sprite;
  _preventSoundRepetition.clear();
  _soundEmitter = GetComponent<::vardeno::tools::SoundEmitter>();
}

void CharacterZunka::Start() { SuitUp(); }

void CharacterZunka::SuitUp() {
  if (!enabled()) return;
  data::CostumeSettings* costumes = data::CostumeSettings::instance();

  if (Player::GetElementPanoplieIndex(EPart::Head) < 0) {
    HideSlot(costume_hat, true);
  } else {
    ShowSlot(costume_hat, Player::GetElementPanoplie(EPart::Head, EPart::Head));
    // The tilt belongs to the set, so it is applied anew with each hat: a hatRotation of -8 gives
    // (0, 0, -8).
    if (costume_hat) costume_hat->transform().SetLocalEulerAngles(Player::GetHatOrientation());
  }

  int32_t body = Player::GetElementPanoplieIndex(EPart::Body);
  if (body < 0) {
    HideSlot(costume_chest, true);
    SetSlot(costume_arm_right, _cachedSpriteRighttArm);
    SetSlot(costume_arm_left, _cachedSpriteLeftArm);
    _panoplieBody = costumes->panoplie(0);
  } else {
    SetSlot(costume_chest, Player::GetElementPanoplie(EPart::Body, EPart::Body));
    SetSlot(costume_arm_left, Player::GetElementPanoplie(EPart::Body, EPart::ArmLeft));
    SetSlot(costume_arm_right, Player::GetElementPanoplie(EPart::Body, EPart::ArmRight));
    if (costume_chest) costume_chest->gameObject().SetActive(true);
    _panoplieBody = costumes->panoplie(body);
    // Dressing may happen in the middle of an animation, so the last frame index is applied to the
    // new set. This needs _panoplieBody assigned first. If the set has fewer drawings than that
    // index, the first one, set above, remains.
    SwapChestSprite(_lastIndexChest);
  }

  int32_t legs = Player::GetElementPanoplieIndex(EPart::Legs);
  if (legs < 0) {
    _panoplieLegs = nullptr;
    SetSlot(pant_full, nullptr);
  } else {
    ShowSlot(pant_full, Player::GetElementPanoplie(EPart::Legs, EPart::Legs));
    // Both legs share the set's single leg drawing, whereas the arms have one each.
    SetSlot(costume_leg_right, Player::GetElementPanoplie(EPart::Legs, EPart::Leg));
    SetSlot(costume_leg_left, Player::GetElementPanoplie(EPart::Legs, EPart::Leg));
    SetSlot(pant, Player::GetElementPanoplie(EPart::Legs, EPart::Pant));
    _panoplieLegs = costumes->panoplie(legs);
    SwapLegSprite(_lastIndexLegs);
  }
}

void CharacterZunka::SwapChestSprite(int index) {
  if (!enabled()) return;
  // Noted before the range check, so an index this set has no drawing for is still remembered for
  // the next SuitUp; the slot then keeps what it shows.
  _lastIndexChest = index;
  if (_panoplieBody && index >= 0 && static_cast<size_t>(index) < _panoplieBody->chest.size())
    SetSlot(costume_chest, _panoplieBody->chest[static_cast<size_t>(index)].Get());
}

void CharacterZunka::SwapLegSprite(int index) {
  if (!enabled()) return;
  _lastIndexLegs = index;
  // Without a legs set only the index is kept, ready for when trousers are put on.
  if (_panoplieLegs && index >= 0 && static_cast<size_t>(index) < _panoplieLegs->pants_full.size())
    SetSlot(pant_full, _panoplieLegs->pants_full[static_cast<size_t>(index)].Get());
}

void CharacterZunka::SwapArmRightSprite(EArms arm) {
  if (!enabled()) return;
  // The slot is fixed but the drawing is chosen by arm, so an animation can show the left arm's
  // drawing on the right side, and the reverse in SwapArmLeftSprite.
  SetSlot(costume_arm_right, Player::GetElementPanoplie(EPart::Body, arm == EArms::Left ? EPart::ArmLeft : EPart::ArmRight));
}

void CharacterZunka::SwapArmLeftSprite(EArms arm) {
  if (!enabled()) return;
  SetSlot(costume_arm_left, Player::GetElementPanoplie(EPart::Body, arm == EArms::Left ? EPart::ArmLeft : EPart::ArmRight));
}

void CharacterZunka::Reset() {
  // A sync left over from the last attempt would otherwise end the next pick-up's wait at once.
  _animationSync = false;
  SetBool("Carry", false);
  Character::Reset();
}

bool CharacterZunka::WaitForAnimationSync() {
  // Reading consumes the flag, so one sync releases one waiter. Collectible::PickUpToSync polls
  // this until it is true; a sync that came before the wait began also counts.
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
  if (method == "SwapChestSprite") {
    SwapChestSprite(args.intParameter);
    return true;
  }
  if (method == "SwapLegSprite") {
    SwapLegSprite(args.intParameter);
    return true;
  }
  if (method == "SwapArmRightSprite" || method == "SwapArmLeftSprite") {
    // Only 1 means Left; 0 and any other number count as Right.
    EArms arm = args.intParameter == static_cast<int>(EArms::Left) ? EArms::Left : EArms::Right;
    if (method == "SwapArmRightSprite")
      SwapArmRightSprite(arm);
    else
      SwapArmLeftSprite(arm);
    return true;
  }
  return Character::OnMessage(method, args);
}

}  // namespace vardeno::brookmere
