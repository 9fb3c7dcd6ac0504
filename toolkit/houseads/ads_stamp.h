#pragma once
// The house-ads stamp: a small badge in a menu corner, hidden until the ads panel is ready;
// a tap opens the panel behind the parental gate.
#include "engine/core/component.h"
#include "engine/ui/graphic.h"

namespace vardeno::ads {

class AdsStamp : public engine::Component {
  ENGINE_COMPONENT(AdsStamp)
 public:
  bool parentalControl = true;

  // The panel of this run is prepared.
  static bool Ready();
  // Starts the panel's manifest request when it is not ready.
  void LoadAdsPanel();
  // Waits, testing each frame, until the panel is ready, then shows the stamp.
  engine::Routine MarkAsReadyWhenPossible();
  void SetAsReady();
  // The stamp's tap: nothing before the panel is ready; else the gate, then the panel.
  void DisplayAdsPanel();

 protected:
  // Runs once when the stamp wakes: hides it, waits for the panel on the shared routine holder
  // (so the wait outlives the stamp's scene) and starts the panel's request.
  void Awake() override;

 private:
  engine::Image* _stampImage = nullptr;
};

}  // namespace vardeno::ads
