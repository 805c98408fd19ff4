/*
 * Starts a program with posix_spawn in a chosen environment, then lets a test wait until the
 * program handles a signal, send it signals and wait for it to end. Readiness is read from the
 * SigCgt mask in /proc/<pid>/status, polled every few milliseconds up to a limit. pid_ becomes
 * positive only on a successful spawn and is set to -1 once waitForEnd reaps the program; the
 * destructor kills and reaps a program still held.
 */
#include "platform/testing/RunningProgram.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <thread>

// The test process's environment, used as the base for the spawned one.
extern char** environ;

namespace tess::testing {

namespace {

// How often the waits look again; the limits, not this, bound them.
constexpr std::chrono::milliseconds kLookInterval{5};

// The handled-signal mask the system reports in /proc/<pid>/status; none once it has ended.
std::optional<std::uint64_t> caughtSignals(pid_t pid) {
    // A status file that cannot be read, such as after the process was reaped, also gives nullopt.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // An ended program that is not reaped yet has nothing to catch any more.
        if (line.rfind("State:", 0) == 0 && line.find('Z') != std::string::npos)
            return std::nullopt;
        if (line.rfind("SigCgt:", 0) == 0)
            return std::stoull(line.substr(7), nullptr, 16);
    }
    return std::nullopt;
}

}  // namespace

std::map<std::string, std::string> sessionEnvironment(const std::string& home,
                                                      const std::string& config,
                                                      const std::string& temporary) {
    // Empty values remove the variable from the spawned environment rather than setting it empty.
    return {{"HOME", home},         {"XDG_CONFIG_HOME", config}, {"XDG_DATA_HOME", ""},
            {"XDG_CACHE_HOME", ""}, {"XDG_RUNTIME_DIR", ""},     {"TMPDIR", temporary}};
}

RunningProgram::RunningProgram(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& environment) {
    // The program path doubles as argv[0].
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        // Inherited variables named in environment are dropped, so the map's value, or its absence
        // for an empty value, wins.
        if (environment.count(text.substr(0, text.find('='))) == 0)
            env.push_back(text);
    }
    for (const auto& [name, value] : environment) {
        if (!value.empty())
            env.push_back(name + "=" + value);
    }
    // argv and envp point into args and env, which stay alive until posix_spawn has returned.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return;
    sigset_t none;
    sigemptyset(&none);
    sigset_t ending;
    sigemptyset(&ending);
    // The ending signals are reset to default handling and nothing is blocked, so ignored or
    // masked signals in the test process do not carry over to the program.
    for (const EndingSignal& s : kEndingSignals)
        sigaddset(&ending, s.signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &ending);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so program must be a path.
    if (posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), envp.data()) == 0)
        pid_ = pid;
    posix_spawnattr_destroy(&attributes);
}

RunningProgram::~RunningProgram() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

// Returns true once the program has a handler for signal; false if it ends first or the limit
// passes. Example: SIGTERM is 15, so bit 14 of the mask is tested.
bool RunningProgram::waitUntilCatching(int signal, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
        const std::optional<std::uint64_t> caught = caughtSignals(pid_);
        if (!caught)
            return false;
        if ((*caught >> (signal - 1)) & 1U)
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(kLookInterval);
    }
    return false;
}

bool RunningProgram::send(int signal) const {
    return pid_ > 0 && ::kill(pid_, signal) == 0;
}

std::optional<int> RunningProgram::waitForEnd(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (pid_ > 0) {
        int status = 0;
        // WNOHANG keeps the loop able to check the clock; ended is 0 while the program still runs.
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_) {
            // Cleared so the destructor does not kill or wait again.
            pid_ = -1;
            // The raw wait status, to be read with WIFEXITED, WIFSIGNALED and the like.
            return status;
        }
        // A waitpid error ends the wait with nullopt, like the limit passing.
        if (ended < 0 || std::chrono::steady_clock::now() >= until)
            break;
        std::this_thread::sleep_for(kLookInterval);
    }
    return std::nullopt;
}

}  // namespace tess::testing
