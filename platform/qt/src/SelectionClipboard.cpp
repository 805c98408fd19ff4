/*
 * Gives the desktop's selection clipboard through Qt's Selection mode. desktop() returns one
 * function-local instance that every caller shares.
 */
#include "platform/qt/SelectionClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tess::qt {

namespace {

class DesktopSelection : public SelectionClipboard {
  public:
    bool supported() const override { return QGuiApplication::clipboard()->supportsSelection(); }
    const QMimeData* mimeData() const override {
        return QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
    }
    void offer(QMimeData* data) override {
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Selection);
    }
};

}  // namespace

SelectionClipboard& SelectionClipboard::desktop() {
    static DesktopSelection selection;
    return selection;
}

}  // namespace tess::qt
