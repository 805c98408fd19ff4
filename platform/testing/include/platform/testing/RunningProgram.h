#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tess::testing {

// The signals by which the desktop ends a program: a log-out, a closed terminal, Ctrl+C there.
struct EndingSignal {
    const char* name;  // fit for a test case's name
    int signal;
};
inline constexpr std::array<EndingSignal, 3> kEndingSignals = {
    {{"Terminate", SIGTERM}, {"Hangup", SIGHUP}, {"Interrupt", SIGINT}}};
// Names the cases of a test run once for each of kEndingSignals.
struct EndingSignalName {
    template <class ParamInfo>
    std::string operator()(const ParamInfo& info) const {
        return info.param.name;
    }
};

// The environment of a program that keeps its settings in `config` and its temporary files in
// `temporary`, with `home` as its home; the desktop's other folders are left unset, so the program
// finds them below `home`. For RunningProgram's `environment`.
std::map<std::string, std::string> sessionEnvironment(const std::string& home,
                                                      const std::string& config,
                                                      const std::string& temporary);

// A program started as a child process, for tests that signal a real program and look at what it
// leaves behind. It gets this process's environment with `environment`'s entries put over it (an
// empty value removes the variable), the three ending signals at their default, and no signal
// blocked. A child still running at destruction is killed and reaped.
class RunningProgram {
  public:
    // A safety net only, for both the wait until ready and the wait for the end: a program that
    // works is ready and gone in a fraction of it.
    static constexpr std::chrono::seconds kLimit{30};

    RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::map<std::string, std::string>& environment);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Waits until the program has a handler of its own for `signal` (what the system reports of
    // it), at most `limit`: the mark that it is ready to be ended. False when the limit passed
    // first or the program ended.
    bool waitUntilCatching(int signal, std::chrono::milliseconds limit);
    // Sends `signal`; false when it could not be sent.
    bool send(int signal) const;
    // Waits for the program's end, at most `limit`, and gives its wait status; none when it was
    // still running then (the destructor kills it).
    std::optional<int> waitForEnd(std::chrono::milliseconds limit);

  private:
    pid_t pid_ = -1;
};

}  // namespace tess::testing
