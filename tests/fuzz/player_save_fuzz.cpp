// libFuzzer target for the player save reader, for catalogues of a few shapes (one world of
// one level, the golden test's, the shipped one's). Besides not crashing: a file is refused
// with a reason or read into exactly the catalogue's shape with known statuses, and what was
// read writes and reads back to the same contents.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "game/progress/player_save_format.h"

namespace {

namespace bd = vardeno::brookmere::data;

[[noreturn]] void Broken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

bool KnownStatus(bd::EStatus s) {
  return s == bd::EStatus::Locked || s == bd::EStatus::Available || s == bd::EStatus::OnGoing ||
         s == bd::EStatus::Complet;
}

bool Same(const bd::save_format::Contents& a, const bd::save_format::Contents& b) {
  if (a.data.size() != b.data.size() || a.panoplieSaved != b.panoplieSaved || a.inventory != b.inventory ||
      a.intro != b.intro || a.ending != b.ending || a.timbreDisable != b.timbreDisable)
    return false;
  for (size_t k = 0; k < a.data.size(); ++k) {
    if (a.data[k].status != b.data[k].status || a.data[k].levels.size() != b.data[k].levels.size()) return false;
    for (size_t i = 0; i < a.data[k].levels.size(); ++i) {
      const auto& x = a.data[k].levels[i];
      const auto& y = b.data[k].levels[i];
      if (x.status != y.status || x.gift != y.gift || x.friend_ != y.friend_) return false;
    }
  }
  return true;
}

void Check(std::span<const uint8_t> bytes, const std::vector<int32_t>& shape) {
  auto read = bd::save_format::Read(bytes, shape);
  if (!read.ok()) {
    if (read.error().empty()) Broken("refused without a reason", "");
    return;
  }
  if (read->data.size() != shape.size()) Broken("read another number of worlds", std::to_string(read->data.size()));
  for (size_t k = 0; k < shape.size(); ++k) {
    if (read->data[k].levels.size() != static_cast<size_t>(shape[k])) Broken("read another number of levels", "");
    if (!KnownStatus(read->data[k].status)) Broken("unknown world status", std::to_string(k));
    for (const auto& level : read->data[k].levels)
      if (!KnownStatus(level.status)) Broken("unknown level status", std::to_string(k));
  }
  auto written = bd::save_format::Write(*read);
  if (!written.ok()) Broken("a read save cannot be written", written.error());
  auto again = bd::save_format::Read(*written, shape);
  if (!again.ok()) Broken("the written save does not read", again.error());
  if (!Same(*read, *again)) Broken("the save changed on its way through the file", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  Check(bytes, {1});
  Check(bytes, {2, 1});
  Check(bytes, {7, 7, 7, 7, 3});
  auto members = bd::save_format::ListMembers(bytes);
  if (!members.ok() && members.error().empty()) Broken("members refused without a reason", "");
  return 0;
}
