/*
 * Tests of the directory scan, run through ExplorerFixture: pages are written into a folder, a
 * main window scans it, and the list, status panel and controls are checked afterwards. The
 * fixture's pump counts each turn of the event loop and can run a callback on it, so a test can
 * watch the window during the scan or act on it at a given file. The fixture's clock supplies the
 * time the status bar is timed by. Message boxes are recorded by dialogs, and their answers are
 * given before the call that shows them.
 */
#include "ExplorerFixture.h"

#include <sys/stat.h>
#include <QStatusBar>

#include <cstdio>

namespace tess::explorer {
namespace {

using Scan = ExplorerFixture;

TEST_F(Scan, ListsThePagesAndSkipsOtherFiles) {
    writePage("b.html", "Bee & Co", 1, rgb(5, 160, 0));
    writePage("a.htm", "Ay", 2);
    // It matches "*.htm*", so it is read and counted, but it is not a mosaic, so it gets no row.
    testing::writeFileContents(pages + "c.html", "<html><title>Not a mosaic</title></html>");
    testing::writeFileContents(pages + "d.txt", "text");
    // An upper-case extension is still listed, and rows come out sorted by title ("Ay", "Bee &
    // Co", "Ee"), not by file name.
    writePage("e.HTML", "Ee", 8);
    auto w = openOnPages();

    EXPECT_EQ(column(*w, 0), (std::vector<std::string>{"Ay", "Bee & Co", "Ee"}));
    EXPECT_EQ(column(*w, 1), (std::vector<std::string>{"a.htm", "b.html", "e.HTML"}));
    EXPECT_EQ(column(*w, 3), (std::vector<std::string>{"CSS - 60%", "-2", "CSS - 60%"}));
    // Each channel becomes two upper-case hex digits, so rgb(5, 160, 0) gives 05, A0, 00, which is
    // "#05A000"; pages written without a colour show "#000000".
    EXPECT_EQ(column(*w, 4), (std::vector<std::string>{"#000000", "#05A000", "#000000"}));
    for (const std::string& size : column(*w, 2)) {
        EXPECT_EQ(size.back(), 'K') << size;
        EXPECT_NE(size.substr(0, 2), "00") << size;  // the display form, not the padded one
    }
    for (int r = 0; r < w->rows().count(); ++r) {
        EXPECT_EQ(w->rows().at(r).directory, pages);
        EXPECT_EQ(w->rows().at(r).row.tag, "load");
        EXPECT_EQ(w->rows().at(r).row.icon, 1);
        // Only the length of the timestamp is compared, because the real creation time differs
        // from run to run.
        EXPECT_EQ(w->rows().at(r).row.createdOn.size(), std::string("10-12-05 02:30 PM").size());
    }
    // Four "*.htm*" files, one turn of the event loop after each.
    EXPECT_EQ(pump.doEventsCount(), 4);
    EXPECT_EQ(panel1(*w), "Finished Processing");
    EXPECT_EQ(w->DefaultStatus, "Finished Processing");
    EXPECT_FALSE(w->NoListYet);
    EXPECT_EQ(w->ListedDirIndex, "0");
    EXPECT_EQ(w->Command2->text(), "Process");
    EXPECT_TRUE(w->Command2->isEnabled());
    EXPECT_TRUE(w->Combo1->isEnabled());
    EXPECT_TRUE(w->Command1->isEnabled());
    // Title, colour, font size, preview and delete; nothing to save yet.
    EXPECT_EQ(editButtons(*w), "1110011");
    EXPECT_EQ(w->selectedRow(), 0);
    EXPECT_FALSE(w->PicHide->isVisibleTo(w.get()));
    EXPECT_TRUE(w->ListView1->isEnabled());
}

TEST_F(Scan, StatusCountsEveryFileAndTheListIsCoveredWhileItRuns) {
    for (int i = 1; i <= 10; ++i) {
        // File i is named f(i-1).html, so the mosaics i == 5 and i == 9 are f4.html and f8.html.
        const std::string name = "f" + std::to_string(i - 1) + ".html";
        if (i == 5 || i == 9)
            writePage(name, "T" + std::to_string(i));
        else
            testing::writeFileContents(pages + name, "<html></html>");
    }
    rememberDirs(pages);
    // The window is built without Form_Load, so the callback can be installed before the scan
    // starts.
    auto w = std::make_unique<frmMain>(services, state, "");
    std::vector<std::string> texts;
    // This runs on each turn during the scan: the list is hidden behind PicHide, the other
    // controls are disabled, and Command2 reads "Cancel".
    pump.setOnDoEvents([&] {
        frmMain& f = *w;
        texts.push_back(panel1(f));
        EXPECT_TRUE(f.PicHide->isVisibleTo(&f));
        EXPECT_FALSE(f.ListView1->isVisibleTo(&f));
        EXPECT_FALSE(f.Combo1->isEnabled());
        EXPECT_FALSE(f.Command1->isEnabled());
        EXPECT_EQ(editButtons(f), "0000000");
        EXPECT_EQ(f.Command2->text(), "Cancel");
    });
    w->Form_Load();
    ASSERT_EQ(texts.size(), 10u);
    // The status counts files from one and shows the name before the turn, so the fifth text
    // (index 4) names f4.html.
    EXPECT_EQ(texts[4], "Processing file 5 of 10 (f4.html)");
    EXPECT_EQ(texts[9], "Processing file 9 of 10 (f8.html)");
    EXPECT_EQ(column(*w, 0), (std::vector<std::string>{"T5", "T9"}));
}

TEST_F(Scan, CancelAfterTheThirdMosaicKeepsThreeRows) {
    for (int i = 0; i < 6; ++i)
        writePage("p" + std::to_string(i) + ".html", "P" + std::to_string(i));
    auto w = openMain();
    w->AddDirs(pages);
    pump.setOnDoEvents([&] {
        // During a scan Command2 is the Cancel button. The third turn comes after the third page,
        // so three rows are left.
        if (pump.doEventsCount() == 3)
            w->Command2_Click();
        if (pump.doEventsCount() == 3) {
            EXPECT_EQ(w->Command2->text(), "Process");
            EXPECT_FALSE(w->Command2->isEnabled());
        }
    });
    w->Command2_Click();
    EXPECT_EQ(column(*w, 0), (std::vector<std::string>{"P0", "P1", "P2"}));
    EXPECT_EQ(panel1(*w), "Processing Has Been Canceled");
    EXPECT_EQ(w->Command2->text(), "Process");
    EXPECT_TRUE(w->Command2->isEnabled());
    for (const std::string& size : column(*w, 2))
        EXPECT_EQ(size.back(), 'K');
}

// The bar shows a new text at the first page and then once every 20 milliseconds; the status
// panel keeps its place in the bar, also when the window is resized, and is free again afterwards.
TEST_F(Scan, TheStatusBarPaintsNowAndThenAndThePanelFollowsTheWindow) {
    for (int i = 0; i < 7; ++i)
        writePage("p" + std::to_string(i) + ".html", "P");
    auto w = openMain();
    w->AddDirs(pages);
    w->show();
    QCoreApplication::processEvents();
    const int panelWidth = w->Panel1->width();
    std::string painted;
    int widthAfterResize = 0;
    pump.setOnDoEvents([&] {
        painted += w->StatusBar1->updatesEnabled() ? '1' : '0';
        // The clock moves 7 ms per turn, so the turns fall at 0, 7, 14, 21, 28, 35 and 42 ms. The
        // bar paints at 0, then at 21 (20 or more since 0), then at 42 (20 or more since 21),
        // which gives "1001001".
        clock.advance(7);
        if (pump.doEventsCount() == 5) {
            // The resize happens while painting is held back, at the fifth turn. The panel must
            // still widen by the full 100 pixels.
            w->resize(w->width() + 100, w->height());
            QCoreApplication::processEvents();
            widthAfterResize = w->Panel1->width();
        }
    });
    w->Command2_Click();
    EXPECT_EQ(painted, "1001001");
    EXPECT_EQ(widthAfterResize, panelWidth + 100);
    EXPECT_TRUE(w->StatusBar1->updatesEnabled());
    EXPECT_EQ(w->Panel1->minimumSize(), QSize(96, 0));
    EXPECT_EQ(w->Panel1->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Panel1->width(), panelWidth + 100);
    EXPECT_EQ(panel1(*w), "Finished Processing");
}

TEST_F(Scan, ADirectoryWithoutMosaicsLeavesAnEmptyList) {
    testing::writeFileContents(pages + "x.html", "<html></html>");
    auto w = openOnPages();
    EXPECT_EQ(w->rows().count(), 0);
    EXPECT_EQ(panel1(*w), "Finished Processing");
    // No row is selected, so every edit button stays off. NoListYet is cleared even though the
    // list is empty.
    EXPECT_EQ(editButtons(*w), "0000000");
    EXPECT_FALSE(w->NoListYet);
}

TEST_F(Scan, AnotherScanAsksBeforeUnsavedRowsAreDropped) {
    writePage("a.html", "One");
    auto w = openOnPages();
    // Without changes the list is simply read again.
    w->Command2_Click();
    EXPECT_TRUE(dialogs.msgBoxes().empty());

    typeTitle("Two");
    w->Command4_Click();
    // The answer is given before the click that asks. With No, the edited row "Two" stays.
    dialogs.answerMsgBox(mb::No);
    w->Command2_Click();
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "Are you sure?");
    EXPECT_EQ(column(*w, 0), std::vector<std::string>{"Two"});

    dialogs.answerMsgBox(mb::Yes);
    w->Command2_Click();
    // The edit was never written to the page, so reading the folder again brings back "One" as an
    // unchanged row.
    EXPECT_EQ(column(*w, 0), std::vector<std::string>{"One"});
    EXPECT_FALSE(w->rows().at(0).row.changed());
}

TEST_F(Scan, ClosingDuringAScanEndsItAndThenCloses) {
    for (int i = 0; i < 4; ++i)
        writePage("p" + std::to_string(i) + ".html", "P");
    auto w = openMain();
    w->AddDirs(pages);
    pump.setOnDoEvents([&] {
        if (pump.doEventsCount() == 2) {
            EXPECT_FALSE(w->close());
        }
    });
    w->Command2_Click();
    EXPECT_FALSE(w->scanRunning());
    EXPECT_EQ(w->rows().count(), 2);
    EXPECT_EQ(programEnds, 1);
}

// What a delete leaves when it is killed with the page taken: its private folder beside the page,
// the page inside under its own name.
void leaveAside(const std::string& pages, const std::string& folder, const std::string& page) {
    // Mode 0700 makes the folder private to its owner, as a real delete's aside folder is.
    ASSERT_EQ(::mkdir((pages + folder).c_str(), 0700), 0);
    // An empty page name stands for a delete killed before it moved its page: the folder is left
    // empty.
    if (!page.empty()) {
        ASSERT_EQ(std::rename((pages + page).c_str(), (pages + folder + "/" + page).c_str()), 0);
    }
}

TEST_F(Scan, PagesKilledDeletesLeftAsideAreListedAndOneWhoseNameIsTakenIsToldOnce) {
    const std::string back = ".tessaryn-aside-0123456789abcdef";
    const std::string kept = ".tessaryn-aside-fedcba9876543210";
    const std::string empty = ".tessaryn-aside-00000000ffffffff";
    writePage("a.html", "Ay");
    writePage("b.html", "Bee");
    leaveAside(pages, back, "a.html");
    leaveAside(pages, kept, "b.html");
    // A new b.html now takes the name of the page kept aside, so that page cannot go back.
    writePage("b.html", "Bee again");
    leaveAside(pages, empty, "");
    // One answer is given, for the one message expected; "a" is put back silently and the empty
    // folder is removed.
    dialogs.answerMsgBox(mb::OK);
    auto w = openOnPages();

    EXPECT_EQ(column(*w, 0), (std::vector<std::string>{"Ay", "Bee again"}));
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
              "\"" + pages +
                  "b.html\" was not put back: another file has its name.\r\n\r\nA "
                  "delete that did not finish left it aside; it is kept as \"" +
                  pages + kept + "/b.html\".");
    EXPECT_EQ(dialogs.msgBoxes()[0].style, mb::OKOnly | mb::Exclamation);
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "Delete Mosaic");
    EXPECT_TRUE(std::filesystem::exists(pages + kept + "/b.html"));
    EXPECT_FALSE(std::filesystem::exists(pages + back));
    EXPECT_FALSE(std::filesystem::exists(pages + empty));

    // Another scan keeps it without a word.
    w->Command2_Click();
    // The count stays at one, so the page still kept aside is not reported again.
    EXPECT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(column(*w, 0), (std::vector<std::string>{"Ay", "Bee again"}));
    EXPECT_TRUE(std::filesystem::exists(pages + kept + "/b.html"));
}

TEST_F(Scan, AFolderWhoseOnlyPageAKilledDeleteLeftAsideIsScannedAtStart) {
    writePage("a.html", "Ay");
    // Now the folder's only html page is inside the aside folder, yet the first scan still puts it
    // back and lists it.
    leaveAside(pages, ".tessaryn-aside-0123456789abcdef", "a.html");
    auto w = openOnPages();
    EXPECT_EQ(column(*w, 0), std::vector<std::string>{"Ay"});
    EXPECT_EQ(panel1(*w), "Finished Processing");
}

}  // namespace
}  // namespace tess::explorer
