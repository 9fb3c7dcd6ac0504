#pragma once
// The hero's followers and the base of the hero: where the line wants them, how they face
// the way they move, and how they are put back at the start of an attempt.
//
// Template contract (see ASSET_FORMATS.md): the object carries this component and an
// animation controller on the same object; a child named "GiftAnchor" is where a gift is
// held (used when giftHanchor is not set in code).
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace vardeno::brookmere {

class Character : public engine::Component {
  ENGINE_COMPONENT(Character)

  static constexpr const char* GIFT_ANCHOR_NAME = "GiftAnchor";

  // The gap this character leaves to the one behind it in the line.
  float size = 0.5f;
  engine::Ref<engine::GameObject> giftHanchor;
  engine::Vector3 initialPosition{0, 0, 0};
  bool isFollowing = true;

  bool faceRight() const;
  engine::Vector3 destination() const { return _destination; }
  // Stores the point; a following character also moves there at once.
  void SetDestination(const engine::Vector3& d);

  virtual void Reset();
  void PlayLanding();
  void PlayAudioOnceByName(const std::string& name);

  void SetTrigger(std::string_view trigger);
  void ResetTrigger(std::string_view trigger);
  void SetBool(std::string_view name, bool value);
  // Length in seconds of the current state of the first layer.
  float CurrentStateLength() const;

  static const std::vector<Character*>& All();

  // Runs once when the object first becomes active: finds its anchor and notes its x.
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
};

class CharacterZunka : public Character {
  ENGINE_COMPONENT(CharacterZunka)

  static constexpr const char* ANCHOR_NAME = "Anchor";

  // Where a carried key hangs.
  engine::Ref<engine::GameObject> anchor;
  // Particle objects played by Burst at a door.
  std::vector<engine::Ref<engine::GameObject>> particles;

  void Reset() override;
  void AnimationSync() { _animationSync = true; }
  // True once after each sync point of the hero's animations.
  bool WaitForAnimationSync();
  void Burst(const engine::Vector3& position);

  // Runs once when the hero first becomes active: finds its anchors.
  void Awake() override;
  bool OnMessage(std::string_view method, const engine::MessageArgs& args) override;

 private:
  bool _animationSync = false;
};

}  // namespace vardeno::brookmere
