/*
 * Keeps a window's values in its own QSettings group and puts windows back on the screen.
 * RestorePlacement reads through Value what StorePlacement wrote, then has FitIntoScreen correct
 * it against the present screen; on false a caller can turn to PlaceOnScreen. The constructor
 * leaves the group open, so every key is relative to it.
 */
#include "platform/qt/FormSettings.h"

#include <QMainWindow>
#include <QScreen>
#include <QWidget>
#include <algorithm>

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

bool FormSettings::RestorePlacement(QWidget& window) const {
  const std::optional<QVariant> geometry = Value(kGeometryKey);
  if (geometry) window.restoreGeometry(geometry->toByteArray());
  if (auto* main_window = qobject_cast<QMainWindow*>(&window)) {
    if (std::optional<QVariant> state = Value(kStateKey)) {
      main_window->restoreState(state->toByteArray());
    }
  }
  if (geometry) FitIntoScreen(window);
  return geometry.has_value();
}

void FormSettings::FitIntoScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The frame takes room beyond the client area where a window manager draws one.
  const QSize frame = window.frameGeometry().size() - window.geometry().size();
  // Room for the client area: with 1000 pixels of height and a 30 pixel frame, 970 remain. The
  // window's minimum wins over a smaller room.
  const QSize room = (area.size() - frame).expandedTo(window.minimumSize());
  if (window.width() > room.width() || window.height() > room.height()) {
    window.resize(window.size().boundedTo(room));
  }
  QRect placed = window.frameGeometry();
  // Right and bottom come first so that left and top have the last word. In an area from 0 to 999,
  // a 1200 wide frame at 100 moves to -200, then to 0, which keeps its title bar's start in view.
  placed.moveRight(std::min(placed.right(), area.right()));
  placed.moveBottom(std::min(placed.bottom(), area.bottom()));
  placed.moveLeft(std::max(placed.left(), area.left()));
  placed.moveTop(std::max(placed.top(), area.top()));
  if (placed.topLeft() != window.frameGeometry().topLeft()) window.move(placed.topLeft());
}

void FormSettings::PlaceOnScreen(QWidget& window, double share) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The share gives way to the minimum size hint, and both to the area: 0.5 of 1920x1080 is
  // 960x540 unless the hint asks for more.
  const QSize size =
      QSize(static_cast<int>(area.width() * share), static_cast<int>(area.height() * share))
          .expandedTo(window.minimumSizeHint())
          .boundedTo(area.size());
  window.resize(size);
  window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

void FormSettings::StorePlacement(const QWidget& window) {
  SetValue(kGeometryKey, window.saveGeometry());
  if (auto* main_window = qobject_cast<const QMainWindow*>(&window)) {
    SetValue(kStateKey, main_window->saveState());
  }
}

}  // namespace vantrel::platform
