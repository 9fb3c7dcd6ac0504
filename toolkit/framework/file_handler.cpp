/*
 * Wraps engine storage and the binary graph format in whole-file calls. Replacing a file uses the
 * atomic writes, while appending goes straight to the file through a stream.
 */
#include "toolkit/framework/file_handler.h"

#include <fstream>

#include "engine/core/storage.h"
#include "engine/serialization/nrbf_reader.h"
#include "engine/serialization/nrbf_writer.h"

namespace vardeno::tools {

bool FileHandler::WriteFile(const std::string& file, std::string_view text, bool append) {
  if (!append) return engine::Storage::WriteTextAtomic(file, text);
  // Binary mode keeps line endings as given; text mode on Windows would write "\n" as "\r\n".
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (!out) return false;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Flushed before the state is tested, so a failure to write out buffered bytes also returns
  // false.
  out.flush();
  return static_cast<bool>(out);
}

bool FileHandler::WriteFile(const std::string& file, std::span<const uint8_t> bytes) {
  return engine::Storage::WriteFileAtomic(file, bytes.data(), bytes.size());
}

std::string FileHandler::ReadFile(const std::string& file) { return engine::Storage::ReadText(file).value_or(""); }

std::vector<uint8_t> FileHandler::ReadBytes(const std::string& file) {
  return engine::Storage::ReadFile(file).value_or(std::vector<uint8_t>{});
}

engine::nrbf::Result<std::vector<uint8_t>> FileHandler::Serialize(const engine::nrbf::GraphObject* object) {
  // No object counts as success with zero bytes, which Deserialize turns back into an empty graph.
  if (!object) return std::vector<uint8_t>{};
  return engine::nrbf::WriteGraph(*object);
}

engine::nrbf::Result<engine::nrbf::Graph> FileHandler::Deserialize(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return engine::nrbf::Graph{};
  return engine::nrbf::ReadGraph(bytes);
}

}  // namespace vardeno::tools
