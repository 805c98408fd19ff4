/*
 * Runs a test body in a child process with its own mount namespace and a fresh tmpfs over a
 * folder, then makes that tmpfs read-only or fills it, so tests can see how writes there fail.
 * Each helper returns the body's string, or "skip" when the namespace, the mount or the sealing
 * step cannot be done. Setup runs in a fixed order: namespace, mount, old.txt, prepare, seal,
 * body.
 */
#include "platform/testing/ReadOnlyMount.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>

#include "platform/testing/ChildProcess.h"
#include "platform/testing/TempFolder.h"

namespace tess::testing {

// The same as the variant below, with nothing prepared before the remount.
std::string onReadOnlyFileSystem(const std::string& folder,
                                 const std::function<std::string()>& body) {
    return onReadOnlyFileSystem(
        folder, [] {}, body);
}

namespace {

// Runs in a child process with a tmpfs of its own mounted at `folder` (with `options`), holding
// "old.txt"; `prepare` runs on it, then `seal` (which may refuse with false), then `body`.
std::string onOwnTmpfs(const std::string& folder, const char* options,
                       const std::function<void()>& prepare, const std::function<bool()>& seal,
                       const std::function<std::string()>& body) {
    return inChild([&]() -> std::string {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        // A plain mount namespace needs privileges; without them a user namespace is created as
        // well.
        if (::unshare(CLONE_NEWNS) != 0) {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
                return "skip";
            }
            // setgroups must be denied before an unprivileged process may write gid_map; the maps
            // make the caller's uid and gid appear as 0 inside.
            writeFileContents("/proc/self/setgroups", "deny");
            writeFileContents("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
            writeFileContents("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        }
        // Private, so the mount stays inside this process's namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", folder.c_str(), "tmpfs", 0, options) != 0) {
            return "skip";
        }
        // Written before sealing, so the file is present on the read-only or full file system.
        writeFileContents(folder + "/old.txt", "old");
        prepare();
        if (!seal()) {
            return "skip";
        }
        return body();
    });
}

}  // namespace

std::string onReadOnlyFileSystem(const std::string& folder, const std::function<void()>& prepare,
                                 const std::function<std::string()>& body) {
    return onOwnTmpfs(
        folder, nullptr, prepare,
        [&] {
            // Remounts in place read-only; a failure turns into "skip".
            return ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        },
        body);
}

std::string onFullFileSystem(const std::string& folder, const std::function<void()>& prepare,
                             const std::function<std::string()>& body) {
    // The 1 MiB size keeps the filling loop short.
    return onOwnTmpfs(
        folder, "size=1m", prepare,
        [&] {
            // One file takes every block that is left.
            const int fd =
                ::open((folder + "/filler").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
            if (fd < 0) {
                return false;
            }
            const std::string block(4096, 'f');
            // Writes until write returns 0 or -1; only a stop with ENOSPC counts as full, any
            // other error gives "skip".
            while (::write(fd, block.data(), block.size()) > 0) {
            }
            const bool full = errno == ENOSPC;
            ::close(fd);
            return full;
        },
        body);
}

}  // namespace tess::testing
