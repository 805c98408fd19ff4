#include "platform/qt/FocusReturn.h"

#include <QApplication>
#include <utility>

namespace tess::qt {

namespace {

std::function<bool()>& desktopAnswer() {
    static std::function<bool()> answer;
    return answer;
}

// Whether the desktop last gave the keyboard to a window of the program. Unlike the active window,
// it stays so while a dialog just closed has taken the active window with it and no other window
// of the program has been activated yet; it turns only when the desktop reports that another
// program has the keyboard, or (without a window manager) that no window has it since the one that
// had it went.
bool programInFront() {
    if (const std::function<bool()>& answer = desktopAnswer())
        return answer();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

}  // namespace

void FocusReturn::setDesktopAnswer(std::function<bool()> programInFront) {
    desktopAnswer() = std::move(programInFront);
}

FocusReturn::FocusReturn(QWidget* window) : wasInFront_(programInFront()) {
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
    if (wasInFront_ && programInFront() && QApplication::activeWindow() != window &&
        (!modal || modal == window))
        window->activateWindow();
    control->setFocus(Qt::OtherFocusReason);
}

}  // namespace tess::qt
