#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QString>
#include <csignal>
#include <filesystem>
#include <string>

#include "platform/qt/IniSettingsStore.h"
#include "platform/testing/RunningProgram.h"
#include "platform/testing/TempFolder.h"

// The explorer as the desktop runs it, ended by the signals of a log-out, a closed terminal and
// Ctrl+C: it has to end as its Exit does, storing the directories added in this run.

namespace tess {
namespace {

using testing::EndingSignal;

class ExplorerEnd : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(ExplorerEnd, StoresTheDirectoriesAddedInThisRun) {
    testing::TempFolder root("explorer-end");
    const std::string program = root.makeFolder("program", 0755);
    std::filesystem::copy_file(WENDERLOCK_PROGRAM, program + "/Wenderlock");
    const std::string config = root.makeFolder("config", 0700);
    // The command line's directory is added to the list when the list is empty.
    const std::string mosaics = root.makeFolder("mosaics", 0700);

    std::optional<int> status;
    {
        testing::RunningProgram running(
            program + "/Wenderlock", {mosaics},
            testing::sessionEnvironment(root.makeFolder("home", 0700), config,
                                        root.makeFolder("tmp", 0700)));
        ASSERT_TRUE(running.started());
        EXPECT_TRUE(running.waitUntilCatching(GetParam().signal, testing::RunningProgram::kLimit))
            << "the explorer never took the signal";
        EXPECT_TRUE(running.send(GetParam().signal));
        status = running.waitForEnd(testing::RunningProgram::kLimit);
    }
    ASSERT_TRUE(status.has_value()) << "the explorer did not end";
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    const qt::IniSettingsStore settings(QString::fromStdString(config + "/Tessaryn"));
    EXPECT_EQ(settings.get("Tessaryn32\\Explorer", "MRU", "DirList", "<none>"), mosaics + "/");
}

INSTANTIATE_TEST_SUITE_P(Signals, ExplorerEnd, ::testing::ValuesIn(testing::kEndingSignals),
                         testing::EndingSignalName());

}  // namespace
}  // namespace tess
