#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

namespace tess::qt {

// The control that has the keyboard focus when a dialog or a window opens, given the focus back
// when it closes. Qt leaves it to the desktop to activate the window again, and a window that was
// disabled meanwhile (a progress window locks it) has lost its focus control for good: either way
// the next Tab would start again at the top.
//
// Taken when made: the focus control of the application, else the one `window` (or else the
// active window) gives the focus when it is activated, which Qt keeps while the window is not
// active, as it is for a moment after another window closed. Given back by restore() or when
// destroyed, only while the control still exists, is visible and is enabled; its window is
// activated again only where the program was in front both when the control was taken and when it
// is given back, so that a program the user has turned away from (during a long progress window,
// say) does not come forward by itself.
class FocusReturn {
  public:
    explicit FocusReturn(QWidget* window = nullptr);
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

    // Gives the focus back once; later calls do nothing.
    void restore();
    // Gives nothing back: for a window that goes away with the program.
    void forget() { control_.clear(); }

    // For tests: answers in place of the desktop whether the program has the keyboard, for a
    // desktop the platform cannot stand for (the offscreen one keeps the program in front for
    // good); an empty function gives the question back to the desktop.
    static void setDesktopAnswer(std::function<bool()> programInFront);

  private:
    QPointer<QWidget> control_;
    bool wasInFront_ = false;
};

}  // namespace tess::qt
