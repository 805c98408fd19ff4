#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "ExplorerFixture.h"
#include "platform/qt/testing/WindowActivation.h"

// Where the keyboard user's focus is after the explorer's own dialogs: on the control that had it,
// so the next Tab goes on from there. (The colour, folder and message dialogs are the dialogs
// service's, whose own tests show the same.)

namespace tess::explorer {
namespace {

// A key pressed and released on `target`, as the keyboard sends it.
void pressKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

class KeyboardFocus : public ExplorerFixture {
  protected:
    KeyboardFocus() {
        writePage("a.html", "First");
        writePage("b.html", "Second");
        // The window's own modal dialogs run as they do in the program; Space on their Cancel
        // button closes each.
        onModal = [](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog] {
                for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                    if (button->isVisible() && button->text() == "Cancel") {
                        button->setFocus(Qt::TabFocusReason);
                        pressKey(button, Qt::Key_Space);
                        return;
                    }
                }
                ADD_FAILURE() << "no Cancel button";
                dialog.reject();
            });
            dialog.exec();
        };
    }
    static std::string nameOf(const QWidget* widget) {
        return widget ? widget->objectName().toStdString() : "<none>";
    }
};

TEST_F(KeyboardFocus, TheFocusComesBackAfterTheTitleAndFontSizeDialogs) {
    auto w = openOnPages();
    if (!qt::testing::shownActive(*w))
        GTEST_SKIP() << "the platform gives no window activation";
    struct Case {
        const char* name;
        QWidget* control;
    };
    for (const Case& c : {Case{"Title", w->Command4}, Case{"Font Size", w->Command5}}) {
        SCOPED_TRACE(c.name);
        w->activateWindow();
        w->selectRow(1);
        c.control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), c.control);
        pressKey(c.control, Qt::Key_Space);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->isActiveWindow());
        EXPECT_EQ(nameOf(QApplication::focusWidget()), nameOf(c.control));
    }
    EXPECT_EQ(modalCount, 2);
}

}  // namespace
}  // namespace tess::explorer
