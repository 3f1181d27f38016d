/*
 * Builds a dialog whose content area is filled by its user and sits above an Ok/Cancel row. Both
 * buttons end in `done` through QDialog's accept and reject, so either answer saves the placement
 * that the first showing restored.
 */
#include "ui/ShellDialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/FormSettings.h"
#include "ui/Fonts.h"

namespace vantrel {

ShellDialog::ShellDialog(const QString& caption, const QString& settings_group, QWidget* parent)
    : QDialog(parent), settings_group_(settings_group) {
  setWindowTitle(caption);
  setFont(WindowFont());
  auto* layout = new QVBoxLayout(this);
  content_ = new QVBoxLayout;
  layout->addLayout(content_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Ok"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void ShellDialog::showEvent(QShowEvent* event) {
  // Later showings keep the position the widget already has; the flag also covers show events that
  // follow a minimised window's return.
  if (!restored_) {
    restored_ = true;
    platform::FormSettings(settings_group_).RestorePlacement(*this);
  }
  QDialog::showEvent(event);
}

void ShellDialog::done(int result) {
  platform::FormSettings(settings_group_).StorePlacement(*this);
  QDialog::done(result);
}

}  // namespace vantrel
