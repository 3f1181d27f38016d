/*
 * Maps a severity to one of the application style's message box icons.
 */
#include "ui/widgets/SeverityIcon.h"

#include <QApplication>
#include <QStyle>

namespace vantrel {

QIcon SeverityIcon(ErrorSeverity severity) {
  // Asked anew at each call, so icons follow a style set later.
  QStyle* style = QApplication::style();
  switch (severity) {
    case ErrorSeverity::kError:
      return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case ErrorSeverity::kWarning:
      return style->standardIcon(QStyle::SP_MessageBoxWarning);
    default:
      return style->standardIcon(QStyle::SP_MessageBoxInformation);
  }
}

}  // namespace vantrel
