/*
 * Passes caption, settings group and parent to ShellDialog, adding only an object name.
 */
#include "ui/EnvVar.h"

namespace vantrel {

TEnvForm::TEnvForm(QWidget* parent)
    : ShellDialog(QStringLiteral("Insert Environment Var"), QStringLiteral("InsertEnvForm"),
                  parent) {
  setObjectName(QStringLiteral("EnvForm"));
}

}  // namespace vantrel
