#include "platform/qt/FocusReturn.h"

#include <QApplication>

namespace tess::qt {

FocusReturn::FocusReturn(QWidget* window) : wasInFront_(QApplication::activeWindow() != nullptr) {
    QWidget* control = QApplication::focusWidget();
    if (!control) {
        if (!window)
            window = QApplication::activeWindow();
        if (window)
            control = window->window()->focusWidget();
    }
    control_ = control;
}

FocusReturn::~FocusReturn() {
    restore();
}

void FocusReturn::restore() {
    QWidget* control = control_.data();
    control_.clear();
    if (!control || !control->isVisible() || !control->isEnabled())
        return;
    // A modal window still up keeps the activation; the focus then waits in this window.
    QWidget* window = control->window();
    QWidget* modal = QApplication::activeModalWidget();
    if (wasInFront_ && QApplication::activeWindow() != window && (!modal || modal == window))
        window->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
}

}  // namespace tess::qt
