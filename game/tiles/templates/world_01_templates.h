#pragma once
// The pieces of World 1 ("World_01/..." templates): terrain pieces for every water mask,
// the six path pieces, the shore pieces, obstacles, the key and door of each shape, and the
// gift. World_01_Settings names them.
namespace vardeno::brookmere::content {

void RegisterWorld01Templates();

}  // namespace vardeno::brookmere::content
