#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/SetAsideLeftovers.h"
#include "platform/testing/TempFolder.h"

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::readFileContents;
using testing::TempFolder;
using testing::writeFileContents;
using Kind = SetAsideLeftovers::Outcome::Kind;

constexpr const char* kAside = ".tessaryn-aside-0123456789abcdef";

// What a delete leaves when it is killed after its folder was made: the folder (0700, as a delete
// makes it), with the page moved in where `page` is given.
std::string leaveAside(const TempFolder& dir, const std::string& name, const std::string& page) {
    const std::string aside = dir.file(name);
    EXPECT_EQ(::mkdir(aside.c_str(), 0700), 0) << aside;
    if (!page.empty()) {
        EXPECT_EQ(::rename(dir.file(page).c_str(), (aside + "/" + page).c_str()), 0);
    }
    return aside;
}

// The outcomes as "<kind> <path>" lines, paths relative to the folder.
std::vector<std::string> described(const std::vector<SetAsideLeftovers::Outcome>& outcomes,
                                   const TempFolder& dir) {
    std::vector<std::string> lines;
    for (const SetAsideLeftovers::Outcome& o : outcomes) {
        const std::string path = o.path.substr(dir.path().size() + 1);
        switch (o.kind) {
            case Kind::MovedBack:
                lines.push_back("back " + path);
                break;
            case Kind::Kept:
                lines.push_back("kept " + path + " (" + o.reason + ")");
                break;
            case Kind::Removed:
                lines.push_back("removed " + path);
                break;
        }
    }
    return lines;
}

TEST(SetAsideLeftovers, OnlyTheExactFolderNameIsOne) {
    EXPECT_TRUE(SetAsideLeftovers::isFolderName(kAside));
    for (const char* name :
         {".tessaryn-aside-0123456789ABCDEF", ".tessaryn-aside-0123456789abcde",
          ".tessaryn-aside-0123456789abcdef0", ".tessaryn-aside-0123456789abcdeg",
          "tessaryn-aside-0123456789abcdef0", ".tessaryn-aside-",
          ".tessaryn-aside-0123456789abcde/", ".Tessaryn-aside-0123456789abcdef",
          "~page.html.tessaryn-0123456789abcdef"}) {
        EXPECT_FALSE(SetAsideLeftovers::isFolderName(name)) << name;
    }
}

// What a killed delete leaves is resolved by the next look at the folder; anything else beside the
// pages is left as it is.
TEST(SetAsideLeftovers, WhatAKilledDeleteLeftIsResolvedAndNothingElseIsTouched) {
    using Make = std::function<void(const TempFolder& dir, std::vector<int>& held)>;
    struct Case {
        const char* what;
        // Makes what stands in the folder, which holds the page "page.html" ("page"); descriptors
        // it opens go to `held` and are closed after the case.
        Make make;
        std::vector<std::string> outcomes;
        // The folder's names after, and what some files hold.
        std::vector<std::string> names;
        std::vector<std::pair<std::string, std::string>> contents;
    };
    const std::string aside = kAside;
    const std::string asidePage = aside + "/page.html";
    const auto pageIn = [](const char* name) -> Make {
        return [name](const TempFolder& dir, std::vector<int>&) {
            leaveAside(dir, name, "page.html");
        };
    };
    const std::vector<Case> cases = {
        {"an empty folder",
         [](const TempFolder& dir, std::vector<int>&) { leaveAside(dir, kAside, ""); },
         {"removed " + aside},
         {"page.html"},
         {{"page.html", "page"}}},
        {"the page, its name free",
         pageIn(kAside),
         {"back page.html", "removed " + aside},
         {"page.html"},
         {{"page.html", "page"}}},
        {"the page, its name taken",
         [](const TempFolder& dir, std::vector<int>&) {
             leaveAside(dir, kAside, "page.html");
             writeFileContents(dir.file("page.html"), "theirs");
         },
         {"kept " + asidePage + " (another file has its name)"},
         {aside, "page.html"},
         {{"page.html", "theirs"}, {asidePage, "page"}}},
        {"held by a running delete",
         [](const TempFolder& dir, std::vector<int>& held) {
             const std::string folder = leaveAside(dir, kAside, "page.html");
             held.push_back(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
             ASSERT_EQ(::flock(held.back(), LOCK_EX), 0);
         },
         {},
         {aside},
         {{asidePage, "page"}}},
        {"upper-case digits",
         pageIn(".tessaryn-aside-0123456789ABCDEF"),
         {},
         {".tessaryn-aside-0123456789ABCDEF"},
         {{".tessaryn-aside-0123456789ABCDEF/page.html", "page"}}},
        {"one digit more",
         pageIn(".tessaryn-aside-0123456789abcdef0"),
         {},
         {".tessaryn-aside-0123456789abcdef0"},
         {{".tessaryn-aside-0123456789abcdef0/page.html", "page"}}},
        {"a link to a private folder holding a page",
         [](const TempFolder& dir, std::vector<int>&) {
             const std::string elsewhere = dir.makeFolder("elsewhere", 0700);
             writeFileContents(elsewhere + "/private.html", "private");
             fs::create_directory_symlink(elsewhere, dir.file(kAside));
         },
         {},
         {aside, "elsewhere", "page.html"},
         {{"elsewhere/private.html", "private"}}},
        {"a file",
         [](const TempFolder& dir, std::vector<int>&) {
             writeFileContents(dir.file(kAside), "file");
         },
         {},
         {aside, "page.html"},
         {{aside, "file"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir("tess-leftovers");
        writeFileContents(dir.file("page.html"), "page");
        std::vector<int> held;
        c.make(dir, held);
        SetAsideLeftovers leftovers;
        const Result<std::vector<SetAsideLeftovers::Outcome>> done = leftovers.resolve(dir.path());
        ASSERT_TRUE(done);
        EXPECT_EQ(described(*done, dir), c.outcomes);
        EXPECT_EQ(dir.names(), c.names);
        for (const auto& [file, bytes] : c.contents) {
            EXPECT_EQ(readFileContents(dir.file(file)), bytes) << file;
        }
        for (const int fd : held) {
            ::close(fd);
        }
    }
}

TEST(SetAsideLeftovers, AnotherUsersFolderIsLeftAlone) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a folder to another user";
    }
    TempFolder dir("tess-leftovers");
    writeFileContents(dir.file("page.html"), "page");
    testing::giveTo(leaveAside(dir, kAside, "page.html"), 65534, 0700);
    SetAsideLeftovers leftovers;
    EXPECT_TRUE(leftovers.resolve(dir.path())->empty());
    EXPECT_EQ(dir.names(), std::vector<std::string>{kAside});
    EXPECT_EQ(readFileContents(dir.file(kAside) + "/page.html"), "page");
}

// A page kept aside since its name is taken is reported once, not at every look; it goes back
// once the name is free.
TEST(SetAsideLeftovers, AKeptPageIsToldOnceAndGoesBackOnceItsNameIsFree) {
    TempFolder dir("tess-leftovers");
    writeFileContents(dir.file("page.html"), "page");
    leaveAside(dir, kAside, "page.html");
    writeFileContents(dir.file("page.html"), "theirs");
    SetAsideLeftovers leftovers;
    const std::string kept = std::string(kAside) + "/page.html (another file has its name)";
    EXPECT_EQ(described(*leftovers.resolve(dir.path()), dir),
              std::vector<std::string>{"kept " + kept});
    EXPECT_TRUE(described(*leftovers.resolve(dir.path()), dir).empty());
    // Another window (a new object) tells it again.
    EXPECT_EQ(described(*SetAsideLeftovers().resolve(dir.path()), dir),
              std::vector<std::string>{"kept " + kept});

    ASSERT_EQ(::rename(dir.file("page.html").c_str(), dir.file("theirs.html").c_str()), 0);
    EXPECT_EQ(described(*leftovers.resolve(dir.path()), dir),
              (std::vector<std::string>{"back page.html", "removed " + std::string(kAside)}));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"page.html", "theirs.html"}));
    EXPECT_EQ(readFileContents(dir.file("page.html")), "page");

    EXPECT_EQ(leftovers.resolve(dir.file("missing")).error().code, errc::PathNotFound);
}

// A delete in another process: while it runs its folder is left alone, and once it is killed the
// next look brings the page back.
TEST(SetAsideLeftovers, ThePageOfADeleteKilledMidwayComesBack) {
    TempFolder dir("tess-leftovers");
    writeFileContents(dir.file("page.html"), "page");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // A delete's steps: its folder, its lock, the page moved in; then it waits to be killed.
        const std::string folder = dir.file(kAside);
        const int fd = ::mkdir(folder.c_str(), 0700) == 0
                           ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY)
                           : -1;
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 &&
            ::rename(dir.file("page.html").c_str(), (folder + "/page.html").c_str()) == 0) {
            (void)::write(ready[1], "y", 1);
            ::pause();
        }
        std::_Exit(1);
    }
    ::close(ready[1]);
    char got = 0;
    const bool running = ::read(ready[0], &got, 1) == 1;
    ::close(ready[0]);
    SetAsideLeftovers leftovers;
    if (running) {
        EXPECT_TRUE(leftovers.resolve(dir.path())->empty());
        EXPECT_EQ(dir.names(), std::vector<std::string>{kAside});
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(running && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the delete did not run to its kill";

    EXPECT_EQ(described(*leftovers.resolve(dir.path()), dir),
              (std::vector<std::string>{"back page.html", "removed " + std::string(kAside)}));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"page.html"});
    EXPECT_EQ(readFileContents(dir.file("page.html")), "page");
}

// Whether a folder holds a page a look may bring back: only a leftover folder of the user's with
// something in it.
TEST(SetAsideLeftovers, AFolderHoldsAnyOnlyWithAPageInALeftover) {
    TempFolder dir("tess-leftovers");
    EXPECT_FALSE(SetAsideLeftovers::holdsAny(dir.path()));
    leaveAside(dir, kAside, "");
    EXPECT_FALSE(SetAsideLeftovers::holdsAny(dir.path()));
    writeFileContents(dir.file("page.html"), "page");
    leaveAside(dir, ".tessaryn-aside-0123456789ABCDEF", "page.html");
    EXPECT_FALSE(SetAsideLeftovers::holdsAny(dir.path()));
    writeFileContents(dir.file(kAside) + "/page.html", "page");
    EXPECT_TRUE(SetAsideLeftovers::holdsAny(dir.path()));
    EXPECT_FALSE(SetAsideLeftovers::holdsAny(dir.file("missing")));
}

}  // namespace
}  // namespace tess
