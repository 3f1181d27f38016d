// Helpers the windows share (ui/widgets/): making controls with their design names, fonts, text
// conversion to Qt, name items in combo boxes, and small behaviours of fields and views.
#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

// Small helpers of the layout builders: every control is made with its design name, caption and
// hint in one call.
namespace vantrel {

// Sets the design name and the hint (tooltip, when not empty) of `widget` and returns it.
template <class Widget>
Widget* Named(Widget* widget, const char* name, const QString& hint = QString()) {
  widget->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty()) widget->setToolTip(hint);
  return widget;
}

inline QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                               const QString& hint = QString()) {
  return Named(new QPushButton(caption, parent), name, hint);
}

// The narrow "..." button beside an edit field.
inline QPushButton* MakeBrowseButton(QWidget* parent, const char* name,
                                     const QString& hint = QString()) {
  QPushButton* button = MakeButton(parent, name, QStringLiteral("..."), hint);
  button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 18);
  return button;
}

}  // namespace vantrel
