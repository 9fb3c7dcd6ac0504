#pragma once
// The hero's followers and the base of the hero: where the line wants them, how they face
// the way they move, and how they are put back at the start of an attempt.
//
// Template contract (see ASSET_FORMATS.md): the object carries this component and an
// animation controller on the same object; a child named "GiftAnchor" is where a gift is
// held (used when giftHanchor is not set in code). A sound emitter on the same object plays
// the cast's sounds; the costume slots are the sprite renderers named in
// game/tiles/templates/cast_templates.h (used when they are not set in code).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"
#include "game/tiles/costume_settings.h"
#include "toolkit/audio/sound_emitter.h"

namespace engine {
class AudioClip;
}

namespace vardeno::brookmere {

enum class EArms : int32_t { Right = 0, Left = 1 };

class Character : public engine::Component {
  ENGINE_COMPONENT(Character)

  static constexpr const char* GIFT_ANCHOR_NAME = "GiftAnchor";

  engine::Ref<engine::Animator> animator;
  // The gap this character leaves to the one behind it in the line.
  float size = 0.5f;
  // The hat slot: a follower's set hat, the hero's head piece.
  engine::Ref<engine::SpriteRenderer> costume_hat;
  engine::Ref<engine::GameObject> giftHanchor;
  engine::Vector3 initialPosition{0, 0, 0};
  bool isFollowing = true;

  bool faceRight() const;
  engine::Vector3 destination() const { return _destination; }
  // Stores the point; a following character also moves there at once.
  void SetDestination(const engine::Vector3& d);

  virtual void Reset();
  // A follower wears the follower hat of a set only while the hero wears that whole set.
  virtual void SuitUp();
  // Dresses every enabled character again (leaving the inventory).
  static void SuitAllUp();
  // The world's landing sound, once per attempt (called by the landing animation).
  void PlayLanding();
  // Each sound plays once per attempt: a name already played is skipped until Reset.
  void PlayAudioOnce(engine::AudioClip* clip);
  void PlayAudioOnceByName(const std::string& name);

  void SetTrigger(std::string_view trigger);
  void ResetTrigger(std::string_view trigger);
  void SetBool(std::string_view name, bool value);
  // Length in seconds of the current state of the first layer.
  float CurrentStateLength() const;

  static const std::vector<Character*>& All();

  // Runs once when the object first becomes active: finds its animator, sound emitter, anchor
  // and hat slot, notes its x and dresses.
  void Awake() override;
  // Runs whenever the component becomes enabled and active: joins the list of characters.
  void OnEnable() override;
  // Runs whenever the component stops being enabled and active: leaves that list.
  void OnDisable() override;
  // Runs after every frame's updates: turns to face the way it moved.
  void LateUpdate() override;
  bool OnMessage(std::string_view method, const engine::MessageArgs& args) override;

 protected:
  void Swap();
  float _lastX = 0;
  engine::Vector3 _destination{0, 0, 0};
  std::vector<std::string> _preventSoundRepetition;
  engine::Ref<::vardeno::tools::SoundEmitter> _soundEmitter;
};

class CharacterZunka : public Character {
  ENGINE_COMPONENT(CharacterZunka)

  static constexpr const char* ANCHOR_NAME = "Anchor";

  // Where a carried key hangs.
  engine::Ref<engine::GameObject> anchor;
  // The costume slots of the figure.
  engine::Ref<engine::SpriteRenderer> costume_chest;
  engine::Ref<engine::SpriteRenderer> costume_arm_right;
  engine::Ref<engine::SpriteRenderer> costume_arm_left;
  engine::Ref<engine::SpriteRenderer> costume_leg_right;
  engine::Ref<engine::SpriteRenderer> costume_leg_left;
  engine::Ref<engine::SpriteRenderer> pant;
  engine::Ref<engine::SpriteRenderer> pant_full;
  // Particle objects played by Burst at a door.
  std::vector<engine::Ref<engine::GameObject>> particles;

  void Reset() override;
  // Head, body and legs pieces of the chosen sets, while enabled.
  void SuitUp() override;
  // Called by the hero's animations, frame by frame, while enabled.
  void SwapChestSprite(int index);
  void SwapLegSprite(int index);
  void SwapArmRightSprite(EArms arm);
  void SwapArmLeftSprite(EArms arm);
  void AnimationSync() { _animationSync = true; }
  // True once after each sync point of the hero's animations.
  bool WaitForAnimationSync();
  void Burst(const engine::Vector3& position);

  // Runs once when the hero first becomes active: finds its anchors and costume slots,
  // remembers the bare arms and takes its sound emitter.
  void Awake() override;
  // Runs once before the hero's first frame: dresses him.
  void Start() override;
  bool OnMessage(std::string_view method, const engine::MessageArgs& args) override;

 private:
  const data::CostumeSettings::Panoplie* _panoplieBody = nullptr;
  const data::CostumeSettings::Panoplie* _panoplieLegs = nullptr;
  std::shared_ptr<engine::Sprite> _cachedSpriteRighttArm;
  std::shared_ptr<engine::Sprite> _cachedSpriteLeftArm;
  int32_t _lastIndexLegs = 0;
  int32_t _lastIndexChest = 0;
  bool _animationSync = false;
};

}  // namespace vardeno::brookmere
