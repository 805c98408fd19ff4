#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/AbandonedFiles.h"
#include "platform/testing/TempFolder.h"

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::readFileContents;
using testing::TempFolder;
using testing::writeFileContents;

// Sets the file's times (not following a link) to `seconds` ago.
void makeOld(const std::string& path, long seconds) {
    const timespec then{std::time(nullptr) - seconds, 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST(AbandonedFiles, ANewFilesNameStandsForItsTargetAndFitsTheFolder) {
    const std::string longName = std::string(NAME_MAX - 11, 'a') + "\xc3\xa9.html";
    struct Case {
        std::string target;
        std::string stands;  // what targetOf() gives for the new name
    };
    const Case cases[] = {
        {"page.html", "page.html"},
        {"~page.html.0123abcd", "~page.html.0123abcd"},
        // Cut so the name fits, never inside a character.
        {longName, std::string(NAME_MAX - 11, 'a')},
    };
    for (const Case& c : cases) {
        const std::string name = AbandonedFiles::newName(c.target);
        EXPECT_LE(name.size(), std::size_t{NAME_MAX}) << name;
        EXPECT_EQ(AbandonedFiles::targetOf(name), c.stands) << name;
        EXPECT_NE(AbandonedFiles::newName(c.target), name) << "each name is fresh";
    }
    for (const char* other : {"page.html", "~page.html", "~page.html.0123ABCD", "~.0123abcd"}) {
        EXPECT_EQ(AbandonedFiles::targetOf(other), "") << other;
    }
}

TEST(AbandonedFiles, OnlyItsOwnAbandonedFilesForTheSameTargetAreRemoved) {
    constexpr long kOld = AbandonedFiles::kAfterSeconds + 60;
    struct Case {
        const char* what;
        const char* name;
        std::function<void(const std::string& path)> make;
        bool removed;
    };
    const auto oldFile = [](const std::string& path) {
        writeFileContents(path, "left");
        makeOld(path, kOld);
    };
    const std::vector<Case> cases = {
        {"abandoned", "~page.html.0123abcd", oldFile, true},
        {"written a moment ago", "~page.html.0123abcd",
         [](const std::string& path) { writeFileContents(path, "left"); }, false},
        {"another target's", "~other.html.0123abcd", oldFile, false},
        {"upper-case digits", "~page.html.0123ABCD", oldFile, false},
        {"seven digits", "~page.html.0123abc", oldFile, false},
        {"nine digits", "~page.html.0123abcde", oldFile, false},
        {"no tilde", "page.html.0123abcd", oldFile, false},
        {"a link to an old file", "~page.html.0123abcd",
         [&](const std::string& path) {
             oldFile(path + "-target");
             fs::create_symlink(path + "-target", path);
             makeOld(path, kOld);
         },
         false},
        {"a folder", "~page.html.0123abcd",
         [](const std::string& path) {
             fs::create_directory(path);
             makeOld(path, kOld);
         },
         false},
        {"a pipe", "~page.html.0123abcd",
         [](const std::string& path) {
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
             makeOld(path, kOld);
         },
         false},
        {"a file with a second name", "~page.html.0123abcd",
         [&](const std::string& path) {
             oldFile(path);
             fs::create_hard_link(path, path + "-second");
         },
         false},
    };
    for (const Case& c : cases) {
        TempFolder dir("tess-abandoned");
        const std::string path = dir.file(c.name);
        c.make(path);
        const std::vector<std::string> before = dir.names();
        AbandonedFiles::removeFor(dir.path(), "page.html");
        std::vector<std::string> expected = before;
        if (c.removed) {
            std::erase(expected, c.name);
        }
        EXPECT_EQ(dir.names(), expected) << c.what;
    }

    // A writer that still holds its file, however long it has not written.
    TempFolder dir("tess-abandoned");
    const std::string held = dir.file("~page.html.0123abcd");
    oldFile(held);
    const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    AbandonedFiles::removeFor(dir.path(), "page.html");
    EXPECT_TRUE(fs::exists(held));
    ::close(fd);
    AbandonedFiles::removeFor(dir.path(), "page.html");
    EXPECT_FALSE(fs::exists(held));
}

TEST(AbandonedFiles, AnotherUsersFileIsNeverRemoved) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another user";
    }
    TempFolder dir("tess-abandoned");
    const std::string path = dir.file("~page.html.0123abcd");
    writeFileContents(path, "theirs");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    makeOld(path, AbandonedFiles::kAfterSeconds + 60);
    AbandonedFiles::removeFor(dir.path(), "page.html");
    EXPECT_EQ(readFileContents(path), "theirs");
}

}  // namespace
}  // namespace tess
