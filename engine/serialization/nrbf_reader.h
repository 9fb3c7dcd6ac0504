#pragma once
// Reads a .NET Remoting Binary Format stream (the BinaryFormatter's output) into a
// Graph. Damaged or foreign input gives an error message, never a crash, a hang or an
// unbounded allocation; everything after the message-end record is ignored.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/serialization/nrbf_graph.h"
#include "engine/serialization/nrbf_result.h"

namespace engine::nrbf {

struct ReadOptions {
  // Objects written inline inside other objects (value types), counted from the top.
  int maxDepth = 64;
  // Members and array elements in the whole graph; runs of nulls take few bytes, so
  // this, not the data size, bounds what a small stream can make the reader allocate.
  size_t maxValues = size_t{1} << 20;
  // Reference cycles are legal in the format but not in anything this project
  // stores, and they would trap naive walkers of the graph.
  bool allowCycles = false;
};

// The root is the object the header names. Objects keep their stream ids; an object
// written inline with a negative id (the runtime's value types) reads as a value type,
// and references to such objects are refused, since the runtime never writes them.
Result<Graph> ReadGraph(std::span<const uint8_t> bytes, const ReadOptions& options = {});

}  // namespace engine::nrbf
