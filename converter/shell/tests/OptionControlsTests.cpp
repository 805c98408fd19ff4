/*
 * Tests the main window's option controls: the custom font-size entry and its CSS size dialog, the
 * mode choice that enables the custom-text controls, the background colour picker and the graphics
 * library entry point. Most tests go through chooseFontSize, which arms a zero-delay timer before
 * firing the combo's activated signal. A modal dialog opened by that signal runs its own event
 * loop, which then runs the timer and hands the dialog to the test code. The tests read and preset
 * the fixture's shared `state`, `dialogs` and stored settings around each step.
 */
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "ShellFixture.h"
#include "platform/qt/Controls.h"
#include "platform/qt/testing/WindowActivation.h"
#include "shell/frmCSS.h"

namespace tess {
namespace {

class OptionControls : public ShellFixture {
  protected:
    // Chooses the font-size list's entry as the user does and works the CSS dialog that may open.
    // Returns whether a dialog opened.
    bool chooseFontSize(frmMain& w, int index, std::function<void(frmCSS&)> inDialog) {
        bool opened = false;
        // Queued before the combo fires, so it runs inside the modal dialog's event loop while the
        // dialog is the active modal widget. Capturing by reference works because the call runs
        // before this method returns.
        QTimer::singleShot(0, &w, [&] {
            if (auto* dialog = qobject_cast<frmCSS*>(QApplication::activeModalWidget())) {
                opened = true;
                inDialog(*dialog);
                // Rejecting a dialog the test left open ends its modal loop, so the activated
                // signal returns; otherwise the test would block.
                if (dialog->isVisible())
                    dialog->reject();
            }
        });
        w.Combo1->setCurrentIndex(index);
        // Qt's setCurrentIndex does not emit activated, which follows only user choices, so it is
        // emitted by hand to act as the user.
        emit w.Combo1->activated(index);
        // With no dialog the timer is still pending; running events here lets it fire now, while
        // `opened` and `inDialog` still exist.
        if (!opened)
            QCoreApplication::processEvents();
        return opened;
    }

    static void pressKey(QWidget* target, int key) {
        // Only a press is sent, with no release, and sendEvent delivers it synchronously to the
        // target.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }
};

TEST_F(OptionControls, TheCssDialogIsCentredOnTheMainWindow) {
    auto w = openMain();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Near the top-left corner, the window's centre lies away from the screen's centre. The check
    // below needs at least 40 pixels between them, so a dialog centred on the screen fails.
    w->move(screen.left() + 10, screen.top() + 10);
    w->show();
    QPoint centre;
    ASSERT_TRUE(chooseFontSize(*w, 8, [&](frmCSS& css) { centre = css.frameGeometry().center(); }));
    const QPoint expected = w->frameGeometry().center();
    ASSERT_GT((expected - screen.center()).manhattanLength(), 40);
    // A tolerance of 4 pixels in summed x and y distance.
    EXPECT_LE((centre - expected).manhattanLength(), 4) << centre.x() << "," << centre.y();
}

TEST_F(OptionControls, CustomCssSizeDialogOpensWithTheCurrentSize) {
    auto w = openMain();
    // Index 8 is the custom entry, the last of the nine items.
    const bool opened = chooseFontSize(*w, 8, [&](frmCSS& css) {
        // The caption, cut at its end where the title bar cannot hold it, never in the middle.
        const QString caption = "Custom CSS Font Size Selection";
        EXPECT_EQ(css.windowTitle(), qt::fittedTitle(css, caption));
        // A fitted caption either equals the full text or is a prefix of it followed by a
        // horizontal ellipsis, which chopped(1) removes.
        EXPECT_TRUE(css.windowTitle() == caption ||
                    (css.windowTitle().endsWith(QChar(0x2026)) &&
                     caption.startsWith(css.windowTitle().chopped(1))))
            << css.windowTitle().toStdString();
        EXPECT_EQ(css.width(), 304);
        // Defaults are 60 in the first unit (%), shown with its suffix in the read-only text.
        EXPECT_EQ(css.Text1->text(), "60%");
        EXPECT_EQ(css.spinValue(), 60);
        EXPECT_TRUE(css.Option1->isChecked());
        EXPECT_TRUE(css.Text1->isReadOnly());
        // cssDialog points at the dialog only while it is open and is null again once
        // chooseFontSize returns.
        EXPECT_EQ(w->cssDialog(), &css);
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(w->cssDialog(), nullptr);
}

TEST_F(OptionControls, CustomCssSizeTwelvePixels) {
    auto w = openMain();
    ASSERT_TRUE(chooseFontSize(*w, 8, [](frmCSS& css) {
        css.setSpinValue(12);
        // The text shows the value with the unit suffix and changes as soon as the unit button is
        // clicked.
        EXPECT_EQ(css.Text1->text(), "12%");
        css.Option2->click();
        EXPECT_EQ(css.Text1->text(), "12px");
        css.Command1->click();
    }));
    EXPECT_EQ(w->Combo1->count(), 9);
    // OK writes the size and unit into the entry's label and into `state`.
    EXPECT_EQ(w->Combo1->itemText(8), "CSS - Custom... (12px)");
    EXPECT_EQ(w->Combo1->currentIndex(), 8);
    EXPECT_EQ(state.CSSSize, 12);
    EXPECT_EQ(state.CSSUnit, "px");

    // Choosing the entry again opens the dialog again, at the chosen size and unit.
    EXPECT_TRUE(chooseFontSize(*w, 8, [](frmCSS& css) {
        EXPECT_EQ(css.Text1->text(), "12px");
        EXPECT_TRUE(css.Option2->isChecked());
    }));
}

TEST_F(OptionControls, SpinBarRunsFromZeroAtTheBottomToHundredAtTheTop) {
    auto w = openMain();
    ASSERT_TRUE(chooseFontSize(*w, 8, [](frmCSS& css) {
        // The bar is inverted: stepping up raises 60 to 61, the minimum end gives 100 and the
        // maximum end gives 0.
        css.VScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);  // the up arrow
        EXPECT_EQ(css.spinValue(), 61);
        css.VScroll1->triggerAction(QAbstractSlider::SliderToMinimum);  // the top end
        EXPECT_EQ(css.spinValue(), 100);
        css.VScroll1->triggerAction(QAbstractSlider::SliderToMaximum);  // the bottom end
        EXPECT_EQ(css.spinValue(), 0);
        css.Option3->click();
        css.Command1->click();
    }));
    // A size of 0 is kept, with Option3 as points.
    EXPECT_EQ(w->Combo1->itemText(8), "CSS - Custom... (0pt)");
    EXPECT_EQ(state.CSSSize, 0);
}

TEST_F(OptionControls, EnterInTheSpinBarOrTheTextActsAsOk) {
    auto w = openMain();
    // The second run's 30 replaces the first run's 40, which is why the label ends at 30%.
    for (bool inText : {false, true}) {
        ASSERT_TRUE(chooseFontSize(*w, 8, [&](frmCSS& css) {
            css.setSpinValue(inText ? 30 : 40);
            // The cast gives both arms of the conditional one pointer type.
            pressKey(inText ? static_cast<QWidget*>(css.Text1) : css.VScroll1, Qt::Key_Return);
            EXPECT_FALSE(css.isVisible());
        }));
        EXPECT_EQ(state.CSSSize, inText ? 30 : 40);
    }
    EXPECT_EQ(w->Combo1->itemText(8), "CSS - Custom... (30%)");
}

// A held Enter key repeats: the presses that arrive after the dialog has closed do nothing.
TEST_F(OptionControls, EnterAfterTheDialogHasClosedDoesNothing) {
    auto w = openMain();
    int reopened = 0;
    // Closes any dialog that opens again, so the test ends either way.
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* again = qobject_cast<frmCSS*>(QApplication::activeModalWidget())) {
            ++reopened;
            again->reject();
        }
    });
    ASSERT_TRUE(chooseFontSize(*w, 8, [&](frmCSS& css) {
        css.setSpinValue(20);
        pressKey(css.VScroll1, Qt::Key_Return);
        ASSERT_FALSE(css.isVisible());
        // Started only after the dialog has closed, so the dialog under test is not counted.
        closer.start();
        css.setSpinValue(70);
        pressKey(css.VScroll1, Qt::Key_Return);
        // Key_Enter is the keypad key, tried as well as Return; both go to controls of the now
        // hidden dialog.
        pressKey(css.Text1, Qt::Key_Enter);
    }));
    closer.stop();
    EXPECT_EQ(reopened, 0);
    EXPECT_EQ(state.CSSSize, 20);
    EXPECT_EQ(w->Combo1->count(), 9);
    EXPECT_EQ(w->Combo1->itemText(8), "CSS - Custom... (20%)");
}

TEST_F(OptionControls, TheSizeTextPassesTheFocusToTheSpinBar) {
    auto w = openMain();
    ASSERT_TRUE(chooseFontSize(*w, 8, [](frmCSS& css) {
        css.activateWindow();
        QCoreApplication::processEvents();
        // GTEST_SKIP returns from the lambda and marks the test skipped; the helper then rejects
        // the still-open dialog.
        if (!css.isActiveWindow())
            GTEST_SKIP() << "the platform gives no window activation";
        css.Text1->setFocus();
        QCoreApplication::processEvents();
        // Focusing the read-only text moves the focus on to the scroll bar.
        EXPECT_EQ(css.focusWidget(), css.VScroll1);
    }));
}

// The unit buttons write the unit at once; leaving without OK takes it back, so the page is not
// written in a unit the list entry does not show.
TEST_F(OptionControls, LeavingWithoutOkKeepsTheSizeAndTheUnit) {
    // Three ways to leave without OK, each run against a fresh window and a size first confirmed
    // as 12px.
    const struct {
        const char* name;
        std::function<void(frmCSS&)> leave;
    } leaves[] = {
        {"Cancel", [](frmCSS& css) { css.Command2->click(); }},
        {"Escape", [](frmCSS& css) { pressKey(&css, Qt::Key_Escape); }},
        {"window frame", [](frmCSS& css) { css.close(); }},
    };
    for (const auto& leave : leaves) {
        SCOPED_TRACE(leave.name);
        auto w = openMain();
        ASSERT_TRUE(chooseFontSize(*w, 8, [](frmCSS& css) {
            css.setSpinValue(12);
            css.Option2->click();
            css.Command1->click();
        }));
        ASSERT_EQ(w->Combo1->itemText(8), "CSS - Custom... (12px)");
        ASSERT_TRUE(chooseFontSize(*w, 8, [&](frmCSS& css) {
            css.setSpinValue(25);
            css.Option3->click();
            // While the dialog is open, the text already shows the new 25pt.
            EXPECT_EQ(css.Text1->text(), "25pt");
            leave.leave(css);
            EXPECT_FALSE(css.isVisible());
        }));
        // After leaving, both the size and the unit are back to what OK last wrote.
        EXPECT_EQ(state.CSSSize, 12);
        EXPECT_EQ(state.CSSUnit, "px");
        EXPECT_EQ(w->Combo1->itemText(8), "CSS - Custom... (12px)");
    }
}

TEST_F(OptionControls, NoDialogForOtherEntriesOrWhileAProjectSelectsTheCustomEntry) {
    auto w = openMain();
    EXPECT_FALSE(chooseFontSize(*w, 3, [](frmCSS&) {}));
    // With this flag set, even the custom entry opens no dialog.
    state.NoCSSDialog = true;
    EXPECT_FALSE(chooseFontSize(*w, 8, [](frmCSS&) {}));
}

TEST_F(OptionControls, CssDialogTooltipsFollowTheSetting) {
    // The setting is stored before the window opens.
    store("Tooltips", "0");
    auto w = openMain();
    ASSERT_TRUE(chooseFontSize(*w, 8, [](frmCSS& css) {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 css.Option1, css.Option2, css.Option3, css.Text1, css.Command1, css.Command2}) {
            EXPECT_TRUE(control->toolTip().isEmpty()) << control->objectName().toStdString();
        }
    }));
}

TEST_F(OptionControls, ModeChoiceSwitchesTheCustomTextControls) {
    auto w = openMain();
    // Index 0 is "Custom Text": it enables the four controls and selects the default text.
    w->selectComboIndex(w->Combo2, 0);
    for (QWidget* control : {static_cast<QWidget*>(w->Text3), static_cast<QWidget*>(w->Command4),
                             static_cast<QWidget*>(w->Combo3), static_cast<QWidget*>(w->Label27)}) {
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }
    EXPECT_EQ(w->Text3->selectedText(), "tessaryn q4");

    // Index 6 disables the text box and its combo.
    w->selectComboIndex(w->Combo2, 6);
    EXPECT_FALSE(w->Text3->isEnabled());
    EXPECT_FALSE(w->Combo3->isEnabled());

    // Already disabled: "Binary" leaves the four as they are.
    w->Combo3->setEnabled(true);
    w->selectComboIndex(w->Combo2, 3);
    EXPECT_TRUE(w->Combo3->isEnabled());
    EXPECT_FALSE(w->Text3->isEnabled());
    EXPECT_FALSE(w->Text3->isReadOnly());
}

// Choosing "Custom Text" puts the focus in the box with its text selected; a walk through the
// options tab with Tab and Shift+Tab from there moves the focus and leaves the text as it was.
TEST_F(OptionControls, ATabWalkThroughTheCustomTextLeavesTheText) {
    auto w = openMain();
    if (!qt::testing::shownActive(*w))
        GTEST_SKIP() << "the platform gives no window activation";
    const struct {
        const char* name;
        std::vector<Qt::Key> keys;  // Key_Backtab is Shift+Tab
        QWidget* focus;
    } cases[] = {
        {"Tab to the font size", {Qt::Key_Tab}, w->Combo1},
        {"Tab on to the page title", {Qt::Key_Tab, Qt::Key_Tab}, w->Text4},
        {"Shift+Tab back to Browse...", {Qt::Key_Backtab}, w->Command4},
        {"Tab away and Shift+Tab back", {Qt::Key_Tab, Qt::Key_Backtab}, w->Text3},
        {"Shift+Tab away and Tab back", {Qt::Key_Backtab, Qt::Key_Tab}, w->Text3},
    };
    for (const auto& c : cases) {
        // Every case starts over on the options tab with the custom-text choice, so the focus and
        // selection are the same before its keys.
        w->SSTab1->setCurrentIndex(1);
        w->Combo2->setFocus(Qt::TabFocusReason);
        w->selectComboIndex(w->Combo2, 0);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w->Text3) << c.name;
        ASSERT_EQ(w->Text3->selectedText(), "tessaryn q4") << c.name;
        for (const Qt::Key key : c.keys) {
            // Each key goes to whichever widget holds the focus after the key before, and Backtab
            // is sent with Shift.
            QTest::keyClick(QApplication::focusWidget(), key,
                            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        }
        EXPECT_EQ(w->Text3->text(), "tessaryn q4") << c.name;
        EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.name;
    }
}

TEST_F(OptionControls, BackgroundColourFromTheSwatchOrTheMenu) {
    auto w = openMain();
    // The stubbed colour dialog answers with this value. colours() records each dialog opened,
    // with its starting colour and flags.
    dialogs.answerColour(0x0000FF);
    emit w->Picture5->clicked();
    EXPECT_EQ(w->CommonDialog1.Color, 0x0000FF);
    EXPECT_EQ(w->Picture5->box().backColor(), 0x0000FF);
    ASSERT_EQ(dialogs.colours().size(), 1u);
    // The first dialog starts from colour 0 with flags 1.
    EXPECT_EQ(dialogs.colours()[0].initial, 0);
    EXPECT_EQ(dialogs.colours()[0].flags, 1);

    // A cancelled dialog keeps the colour, and the next one starts from it.
    dialogs.cancelColour();
    w->mnuBGColor->trigger();
    EXPECT_EQ(w->CommonDialog1.Color, 0x0000FF);
    EXPECT_EQ(w->Picture5->box().backColor(), 0x0000FF);
    ASSERT_EQ(dialogs.colours().size(), 2u);
    EXPECT_EQ(dialogs.colours()[1].initial, 0x0000FF);
}

TEST_F(OptionControls, TheLibraryEntryPointIsEnabledAgainAfterAFileThatIsNoLibrary) {
    // A file is put at the default library path that fails to load as a library.
    touch(inProgram("Graphics/default.tgl"));
    auto w = openMain();
    w->mnuGFXLib->trigger();
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].prompt, "Unable to load graphics library.");
    // After the failure message, both the menu entry and Command11 are enabled again, and no
    // library browser is left open.
    EXPECT_TRUE(w->mnuGFXLib->isEnabled());
    EXPECT_TRUE(w->Command11->isEnabled());
    EXPECT_EQ(w->libraryBrowser(), nullptr);
}

}  // namespace
}  // namespace tess
