#include "windows/MosaicListView.h"

#include <QKeyEvent>

namespace tess::explorer {

MosaicListView::MosaicListView(QWidget* parent) : QTableView(parent) {
    setTabKeyNavigation(false);
}

void MosaicListView::keyPressEvent(QKeyEvent* event) {
    // Qt leaves Tab with Ctrl to the widget; the view would move its current cell with it.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (tab && (modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
        focusNextPrevChild(event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QModelIndex MosaicListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    // A table's Home and End stay in the row (only with Ctrl do they change it); a list of whole
    // rows has no cell to go to in the row.
    if (cursorAction == MoveHome || cursorAction == MoveEnd)
        modifiers |= Qt::ControlModifier;
    return QTableView::moveCursor(cursorAction, modifiers);
}

}  // namespace tess::explorer
