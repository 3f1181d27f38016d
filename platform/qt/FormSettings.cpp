#include "platform/qt/FormSettings.h"

#include <QMainWindow>
#include <QWidget>

namespace vantrel::platform {
namespace {

constexpr char kGeometryKey[] = "Placement";
constexpr char kStateKey[] = "Placement.State";

}  // namespace

FormSettings::FormSettings(const QString& group)
    : settings_(QSettings::UserScope, kSettingsOrganization, kSettingsApplication) {
  settings_.beginGroup(group);
}

std::optional<QVariant> FormSettings::Value(const QString& key) const {
  if (!settings_.contains(key)) return std::nullopt;
  return settings_.value(key);
}

void FormSettings::SetValue(const QString& key, const QVariant& value) {
  settings_.setValue(key, value);
}

void FormSettings::RestorePlacement(QWidget& window) const {
  if (std::optional<QVariant> geometry = Value(kGeometryKey)) {
    window.restoreGeometry(geometry->toByteArray());
  }
  if (auto* main_window = qobject_cast<QMainWindow*>(&window)) {
    if (std::optional<QVariant> state = Value(kStateKey)) {
      main_window->restoreState(state->toByteArray());
    }
  }
}

void FormSettings::StorePlacement(const QWidget& window) {
  SetValue(kGeometryKey, window.saveGeometry());
  if (auto* main_window = qobject_cast<const QMainWindow*>(&window)) {
    SetValue(kStateKey, main_window->saveState());
  }
}

}  // namespace vantrel::platform
