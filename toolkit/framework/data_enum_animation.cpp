/*
 * Plays an animation record in two steps: Init matches the authored name against the item's
 * animator, then PlayOn applies it, either at once or from a timer on the frame-task holder. Play
 * is not virtual, so the static type of the record decides which version runs; AnimationTrigger
 * instead picks one by its typeClass.
 */
#include "toolkit/framework/data_enum_animation.h"

#include <cctype>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "toolkit/framework/coroutine_holder.h"
#include "toolkit/framework/game_actions.h"

namespace vardeno::tools {
namespace {

std::string Lower(const std::string& s) {
  std::string out = s;
  // tolower is only defined for unsigned char values and EOF, so a negative char must be converted
  // first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

DataEnum_Animation::DataEnum_Animation(engine::GameObject* target, std::string parameter, ParameterType parameterType)
    : type(parameterType) {
  trigger = std::move(parameter);
  SetItem(target);
}

void DataEnum_Animation::SetItem(engine::Ref<engine::GameObject> value) {
  item = std::move(value);
  if (engine::GameObject* g = item.Get()) animator = g->GetComponent<engine::Animator>();
}

void DataEnum_Animation::Init() {
  if (init) return;
  // Set before the lookup, so a record whose animator or parameter is not found keeps its authored
  // name and type and is not searched again.
  init = true;
  if (engine::GameObject* g = item.Get()) animator = g->GetComponent<engine::Animator>();
  engine::Animator* a = animator.Get();
  if (!a) return;
  std::string wanted = Lower(trigger);
  for (const engine::AnimatorControllerParameter& p : a->parameters())
    if (Lower(p.name) == wanted) {
      // With trigger "jump" and a Bool parameter "Jump", the record becomes "Jump" of type Bool,
      // whatever type was authored.
      trigger = p.name;
      type = p.type;
      return;
    }
}

void DataEnum_Animation::PlayOn(engine::GameObject* object, engine::Animator* animator, const std::string& trigger,
                                bool forceEnabled, ParameterType type, float value) {
  if (!object) return;
  std::string lower = Lower(trigger);
  // The reserved names are tested before forceEnabled, so "disable" never activates the object
  // first.
  if (lower == "disable") {
    object->SetActive(false);
    return;
  }
  if (lower == "enable") {
    object->SetActive(true);
    if (animator) animator->SetEnabled(true);
    return;
  }
  if (forceEnabled) object->SetActive(true);
  // Under an inactive parent the object is still inactive here, even after SetActive(true), and
  // nothing is set.
  if (!animator || !object->activeInHierarchy()) return;
  animator->SetEnabled(true);
  switch (type) {
    case ParameterType::Float:
      animator->SetFloat(trigger, value);
      break;
    case ParameterType::Int:
      animator->SetInteger(trigger, engine::RoundToInt(value));
      break;
    case ParameterType::Bool:
      // Play passes 0, so a plain Bool record sets false; a delayed one with delay 1 sets true.
      animator->SetBool(trigger, value != 0);
      break;
    case ParameterType::Trigger:
      animator->SetTrigger(trigger);
      break;
  }
}

void DataEnum_Animation::PlayValue(float value) const {
  PlayOn(item.Get(), animator.Get(), trigger, forceEnabled, type, value);
}

void DataEnum_Animation::PlayAfter(float seconds) const {
  // The record may be gone when the timer ends: the timer keeps what it needs.
  engine::Ref<engine::GameObject> object = item;
  engine::Ref<engine::Animator> target = animator;
  std::string name = trigger;
  bool force = forceEnabled;
  ParameterType kind = type;
  CoroutineHolder::HoldCoroutine(GameActions::Timer(seconds, [object, target, name, force, kind] {
    PlayOn(object.Get(), target.Get(), name, force, kind, 0);
  }));
}

void DataEnum_Animation::Play() {
  Init();
  PlayValue(0);
}

void DataEnum_Animation_Delayed::Play() {
  Init();
  // Init has to run first because it may change type: a delay of 2.5 makes a trigger wait 2.5
  // seconds, but is set at once on a Float.
  if (type == ParameterType::Trigger) PlayAfter(delay);
  else PlayValue(delay);
}

void DataEnum_Animation_RandomDelayed::Play() {
  Init();
  float drawn = engine::Random::Range(delay, maxDelay);
  if (type == ParameterType::Trigger) PlayAfter(drawn);
  else PlayValue(drawn);
}

void AnimationTrigger::Play() {
  switch (typeClass) {
    case TypeTrigger::MinMax:
      DataEnum_Animation_RandomDelayed::Play();
      break;
    case TypeTrigger::Delayed:
      DataEnum_Animation_Delayed::Play();
      break;
    default:
      DataEnum_Animation::Play();
      break;
  }
}

}  // namespace vardeno::tools
