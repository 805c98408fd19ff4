#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "platform/Bmp.h"
#include "platform/qt/FocusReturn.h"
#include "platform/qt/testing/WindowActivation.h"
#include "platform/testing/Pictures.h"
#include "projects/GraphicsLibrary.h"
#include "projects/qt/frmGFXLib.h"
#include "shell/frmFX.h"

// The keyboard user's place in the main window: what takes the focus while a panel covers the
// tabs, and where the focus is after each dialog and window the converter opens.

namespace tess {
namespace {

class KeyboardFocus : public MainWindowFixture {
  protected:
    KeyboardFocus() {
        setWorking(testing::gradient(40, 30));
        // The effects dialog's wait before it applies ends in a few turns of the event loop.
        pump.setOnDoEvents([this] { clock.advance(100); });
    }

    void focusOn(int tab, QWidget* control) {
        w->SSTab1->setCurrentIndex(tab);
        control->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    static QWidget* focus() { return QApplication::focusWidget(); }
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = focus();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        QCoreApplication::processEvents();
    }
    // Works the modal window the next step opens, then closes it if it is still up.
    static void inModal(std::function<void(QWidget&)> work) {
        QTimer::singleShot(0, [work] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                work(*modal);
                if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible())
                    dialog->reject();
            }
        });
    }
    static std::string nameOf(const QWidget* widget) {
        return widget ? widget->objectName().toStdString() : "<none>";
    }
    std::string projectPath() const { return inProgram("work.tpw"); }
};

// A desktop without a window manager, which the offscreen platform cannot stand for (it activates
// every window it shows and keeps the program in front): nobody hands the keyboard on when the
// dialog that has it hides. It goes to no window, and the next turn of the event loop brings the
// desktop's word that the program is no longer in front, unless the program has activated its main
// window since.
class WithoutWindowManager : public QObject {
  public:
    WithoutWindowManager(QWidget& main, QWidget& dialog) {
        main.installEventFilter(this);
        dialog.installEventFilter(this);
        dialog_ = &dialog;
        qt::FocusReturn::setDesktopAnswer([this] { return inFront_; });
    }
    ~WithoutWindowManager() override { qt::FocusReturn::setDesktopAnswer({}); }
    WithoutWindowManager(const WithoutWindowManager&) = delete;
    WithoutWindowManager& operator=(const WithoutWindowManager&) = delete;

    // A turn of the event loop, as the program's pump gives it: the activations the program asked
    // for come in, then the desktop's word.
    void turn() {
        if (!hidden_ || told_)
            return;
        QCoreApplication::processEvents();
        told_ = true;
        inFront_ = mainActivated_;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == dialog_ && event->type() == QEvent::Hide)
            hidden_ = true;
        else if (hidden_ && watched != dialog_ && event->type() == QEvent::WindowActivate)
            mainActivated_ = true;
        return false;
    }

  private:
    QObject* dialog_ = nullptr;
    bool hidden_ = false;
    bool told_ = false;
    bool mainActivated_ = false;
    bool inFront_ = true;
};

TEST_F(KeyboardFocus, APanelOverTheTabsKeepsTheCoveredControlsOutOfTheTabChain) {
    if (!qt::testing::shownActive(*w))
        GTEST_SKIP() << "the platform gives no window activation";
    struct Case {
        const char* name;
        std::vector<QAction*> opens;
        QWidget* first;
        QPushButton* close;
    };
    const std::vector<Case> cases = {
        {"Preferences", {w->mnuSettings}, w->Check1b, w->Command3b},
        {"About", {w->mnuAboutMe}, w->Command13, w->Command13},
        {"About over Preferences", {w->mnuSettings, w->mnuAboutMe}, w->Command13, w->Command13},
        {"Preferences over About", {w->mnuAboutMe, w->mnuSettings}, w->Check1b, w->Command3b},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        focusOn(2, w->Check3);
        for (QAction* open : c.opens)
            open->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(nameOf(focus()), nameOf(c.first));

        // A long Tab walk, with Space on every control it reaches but the panel's own buttons,
        // reaches nothing under the panel and ticks nothing there.
        std::vector<std::string> covered;
        for (int i = 0; i < 40; ++i) {
            press(Qt::Key_Tab);
            if (w->SSTab1->isAncestorOf(focus()))
                covered.push_back(nameOf(focus()));
            if (qobject_cast<QCheckBox*>(focus()) && w->SSTab1->isAncestorOf(focus()))
                press(Qt::Key_Space);
        }
        EXPECT_EQ(covered, std::vector<std::string>{});
        EXPECT_FALSE(w->Check3->isChecked());
        EXPECT_FALSE(w->Check1->isChecked());

        for (int i = 0; i < 40 && focus() != c.close; ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(focus(), c.close);
        press(Qt::Key_Space);
        EXPECT_TRUE(w->HIDESET->isHidden());
        EXPECT_TRUE(w->HIDEABOUT->isHidden());
        EXPECT_EQ(w->SSTab1->currentIndex(), 2);
        EXPECT_EQ(nameOf(focus()), "Check3");
        press(Qt::Key_Tab);
        EXPECT_TRUE(w->SSTab1->isAncestorOf(focus())) << nameOf(focus());
    }
}

TEST_F(KeyboardFocus, TheFocusComesBackAfterEachWindowTheConverterOpens) {
    if (!qt::testing::shownActive(*w))
        GTEST_SKIP() << "the platform gives no window activation";
    struct Case {
        const char* name;
        int tab;
        QWidget* control;
        std::function<void()> open;
    };
    const std::string library = inProgram("Graphics/default.tgl");
    touch(library);
    std::ofstream(library, std::ios::binary | std::ios::trunc)
        << *writeLibrary({{"sky.bmp", encodeBmp24(Picture(8, 4, 0x00FF00))}});
    w->CheckGFXLib();
    const std::vector<Case> cases = {
        {"Save Project", 2, w->Check3,
         [&] {
             dialogs.answerSave(projectPath());
             w->mnuSaveProj->trigger();
         }},
        {"Load Project", 1, w->Text4,
         [&] {
             dialogs.answerOpen(projectPath());
             w->mnuLoadProj->trigger();
         }},
        {"Effect Selection, OK", 0, w->Command2,
         [&] {
             w->mnuImgEfx->trigger();
             QCoreApplication::processEvents();
             frmFX* fx = w->loadedEffectsDialog();
             ASSERT_NE(fx, nullptr);
             fx->List1->setFocus(Qt::TabFocusReason);
             QCoreApplication::processEvents();
             press(Qt::Key_Down);
             fx->Command1->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
             QCoreApplication::processEvents();
         }},
        {"Effect Selection, Escape", 0, w->Command9,
         [&] {
             w->mnuImgEfx->trigger();
             QCoreApplication::processEvents();
             press(Qt::Key_Escape);
         }},
        // The window is modeless: the control the user last had in the main window gets the
        // focus back, not the one that had it when the window opened.
        {"Effect Selection, Escape after a turn in the main window", 0, w->Command10,
         [&] {
             w->Command9->setFocus(Qt::TabFocusReason);
             w->mnuImgEfx->trigger();
             QCoreApplication::processEvents();
             frmFX* fx = w->loadedEffectsDialog();
             ASSERT_NE(fx, nullptr);
             QApplication::setActiveWindow(w.get());
             w->Command10->setFocus(Qt::TabFocusReason);
             QCoreApplication::processEvents();
             QApplication::setActiveWindow(fx);
             QCoreApplication::processEvents();
             press(Qt::Key_Escape);
         }},
        {"Custom Resize", 0, w->Command10,
         [&] {
             inModal([](QWidget&) { press(Qt::Key_Escape); });
             press(Qt::Key_Space);
         }},
        {"Graphics Library, a picture taken", 0, w->Command11,
         [&] {
             QTimer::singleShot(0, [&] {
                 frmGFXLib* browser = w->libraryBrowser();
                 ASSERT_NE(browser, nullptr);
                 browser->Image3_MouseUp(1, 0, 1, 1);
                 browser->picPreview_DblClick();
                 if (w->libraryBrowser() && w->libraryBrowser()->isLoaded())
                     w->libraryBrowser()->Command2_Click();
             });
             press(Qt::Key_Space);
             EXPECT_EQ(w->Text1->text(), "Using Graphics Library Image");
         }},
        {"CSS size", 1, w->Combo1,
         [&] {
             inModal([](QWidget&) { press(Qt::Key_Escape); });
             w->Combo1->setCurrentIndex(8);
             emit w->Combo1->activated(8);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        focusOn(c.tab, c.control);
        ASSERT_EQ(focus(), c.control);
        c.open();
        QCoreApplication::processEvents();
        // The desktop activates the window again once the other window has gone; the offscreen
        // platform may leave it inactive.
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
        EXPECT_EQ(nameOf(focus()), nameOf(c.control));
    }
    EXPECT_EQ(dialogs.unansweredCount(), 0);
}

// Every way out of the effects dialog leaves the keyboard with the main window's control, also
// where no window manager activates the main window again once the dialog has gone: OK hides the
// dialog long before it unloads, while the effect is applied behind the progress window.
TEST_F(KeyboardFocus, EveryWayOutOfTheEffectsDialogLeavesTheKeyboardInTheMainWindow) {
    if (!qt::testing::shownActive(*w))
        GTEST_SKIP() << "the platform gives no window activation";
    struct Case {
        const char* name;
        std::function<void(frmFX&)> leave;
    };
    const std::vector<Case> cases = {
        {"OK",
         [](frmFX& fx) {
             press(Qt::Key_Down);
             fx.Command1->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
         }},
        {"Cancel",
         [](frmFX& fx) {
             fx.Command2->setFocus(Qt::TabFocusReason);
             press(Qt::Key_Space);
         }},
        {"Escape", [](frmFX&) { press(Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setActiveWindow(w.get());
        focusOn(0, w->Command9);
        ASSERT_EQ(focus(), w->Command9);
        w->mnuImgEfx->trigger();
        QCoreApplication::processEvents();
        frmFX* fx = w->loadedEffectsDialog();
        ASSERT_NE(fx, nullptr);
        ASSERT_TRUE(fx->isActiveWindow());
        fx->List1->setFocus(Qt::TabFocusReason);
        WithoutWindowManager desktop(*w, *fx);
        pump.setOnDoEvents([&] {
            clock.advance(100);
            desktop.turn();
        });
        c.leave(*fx);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->isActiveWindow());
        EXPECT_EQ(nameOf(focus()), "Command9");
    }
}

}  // namespace
}  // namespace tess
