#pragma once

#include <QTableView>

namespace tess::explorer {

// The mosaic list's view, with the keys of the desktop's list views: Tab, Shift+Tab and Ctrl+Tab
// (with Shift, backwards) leave it for the next or previous control and never move its
// selection; Home and End go to the first and last row, as the arrow and Page keys move by rows.
class MosaicListView : public QTableView {
    Q_OBJECT
  public:
    explicit MosaicListView(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
};

}  // namespace tess::explorer
