#include "engine/core/file_bytes.h"

#include <fstream>

namespace engine {

bool ReadFileBytes(const std::filesystem::path& file, std::vector<uint8_t>& out) {
  out.clear();
  // A folder opens like a file, with a size that means nothing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  std::ifstream f(file, std::ios::binary | std::ios::ate);
  if (!f) return false;
  std::streamoff size = f.tellg();
  if (size < 0) return false;
  out.resize(static_cast<size_t>(size));
  f.seekg(0);
  if (size > 0 && !f.read(reinterpret_cast<char*>(out.data()), size)) {
    out.clear();
    return false;
  }
  return true;
}

}  // namespace engine
