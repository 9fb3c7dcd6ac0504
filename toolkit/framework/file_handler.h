#pragma once
// Small whole-file helpers on full paths, and the binary object format (see
// engine/serialization) for callers that keep an object graph in a file.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serialization/nrbf_graph.h"
#include "engine/serialization/nrbf_result.h"

namespace vardeno::tools {

class FileHandler {
 public:
  // UTF-8 without a byte-order mark; after the existing content when append, else replacing
  // it (written next to the file and renamed over it). Creates the file when missing.
  // False when the file cannot be written.
  static bool WriteFile(const std::string& file, std::string_view text, bool append);
  // Afterwards the file holds exactly these bytes (written next to it and renamed over it).
  static bool WriteFile(const std::string& file, std::span<const uint8_t> bytes);
  // The empty string when there is no file.
  static std::string ReadFile(const std::string& file);
  // No bytes when there is no file.
  static std::vector<uint8_t> ReadBytes(const std::string& file);

  // The object and what it reaches; no bytes for a missing object. Fails for a graph the
  // format cannot hold.
  static engine::nrbf::Result<std::vector<uint8_t>> Serialize(const engine::nrbf::GraphObject* object);
  // The graph read from the bytes; an empty graph (no root) for no bytes. Fails for bytes
  // that are not such a graph.
  static engine::nrbf::Result<engine::nrbf::Graph> Deserialize(std::span<const uint8_t> bytes);
};

}  // namespace vardeno::tools
