#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace tess::testing {

// Runs `body` in a forked child and returns the text it returned, or "the child could not run"
// where the child did not end normally. The body runs in the child, so it must report through its
// return value; what it changes in memory is lost with the child.
std::string inChild(const std::function<std::string()>& body);

// The same, but a child still running after `limit` is killed and the text says so: a body that
// could hang (waiting on a lock) fails its test instead of holding up the whole suite.
std::string inChildWithin(std::chrono::seconds limit, const std::function<std::string()>& body);

// The same as the user `uid` (its group the same number, no other groups) where the test runs as
// root, else as the test's own user.
std::string asUser(uid_t uid, const std::function<std::string()>& body);

}  // namespace tess::testing
