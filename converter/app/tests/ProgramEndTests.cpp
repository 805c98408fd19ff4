#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <csignal>
#include <filesystem>
#include <string>

#include "platform/qt/IniSettingsStore.h"
#include "platform/testing/RunningProgram.h"
#include "platform/testing/TempFolder.h"

// The converter as the desktop runs it, ended by the signals of a log-out, a closed terminal and
// Ctrl+C: it has to end as its Exit does, not as a crash.

namespace tess {
namespace {

using testing::EndingSignal;

class ConverterEnd : public ::testing::TestWithParam<EndingSignal> {
  protected:
    ConverterEnd()
        : program(root.makeFolder("program", 0755)),
          config(root.makeFolder("config", 0700)),
          temporary(root.makeFolder("tmp", 0700)),
          settings(QString::fromStdString(config + "/Tessaryn")) {
        // A copy of its own: the program folder is where the converter keeps its undo pair.
        std::filesystem::copy_file(TESSARYN_PROGRAM, program + "/Tessaryn");
    }

    bool has(const std::string& path) const { return std::filesystem::exists(path); }
    std::string setting(const std::string& key) const {
        return settings.get("Tessaryn32", "Settings", key, "<none>");
    }

    // Runs the converter, ends it with the case's signal once it is ready, and gives its wait
    // status.
    std::optional<int> runAndSignal() {
        testing::RunningProgram running(
            program + "/Tessaryn", {},
            testing::sessionEnvironment(root.makeFolder("home", 0700), config, temporary));
        EXPECT_TRUE(running.started());
        EXPECT_TRUE(running.waitUntilCatching(GetParam().signal, testing::RunningProgram::kLimit))
            << "the converter never took the signal";
        EXPECT_TRUE(running.send(GetParam().signal));
        return running.waitForEnd(testing::RunningProgram::kLimit);
    }

    testing::TempFolder root{"converter-end"};
    std::string program;
    std::string config;
    std::string temporary;
    qt::IniSettingsStore settings;
};

TEST_P(ConverterEnd, EndsAsItsExitDoes) {
    settings.save("Tessaryn32", "Settings", "Splash", "0");
    settings.save("Tessaryn32", "Settings", "WRemember", "True");
    // A pair a crashed run left: the store takes it, so its shut-down is what removes it.
    root.write("program/~tesundo.dat", "undo");
    root.write("program/~tesundo2.dat", "swap");

    const std::optional<int> status = runAndSignal();
    ASSERT_TRUE(status.has_value()) << "the converter did not end";
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    EXPECT_FALSE(has(program + "/~tesundo.dat"));
    EXPECT_FALSE(has(program + "/~tesundo2.dat"));
    EXPECT_FALSE(has(program + "/~tesundo.lck"));
    EXPECT_FALSE(has(temporary + "/Tessaryn-" + std::to_string(::getuid()) + ".lock"));
    // A remembered place is what the shut-down stores.
    EXPECT_NE(setting("WX"), "<none>");
}

INSTANTIATE_TEST_SUITE_P(Signals, ConverterEnd, ::testing::ValuesIn(testing::kEndingSignals),
                         testing::EndingSignalName());

}  // namespace
}  // namespace tess
