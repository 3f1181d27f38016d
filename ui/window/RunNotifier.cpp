/*
 * Tells the user how a long run ended when the window is not the active one. RunEnded decides
 * whether to speak at all, asks the taskbar for attention, then tries the D-Bus notification
 * service and falls back to the tray. The D-Bus answer arrives later through the event loop: it
 * either supplies the id kept in last_id_ or sends the summary to the tray after all. That id
 * links the next notification and the user's click to the one already shown. Without
 * VANTREL_HAVE_DBUS only the tray path remains.
 */
#include "ui/window/RunNotifier.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>

#include "common/TimeText.h"
#include "ui/widgets/QtText.h"

#ifdef VANTREL_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace vantrel {
namespace {

#ifdef VANTREL_HAVE_DBUS
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

QDBusConnection Bus(const QString& name) {
  // A named connection is looked up, not opened: it must have been made under that name before,
  // else the result is not connected.
  return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}
#endif
// The desktop entry (and icon) the notification names as its program's.
constexpr const char* kDesktopEntry = "example.drumlin.Vantrel";

}  // namespace

RunNotifier::RunNotifier(QWidget* window, const QString& bus)
    : QObject(window), window_(window), bus_(bus) {
#ifdef VANTREL_HAVE_DBUS
  // This overload takes the slot by its signature text, so OnActionInvoked must stay a slot with
  // exactly these parameter types; a mismatch shows up only at run time.
  Bus(bus_).connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                    QString::fromLatin1(kInterface), QStringLiteral("ActionInvoked"), this,
                    SLOT(OnActionInvoked(uint, QString)));
#endif
}

RunNotifier::~RunNotifier() = default;

QString RunNotifier::Summary(const QString& name, const RunResult& result, std::size_t errors,
                             std::size_t new_errors, qint64 took_ms) {
  QString how;
  switch (result.outcome) {
    case RunOutcome::kSucceeded:
      how = QStringLiteral("finished");
      break;
    case RunOutcome::kFailed:
      how = QStringLiteral("failed");
      break;
    case RunOutcome::kStopped:
      how = QStringLiteral("stopped");
      break;
    case RunOutcome::kNotStarted:
      how = QStringLiteral("could not start");
      break;
  }
  QString text = name + QLatin1Char(' ') + how;
  if (errors > 0) {
    text += QStringLiteral(" \u2014 %1 error%2").arg(errors).arg(errors == 1 ? "" : "s");
    if (new_errors > 0) text += QStringLiteral(" (%1 new)").arg(new_errors);
  }
  return text + QStringLiteral(" after ") + ToQt(DurationText(took_ms));
}

bool RunNotifier::RunEnded(qint64 took_ms, const QString& summary) {
  // A run of exactly kLongRunMs is still silent; the time must exceed it.
  if (!enabled_ || took_ms <= kLongRunMs || window_->isActiveWindow()) return false;
  // The taskbar entry flashes (or its icon is marked) until the window is activated.
  QApplication::alert(window_);
  // True from the D-Bus path means the call was sent, not that anything was shown.
  return SendDesktopNotification(summary) || ShowTrayMessage(summary);
}

bool RunNotifier::ShowTrayMessage(const QString& summary) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
  // Made at first use and kept, so messageClicked is connected once however many runs end.
  if (!tray_) {
    tray_ = new QSystemTrayIcon(window_->windowIcon(), this);
    connect(tray_, &QSystemTrayIcon::messageClicked, this, [this] { BringForward(); });
  }
  // The icon has to be visible before it can show a message.
  tray_->show();
  tray_->showMessage(QStringLiteral("Vantrel"), summary);
  return true;
}

bool RunNotifier::SendDesktopNotification(const QString& summary) {
#ifdef VANTREL_HAVE_DBUS
  QDBusConnection bus = Bus(bus_);
  if (!bus.isConnected()) return false;
  QDBusMessage call =
      QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                     QString::fromLatin1(kInterface), QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(kDesktopEntry));
  // Replaces the previous run's notification rather than piling up.
  call << QStringLiteral("Vantrel") << last_id_ << QString::fromLatin1(kDesktopEntry) << summary
       << QString() << QStringList{QStringLiteral("default"), QStringLiteral("Show Vantrel")}
       << hints << -1;
  // Never waited for: the window goes on at once, and the answer names the notification that a
  // click refers to.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
  // The summary is captured by value because the answer comes after this method has returned. The
  // watcher belongs to the notifier, so no answer is handled once the notifier is gone.
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, summary, watcher] {
    watcher->deleteLater();
    const QDBusPendingReply<uint> reply = *watcher;
    if (reply.isError()) {
      ShowTrayMessage(summary);
      return;
    }
    last_id_ = reply.value();
  });
  return true;
#else
  (void)summary;
  return false;
#endif
}

void RunNotifier::OnActionInvoked(uint id, const QString& action) {
  (void)action;
  // The signal also reports clicks on other programs' notifications, hence the id check. Zero is
  // ruled out because last_id_ is 0 until the first answer.
  if (id == last_id_ && id != 0) BringForward();
}

void RunNotifier::BringForward() {
  window_->show();
  // Only the minimized bit is cleared, so a maximized window comes back maximized.
  window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window_->raise();
  window_->activateWindow();
}

}  // namespace vantrel
