// The window tests' own main: one QApplication on the offscreen platform for every test, and a
// home folder of its own so that no test reads or writes the real user's settings or documents.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QSettings>
#include <QStandardPaths>
#include <filesystem>

#include "support/TempDir.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  vantrel::testing::ScopedTempDir home;
  for (const char* sub : {"config", "data", "cache", "runtime", "settings"}) {
    std::filesystem::create_directories(home / sub);
  }
  std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
  qputenv("HOME", QByteArray::fromStdString(home.path()));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home / "config"));
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(home / "data"));
  qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(home / "cache"));
  qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(home / "runtime"));
  QStandardPaths::setTestModeEnabled(true);
  const QString settings = QString::fromStdString(home / "settings");
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);

  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
