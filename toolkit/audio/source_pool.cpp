/*
 * Moves sound sources between idle stacks and play. Pop wakes an idle source, MakeCopy builds a
 * new one, Place configures it and Push puts it back to rest. AutoRelease runs an unmanaged sound
 * from start to return, handing the source to the giveBack callback. The stacks belong to the
 * callers; the only state kept here is a count of copies.
 */
#include "toolkit/audio/source_pool.h"

#include "engine/core/time.h"

namespace vardeno::tools {
namespace {

int g_sourcesMade = 0;

}  // namespace

engine::AudioSource* SourcePool::MakeCopy(const engine::GameObject& prefab, engine::Transform& home) {
  engine::GameObject* copy = engine::Instantiate(prefab, &home);
  // The name must match the template's, because it is the key under which the source is later
  // given back.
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
    // With an unrotated, unscaled parent at (10, 0, 0), position (1, 0, 0) puts the source at (11,
    // 0, 0).
    source.transform().SetLocalPosition(position);
  } else {
    source.transform().SetPosition(position);
  }
}

engine::Routine SourcePool::AutoRelease(engine::Ref<engine::AudioSource> source, ReleaseCondition condition,
                                        StopCallback onStop, GiveBack giveBack) {
  engine::AudioSource* s = source.Get();
  if (!s) co_return;
  engine::AudioClip* clip = s->clip.Get();
  if (!clip) {
    giveBack(s);
    co_return;
  }
  s->Play();
  // Read before the wait, because the clip may be gone by the time onStop needs its id.
  int32_t clipId = static_cast<int32_t>(clip->InstanceId());
  if (s->loop || condition) {
    // The owner ends a loop by clearing the source's loop flag.
    co_await engine::WaitUntil{[&source, &condition] {
      engine::AudioSource* live = source.Get();
      return !live || !live->loop || (condition && condition(live));
    }};
  } else {
    co_await engine::WaitSeconds{clip->length()};
  }
  s = source.Get();
  if (!s) co_return;  // destroyed with a parent while it played
  // Given back before onStop, so that a sound started from the callback can already reuse this
  // source.
  giveBack(s);
  if (onStop) onStop(clipId);
}

size_t SourcePool::IdleCount(const std::map<std::string, Stack>& pools, const std::string& key) {
  auto it = pools.find(key);
  if (it == pools.end()) return 0;
  size_t n = 0;
  // Destroyed sources stay in the stack until Pop meets them, so they are skipped: three entries
  // with one destroyed count as 2.
  for (auto& s : it->second)
    if (s) ++n;
  return n;
}

int SourcePool::sourcesMade() { return g_sourcesMade; }

}  // namespace vardeno::tools
