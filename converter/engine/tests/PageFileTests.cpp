/*
 * Tests that a run writing to a file either replaces the page at the path whole or leaves it
 * exactly as it was, and that each refusal names the path and the reason. Most tests run the
 * engine through RunFixture::run with MosaicTarget::file; the rest drive PageFile directly,
 * calling open, then write any number of times, then commit, each only while the step before
 * succeeded. A page that exists beforehand is always kOldPage, so reading it back shows whether it
 * was touched, and folder.names() shows that no side file was left in the folder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include "EngineTestSupport.h"
#include "engine/PageFile.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/FileSizeLimit.h"
#include "platform/testing/LockHeldElsewhere.h"
#include "platform/testing/ReadOnlyMount.h"

namespace tess {
namespace {

using enginetest::RunFixture;
using enginetest::smartOptions;
using enginetest::TempFolder;
using testing::FileSizeLimit;

// The content every existing page starts with; a target still reading exactly this proves it was
// left untouched.
const std::string kOldPage = "<html>the page that was here</html>\r\n";

void writeOldPage(const std::string& path) {
    // A failing ASSERT here returns only from this helper, not from the calling test, which then
    // goes on without an old page.
    ASSERT_TRUE(writeFileAtomic(path, kOldPage).ok());
}

// The missing folder makes the open fail; the expected reason is the quoted path followed by the
// system's error text, and an empty folder shows nothing was created, not even the missing
// subfolder.
TEST(PageFileTest, MissingFolderIsReportedWithPathAndReason) {
    TempFolder folder;
    const std::string path = folder.file("missing/page.html");
    RunFixture fixture;
    Result<RunResult> result = fixture.run(Picture(2, 2), smartOptions(), MosaicTarget::file(path));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, errc::PathNotFound);
    EXPECT_EQ(result.error().reason, "Cannot write \"" + path + "\": No such file or directory");
    EXPECT_TRUE(folder.names().empty());
}

// The 0444 mode makes the write refused, and the old content plus the lone name show that no
// replacement was made beside it.
TEST(PageFileTest, ReadOnlyPageIsRefusedAndKept) {
    TempFolder folder;
    const std::string path = folder.file("page.html");
    writeOldPage(path);
    ::chmod(path.c_str(), 0444);
    RunFixture fixture;
    Result<RunResult> result = fixture.run(Picture(2, 2), smartOptions(), MosaicTarget::file(path));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, errc::PermissionDenied);
    EXPECT_EQ(result.error().reason, "Cannot write \"" + path + "\": Permission denied");
    EXPECT_EQ(enginetest::readAll(path), kOldPage);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"page.html"});
}

// The lambda runs with the folder mounted read-only and joins the code, the reason and what
// old.txt reads there with "|", so one comparison checks all three; "skip" comes back when no
// mount namespace can be made.
TEST(PageFileTest, APageOnAReadOnlyFileSystemSaysSo) {
    TempFolder dir;
    const std::string folder = dir.file("mounted");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string told = testing::onReadOnlyFileSystem(folder, [&] {
        RunFixture fixture;
        Result<RunResult> result =
            fixture.run(Picture(2, 2), smartOptions(), MosaicTarget::file(folder + "/old.txt"));
        if (result.ok()) {
            return std::string("written");
        }
        return std::to_string(result.error().code) + "|" + result.error().reason + "|" +
               enginetest::readAll(folder + "/old.txt");
    });
    if (told == "skip") {
        GTEST_SKIP() << "no mount namespace can be made here";
    }
    EXPECT_EQ(told, std::to_string(errc::PermissionDenied) + "|Cannot write \"" + folder +
                        "/old.txt\": Read-only file system|old");
}

// Only the path in the reason is checked here, not an error code; the directory itself must
// survive the attempt.
TEST(PageFileTest, FolderAtThePathIsRefused) {
    TempFolder folder;
    const std::string path = folder.file("page.html");
    std::filesystem::create_directory(path);
    RunFixture fixture;
    Result<RunResult> result = fixture.run(Picture(2, 2), smartOptions(), MosaicTarget::file(path));
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().reason.find(path), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// Alternating colours give every cell a run of its own, about 31 characters, so 40000 cells need
// over a megabyte, far past the 64 KiB limit. The limit lives only inside the lambda, so the reads
// below are not bound by it.
TEST(PageFileTest, FullDiskKeepsTheOldPageAndLeavesNothingBehind) {
    TempFolder folder;
    const std::string path = folder.file("page.html");
    writeOldPage(path);
    Picture picture(200, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            picture.setPixel(x, y, (x + y) % 2 == 0 ? 0x0000FF : 0x00FF00);
        }
    }
    RunFixture fixture;
    Result<RunResult> result = [&] {
        FileSizeLimit limit(64 * 1024);
        return fixture.run(picture, smartOptions(), MosaicTarget::file(path));
    }();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, errc::DiskFull);
    EXPECT_NE(result.error().reason.find(path), std::string::npos) << result.error().reason;
    // Fewer than 200 row calls shows the disk error stopped the run mid-page instead of being
    // found only at the end.
    EXPECT_LT(fixture.hooks.rowCalls, 200);  // the run stopped at the failing row
    EXPECT_EQ(enginetest::readAll(path), kOldPage);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"page.html"});
}

// Both a complete run (0) and one cancelled after the first row (1) must replace the page, and the
// 0640 mode set on the old page must carry over to the new one.
TEST(PageFileTest, FinishedRunsReplaceThePageAndKeepItsPermissions) {
    for (int cancelAfter : {0, 1}) {
        TempFolder folder;
        const std::string path = folder.file("page.html");
        writeOldPage(path);
        ::chmod(path.c_str(), 0640);
        RunFixture fixture;
        fixture.hooks.cancelAfterRows = cancelAfter;
        Result<RunResult> result =
            fixture.run(Picture(2, 3), smartOptions(), MosaicTarget::file(path));
        ASSERT_TRUE(result.ok()) << result.error().reason;
        const std::string page = enginetest::readAll(path);
        EXPECT_TRUE(page.starts_with("<html>\r\n<head>\r\n"));
        EXPECT_EQ(page.find("FILE INCOMPLETE!") != std::string::npos, cancelAfter > 0);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0640u);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"page.html"});
    }
}

// A run's page takes its name under the user's lock of the folder: a lock another process holds on
// the folder itself (any reader may, another user too) does not hold it up, and one a stalled
// program of the user's holds on the user's lock holds it only for the wait. Either way the run's
// check still judges the file at the name.
TEST(PageFileTest, ARunEndsWhileAnotherProcessHoldsALockOfItsFolder) {
    // Each case runs in a child limited to 30 seconds, so a run blocked on the lock is killed
    // instead of hanging the suite; held.tries() counts the tries on the user's lock, one when
    // that lock is held and none for the folder lock.
    for (const testing::HeldLockCase& c : testing::kHeldLockCases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        const std::string path = folder.file("page.html");
        writeOldPage(path);
        const testing::LockHeldElsewhere held(folder.path(), c);
        ASSERT_TRUE(held.held());
        const std::string told = testing::inChildWithin(std::chrono::seconds{30}, [&] {
            std::string saw;
            MosaicTarget target = MosaicTarget::file(path);
            // The check records whether it was handed an open descriptor and the stat of the page
            // found at the name; with a default Verdict the run is still expected to write the
            // page.
            target.setCommitCheck([&saw](int fd, const struct stat* found) {
                saw += found != nullptr && fd >= 0 ? "checked the old page;" : "checked nothing;";
                return AtomicFile::Verdict{};
            });
            RunFixture fixture;
            Result<RunResult> result = fixture.run(Picture(2, 3), smartOptions(), target);
            return std::to_string(held.tries()) + " held;" + saw +
                   (result ? std::string("written") : result.error().reason);
        });
        EXPECT_EQ(told,
                  std::string(c.usersLock ? "1" : "0") + " held;checked the old page;written");
        EXPECT_TRUE(enginetest::readAll(path).starts_with("<html>\r\n<head>\r\n"));
        EXPECT_EQ(folder.names(), std::vector<std::string>{"page.html"});
    }
}

// The page behind the link gets the new content, while the link stays a link instead of being
// replaced by a plain file.
TEST(PageFileTest, WritesThroughASymbolicLink) {
    TempFolder folder;
    const std::string real = folder.file("real.html");
    const std::string link = folder.file("link.html");
    writeOldPage(real);
    std::filesystem::create_symlink(real, link);
    RunFixture fixture;
    ASSERT_TRUE(fixture.run(Picture(1, 1), smartOptions(), MosaicTarget::file(link)).ok());
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(enginetest::readAll(real).starts_with("<html>\r\n"));
}

// Giving the link to uid 65534 needs root. Running with both page modes shows the refusal is about
// the link alone: even a read-only page behind it gives the same message.
TEST(PageFileTest, AnotherUsersLinkInASharedFolderIsRefusedNamingItAndTheReason) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a link to another user";
    }
    // A read-only page behind the link is refused for the link, not for the page it leads to.
    for (const mode_t pageMode : {mode_t{0644}, mode_t{0444}}) {
        SCOPED_TRACE(pageMode);
        TempFolder folder;
        const std::string mine = folder.file("mine.html");
        const std::string shared = folder.file("shared");
        const std::string link = shared + "/page.html";
        writeOldPage(mine);
        ASSERT_EQ(::chmod(mine.c_str(), pageMode), 0);
        ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
        // The mode is set apart from mkdir because mkdir's mode is narrowed by the umask.
        ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
        std::filesystem::create_symlink(mine, link);
        ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
        RunFixture fixture;
        Result<RunResult> result =
            fixture.run(Picture(1, 1), smartOptions(), MosaicTarget::file(link));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().code, errc::PermissionDenied);
        EXPECT_EQ(result.error().reason, "Cannot write \"" + link + "\": the symbolic link \"" +
                                             link + "\" belongs to another user (" +
                                             PathWalk::userName(65534) +
                                             "), so it was not followed");
        EXPECT_EQ(enginetest::readAll(mine), kOldPage);
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"mine.html", "shared"}));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
    }
}

// The system keeps another user's link that leads nowhere in a sticky shared folder: the page's
// message says which link stood in the way and whose it is, before the page is written.
TEST(PageFileTest, ALinkTheSystemWillNotLetThePageReplaceIsNamed) {
    // Three users take part: root sets up, uid 65534 owns a dangling link in the sticky folder,
    // and uid 65533 saves.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may give a link to another user and save as a third";
    }
    TempFolder folder;
    // Mode 0711 lets uid 65533 pass through the test folder to the shared one without listing it.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0711), 0);
    const std::string shared = folder.file("shared");
    const std::string link = shared + "/page.html";
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    std::filesystem::create_symlink(shared + "/gone.html", link);
    ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
    // open, write and commit are chained so the first failure's reason is the one returned; a full
    // save returns "saved".
    const std::string told = testing::asUser(65533, [&] {
        PageFile file;
        Status saved = file.open(link);
        if (saved.ok()) {
            saved = file.write("<html></html>");
        }
        if (saved.ok()) {
            saved = file.commit();
        }
        return saved.ok() ? std::string("saved") : saved.error().reason;
    });
    EXPECT_EQ(told, "Cannot write \"" + link + "\": the symbolic link \"" + link +
                        "\" belongs to another user (" + PathWalk::userName(65534) +
                        ") and stands in \"" + shared +
                        "\", a folder with the sticky bit (mode 1777), where only its owner may "
                        "replace it");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
}

// 250 letters plus ".html" make 255 characters, the longest name a folder usually takes, so the
// side file must manage without a longer name.
TEST(PageFileTest, TheLongestNameAFolderTakesIsWritten) {
    // The new file beside the target needs a name of its own that the folder also takes.
    for (bool existing : {false, true}) {
        TempFolder folder;
        const std::string name = std::string(250, 'n') + ".html";
        const std::string path = folder.file(name);
        if (existing) {
            writeOldPage(path);
        }
        RunFixture fixture;
        Result<RunResult> result =
            fixture.run(Picture(1, 1), smartOptions(), MosaicTarget::file(path));
        ASSERT_TRUE(result.ok()) << result.error().reason;
        EXPECT_TRUE(enginetest::readAll(path).starts_with("<html>\r\n"));
        EXPECT_EQ(folder.names(), std::vector<std::string>{name});
    }
}

// Opening a FIFO for writing normally blocks until a reader appears; the run must report the
// missing reader instead, and lstat confirms the FIFO is still there.
TEST(PageFileTest, PipeWithoutReaderIsReportedInsteadOfWaitedFor) {
    TempFolder folder;
    const std::string path = folder.file("page.html");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    RunFixture fixture;
    Result<RunResult> result = fixture.run(Picture(1, 1), smartOptions(), MosaicTarget::file(path));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().reason,
              "Cannot write \"" + path + "\": nothing is reading from the pipe");
    struct stat info {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// The PageFile is destroyed at the end of this scope without commit; 300 KiB is written first, and
// the read inside the scope shows none of it reached the path.
TEST(PageFileTest, DiscardLeavesTheTargetAsItWas) {
    TempFolder folder;
    const std::string path = folder.file("page.html");
    writeOldPage(path);
    {
        PageFile file;
        ASSERT_TRUE(file.open(path).ok());
        ASSERT_TRUE(file.write(std::string(300 * 1024, 'x')).ok());
        EXPECT_EQ(enginetest::readAll(path), kOldPage);  // the bytes went to a new file
    }                                                    // never committed
    EXPECT_EQ(enginetest::readAll(path), kOldPage);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"page.html"});
}

TEST(PageFileTest, AWriterKilledDuringALargePageLeavesTheOldPageAndNothingElse) {
    TempFolder folder;
    // The probe skips the test where the file system cannot make a file without a name.
    const int probe = ::open(folder.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0) {
        GTEST_SKIP() << "the file system here makes no files without a name";
    }
    ::close(probe);
    const std::string path = folder.file("page.html");
    writeOldPage(path);
    // The child writes up to 200 rows of 25000 bytes, 5,000,000 in all, then kills itself with
    // SIGKILL so that no destructor or cleanup runs; _Exit(1) marks a failed open, which the
    // parent's signal check then reports.
    const pid_t child = ::fork();
    if (child == 0) {
        PageFile file;
        if (file.open(path).ok()) {
            const std::string row(25000, 'r');
            for (int i = 0; i < 200 && file.write(row).ok(); ++i) {
            }
            ::kill(::getpid(), SIGKILL);
        }
        std::_Exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not killed";
    // After the kill only the old page may remain: no partial page at the path and no leftover
    // file beside it.
    EXPECT_EQ(enginetest::readAll(path), kOldPage);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"page.html"});
}

// Sizes mix tiny pieces, 131072 exactly and one byte either side, and each piece's letter comes
// from the bytes written so far, so a lost or reordered piece changes the result: 2 'a's, then
// 25000 'c's (2 % 26 = 2), and so on.
TEST(PageFileTest, PiecesOfAnySizeArriveInOrder) {
    TempFolder folder;
    const std::string path = folder.file("page.html");
    std::string expected;
    PageFile file;
    ASSERT_TRUE(file.open(path).ok());
    for (std::size_t size : {2u, 25000u, 200000u, 7u, 131072u, 1u, 131071u}) {
        const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
        ASSERT_TRUE(file.write(piece).ok());
        expected += piece;
    }
    ASSERT_TRUE(file.commit().ok());
    EXPECT_EQ(enginetest::readAll(path), expected);
}

}  // namespace
}  // namespace tess
