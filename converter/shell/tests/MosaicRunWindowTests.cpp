/*
 * Tests the main window's mosaic run end to end: the output page written to a file or handed to
 * the clipboard, the window locked while the run lasts, cancelling, closing during a run, the
 * progress bar, the speed log and loading the custom text. A run starts with `press()` and is
 * observed from inside through hooks on the pump, `onRowEnd` for the turns at row ends and
 * `setOnYield` for the turns inside cells. Each test gets a fresh window from `SetUp`. A test that
 * needs a different clipboard or flags builds its own window from the fixture's shared services.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <new>
#include <sstream>
#include <thread>

#include "ShellFixture.h"
#include "platform/Files.h"
#include "platform/SystemColours.h"
#include "platform/Text.h"
#include "platform/testing/AddressSpaceLimit.h"
#include "platform/testing/FreshRun.h"
#include "platform/testing/HeldLock.h"
#include "platform/testing/ScopedCommitLock.h"
#include "platform/testing/TempFolder.h"
#include "shell/StatusPanel.h"
#include "workspace/Loading.h"

namespace tess {
namespace {

// The golden page's two meta lines, each ending in CR LF, which come between `<head>` and the
// title.
constexpr const char* kGenerator =
    "<meta name=\"Generator\" content=\"tessaryn.example presents tessaryn q4 (beta 1)\">\r\n";
constexpr const char* kDescription =
    "<meta name=\"Description\" content=\"tessaryn q4, http://tessaryn.example/q4/\">\r\n";
// The two text rows of the three by two golden picture, two characters a cell. A colour is written
// with its low byte first, so sky 0xFFC80A shows as #0AC8FF. The brown font opened at the end of
// row one is closed only after the first cell of row two, which has the same colour.
constexpr const char* kRow1 = "<font color=\"#0AC8FF\">####</font><font color=\"#643200\">$$";
constexpr const char* kRow2 = "$$</font><font color=\"#141414\">    ";

// The CSS page of the three by two picture below, as a file holds it and as the clipboard does.
std::string goldenHead() {
    return std::string("<html>\r\n<head>\r\n") + kGenerator + kDescription +
           "<title>Test <b>Page</b></title>\r\n</head>\r\n\r\n<body bgcolor=\"#0080FF\">\r\n"
           "<style type=\"text/css\">\r\n <!--\r\n  pre { font-size: 60% }\r\n -->\r\n"
           "</style>\r\n<center><pre>";
}
// The file page differs from the clipboard page only by a CR LF after `<pre>` and one after
// `</html>`.
std::string goldenFilePage() {
    return goldenHead() + "\r\n" + kRow1 + "\r\n" + kRow2 +
           "\r\n</font></pre></center>\r\n</body>\r\n</html>\r\n";
}
std::string goldenClipboardPage() {
    return goldenHead() + kRow1 + "\r\n" + kRow2 +
           "\r\n</font></pre></center>\r\n</body>\r\n</html>";
}

// What a cancelled CSS page ends with instead of the closing `</font></pre></center>`; a file run
// adds a CR LF after it, and a clipboard run does not.
constexpr const char* kCancelledCssTrailer =
    "</font></pre><br><br><h2><font color=\"#FFFFFF\">FILE INCOMPLETE!</font></h2></center>\r\n"
    "</body>\r\n</html>";

// Two rows of three cells, in the same colours as `kRow1` and `kRow2`.
Picture goldenPicture() {
    const Colour sky = 0xFFC80A;
    const Colour brown = 0x003264;
    const Colour night = 0x141414;
    Picture picture(3, 2);
    const Colour cells[2][3] = {{sky, sky, brown}, {brown, night, night}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.setPixel(x, y, cells[y][x]);
    return picture;
}

// A file that cannot be read gives `<no file>`, so a test can compare it with a page that was
// expected to be missing.
std::string readBytes(const std::string& path) {
    Result<std::string> bytes = readFileBytes(path);
    return bytes ? bytes.value() : std::string("<no file>");
}

// Counts matches that do not overlap, since each search resumes after the end of the previous
// match; an empty `piece` would never get past its first match.
int countOf(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

// Trailing CR and LF are removed first, so a log ending in a line break still gives its last
// record. With no `\n` left, `rfind` gives npos, and npos + 1 wraps to 0, which returns the whole
// text.
std::string lastLine(const std::string& text) {
    std::string trimmed = text;
    while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == '\r'))
        trimmed.pop_back();
    return trimmed.substr(trimmed.rfind('\n') + 1);
}

// A clipboard that drops whatever text it is given, as one that another program holds on to.
class DroppingClipboard : public testing::MemoryClipboard {
  public:
    // Ignores the text handed to it, so a clipboard run copies nothing and has to report the
    // failure.
    void setText(const std::string&) override {}
};

// A clipboard that counts how often its whole text is fetched.
class CountingClipboard : public testing::MemoryClipboard {
  public:
    // `reads` is mutable so that the const `text()` can still count each call.
    std::string text() const override {
        ++reads;
        return MemoryClipboard::text();
    }
    mutable int reads = 0;
};

// A clipboard that runs out of memory when it is handed the page.
class ExhaustedClipboard : public testing::MemoryClipboard {
  public:
    // Throws `std::bad_alloc` on every `setText`, which is the failure the run's clipboard step
    // has to catch and report.
    void setText(const std::string&) override { throw std::bad_alloc(); }
};

class MosaicRunWindow : public ShellFixture {
  protected:
    // Every test writes into the `out` folder under the fixture's root, created here before
    // `SetUp` opens the window.
    MosaicRunWindow() : out(QDir(root.path()).filePath("out").toStdString()) {
        QDir().mkpath(QString::fromStdString(out));
    }

    void SetUp() override { w = openMain(); }

    // The source picture widget is resized to the picture, one widget pixel per cell.
    void usePicture(const Picture& picture) {
        w->srcPic->box().setPicture(picture);
        w->srcPic->resize(picture.width(), picture.height());
    }
    // The options of the engine's golden page: Smart Text, "CSS - 60%", a title with a tag.
    void goldenOptions(const std::string& path) {
        // Combo2 index 6 and Combo1 index 2 are the two options named above. The colour 0x00FF8000
        // appears as the body's `#0080FF`, written low byte first. Check1 is cleared so that the
        // browser is not opened.
        usePicture(goldenPicture());
        w->selectComboIndex(w->Combo2, 6);
        w->selectComboIndex(w->Combo1, 2);
        w->Text4->setText("Test <b>Page</b>");
        w->CommonDialog1.Color = 0x00FF8000;
        w->Text2->setText(QString::fromStdString(path));
        w->Check1->setChecked(false);
        // Records Picture3b's colour before any run, so that `expectIdle` can check that the run
        // puts it back.
        swatch = w->Picture3b->box().backColor();
    }
    // Runs the user's press on the given turn of the event loop: a row end or a cell's yield.
    void onRowEnd(int row, std::function<void()> action) {
        // The count is read now and the action fires once, when the pump's count of DoEvents calls
        // reaches `base + row`. For a file run `row` 1 is the end of the first row. Setting a new
        // handler replaces any earlier one.
        const int base = pump.doEventsCount();
        pump.setOnDoEvents([this, at = base + row, action] {
            if (pump.doEventsCount() == at)
                action();
        });
    }
    void press() { w->Command2->click(); }

    std::string page(const std::string& name = "page.html") const {
        return readBytes(out + "/" + name);
    }
    std::string outPath(const std::string& name = "page.html") const { return out + "/" + name; }

    // The controls of the run's lock, which are all enabled when the window is idle.
    std::vector<QWidget*> lockedControls() const {
        return {w->Text1,     w->Text2,    w->Command1, w->Command3,  w->SSTab1,    w->Command5,
                w->Command6,  w->Command7, w->Command8, w->Command9,  w->Command10, w->Command11,
                w->Check1b,   w->Check2b,  w->Check2,   w->Check3,    w->Combo1b,   w->Combo2b,
                w->Combo3b,   w->Combo4b,  w->Combo5b,  w->Command1b, w->Command2b, w->Command3b,
                w->Picture3b, w->Text4,    w->Check1,   w->Combo1,    w->Combo2,    w->Combo3};
    }
    // The menus' own actions together with the two priority items, so a locked menu bar opens
    // nothing while a run is under way.
    std::vector<QAction*> lockedActions() const {
        return {w->mnuFile->menuAction(),
                w->mnuEdit->menuAction(),
                w->mnuTools->menuAction(),
                w->mnuHelp->menuAction(),
                w->mnuWindow->menuAction(),
                w->mnuNormalP,
                w->mnuHighP};
    }
    // Checks that a run has left the window exactly as it was before it started. Text2, Command3
    // and Check1 are expected to be disabled only when Check3 is fully checked. PartiallyChecked
    // counts as a file run.
    void expectIdle(const std::string& when) const {
        SCOPED_TRACE(when);
        EXPECT_EQ(w->Command2->text(), "Create Mosaic!");
        EXPECT_TRUE(w->Command2->isEnabled());
        EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
        EXPECT_TRUE(w->statusBack->isHidden());
        // The output-file group follows the clipboard box.
        const bool toClipboard = w->Check3->checkState() == Qt::Checked;
        for (QWidget* control : lockedControls()) {
            const bool group =
                control == w->Text2 || control == w->Command3 || control == w->Check1;
            EXPECT_EQ(control->isEnabled(), !(group && toClipboard))
                << control->objectName().toStdString();
        }
        for (QAction* action : lockedActions())
            EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        EXPECT_EQ(w->Picture3b->box().backColor(), swatch);
    }

    std::string out;
    std::unique_ptr<frmMain> w;
    Colour swatch = 0;
};

TEST_F(MosaicRunWindow, CompleteFileRunWritesTheGoldenPageAndLocksTheWindowMeanwhile) {
    // At row end 1 the first of the two rows is done, so the progress shows 3 cells. After the run
    // it shows all 6.
    goldenOptions(outPath());
    swatch = w->Picture3b->box().backColor();
    bool looked = false;
    onRowEnd(1, [&] {
        looked = true;
        EXPECT_EQ(w->Command2->text(), "Cancel");
        EXPECT_TRUE(w->Command2->isEnabled());
        EXPECT_EQ(w->cursor().shape(), Qt::WaitCursor);
        EXPECT_FALSE(w->statusBack->isHidden());
        EXPECT_EQ(w->Label6->text(), "");
        EXPECT_EQ(w->ProgressPos, 3);
        for (QWidget* control : lockedControls())
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_FALSE(w->Command4->isEnabled());
        EXPECT_FALSE(w->Text3->isEnabled());
        for (QAction* action : lockedActions())
            EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        // During a run Picture3b takes system colour 17. `expectIdle` then checks that the
        // recorded `swatch` is back.
        EXPECT_EQ(w->Picture3b->box().backColor(), systemColour(17));
    });
    press();

    EXPECT_TRUE(looked);
    EXPECT_EQ(page(), goldenFilePage());
    EXPECT_EQ(w->ProgressPos, 6);
    EXPECT_EQ(w->Label6->text(), "Completed!");
    expectIdle("after the run");
    EXPECT_TRUE(dialogs.msgBoxes().empty());
    EXPECT_TRUE(shell.opened().empty());
    // Without "/speedlog" no log is written.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(inProgram("tyspeed.log"))));
}

// Any process that may read the page's folder can hold an flock on it, another user's too: the
// run's page takes its name all the same, at once, as with the user's lock free. A watchdog lets
// go of the folder's lock after half a minute, so a run that waits on it fails instead of hanging.
TEST_F(MosaicRunWindow, ARunEndsWhileAnotherProcessHoldsALockOnThePagesFolder) {
    // The commit lock is held for an hour in a folder of its own, and the page's folder is held by
    // another lock, for the whole run.
    testing::TempFolder locks("tess-locks");
    const testing::ScopedCommitLock lockIn(locks.path(), std::chrono::hours{1});
    goldenOptions(outPath());
    testing::HeldLock folderHeld(out);
    ASSERT_TRUE(folderHeld.held());
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool released = false;
    // The watchdog waits on `done` with a 30 second timeout. Only when the timeout is reached does
    // it release the folder's lock and set `released`, so a run that blocks on the lock still ends
    // and the test fails instead of hanging.
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!ended.wait_for(lock, std::chrono::seconds{30}, [&] { return done; })) {
            released = true;
            folderHeld.release();
        }
    });
    press();
    {
        const std::lock_guard<std::mutex> guard(mutex);
        done = true;
    }
    ended.notify_all();
    watchdog.join();
    EXPECT_FALSE(released) << "the run waited on the folder's lock";
    EXPECT_EQ(page(), goldenFilePage());
    EXPECT_EQ(w->Label6->text(), "Completed!");
    expectIdle("after the run");
    EXPECT_TRUE(dialogs.msgBoxes().empty());
}

// A locked menu keeps its items' shortcuts working, so their handlers refuse during a run: the
// custom text (Ctrl+T), the background colour (Ctrl+E) and the size preview (Ctrl+P).
TEST_F(MosaicRunWindow, ShortcutsOfTheLockedMenusDoNothingDuringARun) {
    goldenOptions(outPath());
    const std::string txt = out + "/words.txt";
    std::ofstream(txt, std::ios::binary) << "other words";
    const QString textBefore = w->Text3->text();
    // Answers are queued for the open and colour dialogs. If a handler during the run opened a
    // dialog it would take them, and `opens()` or `colours()` would not be empty afterwards.
    dialogs.answerOpen(txt);
    dialogs.answerColour(0x0000FF);
    onRowEnd(1, [&] {
        // The items stay enabled, because only their menus are locked, so triggering them reaches
        // their handlers. The two click handlers are called directly because their buttons are
        // disabled during the run.
        for (QAction* item : {w->mnuLoadText, w->mnuBGColor, w->mnuFSP}) {
            EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
            item->trigger();
        }
        w->Command4_Click();
        w->Picture5_Click();
    });
    press();

    EXPECT_TRUE(dialogs.opens().empty());
    EXPECT_TRUE(dialogs.colours().empty());
    EXPECT_TRUE(dialogs.msgBoxes().empty());
    EXPECT_EQ(w->Text3->text(), textBefore);
    EXPECT_TRUE(w->TextFilePath.empty());
    EXPECT_EQ(w->CommonDialog1.Color, 0x00FF8000);
    EXPECT_EQ(page(), goldenFilePage());

    // Idle again, the same commands work.
    w->mnuBGColor->trigger();
    EXPECT_EQ(w->CommonDialog1.Color, 0x0000FF);
    w->mnuLoadText->trigger();
    EXPECT_EQ(w->Text3->text(), "other words");
}

TEST_F(MosaicRunWindow, ClipboardRunHandsThePageOverAndSaysSo) {
    goldenOptions(outPath());
    // Check1 asks for the browser, but with the clipboard box ticked no file is written and
    // nothing is opened.
    w->Check1->setChecked(true);
    w->Check3->setChecked(true);
    press();

    EXPECT_EQ(clipboard.text(), goldenClipboardPage());
    EXPECT_EQ(page(), "<no file>");
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].prompt, "The HTML Mosaic has been copied to your clipboard.");
    EXPECT_EQ(dialogs.msgBoxes()[0].style, mb::Information);
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "Complete");
    EXPECT_TRUE(shell.opened().empty());
    // The output-file group follows the ticked clipboard box again.
    for (QWidget* control :
         std::vector<QWidget*>{w->Label2, w->Text2, w->Command3, w->Check1, w->Frame1})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
}

// `pressAt` counts row ends when `duringACell` is false, and cell yields when it is true.
// `rowsWritten` is the number of rows the page holds once the cancel takes effect.
struct CancelCase {
    const char* name;
    bool toClipboard;
    bool duringACell;  // pressed in a cell's yield rather than at a row end
    int pressAt;       // the turn of that kind
    int rowsWritten;
};

class MosaicRunCancel : public MosaicRunWindow, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(MosaicRunCancel, SecondPressStopsAtTheRowEndWithTheCancelledTrailer) {
    const CancelCase& c = GetParam();
    // Reopened with the speed-log flag, so that the cancelled run leaves a log line for the check
    // at the end.
    w = openMain({"/SpeedLog"});
    goldenOptions(outPath());
    // Replaces the golden picture with four by five cells of one colour. Each row is then
    // `@@@@@@@@`, four cells of two characters, and each row adds 4 to the progress.
    usePicture(Picture(4, 5, 0xC8C8C8));
    w->Check3->setChecked(c.toClipboard);
    auto pressAndLook = [&] {
        // The 2500 ms advance becomes the run's logged duration and moves the end time two seconds
        // past the start.
        clock.advance(2500);
        press();
        // The first press turns the button into a disabled "Stop!" until the run reaches the next
        // row end, so the second press on the disabled button is ignored.
        EXPECT_EQ(w->Command2->text(), "Stop!");
        EXPECT_FALSE(w->Command2->isEnabled());
        // A disabled button takes no second press.
        press();
        EXPECT_EQ(w->Command2->text(), "Stop!");
    };
    if (c.duringACell) {
        pump.setOnYield([&, at = c.pressAt] {
            if (pump.yieldCount() == at)
                pressAndLook();
        });
    } else {
        onRowEnd(c.pressAt, pressAndLook);
    }
    press();

    // The clipboard holds UTF-8, so it is turned back into Windows-1252 bytes before being
    // compared with the same bytes a file would hold.
    const std::string written = c.toClipboard ? cp1252::fromUtf8(clipboard.text()) : page();
    const std::string row = "@@@@@@@@\r\n";
    EXPECT_EQ(countOf(written, "@@@@@@@@"), c.rowsWritten);
    // The last full row comes right before the cancel trailer, so no partial row is written.
    const std::string tail = row + kCancelledCssTrailer + (c.toClipboard ? "" : "\r\n");
    EXPECT_EQ(written.substr(written.size() - tail.size()), tail);
    // Each written row counts four cells, so "ThirdRowsSecondCell" ends at 12.
    EXPECT_EQ(w->ProgressPos, 4 * c.rowsWritten);
    EXPECT_EQ(w->Label6->text(), "Incomplete");
    expectIdle("after the cancel");
    EXPECT_TRUE(shell.opened().empty());
    if (c.toClipboard) {
        ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
        EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
                  "The partial HTML Mosaic has been copied to your clipboard.");
        EXPECT_EQ(dialogs.msgBoxes()[0].style, mb::Information);
        EXPECT_EQ(dialogs.msgBoxes()[0].title, "Incomplete");
    } else {
        EXPECT_TRUE(dialogs.msgBoxes().empty());
    }
    // The log line gives start time and date, end time and date, milliseconds, width, height,
    // mode, priority and outcome.
    EXPECT_EQ(lastLine(readBytes(inProgram("tyspeed.log"))),
              "02:30:00 PM,10-12-05,02:30:02 PM,10-12-05,2500,4,5,Smart Text,Normal,Cancelled");
}

INSTANTIATE_TEST_SUITE_P(FileAndClipboard, MosaicRunCancel,
                         ::testing::Values(CancelCase{"FileAtRowTwo", false, false, 2, 2},
                                           CancelCase{"ClipboardAtRowTwo", true, false, 2, 2},
                                           CancelCase{"FileInTheThirdRowsSecondCell", false, true,
                                                      10, 3},
                                           CancelCase{"FileAtTheLastRow", false, false, 5, 5},
                                           CancelCase{"ClipboardInTheLastCell", true, true, 20, 5}),
                         [](const ::testing::TestParamInfo<CancelCase>& param) {
                             // The case's own name becomes the test name, so failures read as
                             // "FileAtRowTwo" and so on.
                             return std::string(param.param.name);
                         });

TEST_F(MosaicRunWindow, BrowserOpensOnlyTheCompleteFilePageWhenAsked) {
    struct Case {
        bool openInBrowser;
        Qt::CheckState clipboardBox;
        bool cancel;
        bool opened;
    };
    // The browser opens only when it is asked for, the clipboard box is not fully checked and the
    // run is not cancelled. A partially checked box counts as a file run.
    const Case cases[] = {
        {true, Qt::Unchecked, false, true},        {false, Qt::Unchecked, false, false},
        {true, Qt::Checked, false, false},         {true, Qt::Unchecked, true, false},
        {true, Qt::PartiallyChecked, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.openInBrowser) + " " + std::to_string(c.clipboardBox) + " " +
                     std::to_string(c.cancel));
        // Each case starts with a new recording shell, so `openedFiles()` lists only the opens of
        // that case's run.
        shell = testing::RecordingShell();
        goldenOptions(outPath());
        w->Check1->setChecked(c.openInBrowser);
        w->Check3->setCheckState(c.clipboardBox);
        // A press at the first row end cancels the run. Without a cancel the handler does nothing.
        onRowEnd(1, [&] {
            if (c.cancel)
                press();
        });
        press();
        // The handler is cleared once the run is over, so it cannot fire after its case.
        pump.setOnDoEvents({});
        EXPECT_EQ(shell.openedFiles(),
                  c.opened ? std::vector<std::string>{outPath()} : std::vector<std::string>{});
        // `opened()` equal to `openedFiles()` means every open went to a file and none to an
        // address.
        EXPECT_EQ(shell.opened(), shell.openedFiles());
    }
}

TEST_F(MosaicRunWindow, APagePathThatReadsLikeAnAddressIsOpenedAsTheFileWritten) {
    const QString working = QDir::currentPath();
    // The working folder becomes `out`, so the relative names below are written there. The scope
    // guard restores it even if an assertion returns early.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(out)));
    const auto back = qScopeGuard([&] { QDir::setCurrent(working); });
    for (const char* typed : {"mailto:x.html", "https:x.html"}) {
        shell = testing::RecordingShell();
        goldenOptions(typed);
        w->Check1->setChecked(true);
        press();
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(outPath(typed)))) << typed;
        // The shell gets the name as typed and opens it as a file, not as a link with that scheme.
        EXPECT_EQ(shell.openedFiles(), std::vector<std::string>{typed});
        EXPECT_EQ(shell.opened(), shell.openedFiles());
    }
}

TEST_F(MosaicRunWindow, CustomTextButtonAndBoxFollowTheModeAfterARun) {
    usePicture(Picture(2, 2, 0x808080));
    w->Text2->setText(QString::fromStdString(outPath()));
    // All seven modes, each starting once with the controls disabled and once enabled, so the
    // outcome does not depend on their state before the run.
    for (int mode = 0; mode < 7; ++mode) {
        for (const bool enabledBefore : {false, true}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + (enabledBefore ? " enabled" : ""));
            w->selectComboIndex(w->Combo2, mode);
            w->Command4->setEnabled(enabledBefore);
            w->Text3->setEnabled(enabledBefore);
            press();
            // After a run the Browse button is enabled only in mode 0 and the text box in modes 0
            // and 6, while Combo3 stays enabled in every mode.
            EXPECT_EQ(w->Command4->isEnabled(), mode == 0);
            EXPECT_EQ(w->Text3->isEnabled(), mode == 0 || mode == 6);
            EXPECT_TRUE(w->Combo3->isEnabled());
        }
    }
}

TEST_F(MosaicRunWindow, OneLineBreakOfTheCustomTextGivesTwoSpacers) {
    // One row of three cells takes six characters. Mode 0 uses the custom text, and Combo3 index 0
    // is kept fixed for all runs.
    usePicture(Picture(3, 1, 0x808080));
    w->Text2->setText(QString::fromStdString(outPath()));
    w->selectComboIndex(w->Combo2, 0);
    w->Combo3->setCurrentIndex(0);
    w->Text3->setText("a\r\nb");
    press();
    // "a++b" is even, so two more spacers: the cells read a+, +b, ++.
    EXPECT_NE(page().find("\">a++b++\r\n"), std::string::npos) << page();
}

// Whichever line ends a file or a paste from another program brings in, the custom text gets the
// CR LF that Return types, two spacers each.
TEST_F(MosaicRunWindow, LinesOfAFileMakeThePageOfTheSameLinesTyped) {
    // Same picture and mode as the test above, so the expected cells match its "a++b++".
    usePicture(Picture(3, 1, 0x808080));
    w->Text2->setText(QString::fromStdString(outPath()));
    w->selectComboIndex(w->Combo2, 0);
    w->Combo3->setCurrentIndex(0);
    // "a++b" is even, so two more spacers.
    const char* cells = "a++b++";
    enum class Way { File, Drop, Paste };
    // All three line ends are tried through each of three ways in: a file, a drop and a paste.
    for (const char* bytes : {"a\nb", "a\rb", "a\r\nb"}) {
        for (Way way : {Way::File, Way::Drop, Way::Paste}) {
            const std::string txt = out + "/custom.txt";
            std::ofstream(txt, std::ios::binary) << bytes;
            w->Text3->setText("other");
            switch (way) {
                case Way::File:
                    dialogs.answerOpen(txt);
                    w->Command4_Click();
                    break;
                case Way::Drop:
                    // A drop first asks for confirmation in a message box, answered Yes here. The
                    // three drops account for the 3 boxes counted at the end.
                    dialogs.answerMsgBox(mb::Yes);
                    w->Text3_OLEDragDrop({txt});
                    break;
                case Way::Paste:
                    // The clipboard is given the raw line end. selectAll makes the paste replace
                    // "other".
                    QApplication::clipboard()->setText(QString::fromLatin1(bytes));
                    w->Text3->selectAll();
                    w->Text3->paste();
                    break;
            }
            press();
            EXPECT_NE(page().find(std::string("\">") + cells + "\r\n"), std::string::npos)
                << ::testing::PrintToString(bytes) << " way " << static_cast<int>(way) << ": "
                << page();
        }
    }
    EXPECT_EQ(dialogs.msgBoxes().size(), 3u);
}

// A text file from a Linux editor is UTF-8, one from the Windows program Windows-1252, one from
// Windows Notepad often UTF-16 with its byte-order mark. By the Browse button, the menu or a drop,
// the page gets what typing the file's characters into the box gives: each character the page's
// code page lacks becomes "?" there as typed.
TEST_F(MosaicRunWindow, ACustomTextFileMakesThePageOfTheSameCharactersTyped) {
    // Eight cells in one row, sixteen characters on the page.
    usePicture(Picture(8, 1, 0x808080));
    w->Text2->setText(QString::fromStdString(outPath()));
    w->selectComboIndex(w->Combo2, 0);
    w->Combo3->setCurrentIndex(0);
    struct Case {
        const char* name;
        std::string bytes;
        const char* typed;
        const char* cells;  // the page's one row, in Windows-1252
    };
    // The greeting is given as UTF-8 bytes, and `greetingCells` holds the same characters in
    // Windows-1252, with '+' for each space and two '+' of padding, 16 in all.
    const char* greeting =
        "Gr\xC3\xBC\xC3\x9F"
        "e aus K\xC3\xB6ln";
    const char* greetingCells =
        "Gr\xFC\xDF"
        "e+aus+K\xF6ln++";
    // What Windows Notepad saves as "Unicode" and "Unicode big endian".
    const auto utf16 = [greeting](bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const QChar ch : QString::fromUtf8(greeting)) {
            const char high = static_cast<char>(ch.unicode() >> 8);
            const char low = static_cast<char>(ch.unicode() & 0xFF);
            bytes += bigEndian ? high : low;
            bytes += bigEndian ? low : high;
        }
        return bytes;
    };
    const Case cases[] = {
        {"UTF-8", greeting, greeting, greetingCells},
        {"Windows-1252",
         "Gr\xFC\xDF"
         "e aus K\xF6ln",
         greeting, greetingCells},
        {"UTF-8 with a byte-order mark", std::string("\xEF\xBB\xBF") + greeting, greeting,
         greetingCells},
        {"UTF-16", utf16(false), greeting, greetingCells},
        {"UTF-16 big endian", utf16(true), greeting, greetingCells},
        {"outside Windows-1252", "\xE2\x82\xAC \xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
         "\xE2\x82\xAC \xCE\xA9 \xE6\x97\xA5\xE6\x9C\xAC", "\x80+?+??++\x80+?+??++"},
    };
    enum class Way { Browse, Menu, Drop };
    const std::string txt = out + "/custom.txt";
    for (const Case& c : cases) {
        // The page is first made from the text typed key by key. The three file ways must then
        // each produce exactly the same page bytes.
        w->Text3->setText("");
        // A key a character, as a keyboard with these letters types them.
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            // Key_unknown with a text is delivered as that character alone, so characters with no
            // key of their own can be typed.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(w->Text3, &key);
        }
        ASSERT_EQ(w->Text3->text(), QString::fromUtf8(c.typed)) << c.name;
        press();
        const std::string typed = page();
        EXPECT_NE(typed.find(std::string("\">") + c.cells + "\r\n"), std::string::npos)
            << c.name << ": " << typed;
        // The file is written once per case and read back by all three ways.
        std::ofstream(txt, std::ios::binary) << c.bytes;
        for (Way way : {Way::Browse, Way::Menu, Way::Drop}) {
            const std::string trace =
                std::string(c.name) + " way " + std::to_string(static_cast<int>(way));
            w->Text3->setText("other");
            switch (way) {
                case Way::Browse:
                    dialogs.answerOpen(txt);
                    w->Command4->click();
                    break;
                case Way::Menu:
                    dialogs.answerOpen(txt);
                    w->mnuLoadText->trigger();
                    break;
                case Way::Drop:
                    dialogs.answerMsgBox(mb::Yes);
                    w->Text3_OLEDragDrop({txt});
                    break;
            }
            // Each way has to put the typed text into the box, whatever encoding the file uses.
            EXPECT_EQ(w->Text3->text(), QString::fromUtf8(c.typed)) << trace;
            press();
            EXPECT_EQ(page(), typed) << trace;
        }
    }
    // Browse and the menu each open a dialog, 6 cases × 2 = 12 opens. The drops show one
    // confirmation each, 6 boxes.
    EXPECT_EQ(dialogs.opens().size(), 12u);
    EXPECT_EQ(dialogs.msgBoxes().size(), 6u);
}

// Two lines pasted from another program, whatever their line end, make the page of the same two
// lines typed.
TEST_F(MosaicRunWindow, LinesPastedMakeThePageOfTheSameLinesTyped) {
    usePicture(Picture(3, 1, 0x808080));
    w->Text2->setText(QString::fromStdString(outPath()));
    w->selectComboIndex(w->Combo2, 0);
    w->Combo3->setCurrentIndex(0);
    w->Text3->setText("");
    // Return in the box inserts CR LF, which is the line end the pasted text is compared against.
    QTest::keyClicks(w->Text3, "x");
    QTest::keyClick(w->Text3, Qt::Key_Return);
    QTest::keyClicks(w->Text3, "y");
    ASSERT_EQ(w->Text3->text(), "x\r\ny");
    press();
    const std::string typed = page();
    ASSERT_NE(typed.find("\">x++y++\r\n"), std::string::npos) << typed;
    for (const char* lines : {"x\ny", "x\ry", "x\r\ny"}) {
        w->Text3->setText("");
        // The box is empty, so the paste alone sets the text, whichever line end it brings.
        QApplication::clipboard()->setText(lines);
        w->Text3->paste();
        press();
        EXPECT_EQ(page(), typed) << ::testing::PrintToString(lines);
    }
}

TEST_F(MosaicRunWindow, BarFollowsTheProgressAndIsRepaintedFromIt) {
    // 1,255 cells over a bar of 251 pixels: five cells a pixel, one pixel a row.
    usePicture(Picture(5, 251, 0x808080));
    w->Text2->setText(QString::fromStdString(outPath()));
    // The bar is 251 pixels wide, so progress maps one-to-one onto columns at five cells a pixel.
    ASSERT_EQ(w->picStatus->width(), 251);
    const Colour bar = SystemColours::resolve(kBarColour);
    const Colour back = SystemColours::resolve(w->picStatus->box().backColor());
    // A column is read from top to bottom as a string: '#' for the bar colour, '.' for the back
    // colour and '?' for anything else.
    auto column = [&](int x) {
        std::string shades;
        for (int y = 0; y < w->picStatus->box().height(); ++y) {
            const Colour c = w->picStatus->box().point(x, y);
            shades += c == bar ? '#' : c == back ? '.' : '?';
        }
        return shades;
    };
    // A bar column is 16 pixels tall. The end columns lose their top and bottom pixel to the back
    // colour.
    const std::string cut = "." + std::string(14, '#') + ".";
    const std::string full(16, '#');
    const std::string empty(16, '.');
    bool atStart = false;
    bool atRow = false;
    // Only the first yield is checked here. The other yields return at once.
    pump.setOnYield([&] {
        if (pump.yieldCount() != 1)
            return;
        // The first cell's turn comes before it is counted: a bar of no width.
        atStart = true;
        EXPECT_EQ(w->ProgressPos, 0);
        // The surface is filled with a colour that is neither bar nor back, so the grab shows what
        // the paint draws at zero progress. It touches only column 0's top and bottom pixels and
        // leaves the rest as '?'.
        w->picStatus->box().surface().fill(0x123456);
        (void)w->picStatus->grab();
        EXPECT_EQ(column(0), "." + std::string(14, '?') + ".");
        EXPECT_EQ(column(1), std::string(16, '?'));
        // Clearing the surface removes the foreign colour before the run draws the bar.
        w->picStatus->box().cls();
    });
    // After 100 rows the progress is 500 cells, 100 pixels: columns 0 to 100 carry the bar and
    // column 101 does not.
    onRowEnd(100, [&] {
        atRow = true;
        EXPECT_EQ(w->ProgressPos, 500);
        EXPECT_EQ(column(0), cut);
        EXPECT_EQ(column(50), full);
        EXPECT_EQ(column(100), cut);
        EXPECT_EQ(column(101), empty);
        // Covered and uncovered: the paint draws the bar again from the progress.
        w->picStatus->box().surface().fill(back);
        const QImage shown = w->picStatus->grab().toImage();
        EXPECT_EQ(column(0), cut);
        EXPECT_EQ(column(99), full);
        EXPECT_EQ(column(100), cut);
        EXPECT_EQ(column(101), empty);
        // The grabbed image shows the surface's colours: bar colour in the middle of the bar, back
        // colour in the end column's top pixel.
        EXPECT_EQ(shown.pixel(50, 8), qRgb(redOf(bar), greenOf(bar), blueOf(bar)));
        EXPECT_EQ(shown.pixel(100, 0), qRgb(redOf(back), greenOf(back), blueOf(back)));
    });
    press();
    EXPECT_TRUE(atStart);
    EXPECT_TRUE(atRow);
    EXPECT_EQ(w->ProgressPos, 1255);
    // The scale width drops back to 0 at the end of the run, so the idle paint ignores the 200
    // asked for below and leaves every column empty.
    EXPECT_EQ(w->StatusScaleWidth, 0);

    // Idle, the paint clears the bar.
    drawProgressBar(w->picStatus->box(), 200);
    (void)w->picStatus->grab();
    for (const int x : {0, 100, 200, 250})
        EXPECT_EQ(column(x), empty) << x;
}

TEST(StatusPanel, SunkenBevelOfThicknessTwo) {
    const Colour paper = 0x010203;
    Picture surface(130, 40, paper);
    // For rectangle {10, 5, 100, 20} with thickness 2, the edge lines lie two pixels outside it,
    // from x 10 to 110 and y 5 to 25. Top and left are shadow, bottom and right are light.
    drawSunkenBevel(surface, {10, 5, 100, 20}, 2);
    const Colour shadow = SystemColours::resolve(syscolour::ButtonShadow);
    const Colour light = SystemColours::resolve(syscolour::ButtonHighlight);
    Picture expected(130, 40, paper);
    for (int x = 10; x <= 110; ++x) {
        expected.setPixel(x, 3, shadow);
        expected.setPixel(x, 27, light);
    }
    for (int y = 5; y <= 25; ++y) {
        expected.setPixel(8, y, shadow);
        expected.setPixel(112, y, light);
    }
    // The two corner pixels nearer the inside follow the same split: the top ones are shadow and
    // the bottom ones light.
    expected.setPixel(9, 4, shadow);
    expected.setPixel(111, 4, shadow);
    expected.setPixel(9, 26, light);
    expected.setPixel(111, 26, light);
    EXPECT_EQ(surface, expected);
}

TEST_F(MosaicRunWindow, WindowPaintFramesTheBarHolderWhileItIsShown) {
    const Colour shadow = SystemColours::resolve(syscolour::ButtonShadow);
    const Colour light = SystemColours::resolve(syscolour::ButtonHighlight);
    const QRect holder = w->picStatHandler->geometry();
    PictureBox& surface = w->statusBack->box();

    // While the holder is hidden no frame is painted, so the pixel two above it is not the shadow.
    w->picStatHandler->hide();
    (void)w->statusBack->grab();
    EXPECT_NE(surface.point(holder.x(), holder.y() - 2), shadow);

    w->picStatHandler->show();
    (void)w->statusBack->grab();
    EXPECT_EQ(surface.width(), w->statusBack->width());
    // The frame's offsets match the bevel test: shadow two pixels above and to the left, light at
    // right + 3 and bottom + 3. QRect's right and bottom are one pixel inside x + width and y +
    // height.
    EXPECT_EQ(surface.point(holder.x(), holder.y() - 2), shadow);
    EXPECT_EQ(surface.point(holder.x() - 2, holder.bottom()), shadow);
    EXPECT_EQ(surface.point(holder.right() + 3, holder.y()), light);
    EXPECT_EQ(surface.point(holder.right(), holder.bottom() + 3), light);
}

TEST_F(MosaicRunWindow, SizePreviewShowsTheEstimate) {
    struct Case {
        QLocale locale;
        int width;
        int height;
        const char* title;
        const char* size;
    };
    const QLocale before;
    const QLocale german(QLocale::German, QLocale::Germany);
    // The size is grouped as the default locale groups it: commas for C, dots for German. The two
    // titles that differ by one character give estimates that differ by one byte.
    for (const Case& c : {Case{QLocale::c(), 1, 1, "", "303"},
                          Case{QLocale::c(), 100, 100, "Image From photo.bmp", "310,490"},
                          Case{QLocale::c(), 100, 100, "Image From photobmp", "310,489"},
                          Case{german, 100, 100, "Image From photobmp", "310.489"},
                          Case{german, 1000, 1000, "", "31.002.270"}}) {
        // Setting the default locale changes it for the whole application, so the previous default
        // is restored after the loop.
        QLocale::setDefault(c.locale);
        dialogs.clearRecord();
        usePicture(Picture(c.width, c.height));
        w->Text4->setText(c.title);
        // Every estimate is for mode index 3, with only the picture size and title changing.
        w->selectComboIndex(w->Combo2, 3);
        w->mnuFSP->trigger();
        ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
        EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
                  std::string("The estimated output size for this image is ") + c.size +
                      " bytes.\r\n(The actual size may be smaller due to redundant pixels)");
        EXPECT_EQ(dialogs.msgBoxes()[0].style, mb::Information);
        EXPECT_EQ(dialogs.msgBoxes()[0].title, "Estimated Output Size Preview");
    }
    QLocale::setDefault(before);
}

TEST_F(MosaicRunWindow, UnwritableOutputFolderIsReportedAndTheWindowGoesBackToIdle) {
    w = openMain({"/speedlog"});
    // The folder `missing` is never created, so opening the page fails before anything is written.
    const std::string path = out + "/missing/page.html";
    goldenOptions(path);
    w->Check1->setChecked(true);
    swatch = w->Picture3b->box().backColor();
    press();

    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    const std::string& prompt = dialogs.msgBoxes()[0].prompt;
    EXPECT_EQ(prompt.rfind("The HTML Mosaic could not be written.\r\n", 0), 0u) << prompt;
    EXPECT_NE(prompt.find(path), std::string::npos) << prompt;
    // The prompt must go on for more than two characters after the path, i.e. a reason follows the
    // CR LF.
    EXPECT_GT(prompt.size(), prompt.find(path) + path.size() + 2) << "no reason: " << prompt;
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "Error Creating Mosaic");
    expectIdle("after the failure");
    EXPECT_NE(w->Label6->text(), "Completed!");
    EXPECT_TRUE(shell.opened().empty());
    // The speed log is not written at all for a run that failed, even with the flag given.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(inProgram("tyspeed.log"))));
    EXPECT_TRUE(w->Text2->isEnabled());
}

// A custom text the run has not the memory to read is told before anything of the run shows;
// the window stays idle, with its picture and its text.
TEST_F(MosaicRunWindow, ACustomTextBeyondTheMemoryForTheRunIsToldAndTheWindowStaysIdle) {
    w = openMain();
    const std::string path = outPath();
    goldenOptions(path);
    w->selectComboIndex(w->Combo2, 0);
    std::string text;
    // 16 MiB of 72-byte lines, much more than the 8 MiB headroom allowed below.
    while (text.size() < (std::size_t{16} << 20))
        text += std::string(70, 'w') + "\r\n";
    w->Text3->setUtf8Text(text);
    const Picture shown = w->srcPic->box().surface();
    std::vector<bool> enabled;
    // The enabled state of every locked control is recorded now, since the window must return to
    // exactly this state.
    for (QWidget* control : lockedControls())
        enabled.push_back(control->isEnabled());
    // The limit is a headroom above what the process has mapped: only in a run of this test alone
    // does that headroom stand for the same memory.
    const bool ran = testing::inFreshRun([&] {
        {
            // The limit is released when this scope ends, before the assertions run, so the checks
            // themselves do not run short of memory. When no limit can be set, the test is
            // skipped.
            testing::AddressSpaceLimit limit(std::size_t{8} << 20);
            if (!limit.active())
                GTEST_SKIP();
            press();
        }
        ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
        EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
                  "The HTML Mosaic could not be written.\r\nThere is not enough memory to read "
                  "the custom text.");
        EXPECT_EQ(dialogs.msgBoxes()[0].title, "Error Creating Mosaic");
        EXPECT_EQ(w->Command2->text(), "Create Mosaic!");
        EXPECT_TRUE(w->Command2->isEnabled());
        EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
        EXPECT_TRUE(w->statusBack->isHidden());
        for (std::size_t i = 0; i < enabled.size(); ++i)
            EXPECT_EQ(lockedControls()[i]->isEnabled(), enabled[i])
                << lockedControls()[i]->objectName().toStdString();
        EXPECT_EQ(w->Picture3b->box().backColor(), swatch);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
        EXPECT_EQ(w->srcPic->box().surface(), shown);
        // Compared with `==` rather than `EXPECT_EQ` so that a failure does not print 16 MiB of
        // text.
        EXPECT_TRUE(w->Text3->utf8Text() == text);
    });
    if (!ran)
        GTEST_SKIP() << "the address space cannot be limited here";
}

TEST_F(MosaicRunWindow, ClipboardRunNeverFetchesThePageBack) {
    // Fetching the text of a page of hundreds of megabytes converts all of it once more.
    CountingClipboard counting;
    // A second window on the fixture's services, with only the clipboard replaced. `endProgram` is
    // replaced with a no-op and `Form_Load` runs before any click.
    Services other{dialogs, settings, clock,    random,
                   pump,    shell,    counting, Folders::inOne(programFolder)};
    frmMain window(other, state, {});
    window.endProgram = [] {};
    window.Form_Load();
    window.Check3->setChecked(true);
    window.Command2->click();
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "Complete");
    // The page is only ever set on the clipboard. The whole text is never read back through
    // `text()`.
    EXPECT_EQ(counting.reads, 0);
    EXPECT_TRUE(counting.hasText());
}

TEST_F(MosaicRunWindow, ClipboardThatTakesNothingIsReported) {
    DroppingClipboard dropping;
    ExhaustedClipboard exhausted;
    // The two clipboards cover both failures: one that ignores the page and one that throws while
    // taking it.
    for (testing::MemoryClipboard* board :
         std::initializer_list<testing::MemoryClipboard*>{&dropping, &exhausted}) {
        dialogs.clearRecord();
        Services other{dialogs, settings, clock,  random,
                       pump,    shell,    *board, Folders::inOne(programFolder)};
        frmMain window(other, state, {});
        window.endProgram = [] {};
        window.Form_Load();
        const Colour before = window.Picture3b->box().backColor();
        window.Check3->setChecked(true);
        window.Command2->click();

        ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
        EXPECT_EQ(dialogs.msgBoxes()[0].prompt.rfind(
                      "The HTML Mosaic could not be copied to your clipboard.\r\n", 0),
                  0u);
        EXPECT_EQ(dialogs.msgBoxes()[0].title, "Error Creating Mosaic");
        EXPECT_EQ(window.Command2->text(), "Create Mosaic!");
        EXPECT_TRUE(window.Command2->isEnabled());
        EXPECT_TRUE(window.statusBack->isHidden());
        EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
        EXPECT_TRUE(window.SSTab1->isEnabled());
        EXPECT_EQ(window.Picture3b->box().backColor(), before);
        // The clipboard box is still ticked after the error, so the output path box stays
        // disabled.
        EXPECT_FALSE(window.Text2->isEnabled());
    }
}

TEST_F(MosaicRunWindow, SpeedLogRecordsTheRunAndAFailedLogIsReported) {
    w = openMain({"/speedlog"});
    goldenOptions(outPath());
    // The two priority items act as a pair: each trigger checks one and unchecks the other, so
    // after High, Normal, High the run is at High.
    w->mnuHighP->trigger();
    w->mnuNormalP->trigger();
    w->mnuHighP->trigger();
    EXPECT_FALSE(w->mnuNormalP->isChecked());
    EXPECT_TRUE(w->mnuHighP->isChecked());
    press();
    // At High priority the run never yields inside a cell, and it pumps events once per row: 2 for
    // the golden picture.
    EXPECT_EQ(pump.yieldCount(), 0);
    EXPECT_EQ(pump.doEventsCount(), 2);
    // The clock was not advanced, so start and end match and the duration is 0, for 3 by 2 cells.
    EXPECT_EQ(lastLine(readBytes(inProgram("tyspeed.log"))),
              "02:30:00 PM,10-12-05,02:30:00 PM,10-12-05,0,3,2,Smart Text,High,Complete");
    EXPECT_TRUE(dialogs.msgBoxes().empty());

    w->mnuNormalP->trigger();
    EXPECT_TRUE(w->mnuNormalP->isChecked());
    EXPECT_FALSE(w->mnuHighP->isChecked());
    // Making a folder with the log's name means the log can no longer be written. The run itself
    // still has to succeed.
    QFile::remove(QString::fromStdString(inProgram("tyspeed.log")));
    QDir().mkpath(QString::fromStdString(inProgram("tyspeed.log")));
    press();
    EXPECT_EQ(page(), goldenFilePage());
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].prompt.rfind("The speed log could not be written.\r\n", 0), 0u);
    EXPECT_EQ(w->Label6->text(), "Completed!");
}

// The user's close and the desktop's end (a log-out, a signal) alike: the window waits for the
// run's next row end, and the page it was writing is dropped. A page the user had at the path,
// or the one an earlier run wrote at the proposed name, keeps its bytes; a proposed name no page
// had is left free; and no part of a clipboard page is handed over.
TEST_F(MosaicRunWindow, ClosingDuringARunWaitsForItsRowEndAndKeepsWhatStoodAtThePath) {
    // Three ways of ending the window are each tried against four places the page could be going.
    // Every pair gets a new window, opened with the speed log enabled.
    const struct {
        const char* name;
        std::function<void(frmMain&)> end;
    } ends[] = {
        {"close", [](frmMain& m) { EXPECT_FALSE(m.close()); }},
        {"end of session", [](frmMain& m) { m.endSession(); }},
        {"close after a cancel",
         [](frmMain& m) {
             m.Command2->click();
             EXPECT_FALSE(m.close());
         }},
    };
    enum class Target { Page, Proposal, EarlierRun, Clipboard };
    for (const auto& e : ends) {
        for (const Target target :
             {Target::Page, Target::Proposal, Target::EarlierRun, Target::Clipboard}) {
            SCOPED_TRACE(std::string(e.name) + ", target " + std::to_string(int(target)));
            // The count of program ends is reset for each pair, so exactly one end is expected per
            // run.
            programEnds = 0;
            // The Mosaics folder is made before the window opens, so its proposed output path lies
            // inside it.
            QDir().mkpath(QString::fromStdString(inProgram("Mosaics")));
            w = openMain({"/speedlog"});
            const std::string proposal = w->Text2->text().toStdString();
            const QDir mosaics(QString::fromStdString(inProgram("Mosaics")));
            ASSERT_EQ(QFileInfo(QString::fromStdString(proposal)).dir(), mosaics);
            // Page and Clipboard runs target `outPath()`. Proposal and EarlierRun target the
            // proposed name.
            goldenOptions(target == Target::Page || target == Target::Clipboard ? outPath()
                                                                                : proposal);
            std::string earlier;
            if (target == Target::EarlierRun) {
                // The earlier run goes through with no handler from a previous pair, which would
                // otherwise still be installed.
                pump.setOnDoEvents({});
                press();
                earlier = readBytes(proposal);
                ASSERT_TRUE(earlier.ends_with("</html>\r\n"));
            }
            // The folder's listing is recorded before the run, so nothing the run leaves behind
            // there goes unseen.
            const QStringList before = mosaics.entryList(QDir::Files | QDir::Hidden);
            w->Check3->setChecked(target == Target::Clipboard);
            clipboard.setText("what the user copied");
            // The user's bytes are put at `outPath()` after any earlier run, so the Page target
            // has to restore them when its page is dropped.
            std::ofstream(outPath(), std::ios::binary | std::ios::trunc) << "the user's page";
            usePicture(Picture(4, 5, 0xC8C8C8));
            w->show();
            // The end is requested at row end 2. The window has to stay visible and keep running
            // until the next row end.
            onRowEnd(2, [&] {
                e.end(*w);
                EXPECT_EQ(w->Command2->text(), "Stop!");
                EXPECT_TRUE(w->isVisible());
            });
            // The program must not end while the run is still at a cell. The check fires on every
            // yield.
            pump.setOnYield([&] { EXPECT_EQ(programEnds, 0); });
            press();

            EXPECT_EQ(programEnds, 1);
            EXPECT_FALSE(w->isVisible());
            EXPECT_TRUE(dialogs.msgBoxes().empty());
            EXPECT_EQ(page(), "the user's page");
            EXPECT_EQ(mosaics.entryList(QDir::Files | QDir::Hidden), before);
            if (target == Target::EarlierRun) {
                EXPECT_EQ(readBytes(proposal), earlier);
            }
            if (target == Target::Clipboard) {
                EXPECT_EQ(clipboard.text().find("<html>"), std::string::npos);
            }
            EXPECT_TRUE(lastLine(readBytes(inProgram("tyspeed.log"))).ends_with(",Cancelled"));
            // The yield check is cleared before the next pair opens a new window.
            pump.setOnYield({});
        }
    }
}

TEST_F(MosaicRunWindow, SaveAsDialogChoosesTheOutputPath) {
    // With no earlier choice the dialog starts with an empty name. The chosen path goes both into
    // the box and into `OutputDlgPath`.
    dialogs.answerSave(out + "/first.html");
    w->Command3->click();
    ASSERT_EQ(dialogs.saves().size(), 1u);
    const FileDialogRequest& first = dialogs.saves()[0].request;
    EXPECT_EQ(first.filter, "HTML Document (*.html;*.htm)|*.htm;*.html|All Files (*.*)|*.*");
    EXPECT_EQ(first.flags, 133126);
    EXPECT_EQ(first.fileName, "");
    EXPECT_EQ(w->Text2->text().toStdString(), out + "/first.html");
    EXPECT_EQ(w->OutputDlgPath, out + "/first.html");
    // After the dialog the caret sits at the end of the path.
    EXPECT_EQ(w->Text2->cursorPosition(), w->Text2->text().size());

    // Typed paths do not become the dialog's start name; a cancel keeps everything.
    w->Text2->setText("typed.html");
    dialogs.cancelSave();
    w->Command3->click();
    // The dialog starts from the last path chosen in it, not from the typed text.
    EXPECT_EQ(dialogs.saves()[1].request.fileName, out + "/first.html");
    EXPECT_EQ(w->Text2->text(), "typed.html");
    EXPECT_EQ(w->OutputDlgPath, out + "/first.html");
}

TEST_F(MosaicRunWindow, TypingInTheMiddleOfTheOutputPathPutsTheCaretAtTheEnd) {
    w->Text2->setText("/tmp/page.html");
    w->Text2->setCursorPosition(4);
    // A key typed at position 4 is inserted there, and then the caret moves to the end of the
    // path.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QApplication::sendEvent(w->Text2, &key);
    EXPECT_EQ(w->Text2->text(), "/tmpx/page.html");
    EXPECT_EQ(w->Text2->cursorPosition(), w->Text2->text().size());
}

TEST_F(MosaicRunWindow, ClipboardBoxSwitchesTheOutputFileGroup) {
    const std::vector<QWidget*> group{w->Label2, w->Text2, w->Command3, w->Check1, w->Frame1};
    // Unchecked and PartiallyChecked both enable the group. Only Checked disables it.
    for (const Qt::CheckState value :
         {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked}) {
        w->Check3->setCheckState(value);
        for (QWidget* control : group)
            EXPECT_EQ(control->isEnabled(), value != Qt::Checked)
                << control->objectName().toStdString() << " " << value;
    }
}

TEST_F(MosaicRunWindow, CustomTextFileFillsTheTextBox) {
    const std::string txt = out + "/words.txt";
    // A Windows-1252 byte and a CR LF. The box is expected to hold the byte's UTF-8 pair and the
    // same CR LF.
    std::ofstream(txt, std::ios::binary) << "caf\xE9\r\nline";
    const std::string rtf = out + "/STYLED.RTF";
    std::ofstream(rtf, std::ios::binary) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\b bold} "
                                            "text\\par next}";
    const std::string missing = out + "/gone.txt";

    dialogs.answerOpen(txt);
    // The Browse button is enabled first, since a click on a disabled button has no effect.
    w->Command4->setEnabled(true);
    w->Command4->click();
    ASSERT_EQ(dialogs.opens().size(), 1u);
    EXPECT_EQ(dialogs.opens()[0].request.filter,
              "Text Documents (*.txt)|*.txt|Stripped Rich Text Format (*.rtf)|*.rtf");
    EXPECT_EQ(dialogs.opens()[0].request.flags, 137220);
    EXPECT_EQ(dialogs.opens()[0].request.fileName, "");
    // The file is read as Windows-1252, so the single byte becomes its UTF-8 pair in the box.
    EXPECT_EQ(w->Text3->text(), QString::fromUtf8("caf\xC3\xA9\r\nline"));
    EXPECT_EQ(w->TextFilePath, txt);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);

    dialogs.answerOpen(rtf);
    w->mnuLoadText->trigger();
    // The second open starts from the previous `TextFilePath`. The RTF is reduced to its text: the
    // font table goes and `\par` becomes CR LF.
    EXPECT_EQ(dialogs.opens()[1].request.fileName, txt);
    EXPECT_EQ(w->Text3->text(), "bold text\r\nnext");

    // A cancelled open keeps both the text and the path.
    dialogs.cancelOpen();
    w->mnuLoadText->trigger();
    EXPECT_EQ(w->Text3->text(), "bold text\r\nnext");
    EXPECT_EQ(w->TextFilePath, rtf);

    // A file that cannot be read is told in a box; the custom text stays.
    dialogs.answerOpen(missing);
    w->Command4->click();
    EXPECT_EQ(w->Text3->text(), "bold text\r\nnext");
    // The path is kept even though the read fails, so the next open starts from it.
    EXPECT_EQ(w->TextFilePath, missing);
    ASSERT_FALSE(dialogs.msgBoxes().empty());
    EXPECT_EQ(dialogs.msgBoxes().back().title, "Error Loading Custom Text");
    EXPECT_EQ(dialogs.msgBoxes().back().prompt.rfind("Error loading " + missing + ".\r\n", 0), 0u);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

// A file longer than a project can store, or one there is not the memory for at any step on the
// way into the box, is told in a box; the custom text and the picture stay.
TEST_F(MosaicRunWindow, ACustomTextFileTooLongOrBeyondTheMemoryIsToldAndChangesNothing) {
    const std::string tooLong = out + "/long.txt";
    // The file is made one byte longer than a project can store with `resize_file`, so nothing has
    // to be written into it.
    std::ofstream(tooLong, std::ios::binary).close();
    std::filesystem::resize_file(tooLong, kMaxCustomTextBytes + 1);
    const std::string wide = out + "/wide.txt";
    std::ofstream(wide, std::ios::binary) << std::string(std::size_t{32} << 20, 'x');
    const struct {
        const char* name;
        const std::string& path;
        // Each headroom is chosen to let the run get only as far as the step named by its case.
        std::size_t headroom;  // 0: no limit
        Message box;
    } cases[] = {
        {"too long", tooLong, 16 << 20,
         customTextTooLargeMessage(tooLong, kMaxCustomTextBytes + 1)},
        {"no memory to read it", wide, 24 << 20, customTextMemoryMessage(wide)},
        {"no memory to make the box's text", wide, 80 << 20, customTextMemoryMessage(wide)},
    };
    w->Command4->setEnabled(true);
    w->Text3->setText("kept");
    const Picture shown = w->srcPic->box().surface();
    // Each case is tried through the Browse button and through a drop, and both must show the same
    // message.
    for (const auto& c : cases) {
        for (const bool dropped : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (dropped ? ", dropped" : ", chosen"));
            // The limit is a headroom above what the process has mapped: only in a run of this
            // test alone does that headroom stand for the same memory.
            const bool ran = testing::inFreshRun([&] {
                {
                    testing::AddressSpaceLimit limit(c.headroom);
                    if (!limit.active())
                        GTEST_SKIP();
                    if (dropped) {
                        // The drop's confirmation is answered Yes, so the drop goes on to the read
                        // that fails.
                        dialogs.answerMsgBox(mb::Yes);
                        w->Text3_OLEDragDrop({c.path});
                    } else {
                        dialogs.answerOpen(c.path);
                        w->Command4->click();
                    }
                }
                ASSERT_FALSE(dialogs.msgBoxes().empty());
                const auto& box = dialogs.msgBoxes().back();
                EXPECT_EQ(box.prompt, c.box.text);
                EXPECT_EQ(box.title, c.box.title);
                EXPECT_EQ(box.style, c.box.style);
                EXPECT_EQ(w->Text3->text(), "kept");
                EXPECT_EQ(w->srcPic->box().surface(), shown);
                EXPECT_EQ(w->TextFilePath, c.path);
                EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
            });
            if (!ran)
                GTEST_SKIP() << "the address space cannot be limited here";
        }
    }
}

// A custom text file costs a few times its size on its way into the box (the read, the
// conversion and the box's own text), however short its lines; without that memory, it is told
// as beyond the memory and the custom text stays.
TEST_F(MosaicRunWindow, ACustomTextFileCostsAFewTimesItsSize) {
    // 16 MiB of 72-byte lines, cut to exactly 16 MiB.
    constexpr std::size_t kBytes = std::size_t{16} << 20;
    std::string lines;
    while (lines.size() < kBytes)
        lines += std::string(70, 'w') + "\r\n";
    lines.resize(kBytes);
    // LF line ends, which the box takes in as CR LF: the text grows by half.
    std::string shortLines;
    std::string shortLinesTaken;
    // Two bytes a line in the file become three in the box, so 16 MiB are taken as 24 MiB.
    while (shortLines.size() < kBytes) {
        shortLines += "x\n";
        shortLinesTaken += "x\r\n";
    }
    // Windows Notepad's "Unicode": two bytes a letter, which the text takes as one.
    std::string unicode = "\xFF\xFE";
    // A byte-order mark followed by each byte of `lines` and a zero, until the file reaches 16
    // MiB.
    for (std::size_t i = 0; unicode.size() < kBytes; ++i) {
        unicode += lines[i];
        unicode += '\0';
    }
    // After the two-byte mark, 16 MiB hold (kBytes − 2) / 2 two-byte letters: kBytes / 2 − 1
    // characters of `lines`.
    const std::string unicodeTaken = lines.substr(0, kBytes / 2 - 1);
    const struct {
        const char* name;
        const std::string& text;
        const std::string& taken;
        std::size_t bound;  // in address space, times the file's size
    } cases[] = {{"ordinary.txt", lines, lines, 5},
                 {"one-character.txt", shortLines, shortLinesTaken, 8},
                 {"unicode.txt", unicode, unicodeTaken, 4}};

    // The window is shown with the custom-text tab open and its events processed before any limit,
    // so first painting and layout do not count against the headroom.
    w->show();
    w->SSTab1->setCurrentIndex(1);
    w->Command4->setEnabled(true);
    QCoreApplication::processEvents();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = out + "/" + c.name;
        std::ofstream(path, std::ios::binary) << c.text;
        // Each file is tried with its bound and then with a headroom of just its own size, which
        // is expected to fail.
        for (const std::size_t bound : {c.bound, std::size_t{1}}) {
            SCOPED_TRACE(bound == 1 ? "without the memory" : "with a few times its size");
            // The limit is a headroom above what the process has mapped; the heap an earlier case
            // freed would add to it, so each case runs in a run of its own.
            const bool ran = testing::inFreshRun([&] {
                dialogs.clearRecord();
                w->Text3->setText("kept");
                dialogs.answerOpen(path);
                {
                    testing::AddressSpaceLimit limit(bound * kBytes);
                    if (!limit.active())
                        GTEST_SKIP();
                    w->Command4->click();
                    QCoreApplication::processEvents();
                }
                // With a headroom of one file size the load has to fail cleanly. With the bound it
                // has to succeed with no box.
                if (bound == 1) {
                    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
                    EXPECT_EQ(dialogs.msgBoxes()[0].prompt, customTextMemoryMessage(path).text);
                    EXPECT_EQ(w->Text3->text(), "kept");
                } else {
                    EXPECT_TRUE(dialogs.msgBoxes().empty());
                    // Too long to print a difference of.
                    EXPECT_TRUE(w->Text3->utf8Text() == c.taken);
                }
            });
            if (!ran)
                GTEST_SKIP() << "the address space cannot be limited here";
        }
    }
}

}  // namespace
}  // namespace tess
