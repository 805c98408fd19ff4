// The main window's periphery: preferences, recent files, window position, transparency, sibling
// programs, web commands, the about panel and the remaining toolbar buttons.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "ShellFixture.h"
#include "platform/Files.h"
#include "platform/qt/testing/WindowActivation.h"
#include "shell/SharedFunctions.h"
#include "shell/Trans.h"
#include "shell/VisualStyle.h"

namespace tess {
namespace {

using Periphery = ShellFixture;

QSize screenSize() {
    return QGuiApplication::primaryScreen()->geometry().size();
}

// ---- Preferences ----

TEST_F(Periphery, PreferencesOpenWithTheFactoryDefaultsOnAnEmptyStore) {
    auto w = openMain();
    // The panel opens laid exactly over the tab control.
    w->mnuSettings_Click();
    EXPECT_FALSE(w->HIDESET->isHidden());
    EXPECT_EQ(w->HIDESET->geometry(), w->SSTab1->geometry());
    EXPECT_TRUE(w->Check1b->isChecked());
    EXPECT_TRUE(w->Check2b->isChecked());
    EXPECT_TRUE(w->Check2->isChecked());
    // With nothing stored, each control shows its factory entry. The spacer list stays disabled,
    // because only modes 0 and 6 use it.
    EXPECT_EQ(w->Combo1b->currentText(), "-1");
    EXPECT_EQ(w->Combo1b->count(), 8);
    EXPECT_EQ(w->Combo2b->currentText(), "Binary");
    EXPECT_EQ(w->Combo3b->currentText(), "+");
    EXPECT_EQ(w->Combo3b->count(), 5);
    EXPECT_FALSE(w->Combo3b->isEnabled());
    EXPECT_EQ(w->Combo4b->currentText(), "No");
    EXPECT_EQ(w->Combo5b->currentText(), "Normal");
    EXPECT_EQ(w->Picture3b->box().backColor(), 0u);
    // Apply stays disabled until a control changes.
    EXPECT_FALSE(w->Command1b->isEnabled());
}

TEST_F(Periphery, PreferencesShowTheStoredValuesAndFallBackOnBadOnes) {
    // Stored values pick combo entries by index: FontSize 5 shows "CSS - 30%", Mode 6 "Smart
    // Text", Browser 0 "Yes" and Priority 1 "High". Spacer 9 is past the five entries, so the list
    // falls back to "+".
    store("Splash", "0");
    store("Tooltips", "2");  // not 0 or 1: ticked
    store("FontSize", "5");
    store("Mode", "6");
    store("Spacer", "9");
    store("Browser", "0");
    store("Priority", "1");
    store("BGColor", "255");
    auto w = openMain();
    w->mnuSettings_Click();
    EXPECT_FALSE(w->Check1b->isChecked());
    EXPECT_TRUE(w->Check2b->isChecked());
    EXPECT_EQ(w->Combo1b->currentText(), "CSS - 30%");
    EXPECT_EQ(w->Combo2b->currentText(), "Smart Text");
    EXPECT_TRUE(w->Combo3b->isEnabled());
    EXPECT_EQ(w->Combo3b->currentText(), "+");
    EXPECT_EQ(w->Combo4b->currentText(), "Yes");
    EXPECT_EQ(w->Combo5b->currentText(), "High");
    EXPECT_EQ(w->Picture3b->box().backColor(), 255u);
}

TEST_F(Periphery, TheModeDecidesWhetherTheSpacerListIsOpen) {
    auto w = openMain();
    w->mnuSettings_Click();
    for (int mode = 0; mode < 7; ++mode) {
        // selectComboIndex acts as a user choice, so the mode's change handler runs.
        w->selectComboIndex(w->Combo2b, mode);
        EXPECT_EQ(w->Combo3b->isEnabled(), mode == 0 || mode == 6) << mode;
    }
}

TEST_F(Periphery, AChangeEnablesApplyAndCancelBringsTheStoredValuesBack) {
    auto w = openMain();
    w->mnuSettings_Click();
    // A single untick is a change and enables Apply.
    w->Check1b->setChecked(false);
    EXPECT_TRUE(w->Command1b->isEnabled());
    // Command3b hides the panel and puts back the stored values, so Apply is disabled again.
    w->Command3b_Click();
    EXPECT_TRUE(w->HIDESET->isHidden());
    EXPECT_TRUE(w->Check1b->isChecked());
    EXPECT_FALSE(w->Command1b->isEnabled());
    EXPECT_EQ(setting("Splash"), "<none>");  // nothing written
}

TEST_F(Periphery, ApplyWritesTheChangedSettingsAndTheManifestThenOffersTheRestart) {
    // The program file must exist for Apply to offer a restart; without it only a note is shown.
    touch(inProgram("Tessaryn"));
    store("Priority", "7");  // shown as Normal, and kept as it is while unchanged
    auto w = openMain();
    w->mnuSettings_Click();
    w->Check2b->setChecked(false);
    w->selectComboIndex(w->Combo1b, 2);
    w->selectComboIndex(w->Combo2b, 0);
    w->selectComboIndex(w->Combo3b, 4);
    w->selectComboIndex(w->Combo4b, 0);
    w->selectComboIndex(w->Combo4b, 1);  // changed back: not written
    // The answer is queued before the click. No leaves the program running.
    dialogs.answerMsgBox(mb::No);
    w->Command1b_Click();

    // Only keys whose controls changed are written: Tooltips from the untick, and FontSize, Mode
    // and Spacer from their indexes. Untouched keys stay absent.
    EXPECT_EQ(setting("Splash"), "<none>");
    EXPECT_EQ(setting("Tooltips"), "0");
    // DisplayMode goes with the XP Buttons tick; left alone it is not written, yet the manifest
    // below still is.
    EXPECT_EQ(setting("DisplayMode"), "<none>");
    EXPECT_EQ(setting("FontSize"), "2");
    EXPECT_EQ(setting("Mode"), "0");
    EXPECT_EQ(setting("Spacer"), "4");
    EXPECT_EQ(setting("Browser"), "<none>");
    EXPECT_EQ(setting("Priority"), "7");
    EXPECT_EQ(setting("BGColor"), "<none>");
    EXPECT_TRUE(manifestPresent(programFolder));  // XP Buttons is on unless stored off

    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "Restart tessaryn q4 now?");
    EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
              "You must restart tessaryn q4 for changes to take affect!\r\n\r\n"
              "Would you like to restart tessaryn q4 now?");
    // DefaultButton2 makes No the default answer.
    EXPECT_EQ(dialogs.msgBoxes()[0].style, mb::YesNo | mb::Question | mb::DefaultButton2);
    EXPECT_TRUE(shell.started().empty());
    EXPECT_TRUE(w->HIDESET->isHidden());
    EXPECT_FALSE(w->Command1b->isEnabled());
    // Apply leaves the note label red until the next tab click.
    EXPECT_EQ(w->Label8b->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Any tab click turns the note black again.
    w->SSTab1->setCurrentIndex(2);
    EXPECT_EQ(w->Label8b->palette().color(QPalette::WindowText), QColor(Qt::black));

    // Unticking XP Buttons deletes the manifest.
    w->mnuSettings_Click();
    // The untick is the only change, and Apply acts on it by deleting the file.
    w->Check2->setChecked(false);
    dialogs.answerMsgBox(mb::No);
    w->Command1b_Click();
    EXPECT_FALSE(manifestPresent(programFolder));
}

// Each window writes only the keys whose controls changed in it. The other window's panel still
// shows older values, and those must not overwrite newer ones.
TEST_F(Periphery, ApplyLeavesWhatAnotherConverterAppliedSinceThePanelOpened) {
    struct Step {
        const char* what;
        bool first;  // which converter applies
        std::function<void(frmMain&)> change;
    };
    const std::vector<Step> steps = {
        {"font size", true, [](frmMain& w) { w.selectComboIndex(w.Combo1b, 2); }},
        {"open in browser", false, [](frmMain& w) { w.selectComboIndex(w.Combo4b, 0); }},
        {"no XP buttons", true, [](frmMain& w) { w.Check2->setChecked(false); }},
        {"mode", false, [](frmMain& w) { w.selectComboIndex(w.Combo2b, 5); }},
        {"colour", true,
         [this](frmMain& w) {
             // The colour answer is queued before the click that opens the dialog.
             dialogs.answerColour(0x00FF00);
             w.Picture3b_Click();
         }},
    };
    auto first = openMain();
    auto other = openOtherMain();
    // Both panels are open before either converter applies anything.
    first->mnuSettings_Click();
    other->window->mnuSettings_Click();
    for (const Step& step : steps) {
        frmMain& w = step.first ? *first : *other->window;
        step.change(w);
        w.Command1b_Click();
        // Only the window that applied reopens its panel, so the other window keeps stale values
        // for its next Apply.
        w.mnuSettings_Click();
    }
    // BGColor 65280 is 0x00FF00 in decimal. DisplayMode 0 comes from unticking XP Buttons.
    const std::map<std::string, std::string> expected = {
        {"FontSize", "2"},    {"Browser", "0"},     {"DisplayMode", "0"},  {"Mode", "5"},
        {"BGColor", "65280"}, {"Splash", "<none>"}, {"Priority", "<none>"}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(setting(key), value) << key;
    // The look follows the stored choice: the second converter's Apply does not bring the
    // manifest back.
    EXPECT_FALSE(manifestPresent(programFolder));
}

TEST_F(Periphery, TheRestartStartsTheProgramLastAndEndsThisInstance) {
    touch(inProgram("Tessaryn"));
    auto w = openMain();
    w->mnuSettings_Click();
    // Index 1 of the priority list is stored as "1".
    w->selectComboIndex(w->Combo5b, 1);
    dialogs.answerMsgBox(mb::Yes);
    // Yes starts the program with no argument and ends this instance once, after the settings are
    // written.
    w->Command1b_Click();
    ASSERT_EQ(shell.started().size(), 1u);
    EXPECT_EQ(shell.started()[0].program, inProgram("Tessaryn"));
    EXPECT_EQ(shell.started()[0].argument, "");
    EXPECT_EQ(setting("Priority"), "1");
    EXPECT_EQ(programEnds, 1);
}

TEST_F(Periphery, ARestartThatCannotStartSaysARestartIsNeededAndKeepsTheSettings) {
    touch(inProgram("Tessaryn"));
    // The fake shell's start fails from here on.
    shell.setStartResult(Error{errc::Generic, "no"});
    auto w = openMain();
    w->mnuSettings_Click();
    w->selectComboIndex(w->Combo5b, 1);
    dialogs.answerMsgBox(mb::Yes);
    w->Command1b_Click();
    // A failed start does not end this instance.
    EXPECT_EQ(programEnds, 0);
    // The second box replaces the restart question with the plain note.
    ASSERT_EQ(dialogs.msgBoxes().size(), 2u);
    EXPECT_EQ(dialogs.msgBoxes()[1].prompt,
              "You must restart tessaryn q4 for changes to take affect!");
    EXPECT_EQ(setting("Priority"), "1");
}

// No program file exists, so Apply shows only the OK note and still closes the panel.
TEST_F(Periphery, WithoutTheProgramFileApplyOnlySaysARestartIsNeeded) {
    auto w = openMain();
    w->mnuSettings_Click();
    w->Command1b_Click();
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "tessaryn q4");
    EXPECT_EQ(dialogs.msgBoxes()[0].style, mb::OKOnly | mb::Information);
    EXPECT_TRUE(w->HIDESET->isHidden());
}

TEST_F(Periphery, DefaultsResetTheControlsWithoutWriting) {
    store("Mode", "0");
    store("BGColor", "255");
    auto w = openMain();
    w->mnuSettings_Click();
    w->Check2->setChecked(false);
    // Command2b resets the controls to the factory values without writing. It counts as a change,
    // so Apply becomes enabled.
    w->Command2b_Click();
    EXPECT_TRUE(w->Check2->isChecked());  // the desktop counts as XP or later
    EXPECT_EQ(w->Combo2b->currentText(), "Binary");
    EXPECT_FALSE(w->Combo3b->isEnabled());
    EXPECT_EQ(w->Combo4b->currentText(), "No");
    EXPECT_EQ(w->Picture3b->box().backColor(), 0u);
    EXPECT_TRUE(w->Command1b->isEnabled());
    // The store still holds the old Mode.
    EXPECT_EQ(setting("Mode"), "0");
}

TEST_F(Periphery, TheSwatchOpensTheColourDialogByClickSpaceAndEnter) {
    auto w = openMain();
    w->mnuSettings_Click();
    // A cancelled colour choice leaves the swatch and Apply as they were.
    dialogs.cancelColour();
    w->Picture3b_Click();
    EXPECT_FALSE(w->Command1b->isEnabled());  // a cancel changes nothing

    dialogs.answerColour(0x0000FF);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // Space reaches the dialog through the swatch's keyPressed signal.
    emit w->Picture3b->keyPressed(&space);
    EXPECT_EQ(w->Picture3b->box().backColor(), 0x0000FFu);
    EXPECT_TRUE(w->Command1b->isEnabled());

    dialogs.answerColour(0x00FF00);
    // Return reaches it through the KeyDown handler.
    w->Picture3b_KeyDown(Qt::Key_Return, 0);
    EXPECT_EQ(w->Picture3b->box().backColor(), 0x00FF00u);
    w->Picture3b_KeyDown(Qt::Key_A, 0);
    // Three openings were recorded (cancel, space and return); A opened nothing.
    EXPECT_EQ(dialogs.colours().size(), 3u);

    w->Picture3b_GotFocus();
    EXPECT_FALSE(w->Shape1->isHidden());
    // The ring starts 2 pixels up and left and is 3 pixels larger; a swatch at (50, 60) sized 20
    // by 20 gives a ring at (48, 58) sized 23 by 23.
    EXPECT_EQ(w->Shape1->geometry(), QRect(w->Picture3b->x() - 2, w->Picture3b->y() - 2,
                                           w->Picture3b->width() + 3, w->Picture3b->height() + 3));
    w->Picture3b_LostFocus();
    EXPECT_TRUE(w->Shape1->isHidden());
}

TEST_F(Periphery, ATabClickSummarisesTheOptionsWithTheTitleAsItStands) {
    auto w = openMain();
    w->Text4->setText("<b>Cats & Dogs</b>");
    w->SSTab1->setCurrentIndex(2);
    EXPECT_EQ(w->Label29->text(), "Font Size: -1, Spacer: +, Mode: Binary");
    // The caption is shown as typed, markup and ampersand included.
    EXPECT_EQ(w->Label9->text(), "Page Caption: <b>Cats & Dogs</b>");
    // Command14 goes back to tab 1.
    w->Command14_Click();
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
}

// ---- Recent files ----

TEST_F(Periphery, TheMenuShowsTheValidStoredEntriesRenumbered) {
    const std::string a = inProgram("a.tpw"), b = inProgram("b.tpw"), c = inProgram("R&D.tpw"),
                      d = inProgram("d.tpw");
    for (const std::string& path : {a, c, d})
        touch(path);
    store("LastFile1", a);
    // b is never touched, so it counts as invalid and is left out of the menu.
    store("LastFile2", b);  // deleted
    store("LastFile3", c);
    store("LastFile4", d);
    auto w = openMain();
    EXPECT_TRUE(w->mnuLineBRLF->isVisible());
    // Menu items show ShortFileName, while PrevFiles keeps the full paths in menu order.
    EXPECT_EQ(w->mnuPreviousFiles[0]->text().toStdString(), "&1. " + ShortFileName(a));
    // The second item is c, with its ampersand doubled.
    EXPECT_NE(w->mnuPreviousFiles[1]->text().toStdString().find("R&&D.tpw"), std::string::npos);
    EXPECT_TRUE(w->mnuPreviousFiles[2]->isVisible());
    // Only three items show, because only three entries are valid.
    EXPECT_FALSE(w->mnuPreviousFiles[3]->isVisible());
    EXPECT_EQ(w->PrevFiles[1], c);
    EXPECT_EQ(setting("LastFile2"), b);  // the store keeps it until a save

    // Adding a project prunes the list and stores it.
    const std::string e = inProgram("e.tpw");
    touch(e);
    // Adding e drops the missing b and writes all four keys: e, a, c, d.
    w->PreviousFilesArray(e);
    EXPECT_EQ(setting("LastFile1"), e);
    EXPECT_EQ(setting("LastFile2"), a);
    EXPECT_EQ(setting("LastFile3"), c);
    EXPECT_EQ(setting("LastFile4"), d);
}

TEST_F(Periphery, AMissingRecentFileIsReportedAndLeavesTheMenu) {
    const std::string a = inProgram("a.tpw"), b = inProgram("b.tpw");
    touch(a);
    touch(b);
    store("LastFile1", a);
    store("LastFile2", b);
    auto w = openMain();
    std::remove(a.c_str());
    // a was deleted after the menu was built, so the click finds it missing.
    w->mnuPreviousFiles_Click(0);
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "Cannot Find File");
    EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
              a + "\r\nCannot find this file.\r\n"
                  "Please verify that the correct path and file name are given.");
    EXPECT_EQ(dialogs.msgBoxes()[0].style, mb::OKOnly | mb::Exclamation);
    // The missing entry's key becomes empty while b stays in slot 2; the menu renumbers b as item
    // 1.
    EXPECT_EQ(setting("LastFile1"), "");
    EXPECT_EQ(setting("LastFile2"), b);
    EXPECT_EQ(w->mnuPreviousFiles[0]->text().toStdString(), "&1. " + ShortFileName(b));
    EXPECT_FALSE(w->mnuPreviousFiles[1]->isVisible());

    std::remove(b.c_str());
    w->mnuPreviousFiles_Click(0);
    // With no entries left, the separator is hidden and loading a project is open again.
    EXPECT_FALSE(w->mnuLineBRLF->isVisible());
    EXPECT_TRUE(w->mnuLoadProj->isEnabled());
}

// An entry the menu did not show leaves the stored list with the missing one, so it never comes
// back should its file turn up again.
TEST_F(Periphery, AMissingRecentFileTakesTheUnshownEntriesWithIt) {
    const std::string x = inProgram("x.tpw"), a = inProgram("a.tpw"), b = inProgram("b.tpw");
    touch(a);
    touch(b);
    store("LastFile1", x);
    store("LastFile2", a);
    store("LastFile3", b);
    auto w = openMain();
    // x was missing when the window opened, so a is the first item shown.
    ASSERT_EQ(w->PrevFiles[0], a);
    std::remove(a.c_str());
    w->mnuPreviousFiles_Click(0);
    // Every key is now empty or b, so x left the store along with a.
    for (std::size_t k = 1; k <= 4; ++k) {
        const std::string stored = setting("LastFile" + std::to_string(k));
        EXPECT_TRUE(stored == "" || stored == b) << k << ": " << stored;
    }
    touch(x);
    // Loading again after x reappears shows only b.
    w->PreviousFiles("load");
    EXPECT_EQ(w->PrevFiles[0], b);
    EXPECT_EQ(w->PrevFiles[1], "");
}

TEST_F(Periphery, TwoConvertersRecordTheirProjectsInOneList) {
    std::map<char, std::string> path;
    for (char name : std::string("abcdef")) {
        path[name] = inProgram(std::string(1, name) + ".tpw");
        touch(path[name]);
    }
    store("LastFile1", path['a']);
    auto first = openMain();
    auto other = openOtherMain();
    struct Step {
        bool first;          // which converter records
        char record;         // a project loaded or saved, or '-' for a click on a missing entry 1
        const char* stored;  // the four keys after it, "." for an empty key
        const char* menu;    // that converter's menu after it
    };
    // Each addition works on the shared store, not on that window's own menu, so the second step
    // puts c before the first window's b and a.
    const Step steps[] = {
        {true, 'b', "ba..", "ba"},
        {false, 'c', "cba.", "cba"},   // the first converter's b stays
        {true, 'a', "acb.", "acb"},    // a moves to the head of what the file holds
        {false, 'd', "dacb", "dacb"},  // four at most
        {true, 'e', "edac", "edac"},
        {false, 'e', "edac", "edac"},  // already first: nothing written, the menu shows it
        {true, 'f', "feda", "feda"},
        {false, '-', "f.da", "fda"},  // its first entry, e, is gone: only that one leaves
        {true, 'c', "cfda", "cfda"},
    };
    // Each step records in one window, then checks the four shared keys and that window's own
    // menu.
    for (const Step& step : steps) {
        frmMain& w = step.first ? *first : *other->window;
        const std::string at = std::string(1, step.record) + (step.first ? " first" : " other");
        if (step.record == '-') {
            // Deletes the file behind this window's first item, then clicks it.
            std::remove(w.PrevFiles[0].c_str());
            w.mnuPreviousFiles_Click(0);
        } else {
            w.PreviousFilesArray(path[step.record]);
        }
        for (std::size_t k = 0; k < 4; ++k) {
            const char want = step.stored[k];
            // A '.' in the table means an empty key.
            EXPECT_EQ(setting("LastFile" + std::to_string(k + 1)), want == '.' ? "" : path[want])
                << at << " slot " << k + 1;
        }
        const std::string menu = step.menu;
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(w.mnuPreviousFiles[k]->isVisible(), k < menu.size()) << at << " item " << k;
            EXPECT_EQ(w.PrevFiles[k], k < menu.size() ? path[menu[k]] : "") << at << " item " << k;
        }
    }
}

TEST_F(Periphery, AnExistingRecentFileGoesToTheProjectReaderWithTheMenuBackAfter) {
    const std::string a = inProgram("a.tpw");
    touch(a);
    store("LastFile1", a);
    auto w = openMain();
    // The file exists, so the click opens it instead of reporting it missing.
    w->mnuPreviousFiles_Click(0);
    EXPECT_TRUE(w->mnuLoadProj->isEnabled());
    EXPECT_EQ(dialogs.msgBoxes().size(), 1u);
    // One message box appears, and it is not the missing-file report.
    EXPECT_NE(dialogs.msgBoxes()[0].title, "Cannot Find File");
}

TEST_F(Periphery, TheTextPatternItemIsOpenOnlyInCustomTextMode) {
    auto w = openMain();
    // Index 3 of the mode list disables the text-pattern item when the File menu opens; index 0
    // enables it again.
    w->selectComboIndex(w->Combo2, 3);
    w->mnuFile_Click();
    EXPECT_FALSE(w->mnuLoadText->isEnabled());
    w->selectComboIndex(w->Combo2, 0);
    w->mnuFile_Click();
    EXPECT_TRUE(w->mnuLoadText->isEnabled());
}

TEST_F(Periphery, CtrlTFollowsTheModeAtThePressNotAtTheMenusLastOpening) {
    auto w = openMain();
    // Without real activation the shortcut would not reach the window, so the test is skipped.
    if (!qt::testing::shownActive(*w))
        GTEST_SKIP() << "the platform gives no window activation";
    w->selectComboIndex(w->Combo2, 0);
    w->mnuFile_Click();
    // The mode changes after the menu last opened, while the item still shows as enabled.
    w->selectComboIndex(w->Combo2, 3);
    // Focus moves into the window so the key event goes to its shortcut.
    w->Command2->setFocus(Qt::TabFocusReason);
    // Lets the focus change take effect before the key is sent.
    QCoreApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::ControlModifier);
    // No file dialog opened, so the mode is checked when the key is pressed.
    EXPECT_TRUE(dialogs.opens().empty());
    EXPECT_FALSE(w->mnuLoadText->isEnabled());
}

// ---- Window position ----

TEST_F(Periphery, WithRememberingOffShutDownWritesNoPlace) {
    store("WRemember", "true");  // the case counts
    auto w = openMain();
    // Only the exact text "True" turns remembering on.
    EXPECT_FALSE(w->mnuRWSP->isChecked());
    // Form_Unload runs the shutdown path.
    w->Form_Unload();
    // The flag nobody changed stays as stored, and still reads as off.
    EXPECT_EQ(setting("WRemember"), "true");
    // With remembering off, no position key is written.
    EXPECT_EQ(setting("WX"), "<none>");
    EXPECT_FALSE(openMain()->mnuRWSP->isChecked());
}

TEST_F(Periphery, RememberingStoresThePositionInTwipsAtOnceAndAtShutDown) {
    auto w = openMain();
    // Turning the item on writes at once: WX is the left edge in pixels times 15, so x 100 is
    // stored as 1500.
    w->mnuRWSP->trigger();
    EXPECT_TRUE(w->mnuRWSP->isChecked());
    EXPECT_EQ(setting("WRemember"), "True");
    EXPECT_EQ(setting("WX"), std::to_string(w->x() * 15));
    EXPECT_EQ(setting("WSOldX"), std::to_string(screenSize().width()));
    // Shutdown stores state 0 for a normal window and the frame width in twips, decorations
    // included.
    w->Form_Unload();
    EXPECT_EQ(setting("WState"), "0");
    EXPECT_EQ(setting("WWidth"), std::to_string(w->frameGeometry().width() * 15));
    // Turning it off writes "False".
    w->mnuRWSP->trigger();
    EXPECT_FALSE(w->mnuRWSP->isChecked());
    EXPECT_EQ(setting("WRemember"), "False");
}

TEST_F(Periphery, TheWindowStateIsStoredAndAMinimisedWindowKeepsItsEarlierPlace) {
    struct Case {
        const char* name;
        Qt::WindowStates state;
        const char* stored;
        bool placeWritten;
    };
    for (const Case& c : std::vector<Case>{
             {"normal", Qt::WindowNoState, "0", true},
             {"minimised", Qt::WindowMinimized, "1", false},
             {"maximised", Qt::WindowMaximized, "2", true},
         }) {
        // Every row starts from stored 7s, so a place that is not written stays at 7.
        store("WRemember", "True");
        for (const char* key : {"WX", "WY", "WWidth", "WHeight"})
            store(key, "7");
        store("WSOldX", "1");
        store("WSOldY", "1");
        auto w = openMain();
        // A minimised window writes state 1 but keeps its earlier place; a maximised one writes 2
        // together with its place.
        w->setWindowState(c.state);
        w->Form_Unload();
        EXPECT_EQ(setting("WState"), c.stored) << c.name;
        // The screen size is stored in every state.
        EXPECT_EQ(setting("WSOldX"), std::to_string(screenSize().width())) << c.name;
        EXPECT_EQ(setting("WSOldY"), std::to_string(screenSize().height())) << c.name;
        const QRect frame = w->frameGeometry();
        const std::vector<std::string> place = {setting("WX"), setting("WY"), setting("WWidth"),
                                                setting("WHeight")};
        const std::vector<std::string> expected =
            c.placeWritten
                ? std::vector<std::string>{std::to_string(w->x() * 15), std::to_string(w->y() * 15),
                                           std::to_string(frame.width() * 15),
                                           std::to_string(frame.height() * 15)}
                : std::vector<std::string>{"7", "7", "7", "7"};
        EXPECT_EQ(place, expected) << c.name;
    }
}

TEST_F(Periphery, AStoredPositionIsRestoredAskingFirstWhenTheScreenShrank) {
    struct Case {
        const char* name;
        int extraWidth, extraHeight;
        std::optional<int> answer;
        bool moved;
    };
    // Stored screen sizes larger than the current ones mean the screen shrank. A Yes keeps the
    // centred default and a No restores the stored place.
    for (const Case& c : std::vector<Case>{
             {"same screen, no question", 0, 0, std::nullopt, true},
             {"narrower screen, Yes keeps it centred", 100, 0, mb::Yes, false},
             {"lower screen, No restores", 0, 100, mb::No, true},
         }) {
        dialogs.clearRecord();
        store("WRemember", "True");
        store("WSOldX", std::to_string(screenSize().width() + c.extraWidth));
        store("WSOldY", std::to_string(screenSize().height() + c.extraHeight));
        store("WX", "150");
        // 150 and 300 twips divide by 15 to the (10, 20) pixel position checked below.
        store("WY", "300");
        if (c.answer)
            dialogs.answerMsgBox(*c.answer);
        auto w = openMain();
        EXPECT_TRUE(w->mnuRWSP->isChecked()) << c.name;
        // The question is asked only when a side shrank.
        EXPECT_EQ(dialogs.msgBoxes().size(), c.answer ? 1u : 0u) << c.name;
        if (c.answer) {
            EXPECT_EQ(dialogs.msgBoxes()[0].title, "Window Position");
            EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
                      "Your display resolution has been changed since the last time Tessaryn q4 "
                      "ran.\rThis resolution change may cause Tessaryn q4 to display incorrectly."
                      "\r\rWould you like to load the default Tessaryn q4 display settings "
                      "instead?");
        }
        EXPECT_EQ(w->pos() == QPoint(10, 20), c.moved) << c.name;
    }
}

TEST_F(Periphery, BadOrMissingStoredNumbersLeaveTheWindowCentred) {
    store("WRemember", "True");
    // WX is not a number, so neither edge is used and the window stays centred. No screen sizes
    // are stored, so no question is asked.
    store("WX", "left");
    store("WY", "300");
    auto w = openMain();
    EXPECT_NE(w->pos(), QPoint(10, 20));
    EXPECT_TRUE(dialogs.msgBoxes().empty());
}

TEST_F(Periphery, AMissingStoredEdgeKeepsTheCentredOneAndMissingScreenSizesAskNothing) {
    // A fresh window with nothing stored gives the centred position.
    const QPoint centred = openMain()->pos();
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> stored;
        QPoint expected;
    };
    // A missing edge keeps its centred coordinate. Without stored screen sizes nothing is asked
    // and the stored place is used.
    const std::vector<Case> cases = {
        {"no WX", {{"WY", "300"}}, {centred.x(), 20}},
        {"no WY", {{"WX", "150"}}, {10, centred.y()}},
        {"neither", {}, centred},
        {"no screen sizes", {{"WX", "150"}, {"WY", "300"}}, {10, 20}},
    };
    for (const Case& c : cases) {
        // Clears the whole section, so each row starts from nothing.
        settings.remove("Tessaryn32", "Settings");
        dialogs.clearRecord();
        store("WRemember", "True");
        for (const auto& [key, value] : c.stored)
            store(key, value);
        auto w = openMain();
        EXPECT_TRUE(w->mnuRWSP->isChecked()) << c.name;
        EXPECT_EQ(w->pos(), c.expected) << c.name;
        EXPECT_TRUE(dialogs.msgBoxes().empty()) << c.name;
    }
}

TEST_F(Periphery, APositionOffEveryScreenComesBackOntoOne) {
    store("WRemember", "True");
    // 1,500,000 twips is 100,000 pixels to the right and -1,500,000 is 100,000 pixels up, far off
    // any screen.
    store("WX", std::to_string(100000 * 15));
    store("WY", "-1500000");
    auto w = openMain();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is brought back until it overlaps the primary screen's available area.
    EXPECT_TRUE(screen.intersects(w->frameGeometry())) << w->x() << "," << w->y();
}

// ---- Transparency ----

TEST_F(Periphery, EachTransparencyEntryGivesItsAlphaAndIsStored) {
    auto w = openMain();
    // Entry 9 gives alpha 25, so opacity is about 0.098. The entry is stored, and only its menu
    // item stays checked.
    w->mnuTransVal_Click(9);
    EXPECT_NEAR(w->windowOpacity(), 25 / 255.0, 0.005);
    EXPECT_EQ(setting("TransMode"), "9");
    EXPECT_TRUE(w->mnuTransVal[9]->isChecked());
    EXPECT_FALSE(w->mnuTransVal[0]->isChecked());
    // Triggering the action follows the same path as the click handler.
    w->mnuTransVal[1]->trigger();
    EXPECT_NEAR(w->windowOpacity(), 225 / 255.0, 0.005);
    w->mnuTransVal_Click(0);
    EXPECT_DOUBLE_EQ(w->windowOpacity(), 1.0);
    // Entry 0 makes the window fully opaque and removes the layering.
    EXPECT_FALSE(IsLayered(*w));
    EXPECT_EQ(setting("TransMode"), "0");
}

TEST_F(Periphery, AStoredTransModeOfSevenStartsAtAlpha75) {
    store("TransMode", "7");
    auto w = openMain();
    EXPECT_TRUE(w->mnuTransVal[7]->isChecked());
    EXPECT_NEAR(w->windowOpacity(), 75 / 255.0, 0.005);
    // The stored entry is applied when the window opens, and transparencyChoice reports it.
    EXPECT_EQ(w->transparencyChoice(), 7);
}

TEST_F(Periphery, DialogsTakeTheTransparencyOnlyOnceTheMainWindowWasActive) {
    auto w = openMain();
    w->mnuTransVal_Click(5);
    QDialog dialog(w.get());
    // Until state.MainActive is set, dialogs stay opaque whatever entry is chosen.
    ApplyTransparency(dialog, state);
    EXPECT_DOUBLE_EQ(dialog.windowOpacity(), 1.0);
    state.MainActive = true;
    ApplyTransparency(dialog, state);
    // Entry 5 gives alpha 125, taken from the shared state.
    EXPECT_NEAR(dialog.windowOpacity(), 125 / 255.0, 0.005);
    w->mnuTransVal_Click(0);
    ApplyTransparency(dialog, state);
    // Going back to entry 0 makes the dialog opaque again on the next apply.
    EXPECT_DOUBLE_EQ(dialog.windowOpacity(), 1.0);
}

TEST(TransFunctions, AlphaOutsideTheByteChangesNothing) {
    QWidget window;
    // Alpha outside 0 to 255 returns 1 and leaves the window as it was.
    EXPECT_EQ(SetTranslucency(window, 256), 1);
    EXPECT_EQ(SetTranslucency(window, -1), 1);
    EXPECT_FALSE(IsLayered(window));
    // MakeOpaque returns 0 even on a window that is not layered.
    EXPECT_EQ(MakeOpaque(window), 0);
    // Alpha 0 is inside the range and still makes the window layered.
    EXPECT_EQ(SetTranslucency(window, 0), 0);
    EXPECT_TRUE(IsLayered(window));
    EXPECT_EQ(MakeOpaque(window), 0);
    EXPECT_FALSE(IsLayered(window));
}

// ---- Sibling programs and folders ----

TEST_F(Periphery, TheExplorerStartsWithTheMosaicFolderAsItsOneArgument) {
    touch(inProgram("Wenderlock"));
    auto w = openMain();
    // The explorer program's file in the program folder makes its menu item visible.
    EXPECT_TRUE(w->mnuWenderlock->isVisible());
    EXPECT_EQ(w->ExplorerName, "Wenderlock");
    w->Text2->setText(QString::fromStdString(inProgram("out dir/Image3.html")));
    // The output's folder, space included, is passed as one argument.
    w->mnuWenderlock->trigger();
    w->Text2->setText("Image3.html");
    // A bare file name has no folder, so the program folder's Mosaics folder is used instead.
    w->mnuWenderlock_Click();
    ASSERT_EQ(shell.started().size(), 2u);
    EXPECT_EQ(shell.started()[0].program, inProgram("Wenderlock"));
    EXPECT_EQ(shell.started()[0].argument, inProgram("out dir/"));
    EXPECT_EQ(shell.started()[1].argument, inProgram("Mosaics/"));
}

TEST_F(Periphery, TheMosaicFolderIsTheOutputPathUpToItsLastSeparator) {
    auto w = openMain();
    struct Case {
        const char* output;
        const char* folder;
    };
    // The folder keeps its trailing "/"; a path already ending in "/" comes back whole, and one
    // without any "/" gives the fallback.
    const Case cases[] = {
        {"/home/ilse/Mosaics/Image3.html", "/home/ilse/Mosaics/"},
        {"out dir/sub dir/Image3.html", "out dir/sub dir/"},
        {"/Image3.html", "/"},
        {"/home/ilse/Mosaics/", "/home/ilse/Mosaics/"},
        {"Image3.html", "fallback"},
        {"", "fallback"},
        // Only "/" separates folders here.
        {"C:\\Mosaics\\Image3.html", "fallback"},
    };
    for (const Case& c : cases) {
        w->Text2->setText(QString::fromStdString(c.output));
        EXPECT_EQ(w->GetCurrentMosaicDir("fallback"), c.folder) << c.output;
    }
}

TEST_F(Periphery, WithTheProgramInTheRootTheExplorerPathsHaveNoDoubledSeparator) {
    // Only the launch is run: the load would look for files in the root.
    Services rooted = services;
    rooted.folders = Folders::inOne("/");
    frmMain w(rooted, state, {});
    w.ExplorerName = "Wenderlock";
    w.Text2->setText("Image3.html");
    w.mnuWenderlock_Click();
    w.Text2->setText("/Image3.html");
    w.mnuWenderlock_Click();
    ASSERT_EQ(shell.started().size(), 2u);
    // The program folder "/" joins the program name and "Mosaics/" with one separator each.
    EXPECT_EQ(shell.started()[0].program, "/Wenderlock");
    EXPECT_EQ(shell.started()[0].argument, "/Mosaics/");
    // "/Image3.html" gives the root itself.
    EXPECT_EQ(shell.started()[1].argument, "/");
}

TEST_F(Periphery, AMissingExplorerHidesItsItem) {
    auto w = openMain();
    EXPECT_FALSE(w->mnuWenderlock->isVisible());
    // The separator line above the item is hidden along with it.
    EXPECT_FALSE(w->mnuMELineBr->isVisible());
}

TEST_F(Periphery, TheLibraryEntryPointsNeedALibraryInTheGraphicsFolder) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        bool enabled;
    };
    // Only a .tgl file in the Graphics folder enables the library commands. Files touched in
    // earlier rows are still there in later ones.
    for (const Case& c : std::vector<Case>{{"no folder", {}, false},
                                           {"only other files", {"Graphics/readme.txt"}, false},
                                           {"a library", {"Graphics/default.tgl"}, true}}) {
        for (const std::string& f : c.files)
            touch(inProgram(f));
        auto w = openMain();
        EXPECT_EQ(w->mnuGFXLib->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(w->Command11->isEnabled(), c.enabled) << c.name;
    }
}

TEST_F(Periphery, TheBuilderToolStartsFromItsStoredFolder) {
    const std::string folder = inProgram("tools/");
    touch(folder + "TGLBuilder");
    // The builder's folder is read from its own settings section, not from the program folder.
    settings.save("Tessaryn32\\TGLBuilder", "Info", "AppPath", folder);
    auto w = openMain();
    EXPECT_TRUE(w->mnuTGLBuilder->isVisible());
    w->mnuTGLBuilder->trigger();
    ASSERT_EQ(shell.started().size(), 1u);
    // The folder's trailing "/" is joined straight to the program name, with no argument.
    EXPECT_EQ(shell.started()[0].program, folder + "TGLBuilder");
    EXPECT_EQ(shell.started()[0].argument, "");
}

TEST_F(Periphery, TheToolsMenuClosesPlainHalvingForAPictureOnePixelAcross) {
    auto w = openMain();
    // At one pixel across, plain halving is closed while the cutting item stays open.
    ASSERT_TRUE(w->srcPic->box().setSize(1, 200).ok());
    w->mnuTools_Click();
    EXPECT_FALSE(w->mnuHalfSize->isEnabled());
    EXPECT_TRUE(w->mnuCutIHR->isEnabled());
    ASSERT_TRUE(w->srcPic->box().setSize(2, 2).ok());
    w->mnuTools_Click();
    EXPECT_TRUE(w->mnuHalfSize->isEnabled());
}

// ---- Web commands and the about panel ----

TEST_F(Periphery, EveryWebCommandOpensItsAddress) {
    // The eight commands are triggered in a fixed order, so each opened address can be checked by
    // its index.
    auto w = openMain();
    const std::string site = "http://tessaryn.example";
    w->mnuOLHelp->trigger();
    w->mnuContact->trigger();
    w->mnuRBug->trigger();
    w->mnuDonate->trigger();
    w->mnuCUpdate->trigger();
    w->mnuHBDR_Click();
    w->Label13_Click();
    w->Label17_Click();
    ASSERT_EQ(shell.opened().size(), 8u);
    EXPECT_EQ(shell.opened()[0], site + "/q4/help/");
    // rfind from position 0 is a prefix check; the version text after v= is not fixed here.
    EXPECT_EQ(shell.opened()[1].rfind(site + "/contact.shtml?pf=tesinq&f=Tessaryn&v=", 0), 0u);
    EXPECT_EQ(shell.opened()[3], site + "/cgi-bin/q4/donate.pl");
    EXPECT_EQ(shell.opened()[4].rfind(site + "/cgi-bin/q4/update.pl?mj=", 0), 0u);
    // The instance flag is false in this fixture, and the query ends with "|" and the program
    // name.
    EXPECT_NE(shell.opened()[4].find("|False|"), std::string::npos);
    EXPECT_EQ(shell.opened()[4].substr(shell.opened()[4].size() - 9), "|Tessaryn");
    EXPECT_EQ(shell.opened()[5], site + "/cgi-bin/q4/birthday.pl");
    EXPECT_EQ(shell.opened()[6], site + "/cgi-bin/q4/linkme.pl?who=ilse");
    EXPECT_EQ(shell.opened()[7], site + "/cgi-bin/q4/linkme.pl?who=orvalt");
}

TEST_F(Periphery, TheBirthdayItemShowsOnTheTwentyFourthOfDecemberOnly) {
    // The fake clock decides the date when the window opens.
    clock.setNow({2026, 12, 24, 9, 0, 0, 0});
    auto w = openMain();
    EXPECT_TRUE(w->mnuHBDR->isVisible());
    EXPECT_EQ(w->mnuHBDR->text(), "Happy &Birthday Orvalt!");
    clock.setNow({2026, 12, 25, 9, 0, 0, 0});
    // The item's visibility is set when a window opens, so a second window is opened for the next
    // day.
    auto later = openMain();
    EXPECT_FALSE(later->mnuHBDR->isVisible());
}

TEST_F(Periphery, TheToolbarButtonsCarryTheirCaptionsAndTooltips) {
    auto w = openMain();
    struct Case {
        const char* name;
        const char* caption;
        const char* tooltip;
    };
    const Case cases[] = {
        {"Command5", "Flip V", "Flip image vertically."},
        {"Command6", "Flip H", "Flip image horizontally"},
        {"Command7", "Invert", "Invert image colors."},
        {"Command8", "Shrink", "Cut the image size in half."},
        {"Command9", "Grow", "Double image size."},
        {"Command10", "Resize", "Resize image with custom settings."},
        {"Command11", "Graphics Library", "Load the Graphics Library."},
    };
    for (const Case& c : cases) {
        // Buttons are found by object name. ASSERT ends the whole test at the first missing one,
        // before its null pointer is used.
        const QPushButton* button = w->findChild<QPushButton*>(c.name);
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(button->text(), c.caption) << c.name;
        EXPECT_EQ(button->toolTip(), c.tooltip) << c.name;
    }
}

TEST_F(Periphery, TheAboutPanelCoversTheTabsAndHidesThePreferences) {
    auto w = openMain();
    w->SSTab1->setCurrentIndex(2);
    w->mnuSettings_Click();
    // Opening the about panel hides the preferences panel it covers.
    w->mnuAboutMe_Click();
    EXPECT_TRUE(w->HIDESET->isHidden());
    EXPECT_FALSE(w->HIDEABOUT->isHidden());
    EXPECT_EQ(w->HIDEABOUT->geometry(), w->SSTab1->geometry());
    EXPECT_EQ(w->lblBetaStat->text(), "beta 1");
    // The beta label sits 4 pixels right of Label5's right edge.
    EXPECT_EQ(w->lblBetaStat->x(), w->Label5->x() + w->Label5->width() + 4);
    const int buttonLeft = w->Command13->x();
    const int ruleLeft = w->Line5.x1;
    // The button is centred: a 400-wide panel and an 80-wide button give 200 - 40 = 160.
    EXPECT_EQ(buttonLeft, w->HIDEABOUT->width() / 2 - w->Command13->width() / 2);
    // Positions are set absolutely, not by offset, so a second opening moves nothing.
    w->mnuAboutMe_Click();  // twice: nothing moves further
    EXPECT_EQ(w->Command13->x(), buttonLeft);
    EXPECT_EQ(w->Line5.x1, ruleLeft);
    EXPECT_EQ(w->Label20->x(), w->Line5.x1);
    w->Command13->click();
    // Closing the panel keeps the tab that was current.
    EXPECT_TRUE(w->HIDEABOUT->isHidden());
    EXPECT_EQ(w->SSTab1->currentIndex(), 2);
}

}  // namespace
}  // namespace tess

namespace tess {
namespace {

// An installed converter: the program folder holds only what ships, the user's files go to a data
// folder and a private scratch folder of their own.
class InstalledPeriphery : public ShellFixture {
  protected:
    // Data and scratch get folders of their own under the root, and graphics are searched in the
    // shipped folder and then the user's. The Mosaics and scratch folders are created up front.
    InstalledPeriphery() {
        services.folders.data = inRoot("data/Tessaryn");
        services.folders.scratch = inRoot("scratch");
        services.folders.graphics = {inProgram("Graphics"), inRoot("data/Tessaryn/Graphics")};
        QDir().mkpath(QString::fromStdString(inRoot("data/Tessaryn/Mosaics")));
        QDir().mkpath(QString::fromStdString(inRoot("scratch")));
    }
    // Joins name onto the fixture's root folder.
    std::string inRoot(const std::string& name) const {
        return QDir(root.path()).filePath(QString::fromStdString(name)).toStdString();
    }
};

TEST_F(InstalledPeriphery, MosaicsAndTheExplorerFolderAreTheUsersOwn) {
    touch(inProgram("Wenderlock"));
    touch(inProgram("Tessaryn"));
    auto w = openMain();
    // The default output file lies in the user's Mosaics folder, not the program folder's.
    EXPECT_EQ(w->Text2->text().toStdString(), inRoot("data/Tessaryn/Mosaics/Image1.html"));
    w->Text2->setText("Image3.html");
    w->mnuWenderlock_Click();
    ASSERT_EQ(shell.started().size(), 1u);
    EXPECT_EQ(shell.started()[0].program, inProgram("Wenderlock"));
    // A bare file name falls back to the user's Mosaics folder.
    EXPECT_EQ(shell.started()[0].argument, inRoot("data/Tessaryn/Mosaics/"));
}

TEST_F(InstalledPeriphery, ALibraryInEitherGraphicsFolderEnablesTheLibraryCommands) {
    struct Case {
        const char* name;
        std::string file;
        bool enabled;
    };
    // A .tgl file in either graphics folder enables both the menu item and the button.
    for (const Case& c :
         std::vector<Case>{{"none", "", false},
                           {"the user's own", "data/Tessaryn/Graphics/mine.tgl", true},
                           {"the shipped one", "program/Graphics/default.tgl", true}}) {
        if (!c.file.empty())
            touch(inRoot(c.file));
        auto w = openMain();
        EXPECT_EQ(w->mnuGFXLib->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(w->Command11->isEnabled(), c.enabled) << c.name;
    }
}

TEST_F(InstalledPeriphery, ApplyWritesTheManifestToTheDataFolderAndReportsOneItCannotWrite) {
    auto w = openMain();
    w->mnuSettings_Click();
    w->Check2->setChecked(true);
    w->Command1b_Click();
    // With XP Buttons ticked, Apply writes the manifest to the data folder and never to the
    // program folder.
    EXPECT_TRUE(manifestPresent(services.folders.data));
    EXPECT_FALSE(manifestPresent(programFolder));
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);  // only the note that a restart is due
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "tessaryn q4");

    // A data folder that cannot hold the file: the user hears of it, and the settings are kept.
    w->Check2->setChecked(false);
    // Unticked and applied, so the manifest in the data folder is deleted before the block below.
    w->Command1b_Click();
    // blocked is a plain file, so no folder can be made beneath it.
    touch(inRoot("blocked"));
    // The new data folder is set after the window opened, and the failing write below goes there.
    services.folders.data = inRoot("blocked/Tessaryn");
    w->mnuSettings_Click();
    w->Check2->setChecked(true);
    w->Combo1b->setCurrentIndex(3);
    const std::size_t before = dialogs.msgBoxes().size();
    w->Command1b_Click();
    // Two boxes follow: the error report first, then the note that a restart is due.
    ASSERT_EQ(dialogs.msgBoxes().size(), before + 2);
    const auto& report = dialogs.msgBoxes()[before];
    EXPECT_EQ(report.title, "XP Buttons");
    EXPECT_EQ(report.style, mb::Exclamation);
    // The reason is the system's own, in the desktop's language.
    EXPECT_EQ(report.prompt, "The visual style could not be changed.\r\nCannot write \"" +
                                 manifestPath(services.folders.data, "Tessaryn") +
                                 "\": " + std::strerror(ENOTDIR));
    // The settings are written even though the manifest failed; index 3 of the font list is stored
    // as "3".
    EXPECT_EQ(setting("DisplayMode"), "1");
    EXPECT_EQ(setting("FontSize"), "3");
}

}  // namespace
}  // namespace tess
