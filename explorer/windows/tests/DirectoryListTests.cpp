#include "ExplorerFixture.h"

namespace tess::explorer {
namespace {

using DirectoryList = ExplorerFixture;

std::vector<std::string> entries(const frmMain& w) {
    std::vector<std::string> list;
    for (int i = 0; i < w.Combo1->count(); ++i)
        list.push_back(w.Combo1->itemText(i).toStdString());
    return list;
}

TEST_F(DirectoryList, StoredListIsReadAsStored) {
    struct Case {
        std::string stored;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"", {frmMain::kPlaceholder}},
        {"/a/", {"/a/"}},
        {"/a/,/b/", {"/a/", "/b/"}},
        // The placeholder among others is dropped; an empty part stays an empty entry.
        {std::string("/a/,") + frmMain::kPlaceholder + ",,/b/", {"/a/", "", "/b/"}},
    };
    for (const Case& c : cases) {
        rememberDirs(c.stored);
        auto w = openMain();
        EXPECT_EQ(entries(*w), c.shown) << c.stored;
        EXPECT_EQ(w->Combo1->currentIndex(), 0) << c.stored;
    }
}

TEST_F(DirectoryList, AnAdditionKeepsTheTwentyMostRecentBesideTheNewEntry) {
    std::string stored;
    for (int i = 0; i < 25; ++i)
        stored += (i ? "," : "") + std::string("/d") + std::to_string(i) + "/";
    rememberDirs(stored);
    auto w = openMain();
    EXPECT_EQ(w->Combo1->count(), 25);

    w->AddDirs(pages);
    const std::vector<std::string> list = entries(*w);
    ASSERT_EQ(list.size(), 21u);
    EXPECT_EQ(list[0], pages);
    EXPECT_EQ(list[1], "/d0/");
    EXPECT_EQ(list[20], "/d19/");
    EXPECT_EQ(w->Combo1->currentIndex(), 0);
}

TEST_F(DirectoryList, TheFirstBrowseReplacesThePlaceholder) {
    writePage("Image1.html", "One");
    auto w = openMain();
    dialogs.answerFolder(pages.substr(0, pages.size() - 1));
    w->Command1_Click();
    ASSERT_EQ(dialogs.folders().size(), 1u);
    EXPECT_EQ(dialogs.folders()[0].title, "Please select your Tessaryn mosaic directory.");
    // The placeholder is no folder: the picker opens without a choice.
    EXPECT_EQ(dialogs.folders()[0].startDir, "");
    EXPECT_EQ(entries(*w), std::vector<std::string>{pages});
    EXPECT_TRUE(w->Command2->isEnabled());

    // A folder that exists opens the picker on itself; a cancel changes nothing.
    dialogs.cancelFolder();
    w->Command1_Click();
    EXPECT_EQ(dialogs.folders()[1].startDir, pages.substr(0, pages.size() - 1));
    EXPECT_EQ(entries(*w), std::vector<std::string>{pages});
}

TEST_F(DirectoryList, ANameInOtherCaseIsAddedOnlyWhenItIsAnotherDirectory) {
    // A link named in other letter case leads to the listed directory, as a file system that
    // ignores case shows it; where case counts, the same name in other case is another directory.
    const std::string sameUpper = root.path() + "/MOSAICS/";
    std::filesystem::create_directory_symlink(pages, root.path() + "/MOSAICS");
    const std::string otherLower = root.path() + "/mosaics/";
    std::filesystem::create_directories(otherLower);
    writePage("Image1.html", "In Mosaics");
    writePage("Image1.html", "In mosaics", 0, 0x000000, otherLower);

    rememberDirs("/x/," + pages + ",/y/");
    auto w = openMain();
    ASSERT_EQ(w->rows().count(), 0);  // "/x/" is current and holds nothing
    w->AddDirs(sameUpper);
    EXPECT_EQ(entries(*w), (std::vector<std::string>{"/x/", pages, "/y/"}));
    // The directory the user chose becomes current.
    EXPECT_EQ(w->Combo1->currentIndex(), 1);

    w->AddDirs(otherLower);
    EXPECT_EQ(entries(*w), (std::vector<std::string>{otherLower, "/x/", pages, "/y/"}));
    EXPECT_EQ(w->Combo1->currentIndex(), 0);
    // Each name finds its own entry again, and "Process" lists the chosen directory's pages.
    w->AddDirs(pages);
    EXPECT_EQ(w->Combo1->currentIndex(), 2);
    w->AddDirs(otherLower);
    EXPECT_EQ(w->Combo1->currentIndex(), 0);
    EXPECT_EQ(w->Combo1->count(), 4);
    w->Command2_Click();
    EXPECT_EQ(column(*w, 0), std::vector<std::string>{"In mosaics"});
    // A "No" to another directory makes the listed one current, not its namesake in other case
    // that stands before it.
    dialogs.answerMsgBox(mb::Yes);
    w->AddDirs(pages);
    w->Command2_Click();
    EXPECT_EQ(column(*w, 0), std::vector<std::string>{"In Mosaics"});
    dialogs.answerMsgBox(mb::No);
    w->AddDirs(root.path() + "/");
    EXPECT_EQ(w->Combo1->currentText().toStdString(), pages);
}

TEST_F(DirectoryList, ProcessIsUsableOnlyForADirectoryWithPages) {
    const std::string empty = root.path() + "/Empty/";
    const std::string texts = root.path() + "/Texts/";
    std::filesystem::create_directories(empty);
    std::filesystem::create_directories(texts);
    testing::writeFileContents(texts + "notes.txt", "x");
    testing::writeFileContents(texts + ".hidden.html", "x");
    writePage("Image1.HTM", "One");
    struct Case {
        std::string entry;
        bool usable;
    };
    const std::vector<Case> cases = {
        {pages, true},
        {empty, false},
        {texts, false},
        {root.path() + "/none/", false},
        {frmMain::kPlaceholder, false},
    };
    for (const Case& c : cases) {
        rememberDirs(c.entry);
        auto w = openMain();
        // Choosing entries before the first scan only sets the button; no question, no scan.
        EXPECT_EQ(w->Command2->isEnabled(), c.usable) << c.entry;
        EXPECT_TRUE(dialogs.msgBoxes().empty());
    }
}

TEST_F(DirectoryList, ChangingTheListedDirectoryAsksFirst) {
    writePage("Image1.html", "One");
    const std::string other = root.path() + "/Other/";
    std::filesystem::create_directories(other);
    writePage("Image2.html", "Two", 0, 0, other);
    rememberDirs(pages + "," + other);
    auto w = openMain();
    ASSERT_EQ(column(*w, 0), std::vector<std::string>{"One"});

    dialogs.answerMsgBox(mb::No);
    w->Combo1->setCurrentIndex(1);
    w->Combo1_Click();
    ASSERT_EQ(dialogs.msgBoxes().size(), 1u);
    EXPECT_EQ(dialogs.msgBoxes()[0].prompt,
              "You are about to change the selected mosaic directory.\r\n\r\nThis will clear the "
              "contents of the list and you will lose any unsaved changes!\r\n\r\nAre you sure "
              "you want to do this?");
    EXPECT_EQ(dialogs.msgBoxes()[0].title, "Are you sure?");
    EXPECT_EQ(dialogs.msgBoxes()[0].style, mb::YesNo | mb::Question | mb::DefaultButton2);
    EXPECT_EQ(w->Combo1->currentIndex(), 0);
    EXPECT_EQ(column(*w, 0), std::vector<std::string>{"One"});
    EXPECT_TRUE(w->Command2->isEnabled());

    dialogs.answerMsgBox(mb::Yes);
    w->Combo1->setCurrentIndex(1);
    w->Combo1_Click();
    EXPECT_EQ(w->rows().count(), 0);
    EXPECT_EQ(w->ListedDirIndex, "1");
    EXPECT_EQ(editButtons(*w), "0000000");
    EXPECT_TRUE(w->Command2->isEnabled());
    // The user starts the scan.
    w->Command2_Click();
    EXPECT_EQ(column(*w, 0), std::vector<std::string>{"Two"});
}

TEST_F(DirectoryList, TheListedDirectoryIsFollowedWhenAnAdditionMovesIt) {
    writePage("Image1.html", "One");
    rememberDirs(pages);
    auto w = openMain();
    ASSERT_EQ(w->rows().count(), 1);
    const std::string other = root.path() + "/Other/";
    std::filesystem::create_directories(other);

    // Adding another directory makes it current: the change question comes, answered No.
    dialogs.answerMsgBox(mb::No);
    w->AddDirs(other);
    EXPECT_EQ(dialogs.msgBoxes().size(), 1u);
    // The listed directory, now at index 1, is current again, and its rows stay.
    EXPECT_EQ(w->Combo1->currentText().toStdString(), pages);
    EXPECT_EQ(w->ListedDirIndex, "1");
    EXPECT_EQ(w->rows().count(), 1);
    // Choosing it again asks nothing.
    w->Combo1_Click();
    EXPECT_EQ(dialogs.msgBoxes().size(), 1u);
}

TEST_F(DirectoryList, AFullListKeepsTheListedDirectorySoANoMakesItCurrentAgain) {
    writePage("Image1.html", "One");
    std::vector<std::string> before;
    std::string stored;
    for (int i = 0; i < 20; ++i) {
        before.push_back("/d" + std::to_string(i) + "/");
        stored += before.back() + ",";
    }
    // The listed directory is the oldest entry, the one an addition to a full list would drop.
    rememberDirs(stored + pages);
    auto w = openMain();
    w->Combo1->setCurrentIndex(20);
    w->Combo1_Click();
    w->Command2_Click();
    ASSERT_EQ(w->rows().count(), 1);
    const std::string other = root.path() + "/Other/";
    std::filesystem::create_directories(other);

    dialogs.answerMsgBox(mb::No);
    w->AddDirs(other);
    std::vector<std::string> after = {other};
    after.insert(after.end(), before.begin(), before.begin() + 19);
    after.push_back(pages);
    EXPECT_EQ(entries(*w), after);
    EXPECT_EQ(w->Combo1->currentText().toStdString(), pages);
    EXPECT_EQ(w->rows().count(), 1);
    // Choosing it again asks nothing.
    w->Combo1_Click();
    EXPECT_EQ(dialogs.msgBoxes().size(), 1u);
    // The list is stored as it shows.
    w->close();
    EXPECT_EQ(settings.get("Tessaryn32\\Explorer", "MRU", "DirList", ""),
              storedRememberedDirs(after));
}

TEST_F(DirectoryList, TwoExplorersClosedOneAfterTheOtherKeepBothTheirDirectories) {
    std::string many;
    for (int i = 0; i < 25; ++i)
        many += (i ? "," : "") + std::string("/d") + std::to_string(i) + "/";
    const auto upTo = [](int from, int to) {
        std::string list;
        for (int i = from; i <= to; ++i)
            list += ",/d" + std::to_string(i) + "/";
        return list;
    };
    // A link named in other case leads to "b", as a file system that ignores case shows it.
    const std::string b = root.path() + "/b/";
    const std::string bThroughUpper = root.path() + "/B/";
    std::filesystem::create_directories(b);
    std::filesystem::create_directory_symlink(b, root.path() + "/B");
    struct Case {
        const char* what;
        std::string stored;
        std::vector<std::string> firstAdds;
        std::vector<std::string> otherAdds;
        std::string afterFirst;  // the first explorer closed
        std::string afterBoth;   // then the other one
    };
    const std::vector<Case> cases = {
        {"each adds its own", "/a/", {"/b/"}, {"/c/", "/d/"}, "/b/,/a/", "/d/,/c/,/b/,/a/"},
        {"the other adds nothing", "", {"/a/"}, {}, "/a/", "/a/"},
        {"the other's placeholder gives way", "", {"/a/"}, {"/b/"}, "/a/", "/b/,/a/"},
        {"the same directory in other case once",
         "/a/",
         {b},
         {bThroughUpper},
         b + ",/a/",
         b + ",/a/"},
        {"two directories in other case both", "/a/", {"/c/"}, {"/C/"}, "/c/,/a/", "/C/,/c/,/a/"},
        {"each addition keeps twenty before it",
         many,
         {"/x/"},
         {"/y/"},
         "/x/" + upTo(0, 19),
         "/y/,/x/" + upTo(0, 18)},
    };
    for (const Case& c : cases) {
        rememberDirs(c.stored);
        auto first = openMain();
        auto other = openMain();
        for (const std::string& dir : c.firstAdds)
            first->AddDirs(dir);
        for (const std::string& dir : c.otherAdds)
            other->AddDirs(dir);
        first->close();
        EXPECT_EQ(settings.get("Tessaryn32\\Explorer", "MRU", "DirList"), c.afterFirst) << c.what;
        other->close();
        EXPECT_EQ(settings.get("Tessaryn32\\Explorer", "MRU", "DirList"), c.afterBoth) << c.what;
    }
}

}  // namespace
}  // namespace tess::explorer
