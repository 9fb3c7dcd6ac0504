/*
 * Keeps subscribers in order of arrival and passes each event to them. Entries whose object is
 * destroyed stay stored until the next Send sweeps them out, so Count and Contains test for life
 * themselves. Ids keep rising even after Clear, so an old id does not hit a newer subscriber.
 */
#include "toolkit/input/pointer_event_list.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace vardeno::tools {

int PointerEventList::Add(Callback callback, const ITouchable* owner, std::shared_ptr<engine::LifeToken> life) {
  const int id = _nextId++;
  _entries.push_back({id, owner, std::move(callback), std::move(life)});
  return id;
}

void PointerEventList::Remove(int id) {
  std::erase_if(_entries, [id](const Entry& e) { return e.id == id; });
}

bool PointerEventList::Remove(const ITouchable* owner) {
  for (auto it = _entries.rbegin(); it != _entries.rend(); ++it)
    if (it->owner == owner && owner) {
      // A reverse iterator's base lies one element further on, hence the step before converting:
      // for the entry at index 1, base() alone would name index 2.
      _entries.erase(std::next(it).base());
      return true;
    }
  return false;
}

bool PointerEventList::Contains(const ITouchable* owner) const {
  return std::any_of(_entries.begin(), _entries.end(),
                     [owner](const Entry& e) { return e.owner == owner && Alive(e); });
}

// An entry without a life token counts as alive until it is removed.
bool PointerEventList::Alive(const Entry& e) { return !e.life || e.life->object; }

std::size_t PointerEventList::Count() const {
  return static_cast<std::size_t>(std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return Alive(e); }));
}

void PointerEventList::Send(PointerData& data) {
  std::erase_if(_entries, [](const Entry& e) { return !Alive(e); });
  // A subscriber removed during the event, but not destroyed, still gets this event from the copy.
  // Callbacks are copied too, so state they hold by value does not persist between events.
  const std::vector<Entry> now = _entries;  // subscribers may come and go during the event
  for (const Entry& e : now) {
    if (!Alive(e) || !e.callback) continue;
    try {
      e.callback(data);
    } catch (const std::exception& error) {
      engine::Log::Error(error.what());
      // Removes by id from the live list, which leaves the copy being looped over intact.
      Remove(e.id);
    } catch (...) {
      engine::Log::Error("A touch subscriber failed.");
      Remove(e.id);
    }
  }
}

}  // namespace vardeno::tools
