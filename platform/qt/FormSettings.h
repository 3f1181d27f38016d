#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <optional>

class QWidget;

// The per-user store of window settings: one group per window under the organization "Drumlin"
// and the application "Vantrel" (the registry key Software\Drumlin\Vantrel on Windows, an INI
// file under the user's configuration folder elsewhere).
namespace vantrel::platform {

inline constexpr char kSettingsOrganization[] = "Drumlin";
inline constexpr char kSettingsApplication[] = "Vantrel";

// The settings of one window. Reads give std::nullopt for anything never stored, so that a
// control keeps its designed value until the user's own is there.
class FormSettings {
 public:
  explicit FormSettings(const QString& group);

  std::optional<QVariant> Value(const QString& key) const;
  void SetValue(const QString& key, const QVariant& value);

  // The window's placement: state, size and position (and a main window's bars). The position
  // is the client area's, so it comes back exactly whatever frame the window manager draws.
  //
  // A window shown more than once needs it restored before every showing (from its showEvent),
  // not only the first: a hidden window that Qt positioned by its frame (as a dialog centred on
  // its parent is) is shown again lower and further right by the size of its frame on X11
  // window managers, since Qt then takes its client position for its frame's.
  // A placement larger than the screen it lands on (stored under another scale factor or
  // screen) is made to fit it (FitIntoScreen). False when none was stored.
  bool RestorePlacement(QWidget& window) const;
  void StorePlacement(const QWidget& window);

  // Brings a window wholly inside the available area of its screen: no larger than that area
  // (and no smaller than the window's minimum) and moved inside it.
  static void FitIntoScreen(QWidget& window);
  // The placement of a window that has none stored: `share` of the available area of its
  // screen in each direction, centred on it.
  static void PlaceOnScreen(QWidget& window, double share);

 private:
  mutable QSettings settings_;
};

}  // namespace vantrel::platform
