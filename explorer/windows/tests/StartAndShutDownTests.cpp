/*
 * Tests the explorer's main window as it starts and as it shuts down: what a first start shows,
 * when a directory from the command line joins the remembered list, which settings a close or an
 * end of session stores, and how stored sort, column order and check states come back. Each test
 * opens a window through the fixture and calls its handlers directly. It then reads the window's
 * widgets, the fixture's settings store and the message boxes the fixture records. A close with
 * unsaved rows asks a Yes/No question whose answer is queued before the close, and settings are
 * stored only once the close goes ahead.
 */
#include <QCheckBox>
#include <QHeaderView>

#include "ExplorerFixture.h"

namespace tess::explorer {
namespace {

class StartAndShutDown : public ExplorerFixture {
  protected:
    // A window on the pages with its first row retitled but not saved, sorted by the user on the
    // fourth column; the stored sort column is taken away, so what the window stores is seen.
    std::unique_ptr<frmMain> openWithUnsavedRowAndChosenSort() {
        auto w = openOnPages();
        typeTitle("Changed");
        w->Command4_Click();
        // The close tests depend on this row counting as changed; if it did not, no question would
        // be asked.
        EXPECT_TRUE(w->rows().at(0).row.changed());
        w->ListView1_ColumnClick(3);
        settings.remove("Tessaryn32", "Explorer", "SortKey");
        return w;
    }
};

TEST_F(StartAndShutDown, FirstStartShowsThePlaceholderAndScansNothing) {
    auto w = openMain();
    // ASSERT stops the test before itemText(0) is read from an empty combo.
    ASSERT_EQ(w->Combo1->count(), 1);
    EXPECT_EQ(w->Combo1->itemText(0).toStdString(), frmMain::kPlaceholder);
    EXPECT_FALSE(w->Command2->isEnabled());
    EXPECT_TRUE(w->NoListYet);
    EXPECT_EQ(w->rows().count(), 0);
    EXPECT_EQ(panel1(*w), "Welcome to Tessaryn Mosaic Explorer");
    EXPECT_EQ(w->DefaultStatus, "Welcome to Tessaryn Mosaic Explorer");
    EXPECT_TRUE(w->Check1->isChecked());
    EXPECT_TRUE(w->Check2->isChecked());
    EXPECT_EQ(w->windowTitle(), "Tessaryn Mosaic Explorer");
    EXPECT_EQ(state.CSSSize, 60);
    EXPECT_EQ(state.CSSUnit, "%");
    EXPECT_EQ(dialogs.msgBoxes().size(), 0u);
}

TEST_F(StartAndShutDown, CommandLineDirectoryIsAddedAndScannedOnlyWithoutRememberedOnes) {
    writePage("Image1.html", "One");
    const std::string other = root.path() + "/Other/";
    std::filesystem::create_directories(other);
    writePage("Image2.html", "Two", 0, 0, other);
    // The command line gives the folder without its trailing slash, yet the list expects `other`
    // with one, so the window adds it.
    const std::string otherWithoutSlash = other.substr(0, other.size() - 1);
    // Resolved against root, which becomes the working folder below before any case runs.
    const std::string otherResolved = std::filesystem::canonical(other).string() + "/";

    struct Case {
        const char* what;
        std::string remembered;  // "" for nothing stored
        std::string commandLine;
        std::vector<std::string> entries;
        std::vector<std::string> titles;
    };
    // The first case pads the argument with spaces, which must be trimmed. A non-empty remembered
    // list makes the window ignore the argument, and a missing folder leaves only the placeholder
    // with no rows.
    const std::vector<Case> cases = {
        {"first start", "", "  " + otherWithoutSlash + "  ", {other}, {"Two"}},
        {"only the placeholder stored", frmMain::kPlaceholder, otherWithoutSlash, {other}, {"Two"}},
        {"remembered wins", pages, other, {pages}, {"One"}},
        {"missing directory ignored", "", root.path() + "/nowhere", {frmMain::kPlaceholder}, {}},
        {"no argument", pages, "", {pages}, {"One"}},
        // Kept as the directory it names from the folder the explorer started in.
        {"relative directory", "", "Other", {otherResolved}, {"Two"}},
        {"relative directory through dots", "", "./Other/../Other", {otherResolved}, {"Two"}},
    };
    const std::filesystem::path startedIn = std::filesystem::current_path();
    // Relative arguments are read from here. The loop uses only EXPECT, so it always reaches the
    // restore after it.
    std::filesystem::current_path(root.path());
    for (const Case& c : cases) {
        // Cleared for each case, so one case's stored list cannot leak into the next.
        settings.remove("Tessaryn32\\Explorer", "MRU");
        if (!c.remembered.empty())
            rememberDirs(c.remembered);
        auto w = openMain(c.commandLine);
        std::vector<std::string> entries;
        for (int i = 0; i < w->Combo1->count(); ++i)
            entries.push_back(w->Combo1->itemText(i).toStdString());
        EXPECT_EQ(entries, c.entries) << c.what;
        EXPECT_EQ(column(*w, 0), c.titles) << c.what;
        EXPECT_EQ(w->NoListYet, c.titles.empty()) << c.what;
    }
    std::filesystem::current_path(startedIn);
}

TEST_F(StartAndShutDown, ShutDownStoresTheSettingsTable) {
    writePage("Image1.html", "One");
    rememberDirs(pages + "," + root.path() + "/Other/");
    auto w = openMain();
    w->ListView1_ColumnClick(3);
    w->ListView1_ColumnClick(3);
    w->Check1->setChecked(false);
    w->Check2->setChecked(false);
    // Moves the first column to the last place. Stored 1-based, column 1 goes to "6" and the
    // others each move one place left, giving the positions checked below.
    w->ListView1->horizontalHeader()->moveSection(0, 5);
    w->close();
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(stored("SortKey"), "2");
    EXPECT_EQ(stored("SortOrder"), "1");
    EXPECT_EQ(stored("AutoColumn"), "0");
    EXPECT_EQ(stored("ShowGrid"), "0");
    const std::vector<std::string> positions = {"6", "1", "2", "3", "4", "5"};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(stored("Column" + std::to_string(i) + "Order"), positions[i - 1]) << i;
    // Both directories come back in the order given, joined by a comma.
    EXPECT_EQ(settings.get("Tessaryn32\\Explorer", "MRU", "DirList"),
              pages + "," + root.path() + "/Other/");
}

TEST_F(StartAndShutDown, ThePlaceholderIsStoredLikeAnyEntry) {
    auto w = openMain();
    w->close();
    EXPECT_EQ(settings.get("Tessaryn32\\Explorer", "MRU", "DirList"), frmMain::kPlaceholder);
}

TEST_F(StartAndShutDown, StoredCheckStatesApplyAtTheFirstResize) {
    struct Case {
        const char* autoColumn;
        const char* showGrid;
        bool check1;
        bool check2;
    };
    // Any number other than 0 checks a box ("5" does). When AutoColumn is "x", both boxes keep
    // their default checked state. When only ShowGrid is "y", Check1 still takes the stored "0".
    const Case cases[] = {
        {"0", "0", false, false},
        {"1", "0", true, false},
        {"5", "1", true, true},
        // A value that is no number ends the step: the boxes not set yet keep their state.
        {"x", "0", true, true},
        {"0", "y", false, true},
    };
    for (const Case& c : cases) {
        settings.save("Tessaryn32", "Explorer", "AutoColumn", c.autoColumn);
        settings.save("Tessaryn32", "Explorer", "ShowGrid", c.showGrid);
        auto w = openMain();
        // The stored states apply at the first resize, so the window is shown and its events run.
        w->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->ChecksLoaded);
        EXPECT_EQ(w->Check1->isChecked(), c.check1) << c.autoColumn << c.showGrid;
        EXPECT_EQ(w->Check2->isChecked(), c.check2) << c.autoColumn << c.showGrid;
        EXPECT_EQ(w->ListView1->showGrid(), c.check2) << c.autoColumn << c.showGrid;
    }
}

TEST_F(StartAndShutDown, StoredSortAndColumnOrderAreRestored) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> stored;
        int key;
        int order;
        std::vector<int> visual;  // display position of columns 1..6
    };
    // Stored positions are 1-based and visual indices 0-based, so Column1Order "2" and
    // Column2Order "1" give {1, 0, ...}. A bad order drops the stored key with it ("3" with "a"
    // gives 0), and one out-of-range position drops the whole stored order, including its valid
    // entries.
    const std::vector<Case> cases = {
        {"nothing stored", {}, 0, 0, {0, 1, 2, 3, 4, 5}},
        {"sort and order",
         {{"SortKey", "4"}, {"SortOrder", "1"}, {"Column1Order", "2"}, {"Column2Order", "1"}},
         4,
         1,
         {1, 0, 2, 3, 4, 5}},
        {"a letter for the order",
         {{"SortKey", "3"}, {"SortOrder", "a"}},
         0,
         0,
         {0, 1, 2, 3, 4, 5}},
        {"a key the list lacks", {{"SortKey", "9"}, {"SortOrder", "1"}}, 0, 0, {0, 1, 2, 3, 4, 5}},
        {"a position the list lacks",
         {{"Column1Order", "2"}, {"Column2Order", "1"}, {"Column3Order", "9"}},
         0,
         0,
         {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        // Clears the whole section so earlier cases leave no keys behind.
        settings.remove("Tessaryn32", "Explorer");
        for (const auto& [key, value] : c.stored)
            settings.save("Tessaryn32", "Explorer", key, value);
        auto w = openMain();
        EXPECT_EQ(w->sortKey(), c.key) << c.what;
        EXPECT_EQ(w->sortOrder(), c.order) << c.what;
        std::vector<int> visual;
        for (int i = 0; i < 6; ++i)
            visual.push_back(w->ListView1->horizontalHeader()->visualIndex(i));
        EXPECT_EQ(visual, c.visual) << c.what;
    }
}

TEST_F(StartAndShutDown, ClosingWithUnsavedRowsAsksFirst) {
    writePage("Image1.html", "One");
    // Nothing changed: no question.
    openOnPages()->close();
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(dialogs.msgBoxes().empty());

    auto w = openWithUnsavedRowAndChosenSort();

    // No keeps the window and its rows, and stores nothing yet.
    dialogs.answerMsgBox(mb::No);
    EXPECT_FALSE(w->close());
    EXPECT_EQ(programEnds, 1);
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "Are you sure?");
    // DefaultButton2 makes No the default answer.
    EXPECT_EQ(dialogs.msgBoxes()[0].style, mb::YesNo | mb::Question | mb::DefaultButton2);
    EXPECT_EQ(w->rows().count(), 1);
    // The refused close wrote nothing, so the key removed by the helper is still absent.
    EXPECT_EQ(stored("SortKey"), "<none>");

    dialogs.answerMsgBox(mb::Yes);
    EXPECT_TRUE(w->close());
    EXPECT_EQ(programEnds, 2);
    EXPECT_EQ(stored("SortKey"), "2");
}

TEST_F(StartAndShutDown, EndOfSessionWithUnsavedRowsAsksNothingAndStoresTheSettings) {
    writePage("Image1.html", "One");
    auto w = openWithUnsavedRowAndChosenSort();

    // A log-out cannot answer: the edits go, as a "Yes" to Exit's question lets them go.
    w->endSession();
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(dialogs.msgBoxes().empty());
    EXPECT_EQ(stored("SortKey"), "2");
}

}  // namespace
}  // namespace tess::explorer
