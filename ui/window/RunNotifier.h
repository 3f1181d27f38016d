#pragma once

#include <QObject>
#include <QString>
#include <cstddef>

#include "run/RunHost.h"

class QSystemTrayIcon;
class QWidget;

namespace vantrel {

// A word from the desktop when a long run ends while the window is not the active one: a
// notification through the desktop's service (freedesktop notifications over D-Bus; the system
// tray's message where there is no such service, as on Windows), and the taskbar entry asks for
// attention. Clicking the notification brings the window forward.
class RunNotifier : public QObject {
  Q_OBJECT
 public:
  // Runs shorter than this end without a word.
  static constexpr qint64 kLongRunMs = 10000;

  // `window` must outlive the notifier. Notifications go over the session bus, or over the
  // D-Bus connection named `bus` (QDBusConnection::connectToBus) when one is given.
  explicit RunNotifier(QWidget* window, const QString& bus = QString());
  ~RunNotifier() override;

  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // How a run ended, in a line: "Build failed \u2014 3 errors (2 new) after 1 min 32 s",
  // "Build finished after 2 min 5 s" (no errors), "Build stopped after 40 s".
  static QString Summary(const QString& name, const RunResult& result, std::size_t errors,
                         std::size_t new_errors, qint64 took_ms);
  // A run ended after `took_ms`; `summary` says how. True when a notification was sent.
  bool RunEnded(qint64 took_ms, const QString& summary);
  // The desktop's number of the notification sent last, once it has answered; 0 before.
  uint LastNotification() const { return last_id_; }

 private slots:
  // The desktop's notification service: the user clicked notification `id`.
  void OnActionInvoked(uint id, const QString& action);

 private:
  // Sends the notification; its answer comes later, and a bus without a notification service
  // answers with an error, upon which the tray shows the message. False without a bus.
  bool SendDesktopNotification(const QString& summary);
  bool ShowTrayMessage(const QString& summary);
  void BringForward();

  QWidget* window_;
  QString bus_;
  bool enabled_ = true;
  uint last_id_ = 0;
  QSystemTrayIcon* tray_ = nullptr;
};

}  // namespace vantrel
