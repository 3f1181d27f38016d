#pragma once

class QAbstractItemView;

namespace vantrel {

// Makes Shift+F10, while `view` has the focus, open the view's context menu as the Menu key does:
// the view gets the same keyboard context-menu event, placed at its current item (its top left
// corner when there is none), so one handler serves a right click, the Menu key and Shift+F10.
void AddContextMenuKey(QAbstractItemView* view);

}  // namespace vantrel
