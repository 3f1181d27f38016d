// The two dialogs of the "Edit Command" page: the filter editor behind the filter field's "..."
// button and the environment-variable picker behind "Env.Var". Both are modal; what they
// change reaches the window only after they close.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/Text.h"
#include "ui/EnvVar.h"
#include "ui/FilterForm.h"
#include "ui/QtText.h"
#include "ui/ToolForm.h"

namespace vantrel {

void TMakeToolForm::BuildDialogs() {
  filter_form_ = new TFilterEditForm(dialogs_, folders_.exe_dir, this);
  env_form_ = new TEnvForm(this);
  // A click on "Env.Var" leaves the focus in the command line, which would otherwise lose its
  // selection, the text that the inserted name is to replace.
  command_.InsertEnvVarButton->setFocusPolicy(Qt::TabFocus);
  connect(command_.EditFilterButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { EditFilterButtonClick(); }); });
  connect(command_.InsertEnvVarButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { InsertEnvVarButtonClick(); }); });
}

void TMakeToolForm::EditFilterButtonClick() {
  filter_form_->CurrentFilter = FromQt(command_.FilterComboBox->currentText());
  filter_form_->FilterDir = project_.ProjectDir;
  // Filters created or deleted before a cancel stay so on disk; the choice is refreshed only
  // after "Ok".
  if (filter_form_->exec() != QDialog::Accepted) return;
  FillFilterChoice();
  CommandListClick();
}

void TMakeToolForm::InsertEnvVarButtonClick() {
  if (env_form_->exec() != QDialog::Accepted) return;
  const std::optional<std::string> name = env_form_->SelectedName();
  if (!name || TrimControl(*name).empty()) return;
  // The reference goes through the clipboard, which keeps it for pasting elsewhere.
  QApplication::clipboard()->setText(ToQt("%" + *name + "%"));
  // Replaces the selection or goes in at the caret; the field's change handler then stores
  // the new command line.
  command_.CommandLineEdit->paste();
}

}  // namespace vantrel
