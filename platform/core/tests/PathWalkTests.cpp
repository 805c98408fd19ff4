#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/PathWalk.h"
#include "platform/testing/TempFolder.h"

namespace tess {
namespace {

namespace fs = std::filesystem;
using Stop = PathWalk::Stop;
using testing::TempFolder;
using testing::writeFileContents;

TEST(PathWalk, OnlyTheUsersOwnLinksAndRootsAreFollowed) {
    constexpr uid_t kUs = 1000;
    constexpr uid_t kOther = 1001;
    struct Case {
        const char* what;
        uid_t linkOwner;
        uid_t user;
        bool followed;
    };
    const Case cases[] = {
        {"ours", kUs, kUs, true},
        {"root's", 0, kUs, true},
        {"another user's, wherever it stands", kOther, kUs, false},
        {"any, for root", kOther, 0, false},
        {"root's, for root", 0, 0, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathWalk::mayFollow(c.linkOwner, c.user), c.followed) << c.what;
    }
}

TEST(PathWalk, NamesAUserByNameWhereTheSystemKnowsOne) {
    EXPECT_EQ(PathWalk::userName(0), "root");
    uid_t unknown = 3999999000;
    while (::getpwuid(unknown) != nullptr) {
        ++unknown;
    }
    EXPECT_EQ(PathWalk::userName(unknown), "uid " + std::to_string(unknown));
}

TEST(PathWalk, APipeSocketOrDeviceIsWrittenIntoWhenOwnRootsOrInAFolderOnlyRootMayWrite) {
    constexpr uid_t kUs = 1000;
    constexpr uid_t kOther = 1001;
    struct Case {
        const char* what;
        uid_t nodeOwner;
        uid_t folderOwner;
        mode_t folderMode;
        bool written;
    };
    const Case cases[] = {
        {"ours, in a sticky shared folder", kUs, 0, 01777, true},
        {"ours, in a folder anyone may write", kUs, kOther, 0777, true},
        {"root's, in a sticky shared folder", 0, 0, 01777, true},
        {"root's, in root's private folder (/dev/null)", 0, 0, 0755, true},
        {"another's, in a sticky shared folder", kOther, 0, 01777, false},
        {"another's, in its own sticky shared folder", kOther, kOther, 01777, false},
        {"another's, in a folder its group may write", kOther, kOther, 0770, false},
        {"another's, in its own private folder", kOther, kOther, 0755, false},
        {"another's, in our private folder", kOther, kUs, 0700, false},
        {"another's, in root's folder its group may write", kOther, 0, 0775, false},
        // Another user's terminal, reached through /dev/stdout after a change of user.
        {"another's, in root's private folder", kOther, 0, 0755, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathWalk::mayWriteInto(c.nodeOwner, c.folderOwner, S_IFDIR | c.folderMode, kUs),
                  c.written)
            << c.what;
    }
}

// Where a path of the user's own links and folders leads: the folder (under the test's folder) and
// the name the writer replaces, or why there is none.
TEST(PathWalk, FindsTheFolderAndNameTheWriterReplaces) {
    struct Case {
        const char* what;
        std::function<void(const TempFolder&)> make;
        const char* path;  // under the test's folder
        Stop stop;
        int err = 0;
        const char* folder = "";  // under the test's folder
        const char* name = "";
        bool exists = false;
        // The link that leads nowhere and is the place, or that cannot be followed.
        const char* link = "";
    };
    const auto none = [](const TempFolder&) {};
    const auto page = [](const TempFolder& at) { at.write("page.html", "old"); };
    const auto sub = [](const TempFolder& at) {
        fs::create_directory(at.file("sub"));
        at.write("sub/real.html", "old");
    };
    const std::vector<Case> cases = {
        {"a new file", none, "page.html", Stop::None, 0, "", "page.html", false},
        {"a file that is there", page, "page.html", Stop::None, 0, "", "page.html", true},
        {"back out of a folder", sub, "sub/../page.html", Stop::None, 0, "", "page.html"},
        {"a chain of links to a file in a folder",
         [&](const TempFolder& at) {
             sub(at);
             fs::create_symlink("sub/real.html", at.file("next"));
             fs::create_symlink(at.file("next"), at.file("link"));
         },
         "link", Stop::None, 0, "/sub", "real.html", true},
        {"a link to a folder on the way",
         [&](const TempFolder& at) {
             sub(at);
             fs::create_symlink("sub", at.file("in"));
         },
         "in/real.html", Stop::None, 0, "/sub", "real.html", true},
        {"a link whose target is missing",
         [](const TempFolder& at) { fs::create_symlink("gone.html", at.file("link")); }, "link",
         Stop::None, 0, "", "link", false, "link"},
        {"a chain whose last target is missing",
         [&](const TempFolder& at) {
             sub(at);
             fs::create_symlink("sub/gone.html", at.file("next"));
             fs::create_symlink("next", at.file("link"));
         },
         "link", Stop::None, 0, "", "link", false, "link"},
        {"a link through a missing folder",
         [](const TempFolder& at) { fs::create_symlink("none/page.html", at.file("link")); },
         "link", Stop::Link, ENOENT, "", "", false, "link"},
        {"a link through a file used as a folder",
         [&](const TempFolder& at) {
             page(at);
             fs::create_symlink("page.html/x.html", at.file("link"));
         },
         "link", Stop::Link, ENOTDIR, "", "", false, "link"},
        {"a chain whose last link leads through a missing folder",
         [](const TempFolder& at) {
             fs::create_symlink("none/page.html", at.file("next"));
             fs::create_symlink("next", at.file("link"));
         },
         "link", Stop::Link, ENOENT, "", "", false, "next"},
        {"a loop",
         [](const TempFolder& at) {
             fs::create_symlink("link", at.file("next"));
             fs::create_symlink("next", at.file("link"));
         },
         "link", Stop::Link, ELOOP, "", "", false, "next"},
        {"a folder", sub, "sub/", Stop::Folder, EISDIR},
        {"a folder through \"..\"", sub, "sub/..", Stop::Folder, EISDIR},
        {"a missing folder", none, "none/page.html", Stop::System, ENOENT},
        {"a file used as a folder", page, "page.html/x.html", Stop::System, ENOTDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir("tess-walk");
        c.make(dir);
        PathWalk walk(::geteuid());
        const bool found = walk.walk(dir.file(c.path));
        EXPECT_EQ(found, c.stop == Stop::None);
        EXPECT_EQ(walk.stopped(), c.stop);
        EXPECT_EQ(walk.failedErrno(), c.err);
        const std::string link = fs::canonical(dir.path()).string() + "/" + c.link;
        if (c.stop == Stop::Link) {
            EXPECT_EQ(walk.reason(), "the symbolic link \"" + link + "\" cannot be followed: " +
                                         std::generic_category().message(c.err));
        }
        if (!found) {
            continue;
        }
        EXPECT_EQ(walk.danglingLink(), *c.link != '\0' ? link : "");
        const std::string folder = fs::canonical(dir.path()).string() + c.folder;
        EXPECT_EQ(walk.folder(), folder);
        EXPECT_EQ(walk.name(), c.name);
        EXPECT_EQ(walk.exists(), c.exists);
        const int fd = walk.takeFolder();
        struct stat reached {};
        struct stat expected {};
        ASSERT_EQ(::fstat(fd, &reached), 0);
        ASSERT_EQ(::stat(folder.c_str(), &expected), 0);
        EXPECT_EQ(reached.st_ino, expected.st_ino);
        ::close(fd);
    }
}

// Another user who may write the folder puts something else at the name of the user's own link
// between the walk's look at it and its use: the walk judges and follows what it reads, never the
// target of a link it did not judge.
TEST(PathWalk, ALinkSwappedAfterItWasLookedAtIsJudgedAsWhatTookItsPlace) {
    struct Case {
        const char* what;
        // Puts the new entry at `link`, a link to `mine` until then.
        std::function<void(const std::string& link, const std::string& mine)> swap;
        Stop stop;
        const char* name = "";  // where the walk ends, in the shared folder
        bool asRoot = false;
    };
    const std::vector<Case> cases = {
        {"for another user's link to the user's file",
         [](const std::string& link, const std::string& mine) {
             fs::remove(link);
             fs::create_symlink(mine, link);
             ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
         },
         Stop::Link, "", true},
        {"for a file",
         [](const std::string& link, const std::string&) {
             fs::remove(link);
             writeFileContents(link, "planted");
         },
         Stop::None, "page.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asRoot && ::geteuid() != 0) {
            continue;  // only root may give a link to another user
        }
        TempFolder dir("tess-walk");
        const std::string shared = dir.makeFolder("shared", 0777);
        const std::string mine = dir.write("mine.html", "mine");
        const std::string link = shared + "/page.html";
        fs::create_symlink(dir.write("own.html", "own"), link);
        PathWalk walk(::geteuid());
        bool swapped = false;
        walk.setAfterLook([&](const std::string& part) {
            if (part == "page.html" && !swapped) {
                swapped = true;
                c.swap(link, mine);
            }
        });
        const bool found = walk.walk(link);
        EXPECT_TRUE(swapped);
        EXPECT_EQ(walk.stopped(), c.stop);
        if (c.stop == Stop::Link) {
            EXPECT_EQ(walk.reason(), "the symbolic link \"" + fs::canonical(shared).string() +
                                         "/page.html\" belongs to another user (" +
                                         PathWalk::userName(65534) + "), so it was not followed");
        }
        if (found) {
            EXPECT_EQ(walk.folder(), fs::canonical(shared).string());
            EXPECT_EQ(walk.name(), c.name);
            EXPECT_TRUE(S_ISREG(walk.entry().st_mode));
        }
    }
}

// Another process that may write the folder above swaps a folder on the way for a link between
// the look at it and the walk into it: the walk does not go where the link leads, and it names
// the link, with its owner where that is anyone but the user, not the system's bare reason.
TEST(PathWalk, AFolderSwappedForALinkAfterTheLookIsNamedAndNotFollowed) {
    struct Case {
        const char* what;
        bool strangers;     // the link is given to another user (only root may)
        const char* owner;  // how the reason names that user
    };
    const std::string nobody =
        ", which belongs to another user (" + PathWalk::userName(65534) + "),";
    const Case cases[] = {
        {"the user's own link", false, ""},
        {"another user's link", true, nobody.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.strangers && ::geteuid() != 0) {
            continue;  // only root may give a link to another user
        }
        TempFolder dir("tess-walk");
        const std::string shared = dir.makeFolder("shared", 0777);
        const std::string sub = shared + "/sub";
        ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
        const std::string elsewhere = dir.makeFolder("elsewhere", 0755);
        PathWalk walk(::geteuid());
        bool swapped = false;
        walk.setAfterLook([&](const std::string& part) {
            if (part == "sub" && !swapped) {
                swapped = true;
                fs::rename(sub, shared + "/sub.old");
                fs::create_symlink(elsewhere, sub);
                if (c.strangers) {
                    ASSERT_EQ(::lchown(sub.c_str(), 65534, 65534), 0);
                }
            }
        });
        EXPECT_FALSE(walk.walk(sub + "/page.html")) << "the walk ended in " << walk.folder();
        EXPECT_TRUE(swapped);
        EXPECT_EQ(walk.stopped(), Stop::Link);
        EXPECT_EQ(walk.reason(), "the symbolic link \"" + fs::canonical(shared).string() +
                                     "/sub\"" + c.owner +
                                     " took the place of a folder on the way while the path was "
                                     "walked, so it was not followed");
        EXPECT_TRUE(fs::is_empty(elsewhere));
    }
}

// The user's own link leads nowhere when the walk looks; another user who may write the folder
// then puts a pipe of theirs at its target before the place is settled. What the system reaches
// by the link's name only counts through a descriptor's entry in /proc, so the pipe is neither
// judged nor written into unseen: the place is the link that led nowhere, as the walk saw it.
TEST(PathWalk, ANodePutAtAMissingTargetAfterTheLookIsNotTakenUnjudged) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a pipe to another user";
    }
    TempFolder dir("tess-walk");
    const std::string shared = dir.file("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
    const std::string link = shared + "/page.html";
    fs::create_symlink("trap", link);
    PathWalk walk(::geteuid());
    bool planted = false;
    walk.setAfterLook([&](const std::string& part) {
        if (part == "trap" && !planted) {
            planted = true;
            const std::string trap = shared + "/trap";
            ASSERT_EQ(::mkfifo(trap.c_str(), 0666), 0);
            ASSERT_EQ(::lchown(trap.c_str(), 65534, 65534), 0);
        }
    });
    ASSERT_TRUE(walk.walk(link));
    EXPECT_TRUE(planted);
    EXPECT_FALSE(walk.exists());
    EXPECT_FALSE(walk.systemFollows());
    EXPECT_EQ(walk.name(), "page.html");
    EXPECT_EQ(walk.danglingLink(), fs::canonical(shared).string() + "/page.html");
}

}  // namespace
}  // namespace tess
