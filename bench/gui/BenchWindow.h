// What the window benchmarks share: a workspace of their own (home, settings, projects) on
// Qt's offscreen platform, and dialogs that answer every question with a cancel.
#pragma once

#include <stdlib.h>

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs/UserDialogs.h"

namespace vantrel::bench {

namespace fs = std::filesystem;

// Every dialog is answered with a cancel; errors are printed, so a broken run is seen.
class QuietDialogs : public UserDialogs {
 public:
  void ShowError(QWidget*, const QString& message) override {
    std::fprintf(stderr, "error: %s\n", qPrintable(message));
  }
  void ShowWarning(QWidget*, const QString&, const QString& text) override {
    std::fprintf(stderr, "warning: %s\n", qPrintable(text));
  }
  void ShowInformation(QWidget*, const QString&, const QString&) override {}
  bool AskYesNo(QWidget*, const QString&, const QString&) override { return false; }
  std::optional<QString> AskText(QWidget*, const QString&, const QString&,
                                 const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> PickFolder(QWidget*, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> SaveFile(QWidget*, const FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<QString> OpenFile(QWidget*, const FileDialogRequest&) override {
    return std::nullopt;
  }
  std::optional<QFont> PickFont(QWidget*, const QFont&) override { return std::nullopt; }
  bool StartProgram(const std::string&, const std::vector<std::string>&) override { return true; }
};

// A folder of its own for home, settings and project; removed at the end. Made before the
// QApplication: it points the home, the settings and the platform (offscreen, unless one is
// asked for) at itself, so the real user's are never touched.
struct Workspace {
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "vantrel-gui-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::exit(2);
    root = pattern + "/";
    for (const char* sub : {"home", "config", "runtime", "projects"}) {
      fs::create_directories(root + sub);
    }
    fs::permissions(root + "runtime", fs::perms::owner_all);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", QByteArray::fromStdString(root + "home"));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root + "config"));
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(root + "data"));
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(root + "runtime"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QString::fromStdString(root + "config"));
  }
  ~Workspace() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  std::string root;
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace vantrel::bench
