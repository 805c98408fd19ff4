/*
 * Shows a window, asks Qt to make it active, lets events run, and reports whether it became
 * active.
 */
#include "platform/qt/testing/WindowActivation.h"

#include <QApplication>
#include <QWidget>

namespace tess::qt::testing {

bool shownActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    return window.isActiveWindow();
}

}  // namespace tess::qt::testing
