#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace vantrel {

// Every modal dialog the main window opens goes through this interface, so that a test can put
// a fake in its place that records the request and gives a chosen answer without blocking.
class UserDialogs {
 public:
  virtual ~UserDialogs() = default;

  // The application's common error display: an error box with one OK button.
  virtual void ShowError(QWidget* owner, const QString& message) = 0;
  // A warning box with one OK button. Returns once the user has closed it.
  virtual void ShowWarning(QWidget* owner, const QString& caption, const QString& text) = 0;
  // The folder picker (folders only, no "new folder" button), starting at `start` when that is
  // not empty. std::nullopt when the user cancels.
  virtual std::optional<QString> PickFolder(QWidget* owner, const QString& caption,
                                            const QString& start) = 0;
};

// The real dialogs of the desktop.
class QtUserDialogs : public UserDialogs {
 public:
  void ShowError(QWidget* owner, const QString& message) override;
  void ShowWarning(QWidget* owner, const QString& caption, const QString& text) override;
  std::optional<QString> PickFolder(QWidget* owner, const QString& caption,
                                    const QString& start) override;
};

}  // namespace vantrel
