#pragma once
// Writes a Graph as the .NET BinaryFormatter would: the header (root id 1, header id
// -1, version 1.0), then the root and, in queue order, every object it reaches; each
// library record just before the first record that needs it; class metadata once per
// class, ClassWithId for later instances; strings inline at their first use; value
// types inline with negative ids; other objects and all arrays by reference.
#include <cstdint>
#include <vector>

#include "engine/serialization/nrbf_graph.h"
#include "engine/serialization/nrbf_result.h"

namespace engine::nrbf {

// Member and element types are written as declared; a declared type that its value
// does not fit (see Accepts) is an error, as is a graph that cannot be encoded.
Result<std::vector<uint8_t>> WriteGraph(const Graph& graph);
Result<std::vector<uint8_t>> WriteGraph(const GraphObject& root);

}  // namespace engine::nrbf
