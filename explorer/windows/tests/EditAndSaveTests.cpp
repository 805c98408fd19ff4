/*
 * Tests for the explorer window's editors and saves, driven through its button handlers against
 * real pages in a temporary directory. Edits change rows in memory; Command6 and Command7 write
 * them, and saves that fail are named in the status panel and in one message box. Modal editors
 * are answered through `onModal`, and the colour picker and message boxes through `dialogs`, whose
 * answers are queued before each click. Pages are changed on disk between the edit and the save to
 * show that a page no longer matching the scan is neither written nor deleted. Tests skip where
 * the file system keeps no user attributes or the process is not root.
 */
#include <sys/xattr.h>
#include <unistd.h>

#include <QComboBox>
#include <QRadioButton>
#include <QScrollBar>
#include <ctime>

#include "ExplorerFixture.h"
#include "explorer/PageFile.h"
#include "platform/PathWalk.h"
#include "windows/frmFont.h"
#include "windows/frmTitle.h"

namespace tess::explorer {
namespace {

// Adds helpers that set up an editor answer or a changed page before the click that uses it.
class EditAndSave : public ExplorerFixture {
  protected:
    // The font-size dialog answered with list entry `index` and OK.
    void chooseSize(int index) {
        onModal = [index](QDialog& d) {
            // The reference cast throws `std::bad_cast` if a modal other than `frmFont` opens
            // while this answer is set.
            auto& dialog = dynamic_cast<frmFont&>(d);
            dialog.Combo1->setCurrentIndex(index);
            // The handler is called after the index is set, so the dialog takes the chosen size
            // before OK is pressed.
            dialog.Combo1_Click();
            dialog.Command1->click();
        };
    }
    std::string page(const std::string& name) const {
        return testing::readFileContents(pages + name);
    }
    // A case's window: "a.html" given the title "New", not yet saved, then changed on disk as
    // the case says.
    std::unique_ptr<frmMain> retitleThenChange(const PageChange& c, const std::string& elsewhere) {
        // The edit comes before `c.change`, so the row is marked against the page as scanned, and
        // the save then meets the changed file.
        auto w = openOnPageA(elsewhere);
        typeTitle("New");
        w->Command4_Click();
        c.change(pages + "a.html");
        return w;
    }
};

TEST_F(EditAndSave, EachEditorChangesOnlyTheSelectedRowAndMarksIt) {
    writePage("a.html", "Ay");
    writePage("b.html", "Bee");
    auto w = openOnPages();
    w->selectRow(1);
    const std::string before = page("b.html");

    typeTitle("New Bee");
    w->Command4_Click();
    EXPECT_EQ(column(*w, 0), (std::vector<std::string>{"Ay", "New Bee"}));

    // The colour is queued before `Command3_Click` opens the picker.
    dialogs.answerColour(rgb(0x1A, 0x2B, 0x3C));
    w->Command3_Click();
    ASSERT_EQ(dialogs.colours().size(), 1u);
    EXPECT_EQ(dialogs.colours()[0].initial, 0);  // the row showed #000000
    EXPECT_EQ(dialogs.colours()[0].flags, 1);
    EXPECT_EQ(column(*w, 4), (std::vector<std::string>{"#000000", "#1A2B3C"}));

    chooseSize(4);
    w->Command5_Click();
    // Only the selected row changes: entry 4 shows as "CSS - 40%", and row 0 keeps the "-1" it was
    // read with.
    EXPECT_EQ(column(*w, 3), (std::vector<std::string>{"-1", "CSS - 40%"}));

    // Row 0 was never edited, so it keeps the tag it was read with; the edited row carries
    // "update" and icon 2.
    EXPECT_EQ(w->rows().at(0).row.tag, "load");
    EXPECT_EQ(w->rows().at(1).row.tag, "update");
    EXPECT_EQ(w->rows().at(1).row.icon, 2);
    EXPECT_EQ(editButtons(*w), "1111111");
    // Nothing reaches the file before a save.
    EXPECT_EQ(page("b.html"), before);
}

TEST_F(EditAndSave, CancelledEditorsChangeNothing) {
    writePage("a.html", "Ay");
    auto w = openOnPages();
    // Every modal is rejected, so the title and font-size editors close without a value.
    onModal = [](QDialog& d) { d.reject(); };
    w->Command4_Click();
    w->Command5_Click();
    dialogs.cancelColour();
    w->Command3_Click();
    // The colour the row already shows marks nothing either.
    dialogs.answerColour(0);
    w->Command3_Click();
    // Only the two `QDialog` editors count here; the colour picker is answered through `dialogs`,
    // so its two openings add nothing.
    EXPECT_EQ(modalCount, 2);
    EXPECT_FALSE(w->rows().at(0).row.changed());
    EXPECT_EQ(editButtons(*w), "1110011");
}

TEST_F(EditAndSave, TheColourDialogOpensAtTheRowsColourOrItsLastOne) {
    writePage("a.html", "Ay", 0, rgb(0xFF, 0x88, 0x00));
    auto w = openOnPages();
    // A page whose colour is written in small letters.
    std::string text = page("a.html");
    // The test needs the colour as the page writes it in capitals so that it can lower its case.
    const std::size_t at = text.find("#FF8800");
    ASSERT_NE(at, std::string::npos);
    // Seven is the length of "#FF8800", so only the colour text is replaced.
    text.replace(at, 7, "#ff8800");
    testing::writeFileContents(pages + "a.html", text);
    // A new scan makes the row show the lower-case text now on disk.
    w->Command2_Click();
    ASSERT_EQ(column(*w, 4), std::vector<std::string>{"#ff8800"});

    // Confirming the same colour writes it in capitals, which differs from the row's text.
    dialogs.answerColour(rgb(0xFF, 0x88, 0x00));
    w->Command3_Click();
    // The initial colour is parsed from the lower-case text, so case does not stop the dialog from
    // opening at the row's colour.
    EXPECT_EQ(dialogs.colours()[0].initial, rgb(0xFF, 0x88, 0x00));
    EXPECT_EQ(column(*w, 4), std::vector<std::string>{"#FF8800"});
    EXPECT_TRUE(w->rows().at(0).row.changed());

    // A row without a readable colour opens the dialog at the last colour chosen.
    ListRow unknown = w->rows().at(0);
    // The row is changed in memory only, through `rows().update`, so no new scan is needed for the
    // unreadable colour.
    unknown.row.bgColor = "Unknown";
    w->rows().update(0, unknown);
    dialogs.answerColour(rgb(5, 160, 0));
    w->Command3_Click();
    // The last colour chosen is the one confirmed above.
    EXPECT_EQ(dialogs.colours()[1].initial, rgb(0xFF, 0x88, 0x00));
    EXPECT_EQ(column(*w, 4), std::vector<std::string>{"#05A000"});
}

TEST_F(EditAndSave, SaveAllWritesTheChangedPagesAndNamesVanishedOnes) {
    writePage("a.html", "Ay");
    writePage("b.html", "Bee");
    writePage("c.html", "Cee");
    auto w = openOnPages();
    const std::string untouched = page("c.html");
    typeTitle("First");
    w->selectRow(0);
    w->Command4_Click();
    w->selectRow(1);
    w->Command4_Click();
    // The page goes away after its row was edited and before the save, so the save finds it
    // missing.
    std::filesystem::remove(pages + "b.html");

    // OK is queued for the error box that the failed save shows.
    dialogs.answerMsgBox(mb::OK);
    w->Command6_Click();
    const std::string gone = "b.html (it was deleted or moved after the scan)";
    EXPECT_EQ(panel1(*w),
              "Finished Saving... (Saved 1 Files); 1 Change Could Not Be Saved: " + gone);
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_NE(dialogs.msgBoxes()[0].prompt.find("\"" + pages +
                                                "b.html\" was not saved: it was deleted or "
                                                "moved after the scan\r\n"),
              std::string::npos)
        << dialogs.msgBoxes()[0].prompt;
    EXPECT_NE(page("a.html").find("<title>First</title>"), std::string::npos);
    EXPECT_EQ(page("c.html"), untouched);
    // Row 0 was written, so it goes back to "load" and icon 1; row 1 keeps "update" because its
    // edit still waits.
    EXPECT_EQ(w->rows().at(0).row.tag, "load");
    EXPECT_EQ(w->rows().at(0).row.icon, 1);
    EXPECT_EQ(w->rows().at(1).row.tag, "update");
    EXPECT_FALSE(w->Command6->isEnabled());
    EXPECT_FALSE(w->Command7->isEnabled());

    // A second save writes nothing more and names the vanished page again.
    const std::string a = page("a.html");
    dialogs.answerMsgBox(mb::OK);
    w->Command6_Click();
    // With nothing left to write, the panel drops the "Finished Saving" part and names only the
    // failure.
    EXPECT_EQ(panel1(*w), "1 Change Could Not Be Saved: " + gone);
    EXPECT_EQ(page("a.html"), a);

    // The page reads back as saved; the vanished page's edit is given up.
    dialogs.answerMsgBox(mb::Yes);
    // Yes is queued before the rescan, while row 1 still holds an edit that cannot be saved.
    w->Command2_Click();
    EXPECT_EQ(column(*w, 0), (std::vector<std::string>{"Cee", "First"}));
}

TEST_F(EditAndSave, SaveSelectedWritesOnlyTheSelectedRow) {
    writePage("a.html", "Ay");
    writePage("b.html", "Bee");
    auto w = openOnPages();
    typeTitle("Changed");
    w->selectRow(0);
    w->Command4_Click();
    w->selectRow(1);
    w->Command4_Click();
    const std::string a = page("a.html");

    // Row 1 was selected last, so only `b.html` is written.
    w->Command7_Click();
    EXPECT_EQ(panel1(*w), "Finished Saving... (Saved 1 Files)");
    EXPECT_EQ(page("a.html"), a);
    EXPECT_NE(page("b.html").find("<title>Changed</title>"), std::string::npos);
    EXPECT_FALSE(w->Command7->isEnabled());
    // Row 1 still waits, so save all stays usable.
    EXPECT_TRUE(w->Command6->isEnabled());

    // A selected row without changes writes nothing.
    w->Command7_Click();
    EXPECT_EQ(panel1(*w), "No Files To Save!");

    // A selected row whose page went away is named, not left at its "Saving" text.
    w->selectRow(0);
    // The button was turned off by the save above, so it is turned on by hand to reach the save
    // path for row 0.
    w->Command7->setEnabled(true);
    std::filesystem::remove(pages + "a.html");
    dialogs.answerMsgBox(mb::OK);
    w->Command7_Click();
    EXPECT_EQ(panel1(*w),
              "1 Change Could Not Be Saved: a.html (it was deleted or moved after the scan)");
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "Error Saving Mosaic");
    EXPECT_FALSE(w->Command7->isEnabled());
    // A failed save leaves the row marked, so the edit is not lost.
    EXPECT_TRUE(w->rows().at(0).row.changed());
}

TEST_F(EditAndSave, APageNoLongerTheScannedOneIsLeftAloneAndNamed) {
    const std::string elsewhere = root.path() + "/elsewhere.html";
    // The shared list of page changes, with two more cases in front of it that need this fixture's
    // pages.
    std::vector<PageChange> cases = changesToAListedPage(elsewhere);
    cases.insert(cases.begin(),
                 {{"an ordinary page in its place",
                   [](const std::string& path) {
                       std::filesystem::remove(path);
                       testing::writeFileContents(path, "<html><title>Mine</title></html>");
                   },
                   "it is no longer a mosaic page (it has no generator line)"},
                  {"another mosaic in its place",
                   [this](const std::string& path) {
                       // `writePage` returns the new page's path, so another mosaic is moved onto
                       // the listed name.
                       std::filesystem::rename(writePage("other.html", "Other"), path);
                   },
                   "another file took its place after the scan", kProcessAgain}});
    for (const PageChange& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = retitleThenChange(c, elsewhere);
        const std::string path = pages + "a.html";
        // One case puts a folder at the page's name; a folder has no text to compare.
        const bool folder = std::filesystem::is_directory(path);
        const std::string before = folder ? std::string() : page("a.html");

        // `dialogs` is shared across cases, so earlier records are cleared to count only this
        // case's box.
        dialogs.clearRecord();
        dialogs.answerMsgBox(mb::OK);
        w->Command7_Click();
        EXPECT_EQ(panel1(*w), "1 Change Could Not Be Saved: a.html (" + std::string(c.why) + ")");
        ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
        const std::string toDo = *c.toDo ? std::string(". ") + c.toDo : std::string();
        EXPECT_NE(dialogs.msgBoxes()[0].prompt.find(
                      "\"" + path + "\" was not saved: " + std::string(c.why) + toDo + "\r\n"),
                  std::string::npos)
            << dialogs.msgBoxes()[0].prompt;
        EXPECT_TRUE(w->rows().at(0).row.changed());
        // Icon 2 is the same mark the edit gave the row.
        EXPECT_EQ(w->rows().at(0).row.icon, 2);
        // Nothing was written: not the file at the name, not a file a link leads to.
        EXPECT_EQ(folder ? std::string() : page("a.html"), before);
        // A link is at the name exactly when the case made the file it leads to, so nothing was
        // written through a link or put in its place.
        EXPECT_EQ(std::filesystem::is_symlink(path), std::filesystem::exists(elsewhere));
    }
}

TEST_F(EditAndSave, APageAnotherExplorerSavedIsToldAsChangedOnDisk) {
    const std::string path = writePage("a.html", "Ay");
    auto first = openOnPages();
    // Both windows scan the same page, so the second's save changes it under the first's list.
    auto second = openOnPages();
    typeTitle("From The Second");
    second->Command4_Click();
    second->Command7_Click();
    ASSERT_NE(testing::readFileContents(path).find("<title>From The Second</title>"),
              std::string::npos);
    char kept[64];
    // `getxattr` fails when the attribute is missing or the file system does not support user
    // attributes, and the test then cannot tell a changed page by it.
    if (::getxattr(path.c_str(), PageFile::kCreatedAttribute, kept, sizeof kept) < 0) {
        GTEST_SKIP() << "the save could not keep the creation time: this file system keeps no "
                        "user attributes";
    }
    const std::string why = "the page changed on disk after the list was made";

    // The first window's own edit of the page is not saved over the second's.
    typeTitle("From The First");
    first->Command4_Click();
    dialogs.clearRecord();
    dialogs.answerMsgBox(mb::OK);
    first->Command7_Click();
    EXPECT_EQ(panel1(*first), "1 Change Could Not Be Saved: a.html (" + why + ")");
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_NE(dialogs.msgBoxes()[0].prompt.find("\"" + path + "\" was not saved: " + why + ". " +
                                                kProcessAgain + "\r\n"),
              std::string::npos)
        << dialogs.msgBoxes()[0].prompt;

    // Nor is it deleted from the first window's list.
    shell.setRemovesFiles(true);
    dialogs.clearRecord();
    dialogs.answerMsgBox(mb::OK);
    // The delete meets the same changed page as the save and refuses it with the same reason.
    first->Command9_Click();
    EXPECT_TRUE(shell.deleted().empty());
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].prompt, "\"" + path + "\" was not deleted: " + why +
                                                ".\r\n\r\nIts mosaic stays in the list. " +
                                                kProcessAgain);
    EXPECT_EQ(first->rows().count(), 1);
    EXPECT_NE(testing::readFileContents(path).find("<title>From The Second</title>"),
              std::string::npos);
}

// Another user's file or link at a listed page's name: the save and the delete both name the page
// by its whole path and that user by name, and where a new scan would list what is there now they
// say so.
TEST_F(EditAndSave, AnotherUsersFileOrLinkAtThePageIsToldWithItsOwner) {
    // Only root may give files to another user with `chown`.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another user";
    }
    constexpr uid_t kOther = 65534;
    // The name is looked up for `kOther` so the expected text matches what the code under test
    // prints.
    const std::string owner = PathWalk::userName(kOther);
    const std::string elsewhere = root.path() + "/elsewhere.html";
    const std::vector<PageChange> cases = {
        {"another user's page renamed over it",
         [this](const std::string& path) {
             const std::string theirs = writePage("theirs.html", "Theirs");
             // The owner is changed before the rename, so the file at the page's name belongs to
             // the other user.
             ASSERT_EQ(::chown(theirs.c_str(), kOther, kOther), 0);
             std::filesystem::rename(theirs, path);
         },
         "another file took its place after the scan; that file belongs to another user (nobody)",
         kProcessAgain},
        {"another user's link to a page elsewhere",
         [elsewhere](const std::string& path) {
             testing::moveBehindLink(path, elsewhere);
             // `lchown` changes the owner of the link itself, not of the file it leads to.
             ASSERT_EQ(::lchown(path.c_str(), kOther, kOther), 0);
         },
         "it is now a symbolic link to another file; the link belongs to another user (nobody)"},
    };
    shell.setRemovesFiles(true);
    for (const PageChange& c : cases) {
        SCOPED_TRACE(c.what);
        auto w = retitleThenChange(c, elsewhere);
        const std::string path = pages + "a.html";
        // The name the system gives the user where it knows one.
        std::string why = c.why;
        // Eight is the length of "(nobody)"; that text in the case is replaced by the name found
        // for `kOther`.
        why.replace(why.rfind("(nobody)"), 8, "(" + owner + ")");
        const std::string toDo = *c.toDo ? std::string(". ") + c.toDo : std::string();

        dialogs.clearRecord();
        dialogs.answerMsgBox(mb::OK);
        w->Command7_Click();
        ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
        EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
                  "These changes could not be saved:\r\n\r\n\"" + path + "\" was not saved: " +
                      why + toDo + "\r\n\r\nTheir mosaics stay marked as changed.");
        EXPECT_EQ(panel1(*w), "1 Change Could Not Be Saved: a.html (" + why + ")");

        dialogs.clearRecord();
        dialogs.answerMsgBox(mb::OK);
        w->Command9_Click();
        EXPECT_TRUE(shell.deleted().empty());
        ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
        EXPECT_EQ(dialogs.msgBoxes()[0].prompt, "\"" + path + "\" was not deleted: " + why +
                                                    ".\r\n\r\nIts mosaic stays in the list." +
                                                    (*c.toDo ? " " : "") + c.toDo);
        EXPECT_EQ(w->rows().count(), 1);
        // The file a link led to is removed, so the next case starts without it.
        std::filesystem::remove(elsewhere);
    }
}

TEST_F(EditAndSave, ASavedPageKeepsTheDateItWasListedWith) {
    const std::string path = writePage("a.html", "Ay");
    // A date that an earlier save kept: 12-31-04 in the afternoon, local time.
    std::tm local{};
    // `tm_year` counts from 1900 and `tm_mon` from 0, so these fields give 31 December 2004,
    // 14:30.
    local.tm_year = 104;
    local.tm_mon = 11;
    local.tm_mday = 31;
    local.tm_hour = 14;
    local.tm_min = 30;
    // -1 lets `mktime` decide daylight-saving time for that local date.
    local.tm_isdst = -1;
    // The value is the whole seconds from `mktime` plus a zero fractional part of nine digits.
    const std::string kept = std::to_string(::mktime(&local)) + ".000000000";
    if (::setxattr(path.c_str(), PageFile::kCreatedAttribute, kept.data(), kept.size(), 0) != 0)
        GTEST_SKIP() << "this file system keeps no user attributes";
    auto w = openOnPages();
    ASSERT_EQ(column(*w, 5), std::vector<std::string>{"12-31-04 02:30 PM"});
    typeTitle("New");
    w->Command4_Click();
    w->Command7_Click();
    ASSERT_EQ(panel1(*w), "Finished Saving... (Saved 1 Files)");
    // The save keeps the listed date even though it writes the page again.
    EXPECT_EQ(column(*w, 5), std::vector<std::string>{"12-31-04 02:30 PM"});
    // The saved page is a new file, and a new scan lists it with the same date.
    w->Command2_Click();
    EXPECT_EQ(column(*w, 0), std::vector<std::string>{"New"});
    EXPECT_EQ(column(*w, 5), std::vector<std::string>{"12-31-04 02:30 PM"});
}

TEST_F(EditAndSave, AnEditThePageCannotTakeKeepsTheRowMarkedAndSaysSo) {
    writePage("a.html", "Ay");
    std::string text = page("a.html");
    const std::size_t open = text.find("<title>");
    const std::size_t close = text.find("</title>");
    ASSERT_NE(close, std::string::npos);
    // Each replacement is as long as the tag it replaces, so the offset of `<title>` found earlier
    // stays valid.
    text.replace(close, 8, "</TITLE>");
    text.replace(open, 7, "<TITLE>");
    testing::writeFileContents(pages + "a.html", text);
    auto w = openOnPages();
    // The upper-case tags are still read as the title.
    ASSERT_EQ(column(*w, 0), std::vector<std::string>{"Ay"});

    typeTitle("Bee");
    w->Command4_Click();
    dialogs.answerMsgBox(mb::OK);
    w->Command6_Click();
    // The page keeps its old title, because the save does not put the edit into upper-case tags.
    EXPECT_EQ(page("a.html").find("Bee"), std::string::npos);
    EXPECT_TRUE(w->rows().at(0).row.changed());
    // Unlike a vanished page, this failure has no reason in parentheses in the panel.
    EXPECT_EQ(panel1(*w), "1 Change Could Not Be Saved: a.html");
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "Error Saving Mosaic");
    EXPECT_NE(dialogs.msgBoxes()[0].prompt.find("\"" + pages + "a.html\" kept its Mosaic Title"),
              std::string::npos);
}

TEST_F(EditAndSave, FontSizeSwitchesBetweenTheTwoFormsAndBack) {
    writePage("a.html", "Ay", 0);
    auto w = openOnPages();
    chooseSize(2);
    w->Command5_Click();
    w->Command7_Click();
    // After a save with entry 2, the page carries both a `nofont` size attribute and a CSS
    // font-size rule.
    EXPECT_NE(page("a.html").find("<nofont size=\"-1\">"), std::string::npos);
    EXPECT_NE(page("a.html").find("  pre { font-size: 60% }"), std::string::npos);

    chooseSize(0);
    w->Command5_Click();
    w->Command7_Click();
    w->Command2_Click();
    // After saving entry 0, a new scan reads the size back as "-1", the value the page was written
    // with.
    EXPECT_EQ(column(*w, 3), std::vector<std::string>{"-1"});
}

}  // namespace
}  // namespace tess::explorer
