#pragma once
// Process-wide toolkit state (registries, caches, per-frame lists) points at engine objects;
// when the engine is reset those objects go, so the state must go with them.
#include <functional>

namespace vardeno::tools {

// Calls fn every time the engine is reset, before its objects are destroyed.
void OnEngineReset(std::function<void()> fn);

}  // namespace vardeno::tools
