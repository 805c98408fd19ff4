#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/SetAside.h"
#include "platform/testing/TempFolder.h"

namespace tess {
namespace {

using testing::readFileContents;
using testing::TempFolder;
using testing::writeFileContents;

TEST(SetAside, TheFileTakenIsTheOneAsideWhateverComesToItsNameAfter) {
    TempFolder dir("tess-aside");
    const std::string path = dir.write("page.html", "page");
    {
        SetAside aside;
        ASSERT_TRUE(aside.take(path));
        // It keeps its name in a folder of its own beside the old place.
        EXPECT_EQ(aside.path().substr(aside.path().rfind('/')), "/page.html");
        EXPECT_EQ(aside.path().rfind(dir.path() + "/.tessaryn-aside-", 0), 0u);
        EXPECT_EQ(readFileContents(aside.path()), "page");
        EXPECT_TRUE(aside.holds());
        EXPECT_FALSE(dir.has("page.html"));
        // Another file put at the name now is not the one aside; putting back leaves it.
        writeFileContents(path, "theirs");
        const Status back = aside.putBack();
        ASSERT_FALSE(back);
        EXPECT_NE(back.error().reason.find("it is kept as \"" + aside.path() + "\""),
                  std::string::npos);
        EXPECT_EQ(readFileContents(path), "theirs");
        ASSERT_EQ(::unlink(path.c_str()), 0);
    }
    // What is still aside at the end goes back, and the folder goes.
    EXPECT_EQ(readFileContents(path), "page");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"page.html"});

    // A file renamed onto the name just before the move is what goes aside: the caller's check
    // then looks at that file, not at the one it judged before.
    SetAside aside;
    aside.setBeforeTake([&] {
        writeFileContents(path + ".new", "theirs");
        ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
    });
    ASSERT_TRUE(aside.take(path));
    EXPECT_EQ(readFileContents(aside.path()), "theirs");
    ASSERT_TRUE(aside.putBack());
    EXPECT_EQ(readFileContents(path), "theirs");
    EXPECT_FALSE(aside.holds());
    EXPECT_EQ(dir.names(), std::vector<std::string>{"page.html"});

    SetAside missing;
    EXPECT_FALSE(missing.take(dir.file("none.html")));
    EXPECT_EQ(missing.failedErrno(), ENOENT);
}

// In a folder where others may rename entries, the private folder's name may come to mean another
// folder (a link to the user's own private folder, say): what is aside is still reached through
// the folder it went into, and nothing at the swapped name is read, moved or deleted.
TEST(SetAside, ThePrivateFolderSwappedForAnotherReachesOnlyWhatWasTaken) {
    TempFolder dir("tess-aside");
    TempFolder elsewhere("tess-private");
    const std::string mine = elsewhere.write("page.html", "private");
    const std::string path = dir.write("page.html", "page");
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "deleted" : "put back");
        SetAside aside;
        ASSERT_TRUE(aside.take(path));
        const std::string madeAt = aside.path();
        const std::string folder = madeAt.substr(0, madeAt.rfind('/'));
        // Held locked while it lives: no other program takes it for a killed delete's.
        {
            const int probe = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(probe, 0);
            EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0);
            ::close(probe);
        }
        const std::string movedTo = dir.file("moved");
        ASSERT_EQ(::rename(folder.c_str(), movedTo.c_str()), 0);
        ASSERT_EQ(::symlink(elsewhere.path().c_str(), folder.c_str()), 0);
        EXPECT_EQ(aside.path(), movedTo + "/page.html");
        {
            const int opened = aside.open(O_RDONLY);
            ASSERT_GE(opened, 0);
            EXPECT_EQ(readFileContents("/proc/self/fd/" + std::to_string(opened)), "page");
            ::close(opened);
        }
        struct stat st {};
        ASSERT_TRUE(aside.status(st));
        EXPECT_EQ(st.st_size, 4);
        if (removed) {
            ASSERT_TRUE(aside.remove());
            EXPECT_FALSE(aside.holds());
        } else {
            ASSERT_TRUE(aside.putBack());
            EXPECT_EQ(readFileContents(path), "page");
        }
        EXPECT_EQ(readFileContents(mine), "private");
        ASSERT_EQ(::unlink(folder.c_str()), 0);
        ASSERT_EQ(::rmdir(movedTo.c_str()), 0) << "the moved folder holds nothing";
    }
    EXPECT_EQ(elsewhere.names(), std::vector<std::string>{"page.html"});
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tess
