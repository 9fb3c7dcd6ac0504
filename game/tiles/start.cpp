/*
 * Keeps the start cell marked as linked and updates its path whenever a side changes.
 */
#include "game/tiles/start.h"

namespace vardeno::brookmere::tile {

void Start::InitAssets() {
  _from = EOrientation::Center;
  _to = EOrientation::Center;
  _isPathLinked = true;
  // Comes last, so that Ground starts from the cleared sides and the link.
  Ground::InitAssets();
}

void Start::ResetAssets() {
  _from = EOrientation::Center;
  _to = EOrientation::Center;
  _isPathLinked = true;
  UpdatePath();
}

void Start::UpdatePathTo(EOrientation to) {
  _to = to;
  UpdatePath();
}

void Start::UpdatePathFrom(EOrientation from) {
  _from = from;
  UpdatePath();
}

}  // namespace vardeno::brookmere::tile
