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

  // The window's placement: state, size and position (and a main window's bars).
  void RestorePlacement(QWidget& window) const;
  void StorePlacement(const QWidget& window);

 private:
  mutable QSettings settings_;
};

}  // namespace vantrel::platform
