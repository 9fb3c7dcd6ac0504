#pragma once
// The interactive part of an object that a dialog box builds: told at build time which data
// element it goes with, and clicked with it.
#include <string>
#include <vector>

#include "toolkit/framework/guid_select.h"
#include "toolkit/framework/selector.h"

namespace vardeno::tools {

// One element of a dialog box's event data, found by its label's id.
struct DialogBox_DataElement {
  GUIDSelect label;
  virtual ~DialogBox_DataElement() = default;
};

struct DialogBox_StringData : DialogBox_DataElement {
  std::string text;
};

struct DialogBox_SelectorData : DialogBox_DataElement {
  std::vector<Selector> triggers;
};

class IDialogButton {
 public:
  virtual ~IDialogButton() = default;
  // Data is the matching element, or none.
  virtual void OnInit(const DialogBox_DataElement* data) = 0;
  virtual void OnClick(const DialogBox_DataElement* data) = 0;
};

}  // namespace vardeno::tools
