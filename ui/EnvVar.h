#pragma once

#include "ui/ShellDialog.h"

namespace vantrel {

// The environment-variable picker ("Insert Environment Var"). For now only its frame: caption,
// Ok and Cancel, and its placement in the settings group "InsertEnvForm".
class TEnvForm : public ShellDialog {
  Q_OBJECT
 public:
  explicit TEnvForm(QWidget* parent = nullptr);
};

}  // namespace vantrel
