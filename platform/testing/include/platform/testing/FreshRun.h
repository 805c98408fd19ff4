#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace tess::testing {

namespace freshrun {

constexpr int kSkipped = 77;

// In the new run: the body, its failures told on the error output, which the test's run shows.
[[noreturn]] inline void runAndExit(const std::function<void()>& body) {
    ::testing::TestPartResultArray results;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    bool failed = false;
    bool skipped = false;
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& result = results.GetTestPartResult(i);
        skipped = skipped || result.skipped();
        if (result.failed()) {
            failed = true;
            std::fprintf(stderr, "%s:%d: Failure\n%s\n",
                         result.file_name() != nullptr ? result.file_name() : "?",
                         result.line_number(), result.message());
        }
    }
    std::fflush(nullptr);
    std::_Exit(failed ? 1 : skipped ? kSkipped : 0);
}

}  // namespace freshrun

// Runs `body` in a new run of the test program started for the current test alone: there the test
// runs from its start up to this call, then the body, and that run ends. So what earlier tests in
// this process left behind (the heap above all, whose free blocks and grown thresholds decide
// whether an allocation needs new address space) cannot change the body's verdict: it is the one
// the test gets run alone, as CTest runs it. Everything up to this call must be the same in every
// run, and the body must hold every check of what it does. Its failures are told here; returns
// false where the body skipped.
inline bool inFreshRun(const std::function<void()>& body) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // "threadsafe" starts the program anew; the "fast" style only forks this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int status = -1;
    const auto passedOrSkipped = [&status](int exitStatus) {
        status = exitStatus;
        return WIFEXITED(exitStatus) &&
               (WEXITSTATUS(exitStatus) == 0 || WEXITSTATUS(exitStatus) == freshrun::kSkipped);
    };
    EXPECT_EXIT(freshrun::runAndExit(body), passedOrSkipped, "");
    GTEST_FLAG_SET(death_test_style, style);
    return !(WIFEXITED(status) && WEXITSTATUS(status) == freshrun::kSkipped);
}

}  // namespace tess::testing
