// The desktop's word when a long run ends in the background, sent over a D-Bus of the test's
// own to a notification service of the test's own: what is sent, when nothing is, and a click
// on the notification bringing the window forward.
#include "ui/window/RunNotifier.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

#include "ui/UiFixture.h"

namespace vantrel::testing {
namespace {

constexpr int kWaitMs = 10000;

// org.freedesktop.Notifications as a desktop offers it: it keeps what it is asked to show and
// answers with the notification's number.
class FakeNotifications : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public slots:
  uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
              const QString& body, const QStringList& actions, const QVariantMap& hints,
              int timeout) {
    (void)app, (void)replaces, (void)icon, (void)body, (void)hints, (void)timeout;
    summaries << summary;
    offered = actions;
    return 42;
  }

 public:
  QStringList summaries;
  QStringList offered;
};

// A session bus of the test's own, ended with the test.
class PrivateBus {
 public:
  PrivateBus() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (program.isEmpty()) return;
    daemon_.start(program, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address")});
    if (!daemon_.waitForReadyRead(kWaitMs)) return;
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    QDBusConnection::disconnectFromBus(QStringLiteral("notify-server"));
    QDBusConnection::disconnectFromBus(QStringLiteral("notify-client"));
    daemon_.kill();
    daemon_.waitForFinished();
  }
  const QString& Address() const { return address_; }

 private:
  QProcess daemon_;
  QString address_;
};

TEST(RunNotifierTest, ALongRunEndingInTheBackgroundIsNotifiedAndAClickBringsTheWindow) {
  PrivateBus bus;
  if (bus.Address().isEmpty()) GTEST_SKIP() << "no dbus-daemon";
  QDBusConnection server =
      QDBusConnection::connectToBus(bus.Address(), QStringLiteral("notify-server"));
  ASSERT_TRUE(server.isConnected());
  FakeNotifications service;
  ASSERT_TRUE(server.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                                    QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(server.registerService(QStringLiteral("org.freedesktop.Notifications")));
  ASSERT_TRUE(
      QDBusConnection::connectToBus(bus.Address(), QStringLiteral("notify-client")).isConnected());

  QWidget window;  // never shown: not the active window
  RunNotifier notifier(&window, QStringLiteral("notify-client"));
  EXPECT_FALSE(notifier.RunEnded(RunNotifier::kLongRunMs, QStringLiteral("too short")));
  EXPECT_TRUE(
      notifier.RunEnded(92'000, QStringLiteral("Build failed \u2014 3 errors after 1 min 32 s")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !service.summaries.isEmpty(); }, kWaitMs));
  EXPECT_EQ(service.summaries,
            QStringList({QStringLiteral("Build failed \u2014 3 errors after 1 min 32 s")}));
  EXPECT_EQ(service.offered.value(0), "default");
  notifier.SetEnabled(false);
  EXPECT_FALSE(notifier.RunEnded(92'000, QStringLiteral("off")));

  // The desktop says the notification was clicked, once its number is known.
  ASSERT_TRUE(QTest::qWaitFor([&] { return notifier.LastNotification() == 42; }, kWaitMs));
  QDBusMessage clicked = QDBusMessage::createSignal(
      QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
  clicked << 42u << QStringLiteral("default");
  ASSERT_TRUE(server.send(clicked));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, kWaitMs));
}

}  // namespace
}  // namespace vantrel::testing

#include "RunNotifier_test.moc"
