#pragma once

#include "ui/ShellDialog.h"

namespace vantrel {

// The filter editor ("Edit Filter"). For now only its frame: caption, Ok and Cancel, and its
// placement in the settings group "FilterForm".
class TFilterEditForm : public ShellDialog {
  Q_OBJECT
 public:
  explicit TFilterEditForm(QWidget* parent = nullptr);
};

}  // namespace vantrel
