/*
 * Turns a key shortcut into the context-menu event that the view already handles.
 */
#include "ui/widgets/ContextMenuKey.h"

#include <QAbstractItemView>
#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeySequence>

namespace vantrel {

void AddContextMenuKey(QAbstractItemView* view) {
  auto* action = new QAction(view);
  action->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
  // Fires just while the view itself has the focus, so several views in one window can share the
  // key.
  action->setShortcutContext(Qt::WidgetShortcut);
  view->addAction(action);
  QObject::connect(action, &QAction::triggered, view, [view] {
    const QRect item = view->visualRect(view->currentIndex());
    const QPoint in_viewport = item.isValid() ? item.center() : QPoint(0, 0);
    // visualRect speaks in viewport coordinates, the event in the view's.
    const QPoint at = view->viewport()->mapTo(view, in_viewport);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, view->mapToGlobal(at));
    QCoreApplication::sendEvent(view, &event);
  });
}

}  // namespace vantrel
