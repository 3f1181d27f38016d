#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace vantrel {

// The environment-variable picker ("Insert Environment Var"): a modal list of the names of the
// program's environment variables, made once and shown again and again. Every showing lists the
// environment as it is then, in the order of the environment block, unsorted, with nothing
// selected, and the list has the keyboard focus (typing goes to a name). A double click on a
// name chooses it like "Ok". Its placement is kept in the settings group "InsertEnvForm".
class TEnvForm : public QDialog {
  Q_OBJECT
 public:
  explicit TEnvForm(QWidget* parent = nullptr);

  // The selected name exactly as listed (its bytes as in the environment); std::nullopt when no
  // name is selected.
  std::optional<std::string> SelectedName() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // Lists the name part (the text before the first "=") of every environment entry whose name
  // part is not empty.
  void FormShow();
  // Widens the dialog until the list shows its longest name whole (up to a limit).
  void FitWidthToNames();

  // The listed names as bytes, in step with the rows of `env_list_`.
  std::vector<std::string> names_;

  QListWidget* env_list_ = nullptr;
  QLabel* value_label_ = nullptr;
  QPushButton* ok_button_ = nullptr;
  QPushButton* cancel_button_ = nullptr;
};

}  // namespace vantrel
