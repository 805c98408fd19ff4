#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tess::testing {

// A program started as a child process, for tests that signal a real program and look at what it
// leaves behind. It gets this process's environment with `environment`'s entries put over it (an
// empty value removes the variable), the three ending signals at their default, and no signal
// blocked. A child still running at destruction is killed and reaped.
class RunningProgram {
  public:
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
