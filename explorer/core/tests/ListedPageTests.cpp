/*
 * Checks listed::check, which compares a page on disk with the stamp its row got when it was
 * scanned. It returns an empty text while the page is the one that was listed, or one of the
 * listed:: reasons otherwise. The first test makes each kind of change after a scan. The second
 * has two rows from one scan stand for two lists. After one list saves, only its stamp still
 * matches the file, and saveRow refuses the other list's save with the same reason.
 */
#include <gtest/gtest.h>

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>

#include "ExplorerTestSupport.h"
#include "explorer/ListedPage.h"
#include "explorer/MosaicScan.h"
#include "explorer/PageFile.h"
#include "explorer/PageRewriter.h"

namespace tess::explorer {
namespace {

using explorertest::converterPage;

class ListedPageTest : public ::testing::Test {
  protected:
    // A page that fails to scan is recorded as a test failure, and an empty row is returned so the
    // test runs on.
    MosaicRow scanned(const std::string& name) {
        std::optional<MosaicRow> row = scanPage(folder.path(), name);
        EXPECT_TRUE(row.has_value()) << name;
        return row.value_or(MosaicRow{});
    }

    testing::TempFolder folder{"tess-explorer-listed"};
};

TEST_F(ListedPageTest, TellsWhatBecameOfThePageTheListRead) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> change;  // after the list was made
        const char* why;
    };
    const Case cases[] = {
        {"nothing", [](const std::string&) {}, ""},
        {"gone", [](const std::string& path) { ::unlink(path.c_str()); }, listed::kGone},
        {"another page renamed over it",
         [this](const std::string& path) {
             ::rename(folder.write("o.html", converterPage("Other", 2)).c_str(), path.c_str());
         },
         listed::kReplaced},
        {"written to in place",
         [](const std::string& path) { testing::appendInPlace(path, "\r\n"); }, listed::kChanged},
        {"a link to it",
         [this](const std::string& path) {
             testing::moveBehindLink(path, folder.file("moved.html"));
         },
         listed::kLink},
        {"a folder", [](const std::string& path) { testing::replaceWithFolder(path); },
         listed::kNotAFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page is written anew for each case. The cleanup below tries both rmdir and unlink,
        // since a case may leave a folder or a file at the path; the call that does not fit fails
        // harmlessly.
        const std::string path = folder.write("p.html", converterPage("T", 0));
        const MosaicRow row = scanned("p.html");
        c.change(path);
        Result<std::string> why = listed::check(path, row.stamp);
        // ok() only says the check could run; what became of the page is in the value.
        ASSERT_TRUE(why.ok()) << why.error().reason;
        EXPECT_EQ(*why, c.why);
        ::rmdir(path.c_str());
        ::unlink(path.c_str());
        ::unlink(folder.file("moved.html").c_str());
    }
}

TEST_F(ListedPageTest, APageAnotherListSavedChangedOnDiskAndIsNoOtherFile) {
    const std::string path = folder.write("p.html", converterPage("T", 0));
    MosaicRow mine = scanned("p.html");
    // Both rows carry the stamp of the same file; theirs is the one that gets saved.
    MosaicRow theirs = scanned("p.html");
    theirs.title = "Theirs";
    theirs.markChanged();
    Result<SaveReport> saved = saveRow(path, theirs);
    ASSERT_TRUE(saved.ok() && saved->written);
    char kept[64];
    // kept is only a probe buffer; its contents are never looked at.
    if (::getxattr(path.c_str(), PageFile::kCreatedAttribute, kept, sizeof kept) < 0 &&
        errno == ENOTSUP) {
        GTEST_SKIP() << "this file system keeps no user attributes, so a page saved anew cannot "
                        "be told from another file";
    }
    Result<std::string> why = listed::check(path, mine.stamp);
    ASSERT_TRUE(why.ok());
    EXPECT_EQ(*why, listed::kChanged);
    // The list that saved it knows the new file as its page.
    why = listed::check(path, theirs.stamp);
    ASSERT_TRUE(why.ok());
    EXPECT_EQ(*why, "");

    // A save from the older list is refused with the same words.
    mine.title = "Mine";
    mine.markChanged();
    saved = saveRow(path, mine);
    ASSERT_TRUE(saved.ok());
    // The refusal comes back as a reason in left, with ok() still true and nothing written.
    EXPECT_EQ(saved->left, listed::kChanged);
    EXPECT_FALSE(saved->written);
}

}  // namespace
}  // namespace tess::explorer
