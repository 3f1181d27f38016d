#pragma once

#include <QDialog>
#include <QString>

class QVBoxLayout;

namespace vantrel {

// A dialog with Ok and Cancel at its foot and its placement kept in the window settings under
// `settings_group`: restored when it is first shown, stored whenever it closes.
class ShellDialog : public QDialog {
  Q_OBJECT
 public:
  ShellDialog(const QString& caption, const QString& settings_group, QWidget* parent);

  // Where the dialog's own controls go, above the buttons.
  QVBoxLayout* ContentLayout() const { return content_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  QString settings_group_;
  QVBoxLayout* content_ = nullptr;
  bool restored_ = false;
};

}  // namespace vantrel
