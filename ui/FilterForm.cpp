#include "ui/FilterForm.h"

namespace vantrel {

TFilterEditForm::TFilterEditForm(QWidget* parent)
    : ShellDialog(QStringLiteral("Edit Filter"), QStringLiteral("FilterForm"), parent) {
  setObjectName(QStringLiteral("FilterEditForm"));
}

}  // namespace vantrel
