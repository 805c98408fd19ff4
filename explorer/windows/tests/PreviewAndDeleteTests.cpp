/*
 * Tests of the explorer window's preview and delete. Each case writes pages with the fixture's
 * engine and opens a window that scans them. It queues the message-box answers in the order the
 * window asks, then checks the shell's record of opened and deleted files, the rows left, the
 * status text and the disk. Cases that change a page in the middle of a delete either build their
 * own Services, with DialogsWhileAsked or a RecordingShell hook, or set the window's before/after
 * hooks. The fixture's TearDown does not see such separate dialogs, so those cases check them
 * themselves.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QKeyEvent>
#include <cerrno>
#include <system_error>

#include "ExplorerFixture.h"
#include "explorer/ListedPage.h"
#include "platform/Trash.h"

namespace tess::explorer {
namespace {

// Shares the fixture's window set-up. Only the shell is changed, so that each delete it records
// also acts on the files, which lets the cases check the disk afterwards.
class PreviewAndDelete : public ExplorerFixture {
  protected:
    PreviewAndDelete() { shell.setRemovesFiles(true); }

    // Writes p1.html to p<count>.html, titled P1 to P<count>, and opens on them. A count of 3
    // lists p1, p2 and p3; a count of 0 writes nothing but still scans the folder.
    std::unique_ptr<frmMain> openWithPages(int count) {
        for (int i = 1; i <= count; ++i)
            writePage("p" + std::to_string(i) + ".html", "P" + std::to_string(i));
        return openOnPages();
    }
    // The folder a delete moved the page into, beside it; empty where there is none.
    std::string movedInto() const {
        // Only the top level of the page folder is read, and rfind at position 0 is a starts-with
        // test on the entry name. With several matches, the first one the iterator yields is
        // returned, in no set order.
        for (const auto& entry : std::filesystem::directory_iterator(pages))
            if (entry.path().filename().string().rfind(".tessaryn-aside-", 0) == 0)
                return entry.path().string();
        return {};
    }
    // What another user who may rename entries in the page folder does to that folder: renames it
    // to `away` and puts a link to `to` at its name.
    void swapMovedInto(const std::string& away, const std::string& to) const {
        // The folder is looked up at the moment of the call, so the delete must have its folder in
        // place then; this is why the cases call it from the window's or the shell's hooks.
        const std::string folder = movedInto();
        ASSERT_NE(folder, "");
        ASSERT_EQ(std::rename(folder.c_str(), away.c_str()), 0);
        // The link takes the old name only after the rename has freed it; symlink fails on a name
        // that is still in use.
        ASSERT_EQ(::symlink(to.c_str(), folder.c_str()), 0);
    }
    // Gives the shell a trash of the test's own, as the desktop's is followed, and returns where.
    std::string trashOfItsOwn() {
        // Home and data folders under the temporary root keep the trash inside the test's own
        // folder. The fixed time makes the DeletionDate line of each .trashinfo known in advance,
        // as one case checks word for word.
        Trash::Environment inHome;
        inHome.home = root.path() + "/home";
        inHome.dataHome = root.path() + "/data";
        inHome.uid = ::geteuid();
        inHome.now = [] { return DateTime{2026, 1, 2, 3, 4, 5}; };
        shell.setTrash(inHome);
        // The trash lies under dataHome, with the files and info folders that the cases read.
        return inHome.dataHome + "/Trash";
    }
    // Only the press is sent, carrying `modifiers`. The cases set heldKeys to the same value, so
    // the window's own modifier query agrees with the event.
    static void pressDelete(frmMain& w, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, modifiers);
        QCoreApplication::sendEvent(w.ListView1, &press);
    }
};

// Row 1 is p2.html. The second click comes after the file is removed; it must open nothing,
// leaving the shell's record at one entry, and report the missing name in the status panel
// instead.
TEST_F(PreviewAndDelete, PreviewOpensTheRowsOwnFile) {
    auto w = openWithPages(2);
    w->selectRow(1);
    w->Command8_Click();
    EXPECT_EQ(shell.openedFiles(), std::vector<std::string>{pages + "p2.html"});
    ASSERT_EQ(shell.opened().size(), 1u);

    // A page that went away opens nothing and says so.
    std::filesystem::remove(pages + "p2.html");
    w->Command8_Click();
    EXPECT_EQ(shell.opened().size(), 1u);
    EXPECT_EQ(panel1(*w), "Cannot find \"p2.html\"");
}

TEST_F(PreviewAndDelete, RowsActOnTheDirectoryTheyWereScannedFrom) {
    auto w = openWithPages(1);
    // Another directory, holding a page of the same name, is added and shows in the list
    // while the rows are still those of the first one.
    const std::string other = root.path() + "/Other/";
    std::filesystem::create_directories(other);
    writePage("p1.html", "Elsewhere", 0, 0, other);
    // AddDirs asks one question, and No is queued for it, so the list keeps the rows of the first
    // scan.
    dialogs.answerMsgBox(mb::No);
    w->AddDirs(other);
    // Index 0 is where the newly added folder stands, as the next line asserts. Preview and delete
    // must still use the page folder's p1.html, not the other folder's.
    w->Combo1->setCurrentIndex(0);
    ASSERT_EQ(w->Combo1->currentText().toStdString(), other);
    w->Command8_Click();
    ASSERT_EQ(shell.opened().size(), 1u);
    EXPECT_EQ(shell.opened()[0], pages + "p1.html");
    dialogs.answerMsgBox(mb::Yes);
    w->Command9_Click();
    ASSERT_EQ(shell.deleted().size(), 1u);
    EXPECT_EQ(shell.deleted()[0].path, pages + "p1.html");
    EXPECT_TRUE(std::filesystem::exists(other + "p1.html"));
}

// A plain delete goes to the trash, Shift deletes for good, and Ctrl with Shift goes to the trash
// again. The question's text follows that choice, while its title and style stay the same.
TEST_F(PreviewAndDelete, DeleteAsksNamingTheFileAndTheRowGoesWithIt) {
    struct Case {
        const char* what;
        Qt::KeyboardModifiers held;
        bool toTrash;
        const char* question;
    };
    const Case cases[] = {
        {"plain", Qt::NoModifier, true, "Are you sure you want to move \"p1.html\" to the trash?"},
        {"shift", Qt::ShiftModifier, false,
         "Are you sure you want to delete \"p1.html\" for good?\r\n\r\nIt does not go to the "
         "trash and cannot be brought back."},
        {"ctrl+shift", Qt::ShiftModifier | Qt::ControlModifier, true,
         "Are you sure you want to move \"p1.html\" to the trash?"},
    };
    for (const Case& c : cases) {
        // Each case deletes its page, so the page is written again and a fresh window scans it.
        writePage("p1.html", "P1");
        auto w = openOnPages();
        dialogs.clearRecord();
        // heldKeys is what the window's keyboardModifiers returns when the click is handled.
        heldKeys = c.held;
        dialogs.answerMsgBox(mb::Yes);
        w->Command9_Click();
        ASSERT_EQ(dialogs.msgBoxes().size(), 1u) << c.what;
        EXPECT_EQ(dialogs.msgBoxes()[0].prompt, c.question) << c.what;
        EXPECT_EQ(dialogs.msgBoxes()[0].title, "Delete Mosaic") << c.what;
        // DefaultButton2 makes the second button, No, the default answer.
        EXPECT_EQ(dialogs.msgBoxes()[0].style, mb::YesNo | mb::Question | mb::DefaultButton2);
        ASSERT_FALSE(shell.deleted().empty()) << c.what;
        EXPECT_EQ(shell.deleted().back().toTrash, c.toTrash) << c.what;
        EXPECT_EQ(w->rows().count(), 0) << c.what;
        // With no rows left, all seven buttons from Command3 to Command9 are off.
        EXPECT_EQ(editButtons(*w), "0000000") << c.what;
    }
}

// No leaves the shell's delete record empty and keeps row 2 of the three selected.
TEST_F(PreviewAndDelete, NoToTheQuestionKeepsFileRowAndSelection) {
    auto w = openWithPages(3);
    w->selectRow(2);
    dialogs.answerMsgBox(mb::No);
    w->Command9_Click();
    EXPECT_TRUE(shell.deleted().empty());
    EXPECT_EQ(w->rows().count(), 3);
    EXPECT_EQ(w->selectedRow(), 2);
}

// Deleting row 1 of five selects row 0, the row above it. Deleting row 0 also selects row 0, which
// is now the old row 1. Deleting the last row, row 4, selects row 3.
TEST_F(PreviewAndDelete, TheRowAboveTheDeletedOneIsSelected) {
    struct Case {
        int deleted;  // 0-based
        int selected;
    };
    const Case cases[] = {{1, 0}, {0, 0}, {4, 3}};
    for (const Case& c : cases) {
        // The previous case left four pages, so the folder is emptied before five are written
        // again.
        clearPages();
        auto w = openWithPages(5);
        // The name is taken before the delete, so the check below can show that no row keeps it.
        const std::string gone = w->rows().at(c.deleted).row.fileName;
        w->selectRow(c.deleted);
        dialogs.answerMsgBox(mb::Yes);
        w->Command9_Click();
        EXPECT_EQ(w->rows().count(), 4);
        EXPECT_EQ(rowNamed(*w, gone), -1);
        EXPECT_EQ(w->selectedRow(), c.selected) << c.deleted;
    }
}

// The Delete key on the list decides as the button does: Shift alone makes the delete permanent,
// and Ctrl+Shift still uses the trash.
TEST_F(PreviewAndDelete, TheDeleteKeyReadsShiftAtThatMoment) {
    struct Case {
        const char* what;
        Qt::KeyboardModifiers withKey;
        bool toTrash;
    };
    const Case cases[] = {
        {"Delete", Qt::NoModifier, true},
        {"Shift+Delete", Qt::ShiftModifier, false},
        {"Ctrl+Shift+Delete", Qt::ShiftModifier | Qt::ControlModifier, true},
    };
    for (const Case& c : cases) {
        writePage("p1.html", "P1");
        auto w = openOnPages();
        heldKeys = c.withKey;
        dialogs.answerMsgBox(mb::Yes);
        pressDelete(*w, c.withKey);
        ASSERT_FALSE(shell.deleted().empty()) << c.what;
        EXPECT_EQ(shell.deleted().back().toTrash, c.toTrash) << c.what;
        EXPECT_EQ(w->rows().count(), 0) << c.what;
    }
}

// A Shift press reaches the delete button with no matching release, and heldKeys says no key is
// held when the button and then the Delete key act. Both deletes must go to the trash, as entries
// 0 and 1 of the shell's record.
TEST_F(PreviewAndDelete, AShiftPressedOnTheButtonEarlierDoesNotMakeALaterDeletePermanent) {
    auto w = openWithPages(2);
    // Shift goes down on the delete button and is released elsewhere.
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QCoreApplication::sendEvent(w->Command9, &shiftDown);
    heldKeys = Qt::NoModifier;
    dialogs.answerMsgBox(mb::Yes);
    w->Command9_Click();
    ASSERT_EQ(shell.deleted().size(), 1u);
    EXPECT_TRUE(shell.deleted()[0].toTrash);
    dialogs.answerMsgBox(mb::Yes);
    pressDelete(*w, Qt::NoModifier);
    ASSERT_EQ(shell.deleted().size(), 2u);
    EXPECT_TRUE(shell.deleted()[1].toTrash);
}

// With the trash failing, one delete asks twice: first the usual question, then whether to delete
// for good.
TEST_F(PreviewAndDelete, WithoutATrashTheUserDecidesOnDeletingForGood) {
    shell.setTrashResult(Error{errc::Generic, "No trash on this desktop"});
    auto w = openWithPages(2);

    // No keeps the file.
    dialogs.answerMsgBox(mb::Yes);
    dialogs.answerMsgBox(mb::No);
    w->Command9_Click();
    ASSERT_EQ(dialogs.msgBoxes().size(), 2u);
    EXPECT_EQ(dialogs.msgBoxes()[1].prompt,
              "\"p1.html\" cannot be moved to the trash:\r\nNo trash on this desktop\r\n\r\nDo "
              "you want to delete it for good instead?");
    EXPECT_EQ(dialogs.msgBoxes()[1].style, mb::YesNo | mb::Exclamation | mb::DefaultButton2);
    // The failed move to the trash is still recorded, so the record holds one entry even though
    // the file stays.
    EXPECT_EQ(shell.deleted().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(pages + "p1.html"));
    EXPECT_EQ(w->rows().count(), 2);

    // Yes deletes it for good.
    dialogs.answerMsgBox(mb::Yes);
    // The record grows by the failed trash attempt to 2, and by the permanent delete to 3. That
    // last one is entry 2, with toTrash false.
    dialogs.answerMsgBox(mb::Yes);
    w->Command9_Click();
    ASSERT_EQ(shell.deleted().size(), 3u);
    EXPECT_FALSE(shell.deleted()[2].toTrash);
    EXPECT_FALSE(std::filesystem::exists(pages + "p1.html"));
    EXPECT_EQ(w->rows().count(), 1);
}

// The fixture's three changes, plus a fresh CSS page written under the same name, are each made
// after the scan. The delete must refuse before asking anything: only the OK for the refusal is
// queued, and just one box may be shown.
TEST_F(PreviewAndDelete, OnlyThePageTheListShowedIsDeleted) {
    const std::string elsewhere = root.path() + "/elsewhere.html";
    std::vector<PageChange> cases = changesToAListedPage(elsewhere);
    cases.insert(cases.begin(), {"a new page written under its name",
                                 [this](const std::string&) { writePage("a.html", "Newer", 2); },
                                 "another file took its place after the scan", kProcessAgain});
    for (const PageChange& c : cases) {
        SCOPED_TRACE(c.what);
        // openOnPageA clears the folder and removes whatever an earlier case left at elsewhere.
        auto w = openOnPageA(elsewhere);
        const std::string path = pages + "a.html";
        c.change(path);
        dialogs.clearRecord();
        dialogs.answerMsgBox(mb::OK);
        w->Command9_Click();
        EXPECT_TRUE(shell.deleted().empty());
        ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
        EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
                  "\"" + path + "\" was not deleted: " + std::string(c.why) +
                      ".\r\n\r\nIts mosaic stays in the list." + (*c.toDo ? " " : "") + c.toDo);
        EXPECT_EQ(dialogs.msgBoxes()[0].title, "Delete Mosaic");
        EXPECT_EQ(dialogs.msgBoxes()[0].style, mb::OKOnly | mb::Exclamation);
        // The status panel names the file alone, with the reason in brackets.
        EXPECT_EQ(panel1(*w), "1 Mosaic Could Not Be Deleted: a.html (" + std::string(c.why) + ")");
        EXPECT_EQ(w->rows().count(), 1);
        // symlink_status does not follow a link, so a link or a folder left at the name counts as
        // present.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path)));
        // In the link case the name must still be the link; in the other cases nothing may have
        // appeared at elsewhere.
        EXPECT_TRUE(std::filesystem::is_symlink(path) || !std::filesystem::exists(elsewhere));
    }
}

// Dialogs that let a page change while a question is open, as another program may while the user
// reads it.
class DialogsWhileAsked : public testing::ScriptedDialogs {
  public:
    // The counter is tested before it drops, so whileAsked runs on call number questionsBefore,
    // counted from 0, and only once. With 1, the first call sees 1, the second sees 0 and runs the
    // change, and later calls see negatives. The change is made before the scripted answer goes
    // back, as if made while the box was open.
    int msgBox(const std::string& prompt, int style, const std::string& title) override {
        if (questionsBefore-- == 0 && whileAsked)
            whileAsked();
        return ScriptedDialogs::msgBox(prompt, style, title);
    }
    int questionsBefore = 0;  // the questions answered before the one the page changes during
    // May be left empty, and then no change is made.
    std::function<void()> whileAsked;
};

// In the first case the page changes during the delete question itself. In the second the trash
// fails, and the change comes during the follow-up about deleting for good. The shell records
// nothing in the first case and only the failed trash attempt in the second.
TEST_F(PreviewAndDelete, APageThatChangedWhileTheQuestionWasOpenIsNotDeleted) {
    struct Case {
        const char* what;
        bool trashWorks;
        int questionsBefore;
    };
    const Case cases[] = {
        {"while asked whether to delete", true, 0},
        {"while asked whether to delete for good without a trash", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearPages();
        writePage("a.html", "Ay");
        rememberDirs(pages);
        // A window of its own is built on these services so the dialogs can act mid-question. The
        // fixture's TearDown does not see them, hence the checks at the end of the loop.
        DialogsWhileAsked asking;
        asking.questionsBefore = c.questionsBefore;
        asking.whileAsked = [this] { writePage("a.html", "Written meanwhile", 2); };
        testing::RecordingShell trashless;
        trashless.setRemovesFiles(true);
        if (!c.trashWorks)
            trashless.setTrashResult(Error{errc::Generic, "There is no trash here."});
        Services other{asking, settings,  clock,     random,
                       pump,   trashless, clipboard, Folders::inOne(root.path())};
        frmMain w(other, state, {});
        w.endProgram = [] {};
        w.keyboardModifiers = [] { return Qt::KeyboardModifiers(Qt::NoModifier); };
        w.Form_Load();
        ASSERT_EQ(w.rows().count(), 1);
        // One Yes goes to each question up to and including the one during which the page changes,
        // two in the second case, then an OK for the refusal.
        for (int i = 0; i <= c.questionsBefore; ++i)
            asking.answerMsgBox(mb::Yes);
        asking.answerMsgBox(mb::OK);
        w.Command9_Click();
        EXPECT_EQ(trashless.deleted().size(), c.trashWorks ? 0u : 1u);
        ASSERT_FALSE(asking.msgBoxes().empty());
        EXPECT_EQ(asking.msgBoxes().back().prompt,
                  "\"" + pages +
                      "a.html\" was not deleted: another file took its place after the "
                      "scan.\r\n\r\nIts mosaic stays in the list. " +
                      kProcessAgain);
        EXPECT_EQ(w.rows().count(), 1);
        // The page written meanwhile is still at the name, with its own title.
        EXPECT_NE(testing::readFileContents(pages + "a.html").find("Written meanwhile"),
                  std::string::npos);
        EXPECT_EQ(asking.unansweredCount(), 0);
        EXPECT_EQ(asking.pendingCount(), 0);
    }
}

// Another program renames its file onto the page's name while the delete is under way: what goes
// is the page the delete checked, never the file that came, which is back at the name by the
// time the user is told.
TEST_F(PreviewAndDelete, AFileRenamedOntoTheNameDuringTheDeleteIsNotDeleted) {
    struct Case {
        const char* what;
        bool beforeTheShell;  // else just before the page is taken from its name
        bool pageGone;        // the listed page is deleted and its row goes
    };
    // In the first case the rename runs inside the shell's delete, after the page was already
    // taken from its name: the page is deleted, its row goes, and only the question is shown. In
    // the second case it runs just before the take, so the delete finds another file and refuses
    // in a second box.
    const Case cases[] = {
        {"just before the move to the trash", true, true},
        {"just before the page is taken from its name", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearPages();
        writePage("a.html", "Ay");
        rememberDirs(pages);
        const std::string path = pages + "a.html";
        bool renamed = false;
        // The guard makes the rename happen once, even if its hook is reached again.
        const auto renameOnto = [&] {
            if (renamed)
                return;
            renamed = true;
            writePage("theirs.tmp", "Theirs");
            ASSERT_EQ(std::rename((pages + "theirs.tmp").c_str(), path.c_str()), 0);
        };
        // What stands at the name while the user reads why nothing was deleted.
        std::string atNameWhileTold;
        DialogsWhileAsked asking;
        // With questionsBefore 1, the read happens during the second box, the refusal. The first
        // case shows no second box, so the string stays empty and is not checked.
        asking.questionsBefore = 1;
        asking.whileAsked = [&] { atNameWhileTold = testing::readFileContents(path); };
        testing::RecordingShell trash;
        trash.setRemovesFiles(true);
        if (c.beforeTheShell)
            trash.setOnDelete(renameOnto);
        Services other{asking, settings, clock,     random,
                       pump,   trash,    clipboard, Folders::inOne(root.path())};
        frmMain w(other, state, {});
        w.endProgram = [] {};
        w.keyboardModifiers = [] { return Qt::KeyboardModifiers(Qt::NoModifier); };
        if (!c.beforeTheShell)
            w.beforeDeleteTakesPage = renameOnto;
        w.Form_Load();
        ASSERT_EQ(w.rows().count(), 1);
        asking.answerMsgBox(mb::Yes);
        if (!c.pageGone)
            asking.answerMsgBox(mb::OK);
        w.Command9_Click();
        ASSERT_TRUE(renamed);
        EXPECT_NE(testing::readFileContents(path).find("Theirs"), std::string::npos);
        EXPECT_EQ(w.rows().count(), c.pageGone ? 0 : 1);
        if (c.pageGone) {
            EXPECT_EQ(trash.deleted().size(), 1u);
            EXPECT_EQ(asking.msgBoxes().size(), 1u);
        } else {
            EXPECT_TRUE(trash.deleted().empty());
            ASSERT_EQ(asking.msgBoxes().size(), 2u);
            // Told as any page that another file replaced is told.
            const std::string& told = asking.msgBoxes()[1].prompt;
            EXPECT_NE(told.find("was not deleted"), std::string::npos) << told;
            EXPECT_NE(told.find(listed::kReplaced), std::string::npos) << told;
            EXPECT_NE(atNameWhileTold.find("Theirs"), std::string::npos);
        }
        EXPECT_EQ(asking.unansweredCount(), 0);
        // Nothing is left of the move beside the page.
        std::vector<std::string> names;
        // Only a.html may be left in the folder: no folder from the move and no theirs.tmp.
        for (const auto& entry : std::filesystem::directory_iterator(pages))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"a.html"});
    }
}

// A page whose folder's name is nearly as long as a path may be, with no room in a path for one
// more folder: the page is still deleted, reached through the folder beside it by its descriptor,
// and to the trash too.
TEST_F(PreviewAndDelete, APageWithNoRoomForAFolderBesideItIsStillDeleted) {
    const std::string trash = trashOfItsOwn();
    // A folder whose name leaves room for the page's but not for a folder of 32 characters.
    std::string deep = pages.substr(0, pages.size() - 1);
    // Each pass adds a slash and up to 200 'd's, aiming at 4070 characters. room counts the slash,
    // so a pass with room 150 ends at exactly 4070. Room 0, from a length of 4069, adds "/d" and
    // stops at 4071.
    while (deep.size() < 4070) {
        const std::size_t room = 4070 - deep.size() - 1;
        deep += "/" + std::string(std::min<std::size_t>(room == 0 ? 1 : room, 200), 'd');
        std::filesystem::create_directory(deep);
    }
    // The trailing slash lets the page name be appended directly, as writePage and rememberDirs
    // expect.
    deep += "/";
    // The same deep folder serves both passes, since each pass deletes its page.
    for (const bool permanently : {false, true}) {
        SCOPED_TRACE(permanently ? "for good" : "to the trash");
        writePage("a.html", "Ay", 0, 0, deep);
        rememberDirs(deep);
        auto w = openMain();
        ASSERT_EQ(w->rows().count(), 1);
        heldKeys = permanently ? Qt::ShiftModifier : Qt::NoModifier;
        dialogs.clearRecord();
        dialogs.answerMsgBox(mb::Yes);
        w->Command9_Click();
        EXPECT_EQ(dialogs.msgBoxes().size(), 1u);
        EXPECT_EQ(dialogs.unansweredCount(), 0);
        EXPECT_FALSE(std::filesystem::exists(deep + "a.html"));
        EXPECT_EQ(w->rows().count(), 0);
        ASSERT_FALSE(shell.deleted().empty());
        EXPECT_EQ(shell.deleted().back().path, deep + "a.html");
        EXPECT_EQ(shell.deleted().back().toTrash, !permanently);
        // The folder used beside the page during the delete is gone too.
        EXPECT_TRUE(std::filesystem::is_empty(deep));
        EXPECT_EQ(testing::readFileContents(trash + "/files/a.html").empty(), permanently);
        // In the trash case the Path line must come right after the 12-character "[Trash Info]"
        // header, so its leading newline is found at index 12. After a permanent delete there is
        // no info file, and nothing is found.
        EXPECT_EQ(testing::readFileContents(trash + "/info/a.html.trashinfo")
                      .find("\nPath=" + deep + "a.html\n"),
                  permanently ? std::string::npos : std::string("[Trash Info]").size());
        // Emptied so the next pass starts with no trash.
        std::filesystem::remove_all(trash);
    }
}

// The delete fails and another program has put a file at the page's name meanwhile: the page
// cannot go back, and the user is told where it is kept, with nothing else offered for it.
TEST_F(PreviewAndDelete, APageThatCannotGoBackToItsNameIsToldWhereItIsKept) {
    for (const bool permanently : {false, true}) {
        SCOPED_TRACE(permanently ? "for good" : "to the trash");
        clearPages();
        writePage("a.html", "Ay");
        const std::string path = pages + "a.html";
        testing::RecordingShell failing;
        // Both the move to the trash and the permanent delete fail. The shell's hook renames
        // another file onto the name during its call, so the page cannot return and is left
        // elsewhere under the page folder.
        failing.setTrashResult(Error{errc::Generic, "No trash on this desktop"});
        failing.setDeleteResult(Error{errc::Generic, "Cannot delete: busy"});
        failing.setOnDelete([&] {
            writePage("theirs.tmp", "Theirs");
            ASSERT_EQ(std::rename((pages + "theirs.tmp").c_str(), path.c_str()), 0);
        });
        Services other{dialogs, settings, clock,     random,
                       pump,    failing,  clipboard, Folders::inOne(root.path())};
        rememberDirs(pages);
        frmMain w(other, state, {});
        w.endProgram = [] {};
        w.keyboardModifiers = [permanently] {
            return permanently ? Qt::KeyboardModifiers(Qt::ShiftModifier)
                               : Qt::KeyboardModifiers(Qt::NoModifier);
        };
        w.Form_Load();
        ASSERT_EQ(w.rows().count(), 1);
        dialogs.clearRecord();
        dialogs.answerMsgBox(mb::Yes);
        // Only the question and the report are expected, so no third answer is queued.
        dialogs.answerMsgBox(mb::OK);
        w.Command9_Click();
        EXPECT_EQ(w.rows().count(), 1);
        EXPECT_NE(testing::readFileContents(path).find("Theirs"), std::string::npos);
        std::string kept;
        // The kept copy is found as the only regular file anywhere under the page folder other
        // than the name itself.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(pages))
            if (entry.is_regular_file() && entry.path().string() != path)
                kept = entry.path().string();
        ASSERT_NE(kept, "");
        EXPECT_NE(testing::readFileContents(kept).find("Ay"), std::string::npos);
        ASSERT_EQ(dialogs.msgBoxes().size(), 2u);
        // The reason is the system's text for EEXIST, the error for a name that is already in use.
        EXPECT_EQ(dialogs.msgBoxes()[1].prompt,
                  "\"" + path + "\" cannot be deleted:\r\nCannot put \"" + path + "\" back: " +
                      std::generic_category().message(EEXIST) + "; it is kept as \"" + kept + "\"");
        EXPECT_EQ(dialogs.unansweredCount(), 0);
        // The folder holding the kept page is removed, so the next pass's scan sees only its own
        // page.
        std::filesystem::remove_all(std::filesystem::path(kept).parent_path());
    }
}

// In a page folder where another user may rename entries, that user swaps the folder the page was
// moved into for a link to the user's own private folder, which holds a file of the page's name.
// Whatever the step, that file is never judged, deleted, moved to the trash or put in the page
// folder; the page itself goes or goes back as the delete decides, and its row goes only with it.
TEST_F(PreviewAndDelete, TheFolderThePageWasMovedIntoSwappedAtAnyStepLeavesOtherFilesAlone) {
    // Each step is a point at which the folder the page was moved into is swapped for a link to
    // the private folder. The points are the window's hooks before and after taking the page,
    // before checking it and before putting it back, and the shell's hook before it deletes.
    enum class Step {
        BeforeTheTake,
        AfterTheTake,
        BeforeTheCheck,
        BeforeTheShell,
        BeforeThePutBack
    };
    // A hitch makes the page stay: it changed after the scan, the delete fails, or there is no
    // trash and the user answers No to deleting for good.
    enum class Hitch { None, PageChangedAfterTheScan, DeleteFails, NoTrashAndNoToDeleting };
    struct Case {
        const char* what;
        Step step;
        bool permanently;
        Hitch hitch;
    };
    const Case cases[] = {
        {"before the page moves in", Step::BeforeTheTake, false, Hitch::None},
        {"as the page moves in, to the trash", Step::AfterTheTake, false, Hitch::None},
        {"as the page moves in, for good", Step::AfterTheTake, true, Hitch::None},
        {"before the check, to the trash", Step::BeforeTheCheck, false, Hitch::None},
        {"before the check, for good", Step::BeforeTheCheck, true, Hitch::None},
        {"before the move to the trash", Step::BeforeTheShell, false, Hitch::None},
        {"before the delete for good", Step::BeforeTheShell, true, Hitch::None},
        {"before the put-back of a page that changed", Step::BeforeThePutBack, false,
         Hitch::PageChangedAfterTheScan},
        {"before the put-back of a page that cannot be deleted", Step::BeforeThePutBack, true,
         Hitch::DeleteFails},
        {"before the put-back of a page kept without a trash", Step::BeforeThePutBack, false,
         Hitch::NoTrashAndNoToDeleting},
    };
    const std::string privateFolder = root.path() + "/private";
    const std::string path = pages + "a.html";
    const std::string away = pages + ".renamed-away";
    const std::string trash = trashOfItsOwn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearPages();
        std::filesystem::remove_all(trash);
        std::filesystem::remove_all(privateFolder);
        // The private folder is made fresh with owner-only permissions and holds its own a.html,
        // the file that must survive every case.
        ASSERT_EQ(::mkdir(privateFolder.c_str(), 0700), 0);
        testing::writeFileContents(privateFolder + "/a.html", "Private");
        writePage("a.html", "Ay");
        // The page's bytes are kept to compare with what is at its name, or in the trash,
        // afterwards.
        const std::string page = testing::readFileContents(path);
        bool swapped = false;
        const auto swap = [&] {
            swapMovedInto(away, privateFolder);
            swapped = true;
        };
        // The fixture's shell is shared by all cases, so each result and hook is set anew, the
        // null ones included.
        shell.setDeleteResult(c.hitch == Hitch::DeleteFails
                                  ? Status(Error{errc::Generic, "Cannot delete: busy"})
                                  : Status());
        if (c.hitch == Hitch::NoTrashAndNoToDeleting)
            shell.setTrashResult(Error{errc::Generic, "No trash on this desktop"});
        else
            shell.setTrashResult({});
        shell.setOnDelete(c.step == Step::BeforeTheShell ? std::function<void()>(swap) : nullptr);
        rememberDirs(pages);
        auto w = openMain();
        ASSERT_EQ(w->rows().count(), 1);
        // Right after the take, the changed-page case alters the copy in the folder it was moved
        // into, which the check must then spot. The AfterTheTake case swaps the folder at the same
        // moment.
        w->afterDeleteTakesPage = [&] {
            if (c.hitch == Hitch::PageChangedAfterTheScan)
                testing::appendInPlace(movedInto() + "/a.html", "\r\n");
            if (c.step == Step::AfterTheTake)
                swap();
        };
        if (c.step == Step::BeforeTheTake)
            w->beforeDeleteTakesPage = swap;
        if (c.step == Step::BeforeTheCheck)
            w->beforeDeleteChecksPage = swap;
        if (c.step == Step::BeforeThePutBack)
            w->beforeDeletePutsPageBack = swap;
        heldKeys = c.permanently ? Qt::ShiftModifier : Qt::NoModifier;
        dialogs.clearRecord();
        dialogs.answerMsgBox(mb::Yes);
        // After Yes, the no-trash case answers No to deleting for good, and the other hitches
        // acknowledge their report with OK.
        if (c.hitch == Hitch::NoTrashAndNoToDeleting)
            dialogs.answerMsgBox(mb::No);
        else if (c.hitch != Hitch::None)
            dialogs.answerMsgBox(mb::OK);
        w->Command9_Click();
        ASSERT_TRUE(swapped);
        EXPECT_EQ(dialogs.unansweredCount(), 0);

        EXPECT_EQ(testing::readFileContents(privateFolder + "/a.html"), "Private");
        std::vector<std::string> privateNames;
        for (const auto& entry : std::filesystem::directory_iterator(privateFolder))
            privateNames.push_back(entry.path().filename().string());
        EXPECT_EQ(privateNames, std::vector<std::string>{"a.html"});
        // With any hitch the page is back at its name, with the extra line in the changed case,
        // and its row is listed. Otherwise the name reads empty and no row is left.
        const bool stays = c.hitch != Hitch::None;
        const std::string changed = c.hitch == Hitch::PageChangedAfterTheScan ? "\r\n" : "";
        EXPECT_EQ(testing::readFileContents(path), stays ? page + changed : "");
        EXPECT_EQ(w->rows().count(), stays ? 1 : 0);
        // Nothing of the page is stranded in the folder it was moved into.
        EXPECT_TRUE(std::filesystem::is_empty(away));
        // The trash holds the page alone, recorded at its own place.
        const bool trashed = !stays && !c.permanently;
        EXPECT_EQ(testing::readFileContents(trash + "/files/a.html"), trashed ? page : "");
        EXPECT_EQ(
            testing::readFileContents(trash + "/info/a.html.trashinfo"),
            trashed ? "[Trash Info]\nPath=" + path + "\nDeletionDate=2026-01-02T03:04:05\n" : "");
        // The trash folder may never have been made. When it was, its files folder holds at most
        // the one page.
        if (std::filesystem::exists(trash)) {
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(trash + "/files"),
                                    std::filesystem::directory_iterator()),
                      trashed ? 1 : 0);
        }
        // The report names the change through listed::kChanged.
        if (c.hitch == Hitch::PageChangedAfterTheScan) {
            ASSERT_EQ(dialogs.msgBoxes().size(), 2u);
            EXPECT_NE(dialogs.msgBoxes()[1].prompt.find(listed::kChanged), std::string::npos)
                << dialogs.msgBoxes()[1].prompt;
        }
    }
}

// A page listed through a relative link is judged where the link leads from the page's own folder,
// whatever the folder it was moved into is swapped for meanwhile: the link goes, the page it leads
// to stays.
TEST_F(PreviewAndDelete, APageListedThroughALinkIsJudgedWhereItLeadsFromItsOwnFolder) {
    const std::string privateFolder = root.path() + "/private";
    const std::string elsewhere = root.path() + "/elsewhere/";
    const std::string trash = trashOfItsOwn();
    std::filesystem::create_directories(elsewhere);
    const std::string target = writePage("target.html", "Tee", 0, 0, elsewhere);
    const std::string path = pages + "a.html";
    for (const bool permanently : {false, true}) {
        SCOPED_TRACE(permanently ? "for good" : "to the trash");
        clearPages();
        std::filesystem::remove_all(trash);
        std::filesystem::remove_all(privateFolder);
        ASSERT_EQ(::mkdir(privateFolder.c_str(), 0700), 0);
        testing::writeFileContents(privateFolder + "/a.html", "Private");
        // A relative link stands at a.html. The window must delete or trash the link itself and
        // leave both its target and the private folder alone.
        ASSERT_EQ(::symlink("../elsewhere/target.html", path.c_str()), 0);
        auto w = openOnPages();
        ASSERT_EQ(w->rows().count(), 1);
        // The scan recorded the row as a link in its stamp.
        ASSERT_TRUE(w->rows().at(0).row.stamp && w->rows().at(0).row.stamp->link);
        // The swap comes just before the check of the page.
        w->beforeDeleteChecksPage = [&] { swapMovedInto(pages + ".renamed-away", privateFolder); };
        heldKeys = permanently ? Qt::ShiftModifier : Qt::NoModifier;
        dialogs.answerMsgBox(mb::Yes);
        w->Command9_Click();
        EXPECT_EQ(w->rows().count(), 0);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
        EXPECT_NE(testing::readFileContents(target).find("Tee"), std::string::npos);
        EXPECT_EQ(testing::readFileContents(privateFolder + "/a.html"), "Private");
        // With the error_code overload, read_symlink returns an empty path where no link exists,
        // which the permanent case expects. The trashed entry must be the link, with its relative
        // text unchanged.
        std::error_code ec;
        EXPECT_EQ(std::filesystem::read_symlink(trash + "/files/a.html", ec).string(),
                  permanently ? "" : "../elsewhere/target.html");
    }
}

TEST_F(PreviewAndDelete, AFailedDeleteIsReportedAndTheRowStays) {
    // Shift makes the delete permanent, and the shell refuses it with permission denied. The
    // question is followed by a report of the shell's text, and the row stays.
    shell.setDeleteResult(Error{errc::PermissionDenied, "Cannot delete: permission denied"});
    auto w = openWithPages(1);
    heldKeys = Qt::ShiftModifier;
    dialogs.answerMsgBox(mb::Yes);
    w->Command9_Click();
    ASSERT_EQ(dialogs.msgBoxes().size(), 2u);
    EXPECT_EQ(dialogs.msgBoxes()[1].prompt,
              "\"" + pages + "p1.html\" cannot be deleted:\r\nCannot delete: permission denied");
    EXPECT_EQ(w->rows().count(), 1);

    // A page that went away is not deleted, and nothing is asked.
    std::filesystem::remove(pages + "p1.html");
    // Once the file is gone, the delete stops before any question, and only the status panel
    // reports it; the row is still listed.
    dialogs.clearRecord();
    w->Command9_Click();
    EXPECT_TRUE(dialogs.msgBoxes().empty());
    EXPECT_EQ(panel1(*w), "Cannot find \"p1.html\"");
    EXPECT_EQ(w->rows().count(), 1);
}

}  // namespace
}  // namespace tess::explorer
