/*
 * Shows the picture for the device language on the object's image, choosing again at each
 * enabling.
 */
#include "toolkit/localisation/image_swap.h"

#include "engine/core/game_object.h"

namespace vardeno::tools {

void ImageSwap::OnEnable() {
  // The lookup runs once and replaces a refer set beforehand, unless init is already true.
  if (!init) {
    refer = gameObject().GetComponent<engine::Image>();
    init = true;
  }
  if (!refer || Traduction.empty()) return;
  engine::ESystemLanguage device = engine::Device::SystemLanguage();
  for (const ImgLang& t : Traduction)
    if (t.lang == device) {
      refer->sprite = t.sprite;
      return;
    }
  const ImgLang* chosen = &Traduction.front();
  for (const ImgLang& t : Traduction)
    if (t.lang == engine::ESystemLanguage::English) chosen = &t;
  refer->sprite = chosen->sprite;
}

}  // namespace vardeno::tools
