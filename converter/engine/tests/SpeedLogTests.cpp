#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "EngineTestSupport.h"
#include "engine/SpeedLog.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/LockHeldElsewhere.h"
#include "platform/testing/ScopedCommitLock.h"

namespace tess {
namespace {

using enginetest::TempFolder;

const std::string kRecord =
    "09:30:00 AM,10-12-05,09:30:01 AM,10-12-05,1000,4,3,Hex,Normal,Complete";

TEST(SpeedLogTest, HeaderIsTheFixedText) {
    TempFolder folder;
    const SpeedLog log(folder.path(), true);
    ASSERT_TRUE(log.WriteSpeedFile(kRecord).ok());
    const std::string written = enginetest::readAll(log.path());
    const std::string header =
        "Start Time, Start Date, End Time, End Date, Total Time (ms), Width, Height, Mode, "
        "Priority, Status";
    ASSERT_EQ(header.size(), 98u);
    EXPECT_EQ(written.substr(0, written.find("\r\n")), header);
}

TEST(SpeedLogTest, FirstRecordComesWithTheHeader) {
    TempFolder folder;
    const SpeedLog log(folder.path(), true);
    EXPECT_EQ(log.path(), folder.file("tyspeed.log"));
    ASSERT_TRUE(log.WriteSpeedFile(kRecord).ok());
    ASSERT_TRUE(log.WriteSpeedFile(kRecord).ok());
    EXPECT_EQ(enginetest::readAll(log.path()),
              std::string(SpeedLog::kHeader) + "\r\n" + kRecord + "\r\n" + kRecord + "\r\n");
}

// With the user's lock of the log and without it (none to be had): a short file is emptied in
// place under the lock and replaced by a new file without it, and ends the same.
TEST(SpeedLogTest, ShortFilesAreReplacedLongerOnesAppendedTo) {
    for (const bool userLock : {true, false})
        for (std::size_t size : {0u, 1u, 65u, 66u, 200u}) {
            SCOPED_TRACE(userLock ? "with the user's lock" : "without a lock");
            TempFolder folder;
            TempFolder locks;
            const testing::ScopedCommitLock lockIn(userLock ? locks.path() : std::string());
            const SpeedLog log(folder.path(), true);
            const std::string existing(size, 'x');
            ASSERT_TRUE(writeFileAtomic(log.path(), existing).ok());
            ASSERT_TRUE(log.WriteSpeedFile(kRecord).ok());
            const std::string expected =
                size < 66 ? std::string(SpeedLog::kHeader) + "\r\n" + kRecord + "\r\n"
                          : existing + kRecord + "\r\n";
            EXPECT_EQ(enginetest::readAll(log.path()), expected) << size << " bytes before";
        }
}

TEST(SpeedLogTest, NothingIsWrittenWithoutTheSwitch) {
    TempFolder folder;
    const SpeedLog log(folder.path(), false);
    ASSERT_TRUE(log.WriteSpeedFile(kRecord).ok());
    EXPECT_TRUE(folder.names().empty());
}

TEST(SpeedLogTest, FailureIsReported) {
    TempFolder folder;
    const SpeedLog log(folder.file("missing"), true);
    EXPECT_FALSE(log.WriteSpeedFile(kRecord).ok());
}

// Whatever node stands at the log's name, the reason says it is no file, as for one that opens.
TEST(SpeedLogTest, ANodeThatIsNoFileIsToldAsSuch) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a pipe nobody reads",
         [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const SpeedLog log(folder.path(), true);
        c.make(log.path());
        const Status written = log.WriteSpeedFile(kRecord);
        ASSERT_FALSE(written.ok()) << c.what;
        EXPECT_EQ(written.error().reason,
                  "Cannot write \"" + log.path() + "\": it is not a regular file")
            << c.what;
    }
}

// Two converters finishing their runs while the log is missing or short: the second writes while
// the first has the log open and has not yet written. Both records end up in the log under one
// header, and neither writer reports an error.
TEST(SpeedLogTest, TwoFirstWritersBothEndUpInTheLog) {
    const std::string other =
        "09:31:00 AM,10-12-05,09:31:02 AM,10-12-05,2000,8,6,Hex,High,Cancelled";
    struct Case {
        const char* what;
        const char* before;  // nullptr: no log
        bool secondName;     // the short log has another name too, which keeps its bytes
        bool inChild;        // the second writer is another process
    };
    const Case cases[] = {
        {"no log, two windows", nullptr, false, false},
        {"no log, two processes", nullptr, false, true},
        {"a short log, two processes", "damaged", false, true},
        {"a short log with another name", "damaged", true, false},
    };
    for (const bool userLock : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(userLock ? "with the user's lock" : "without a lock");
            TempFolder folder;
            TempFolder locks;
            const testing::ScopedCommitLock lockIn(userLock ? locks.path() : std::string());
            SpeedLog first(folder.path(), true);
            if (c.before != nullptr) {
                testing::writeFileContents(first.path(), c.before);
                if (c.secondName) {
                    std::filesystem::create_hard_link(first.path(), folder.file("kept.log"));
                }
            }
            std::string secondTold;
            first.setBeforeLocking([&] {
                if (!secondTold.empty()) {
                    return;
                }
                const auto write = [&] {
                    Status s = SpeedLog(folder.path(), true).WriteSpeedFile(other);
                    return s ? std::string("ok") : s.error().reason;
                };
                secondTold = c.inChild ? testing::inChild(write) : write();
            });
            const Status firstTold = first.WriteSpeedFile(kRecord);
            EXPECT_TRUE(firstTold.ok()) << c.what << ": " << firstTold.error().reason;
            EXPECT_EQ(secondTold, "ok") << c.what;
            EXPECT_EQ(enginetest::readAll(first.path()),
                      std::string(SpeedLog::kHeader) + "\r\n" + other + "\r\n" + kRecord + "\r\n")
                << c.what;
            if (c.secondName) {
                EXPECT_EQ(enginetest::readAll(folder.file("kept.log")), c.before) << c.what;
            }
        }
}

// Another process holding a lock of the log: its flock on the log itself, which anybody who may
// read the log can take, holds the writer up not at all; the user's lock of the log, which a
// stalled program of the user's may hold, only for its wait (none here: one try). Either way the
// record is added, and a log without a whole record gets the header first. A writer that waited
// on the flock is killed by the watchdog.
TEST(SpeedLogTest, ARecordIsAddedWhileAnotherProcessHoldsALockOfTheLog) {
    const std::string header = std::string(SpeedLog::kHeader) + "\r\n";
    const std::string longLog = header + kRecord + "\r\n";
    const struct {
        const char* what;
        std::string before;
        std::string after;
    } logs[] = {
        {"an empty log", "", longLog},
        {"a short log", "damaged", longLog},
        {"a log with a record", longLog, longLog + kRecord + "\r\n"},
    };
    for (const testing::HeldLockCase& c : testing::kHeldLockCases)
        for (const auto& before : logs) {
            SCOPED_TRACE(std::string(c.usersLock ? "the user's lock held, " : "the log locked, ") +
                         before.what);
            TempFolder folder;
            const SpeedLog log(folder.path(), true);
            testing::writeFileContents(log.path(), before.before);
            const testing::LockHeldElsewhere held(log.path(), c);
            ASSERT_TRUE(held.held());
            const std::string told = testing::inChildWithin(std::chrono::seconds{30}, [&] {
                const Status written = log.WriteSpeedFile(kRecord);
                return std::to_string(held.tries()) + " held;" +
                       (written ? std::string("written") : written.error().reason);
            });
            EXPECT_EQ(told, std::string(c.usersLock ? "1" : "0") + " held;written");
            EXPECT_EQ(enginetest::readAll(log.path()), before.after);
            EXPECT_EQ(folder.names(), std::vector<std::string>{"tyspeed.log"});
        }
}

TEST(SpeedLogTest, RecordFieldsJoinedWithoutBlanks) {
    SpeedLogRecord record;
    record.startTime = "11:59:58 PM";
    record.startDate = "10-12-05";
    record.endTime = "12:00:00 AM";
    record.endDate = "10-13-05";
    record.elapsedMs = 2500;
    record.width = 640;
    record.height = 480;
    record.mode = "Random Letters";
    record.priority = "Normal";
    record.status = "Cancelled";
    EXPECT_EQ(record.line(),
              "11:59:58 PM,10-12-05,12:00:00 AM,10-13-05,2500,640,480,Random Letters,Normal,"
              "Cancelled");
}

}  // namespace
}  // namespace tess
