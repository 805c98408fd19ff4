#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "EngineTestSupport.h"
#include "engine/SpeedLog.h"
#include "platform/testing/ChildProcess.h"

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

TEST(SpeedLogTest, ShortFilesAreReplacedLongerOnesAppendedTo) {
    for (std::size_t size : {0u, 1u, 65u, 66u, 200u}) {
        TempFolder folder;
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
    for (const Case& c : cases) {
        TempFolder folder;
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
