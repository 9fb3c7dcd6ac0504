#include "toolkit/audio/source_pool.h"

namespace vardeno::tools {
namespace {

int g_sourcesMade = 0;

}  // namespace

engine::AudioSource* SourcePool::MakeCopy(const engine::GameObject& prefab, engine::Transform& home) {
  engine::GameObject* copy = engine::Instantiate(prefab, &home);
  copy->name = prefab.name;
  auto* source = copy->GetComponentInChildren<engine::AudioSource>(true);
  if (source) ++g_sourcesMade;
  return source;
}

engine::AudioSource* SourcePool::Pop(Stack& stack) {
  while (!stack.empty()) {
    engine::AudioSource* source = stack.back().Get();
    stack.pop_back();
    if (!source) continue;  // destroyed while idle
    source->gameObject().SetActive(true);
    return source;
  }
  return nullptr;
}

void SourcePool::Push(Stack& stack, engine::AudioSource* source, engine::Transform& home) {
  if (!source) return;
  source->gameObject().SetActive(false);
  if (source->transform().parent() != &home) source->transform().SetParent(&home, false);
  stack.emplace_back(source);
}

void SourcePool::Place(engine::AudioSource& source, engine::AudioClip* clip, const engine::Vector3& position,
                       float pitch, bool loop, engine::Transform* parent) {
  source.clip = clip;
  source.pitch = pitch;
  source.loop = loop;
  if (parent) {
    source.transform().SetParent(parent, false);
    source.transform().SetLocalPosition(position);
  } else {
    source.transform().SetPosition(position);
  }
}

int SourcePool::sourcesMade() { return g_sourcesMade; }

}  // namespace vardeno::tools
