#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <array>
#include <cerrno>
#include <string>
#include <system_error>

#include "platform/Text.h"
#include "platform/qt/IniSettingsStore.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/ReadOnlyMount.h"

namespace tess::qt {
namespace {

class IniSettingsStoreTest : public ::testing::Test {
  protected:
    QString path(const QString& relative) const { return root_.path() + u'/' + relative; }

    QByteArray fileBytes(const QString& relative) const {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void writeFile(const QString& relative, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Root may read and write any file: there the store runs as this user, who is then given the
    // folder and all it holds.
    static constexpr uid_t kOwner = 65534;
    void giveToOwner() const {
        if (::geteuid() != 0) {
            return;
        }
        for (const QString& name :
             QDir(root_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            ASSERT_EQ(::lchown(path(name).toLocal8Bit().constData(), kOwner, kOwner), 0);
        }
        ASSERT_EQ(::chown(root_.path().toLocal8Bit().constData(), kOwner, kOwner), 0);
    }

    // A lock file a program that ended left behind, old enough for Qt to take it for stale.
    void leaveStaleLock() const {
        writeFile("Tessaryn32.ini.lock", "left over");
        const timespec longAgo[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path("Tessaryn32.ini.lock").toLocal8Bit().constData(),
                              longAgo, 0),
                  0);
    }

    QTemporaryDir root_;
    IniSettingsStore store_{root_.path()};
};

TEST_F(IniSettingsStoreTest, ApplicationNamesBecomeFilesAndFolders) {
    EXPECT_EQ(store_.fileFor("Tessaryn32"), path("Tessaryn32.ini"));
    EXPECT_EQ(store_.fileFor("Tessaryn32\\TGLBuilder"), path("Tessaryn32/TGLBuilder.ini"));
    EXPECT_EQ(store_.fileFor("Tessaryn32\\Explorer"), path("Tessaryn32/Explorer.ini"));
    EXPECT_EQ(store_.fileFor(""), QString());
    // no name can leave the root folder or hide its file
    EXPECT_EQ(store_.fileFor("..\\..\\evil"), path("%2E./%2E./evil.ini"));
    EXPECT_EQ(store_.fileFor("a/b"), path("a%2Fb.ini"));

    store_.save("Tessaryn32", "Settings", "Mode", "3");
    store_.save("Tessaryn32\\TGLBuilder", "Info", "TesAppPath", "/opt/tessaryn/");
    store_.save("Tessaryn32\\Explorer", "MRU", "DirList", "/home/u/m/");
    EXPECT_TRUE(QFileInfo::exists(path("Tessaryn32.ini")));
    EXPECT_TRUE(QFileInfo::exists(path("Tessaryn32/TGLBuilder.ini")));
    EXPECT_TRUE(QFileInfo::exists(path("Tessaryn32/Explorer.ini")));
}

TEST_F(IniSettingsStoreTest, MissingValuesGiveTheFallback) {
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Splash", "1"), "1");
    store_.save("Tessaryn32", "Settings", "Mode", "3");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Splash", "1"), "1");
    EXPECT_EQ(store_.get("Tessaryn32", "Other", "Mode", "x"), "x");
    EXPECT_EQ(store_.get("Tessaryn32\\Explorer", "Settings", "Mode", "x"), "x");
    store_.save("Tessaryn32", "Settings", "Empty", "");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Empty", "fallback"), "");
}

TEST_F(IniSettingsStoreTest, EveryTextRoundTrips) {
    const std::string values[] = {
        "",
        "3",
        " leading",
        "trailing ",
        "  both  ",
        "\tab\t",
        "a,b",
        "/home/u/one/,/home/u/two/",
        "a , b ,c",
        "k=v",
        "x;y",
        "\"quoted\"",
        "back\\slash\\",
        "C:\\Tools\\",
        "\\n is not a line break",
        "line\r\nbreak",
        std::string("nul\0"
                    "5",
                    5),
        "\x01"
        "F",
        "caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5\xF0\x9F\x98\x80",
        "@at",
        "@@",
        "@Variant(x)",
        "[not a section]",
        "#hash",
        "100%",
        // U+FEFF alone, first, last, and right after an escape: never taken for a byte-order mark
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF"
        "x",
        "x\xEF\xBB\xBF",
        "\t\xEF\xBB\xBF",
        "\"\xEF\xBB\xBF\xEF\xBB\xBF\"",
    };
    for (const std::string& value : values) {
        store_.save("Tessaryn32", "Settings", "Value", value);
        EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Value"), value) << value;
        EXPECT_EQ(IniSettingsStore(root_.path()).get("Tessaryn32", "Settings", "Value"), value)
            << value;
    }
}

TEST_F(IniSettingsStoreTest, EveryCodePointRoundTrips) {
    std::u32string all;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF) {
            all += c;
        }
    }
    const std::string value = utf8::encode(all);
    store_.save("Tessaryn32", "Settings", "Value", value);
    // A copy under another name is read from its bytes, not from what Qt keeps of the first file.
    ASSERT_TRUE(QFile::copy(path("Tessaryn32.ini"), path("Copy.ini")));
    EXPECT_EQ(store_.get("Copy", "Settings", "Value"), value);
}

TEST_F(IniSettingsStoreTest, OddSectionAndKeyNamesRoundTrip) {
    const std::string names[] = {"With Blank", "a/b", "a\\b", "100%", "caf\xC3\xA9", "[x]", "k=v"};
    for (const std::string& name : names) {
        store_.save("Tessaryn32", name, name, "v-" + name);
    }
    for (const std::string& name : names) {
        EXPECT_EQ(store_.get("Tessaryn32", name, name), "v-" + name) << name;
    }
}

TEST_F(IniSettingsStoreTest, ApplicationsAreIndependent) {
    store_.save("Tessaryn32", "Explorer", "SortKey", "1");
    store_.save("Tessaryn32\\Explorer", "Explorer", "SortKey", "2");
    EXPECT_EQ(store_.get("Tessaryn32", "Explorer", "SortKey"), "1");
    EXPECT_EQ(store_.get("Tessaryn32\\Explorer", "Explorer", "SortKey"), "2");
}

TEST_F(IniSettingsStoreTest, SectionAndKeyNamesIgnoreCase) {
    store_.save("Tessaryn32", "Settings", "Splash", "0");
    store_.save("Tessaryn32", "SETTINGS", "splash", "1");
    store_.save("Tessaryn32", "settings", "Mode", "3");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "SPLASH"), "1");
    const QByteArray bytes = fileBytes("Tessaryn32.ini");
    EXPECT_EQ(bytes.count("[Settings]"), 1) << bytes.constData();
    EXPECT_EQ(bytes.count("Splash="), 1) << bytes.constData();
    EXPECT_EQ(bytes.count("splash="), 0) << bytes.constData();
}

TEST_F(IniSettingsStoreTest, SavesReachTheFileAtOnceAndMergeWithOtherInstances) {
    IniSettingsStore other(root_.path());
    store_.save("Tessaryn32", "Settings", "LastFile1", "/home/u/a.tpw");
    EXPECT_TRUE(fileBytes("Tessaryn32.ini").contains("LastFile1="));
    EXPECT_EQ(other.get("Tessaryn32", "Settings", "LastFile1"), "/home/u/a.tpw");

    other.save("Tessaryn32", "Settings", "LastFile2", "/home/u/b.tpw");
    store_.save("Tessaryn32", "Settings", "LastFile3", "/home/u/c.tpw");
    IniSettingsStore third(root_.path());
    EXPECT_EQ(third.get("Tessaryn32", "Settings", "LastFile1"), "/home/u/a.tpw");
    EXPECT_EQ(third.get("Tessaryn32", "Settings", "LastFile2"), "/home/u/b.tpw");
    EXPECT_EQ(third.get("Tessaryn32", "Settings", "LastFile3"), "/home/u/c.tpw");
}

TEST_F(IniSettingsStoreTest, AnUpdateReadsAndWritesUnderTheLockOverWhatIsOnDisk) {
    // Two instances that each read the list before the other wrote: each update starts from
    // what the file holds, so neither addition is lost.
    IniSettingsStore other(root_.path());
    store_.save("Tessaryn32", "Settings", "List", "a");
    ASSERT_EQ(other.get("Tessaryn32", "Settings", "List"), "a");
    const auto prepend = [&](IniSettingsStore& store, const std::string& item) {
        const Status written = store.update("Tessaryn32", [&](SettingsStore::Edit& now) {
            QLockFile probe(path("Tessaryn32.ini.lock"));
            EXPECT_FALSE(probe.tryLock(0)) << "the change runs under the settings lock";
            now.save("Settings", "List", item + "," + now.get("Settings", "List", "?"));
            now.save("Settings", "Count", item);
        });
        EXPECT_TRUE(written.ok()) << item;
    };
    prepend(store_, "b");
    prepend(other, "c");
    prepend(store_, "d");
    EXPECT_EQ(other.get("Tessaryn32", "Settings", "List"), "d,c,b,a");
    EXPECT_EQ(IniSettingsStore(root_.path()).get("Tessaryn32", "Settings", "Count"), "d");
    QLockFile after(path("Tessaryn32.ini.lock"));
    EXPECT_TRUE(after.tryLock(0));
}

TEST_F(IniSettingsStoreTest, AnUpdateOfWhatCannotBeWrittenRunsWritesNothingAndSaysWhy) {
    ASSERT_EQ(::mkfifo(path("Tessaryn32.ini").toLocal8Bit().constData(), 0600), 0);
    struct Case {
        const char* app;
        std::string why;
    };
    const std::string fifo = path("Tessaryn32.ini").toStdString();
    for (const Case& c :
         {Case{"Tessaryn32", "Cannot write \"" + fifo + "\": it is not a regular file"},
          Case{"", "Cannot write settings without an application name"},
          Case{"\\\\", "Cannot write settings without an application name"}}) {
        bool ran = false;
        const Status written = store_.update(c.app, [&](SettingsStore::Edit& now) {
            ran = true;
            now.save("Settings", "Mode", "3");
            EXPECT_EQ(now.get("Settings", "Mode", "none"), "none");
        });
        EXPECT_TRUE(ran) << c.app;
        ASSERT_FALSE(written.ok()) << c.app;
        EXPECT_EQ(written.error().reason, c.why);
        EXPECT_EQ(store_.get(c.app, "Settings", "Mode", "none"), "none") << c.app;
    }
    EXPECT_FALSE(QFileInfo(path("Tessaryn32.ini")).isFile());
}

// What a mounted folder holds before it is made read-only or full.
void saveModeThree(const std::string& folder) {
    IniSettingsStore(QString::fromStdString(folder)).save("Tessaryn32", "Settings", "Mode", "3");
}

TEST_F(IniSettingsStoreTest, AReadOnlyFileSystemFailsTheUpdateThatWouldChangeAValue) {
    const std::string folder = path("mounted").toStdString();
    ASSERT_TRUE(QDir().mkpath(path("mounted")));
    const std::string told = testing::onReadOnlyFileSystem(
        folder, [&] { saveModeThree(folder); },
        [&] {
            IniSettingsStore store(QString::fromStdString(folder));
            std::string out;
            for (const char* value : {"3", "4"}) {
                const Status written = store.update("Tessaryn32", [&](SettingsStore::Edit& now) {
                    now.save("Settings", "Mode", value);
                });
                out += std::string(value) + ": " +
                       (written ? std::string("ok") : written.error().reason) + "\n";
            }
            return out + store.get("Tessaryn32", "Settings", "Mode");
        });
    if (told == "skip") {
        GTEST_SKIP() << "no mount namespace can be made here";
    }
    // Storing what is there already needs no write.
    EXPECT_EQ(told, "3: ok\n4: Cannot write \"" + folder +
                        "/Tessaryn32.ini\": " + std::generic_category().message(EROFS) + "\n3");
}

// On a full disk the lock file cannot be made: the write gives the system's reason, as every
// other failed write does, and the file keeps its values.
TEST_F(IniSettingsStoreTest, AFullDiskFailsTheUpdateWithTheSystemsReason) {
    const std::string folder = path("mounted").toStdString();
    ASSERT_TRUE(QDir().mkpath(path("mounted")));
    const std::string told = testing::onFullFileSystem(
        folder, [&] { saveModeThree(folder); },
        [&] {
            IniSettingsStore store(QString::fromStdString(folder));
            const Status written = store.update(
                "Tessaryn32", [&](SettingsStore::Edit& now) { now.save("Settings", "Mode", "4"); });
            const std::string code = written ? "" : std::to_string(written.error().code) + " ";
            return code + (written ? std::string("ok") : written.error().reason) + "\n" +
                   IniSettingsStore(QString::fromStdString(folder))
                       .get("Tessaryn32", "Settings", "Mode") +
                   "\n" +
                   (QFileInfo::exists(QString::fromStdString(folder) + "/Tessaryn32.ini.lock")
                        ? "lock left"
                        : "no lock");
        });
    if (told == "skip") {
        GTEST_SKIP() << "no mount namespace can be made here";
    }
    EXPECT_EQ(told, std::to_string(errc::DiskFull) + " Cannot write \"" + folder +
                        "/Tessaryn32.ini\": " + std::generic_category().message(ENOSPC) +
                        "\n3\nno lock");
}

TEST_F(IniSettingsStoreTest, AFileThatMayNotBeWrittenOrReadIsKeptAndTheUpdateSaysWhy) {
    // A file that may not be read would otherwise be written over by one holding only the new
    // value: every other setting would be lost.
    struct Case {
        mode_t mode;
        std::string why;
    };
    const std::string file = path("Tessaryn32.ini").toStdString();
    const Case cases[] = {
        {0444, std::generic_category().message(EACCES)},
        {0200, "it cannot be read: " + std::generic_category().message(EACCES)},
    };
    for (const Case& c : cases) {
        QFile::remove(path("Tessaryn32.ini"));
        IniSettingsStore(root_.path()).save("Tessaryn32", "Settings", "Mode", "3");
        IniSettingsStore(root_.path()).save("Tessaryn32", "Settings", "LastFile1", "/a.tpw");
        const QByteArray before = fileBytes("Tessaryn32.ini");
        ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
        ASSERT_NO_FATAL_FAILURE(giveToOwner());
        const std::string told = testing::asUser(kOwner, [&] {
            IniSettingsStore store(root_.path());
            const Status written = store.update(
                "Tessaryn32", [](SettingsStore::Edit& now) { now.save("Settings", "Mode", "4"); });
            store.save("Tessaryn32", "Settings", "Splash", "0");
            store.remove("Tessaryn32", "Settings", "Mode");
            store.remove("Tessaryn32", "Settings");
            return written.ok() ? std::string("written") : written.error().reason;
        });
        EXPECT_EQ(told, "Cannot write \"" + file + "\": " + c.why) << c.mode;
        ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
        EXPECT_EQ(fileBytes("Tessaryn32.ini"), before) << c.mode;
    }
}

TEST_F(IniSettingsStoreTest, AFileThatCouldNotBeReadIsReadAgainOnceItCanThoughItsStampIsTheSame) {
    // A write lease another program holds makes an open that may not wait fail for as long as
    // the lease is being given up, and leaves no trace on the file once it is gone: the store
    // must not go on taking the file for unreadable, losing its values and refusing every write.
    IniSettingsStore(root_.path()).save("Tessaryn32", "Settings", "Mode", "3");
    IniSettingsStore(root_.path()).save("Tessaryn32", "Settings", "LastFile1", "/a.tpw");
    const std::string file = path("Tessaryn32.ini").toStdString();
    // In a child: the kernel tells the lease's holder of the open with SIGIO, which would end the
    // test.
    const std::string told = testing::inChild([&]() -> std::string {
        ::signal(SIGIO, SIG_IGN);
        const int held = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (held < 0 || ::fcntl(held, F_SETLEASE, F_WRLCK) != 0) {
            return "no lease: " + std::generic_category().message(errno);
        }
        IniSettingsStore store(root_.path());
        std::string out = store.get("Tessaryn32", "Settings", "Mode", "fallback") + "\n";
        const Status refused = store.update(
            "Tessaryn32", [](SettingsStore::Edit& now) { now.save("Settings", "Mode", "4"); });
        out += (refused.ok() ? std::string("written") : refused.error().reason) + "\n";
        ::fcntl(held, F_SETLEASE, F_UNLCK);
        ::close(held);
        out += store.get("Tessaryn32", "Settings", "Mode", "fallback") + "\n";
        const Status written = store.update(
            "Tessaryn32", [](SettingsStore::Edit& now) { now.save("Settings", "Mode", "4"); });
        out += written.ok() ? std::string("written") : written.error().reason;
        return out;
    });
    if (told.starts_with("no lease: ")) {
        GTEST_SKIP() << "the system gives no write lease on a file (" << told << ")";
    }
    EXPECT_EQ(told, "fallback\nCannot write \"" + file + "\": it cannot be read: " +
                        std::generic_category().message(EAGAIN) + "\n3\nwritten");
    EXPECT_EQ(IniSettingsStore(root_.path()).get("Tessaryn32", "Settings", "Mode"), "4");
    EXPECT_EQ(IniSettingsStore(root_.path()).get("Tessaryn32", "Settings", "LastFile1"), "/a.tpw");
}

TEST_F(IniSettingsStoreTest, ALockFileLeftInAFolderNowReadOnlyIsNotWaitedOn) {
    // A program that ended while it held the lock left the lock file; the folder was made
    // read-only since, so the file can never be cleared away: a write that waited for it would
    // hold the program up for good.
    IniSettingsStore(root_.path()).save("Tessaryn32", "Settings", "Mode", "3");
    const QByteArray before = fileBytes("Tessaryn32.ini");
    ASSERT_NO_FATAL_FAILURE(leaveStaleLock());
    ASSERT_NO_FATAL_FAILURE(giveToOwner());
    ASSERT_EQ(::chmod(root_.path().toLocal8Bit().constData(), 0555), 0);
    const std::string told = testing::asUser(kOwner, [&] {
        // A write that waits ends the child, and the test with it. The store's wait outlasts that
        // guard, so only the look at the folder keeps a write from waiting: with the programs'
        // few seconds a wait would pass unseen, each write merely late.
        ::alarm(60);
        IniSettingsStore store(root_.path(), std::chrono::hours(1));
        store.save("Tessaryn32", "Settings", "Splash", "0");
        store.remove("Tessaryn32", "Settings", "Mode");
        const Status written = store.update(
            "Tessaryn32", [](SettingsStore::Edit& now) { now.save("Settings", "Mode", "4"); });
        return written.ok() ? std::string("written") : written.error().reason;
    });
    ASSERT_EQ(::chmod(root_.path().toLocal8Bit().constData(), 0700), 0);
    EXPECT_EQ(told, "Cannot write \"" + path("Tessaryn32.ini").toStdString() +
                        "\": " + std::generic_category().message(EACCES));
    EXPECT_EQ(fileBytes("Tessaryn32.ini"), before);
}

TEST_F(IniSettingsStoreTest, ALockNameThatHoldsNoRegularFileFailsTheWriteAtOnce) {
    // Qt reads what it finds at a lock name to judge whether the lock is stale; on a FIFO that
    // read would wait for a writer for good, past any wait the lock was given.
    struct Case {
        const char* fifo;
        bool staleLock;  // a regular lock file old enough to be cleared, under the second name
    };
    const Case cases[] = {{"Tessaryn32.ini.lock", false}, {"Tessaryn32.ini.lock.rmlock", true}};
    const std::string file = path("Tessaryn32.ini").toStdString();
    for (const Case& c : cases) {
        for (const QString& name : QDir(root_.path()).entryList(QDir::Files | QDir::System)) {
            QFile::remove(path(name));
        }
        IniSettingsStore(root_.path()).save("Tessaryn32", "Settings", "Mode", "3");
        const QByteArray before = fileBytes("Tessaryn32.ini");
        const std::string fifo = path(QString::fromLatin1(c.fifo)).toStdString();
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        if (c.staleLock) {
            ASSERT_NO_FATAL_FAILURE(leaveStaleLock());
        }
        const std::string told = testing::inChild([&] {
            // A write that waits ends the child, and the test with it.
            ::alarm(60);
            IniSettingsStore store(root_.path());
            store.save("Tessaryn32", "Settings", "Splash", "0");
            store.remove("Tessaryn32", "Settings", "Mode");
            const Status written = store.update(
                "Tessaryn32", [](SettingsStore::Edit& now) { now.save("Settings", "Mode", "4"); });
            return written.ok() ? std::string("written") : written.error().reason;
        });
        EXPECT_EQ(told, "Cannot write \"" + file + "\": its lock file \"" + fifo +
                            "\" is not a regular file");
        EXPECT_EQ(fileBytes("Tessaryn32.ini"), before) << c.fifo;
    }
}

TEST_F(IniSettingsStoreTest, ALockThatStaysTakenFailsTheWriteAfterItsWait) {
    IniSettingsStore(root_.path()).save("Tessaryn32", "Settings", "Mode", "3");
    QLockFile held(path("Tessaryn32.ini.lock"));
    ASSERT_TRUE(held.tryLock(0));
    // No wait: the store's wait for a lock is the one thing that differs from the program's.
    IniSettingsStore impatient(root_.path(), std::chrono::milliseconds(0));
    const Status written = impatient.update(
        "Tessaryn32", [](SettingsStore::Edit& now) { now.save("Settings", "Mode", "4"); });
    ASSERT_FALSE(written.ok());
    const std::string file = path("Tessaryn32.ini").toStdString();
    EXPECT_EQ(written.error().reason, "Cannot write \"" + file + "\": its lock file \"" + file +
                                          ".lock\" stays taken by another program");
    held.unlock();
    EXPECT_EQ(IniSettingsStore(root_.path()).get("Tessaryn32", "Settings", "Mode"), "3");
}

TEST_F(IniSettingsStoreTest, RemovesKeysAndSections) {
    store_.save("Tessaryn32", "Settings", "LastFX", "Blur");
    store_.save("Tessaryn32", "Settings", "Mode", "3");
    store_.save("Tessaryn32", "Explorer", "ShowGrid", "0");
    store_.remove("Tessaryn32", "settings", "lastfx");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "LastFX", "gone"), "gone");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Mode"), "3");
    store_.remove("Tessaryn32", "Settings");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Mode", "gone"), "gone");
    EXPECT_EQ(store_.get("Tessaryn32", "Explorer", "ShowGrid"), "0");
    EXPECT_EQ(IniSettingsStore(root_.path()).get("Tessaryn32", "Explorer", "ShowGrid"), "0");

    store_.remove("Tessaryn32\\Nothing", "Settings", "Mode");
    EXPECT_FALSE(QFileInfo::exists(path("Tessaryn32/Nothing.ini")));
}

TEST_F(IniSettingsStoreTest, HandWrittenFilesAreReadRaw) {
    writeFile("Tessaryn32.ini",
              "\xEF\xBB\xBF; written by hand\r\n"
              "Loose=before every section\r\n"
              "[Settings]\r\n"
              "DirList=/home/u/one/,/home/u/two/\r\n"
              "  Spaced  =   value with blanks   \r\n"
              "Quoted=\" padded \"\r\n"
              "Semi=a;b\r\n"
              "Windows=C:\\Tools\\\r\n"
              "Empty=\r\n"
              "Equals=a=b\r\n"
              "Latin1=caf\xE9\t\r\n"
              "NoValueLine\r\n"
              "\r\n"
              "[ Explorer ]\r\n"
              "SortKey=2\r\n"
              "[]\r\n"
              "Nameless=under no name\r\n");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "DirList"), "/home/u/one/,/home/u/two/");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Spaced"), "value with blanks");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Quoted"), " padded ");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Semi"), "a;b");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Windows"), "C:\\Tools\\");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Empty", "x"), "");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Equals"), "a=b");
    // A byte that is not UTF-8 (an "é" of another code page) stays as a replacement character,
    // even where only blanks follow it.
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Latin1"), "caf\xEF\xBF\xBD");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "NoValueLine", "x"), "x");
    EXPECT_EQ(store_.get("Tessaryn32", "Explorer", "SortKey"), "2");

    // Keys outside a section are no section's values: "General" holds them, as Qt reads them.
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Loose", "x"), "x");
    EXPECT_EQ(store_.get("Tessaryn32", "General", "Loose"), "before every section");
    EXPECT_EQ(store_.get("Tessaryn32", "General", "Nameless"), "under no name");

    // Rewriting the file for another key keeps the hand-written values as they were read, those
    // outside a section too.
    store_.save("Tessaryn32", "Settings", "Mode", "4");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "DirList"), "/home/u/one/,/home/u/two/");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Windows"), "C:\\Tools\\");
    EXPECT_EQ(store_.get("Tessaryn32", "Explorer", "SortKey"), "2");
    const QSettings qtOwn(path("Tessaryn32.ini"), QSettings::IniFormat);
    EXPECT_EQ(qtOwn.value("Loose").toString(), "before every section");
    EXPECT_EQ(qtOwn.value("Nameless").toString(), "under no name");
}

TEST_F(IniSettingsStoreTest, EachInstanceSeesWhatOthersWroteSinceItRead) {
    // Each instance keeps what it parsed; a change on disk, however quick and whatever its size,
    // is read again.
    IniSettingsStore other(root_.path());
    store_.save("Tessaryn32", "Settings", "Mode", "0");
    ASSERT_EQ(other.get("Tessaryn32", "Settings", "Mode"), "0");
    for (int i = 1; i <= 40; ++i) {
        IniSettingsStore& writer = i % 2 == 0 ? store_ : other;
        IniSettingsStore& reader = i % 2 == 0 ? other : store_;
        const std::string value = std::to_string(i % 10);
        writer.save("Tessaryn32", "Settings", "Mode", value);
        ASSERT_EQ(reader.get("Tessaryn32", "Settings", "Mode"), value) << i;
        ASSERT_EQ(writer.get("Tessaryn32", "Settings", "Mode"), value) << i;
    }
    // Written in place by hand (the same file, not a new one).
    writeFile("Tessaryn32.ini", "[Settings]\nMode=hand\nOther=1\n");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Mode"), "hand");
    EXPECT_EQ(other.get("Tessaryn32", "Settings", "Other"), "1");
    // Removed: nothing is read from what was parsed before, and a save starts a new file.
    ASSERT_TRUE(QFile::remove(path("Tessaryn32.ini")));
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Mode", "gone"), "gone");
    other.save("Tessaryn32", "Settings", "Splash", "0");
    EXPECT_EQ(fileBytes("Tessaryn32.ini"), "[Settings]\nSplash=0\n");
    EXPECT_EQ(store_.get("Tessaryn32", "Settings", "Other", "gone"), "gone");
}

TEST_F(IniSettingsStoreTest, KeysNoProgramKnowsStayThroughEverySave) {
    writeFile("Tessaryn32.ini",
              "[Settings]\r\nMode=3\r\nFromANewerVersion=a,b\r\n"
              "[Plugins]\r\nSomething=\"  x  \"\r\n"
              "[settings]\r\nLower=1\r\n");
    store_.save("Tessaryn32", "Settings", "Mode", "4");
    store_.remove("Tessaryn32", "Settings", "NotThere");
    IniSettingsStore fresh(root_.path());
    EXPECT_EQ(fresh.get("Tessaryn32", "Settings", "Mode"), "4");
    EXPECT_EQ(fresh.get("Tessaryn32", "Settings", "FromANewerVersion"), "a,b");
    EXPECT_EQ(fresh.get("Tessaryn32", "Plugins", "Something"), "  x  ");
    EXPECT_EQ(fresh.get("Tessaryn32", "SETTINGS", "lower"), "1");
    // The file is written whole, sorted as Qt's settings write it.
    EXPECT_EQ(fileBytes("Tessaryn32.ini"),
              "[Plugins]\nSomething=\"  x  \"\n\n"
              "[Settings]\nFromANewerVersion=\"a,b\"\nMode=4\n\n"
              "[settings]\nLower=1\n");

    // A value saved as it stands leaves the file as it is.
    writeFile("Tessaryn32.ini", "; by hand\n[Settings]\n  Mode = 4 \n");
    store_.save("Tessaryn32", "settings", "MODE", "4");
    EXPECT_EQ(fileBytes("Tessaryn32.ini"), "; by hand\n[Settings]\n  Mode = 4 \n");
}

TEST_F(IniSettingsStoreTest, OnlyARegularFileIsReadOrWrittenOver) {
    // A FIFO would block the read for ever; a folder cannot be parsed.
    ASSERT_EQ(::mkfifo(path("Tessaryn32.ini").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(path("Other.ini")));
    for (const char* app : {"Tessaryn32", "Other"}) {
        EXPECT_EQ(store_.get(app, "Settings", "Mode", "none"), "none") << app;
        store_.save(app, "Settings", "Mode", "3");
        store_.remove(app, "Settings");
        EXPECT_EQ(store_.get(app, "Settings", "Mode", "none"), "none") << app;
    }
    EXPECT_FALSE(QFileInfo(path("Tessaryn32.ini")).isFile());
    EXPECT_TRUE(QFileInfo(path("Other.ini")).isDir());
}

TEST_F(IniSettingsStoreTest, WrittenFilesReadTheSameWithQtsOwnIniFormat) {
    store_.save("Tessaryn32", "Settings", "DirList", "/home/u/one/,/home/u/two/");
    store_.save("Tessaryn32", "Settings", "Title", " Image From \"x\" \\ ");
    store_.save("Tessaryn32", "Settings", "Name", "caf\xC3\xA9");
    QSettings qt(path("Tessaryn32.ini"), QSettings::IniFormat);
    EXPECT_EQ(qt.value("Settings/DirList").toString(), QString("/home/u/one/,/home/u/two/"));
    EXPECT_EQ(qt.value("Settings/Title").toString(), QString(" Image From \"x\" \\ "));
    EXPECT_EQ(qt.value("Settings/Name").toString(), QString::fromUtf8("caf\xC3\xA9"));
}

// A write keeps the settings file's mode. Dotfiles managers keep the settings file, or a folder
// above it, in a repository of their own and link it into the configuration folder, often by a
// relative link: a write reaches the file the user's own links lead to, keeps its mode, and leaves
// the links as they were.
TEST_F(IniSettingsStoreTest, AWriteKeepsTheFilesModeAndGoesThroughTheUsersOwnLinks) {
    struct Case {
        const char* what;
        const char* app;
        const char* link;    // in the settings folder; none where the file stands there itself
        const char* points;  // what the link holds
        const char* file;    // the settings file the links lead to, below the root
        mode_t mode;
    };
    const Case cases[] = {
        {"no link", "Tessaryn32", nullptr, "", "config/Tessaryn32.ini", 0600},
        {"an absolute link to the file", "Tessaryn32", "Tessaryn32.ini", "", "dots/Tessaryn32.ini",
         0600},
        {"a relative link to the file", "Tessaryn32", "Tessaryn32.ini", "../dots/Tessaryn32.ini",
         "dots/Tessaryn32.ini", 0640},
        {"a link to the folder that holds the file", "Tessaryn32\\Explorer", "Tessaryn32",
         "../dots/explorer", "dots/explorer/Explorer.ini", 0604},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const QString top = root.path();
        const QString settingsFolder = top + "/config";
        const QString file = top + "/" + c.file;
        ASSERT_TRUE(QDir().mkpath(settingsFolder));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        {
            QFile made(file);
            ASSERT_TRUE(made.open(QIODevice::WriteOnly));
            made.write("[Settings]\nKept=yes\n");
        }
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
        const std::string points = *c.points ? std::string(c.points) : file.toStdString();
        const QString link = settingsFolder + "/" + (c.link ? c.link : "");
        if (c.link) {
            ASSERT_EQ(::symlink(points.c_str(), QFile::encodeName(link).constData()), 0);
        }
        const QStringList before =
            QDir(QFileInfo(file).absolutePath())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        IniSettingsStore store(settingsFolder);
        const Status written = store.update(
            c.app, [](SettingsStore::Edit& now) { now.save("Settings", "Mode", "4"); });
        ASSERT_TRUE(written.ok()) << written.error().reason;
        store.save(c.app, "Settings", "Spacer", "2");
        store.remove(c.app, "Settings", "Spacer");

        // The link stays and still leads where it led.
        if (c.link) {
            EXPECT_TRUE(QFileInfo(link).isSymLink());
            std::array<char, 4096> held{};
            const ssize_t size =
                ::readlink(QFile::encodeName(link).constData(), held.data(), held.size());
            EXPECT_EQ(std::string(held.data(), size > 0 ? static_cast<std::size_t>(size) : 0),
                      points);
        }
        // The file it leads to holds the values, with its mode, and nothing is left beside it.
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << (st.st_mode & 07777);
        EXPECT_EQ(QDir(QFileInfo(file).absolutePath())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  before);
        const IniSettingsStore next(settingsFolder);
        EXPECT_EQ(next.get(c.app, "Settings", "Mode"), "4");
        EXPECT_EQ(next.get(c.app, "Settings", "Kept"), "yes");
        EXPECT_EQ(next.get(c.app, "Settings", "Spacer", "none"), "none");
        QSettings qt(next.fileFor(c.app), QSettings::IniFormat);
        EXPECT_EQ(qt.value("Settings/Mode").toString(), QString("4"));
    }
}

}  // namespace
}  // namespace tess::qt
