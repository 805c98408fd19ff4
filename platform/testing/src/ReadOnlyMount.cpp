#include "platform/testing/ReadOnlyMount.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include "platform/testing/ChildProcess.h"
#include "platform/testing/TempFolder.h"

namespace tess::testing {

std::string onReadOnlyFileSystem(const std::string& folder,
                                 const std::function<std::string()>& body) {
    return onReadOnlyFileSystem(
        folder, [] {}, body);
}

std::string onReadOnlyFileSystem(const std::string& folder, const std::function<void()>& prepare,
                                 const std::function<std::string()>& body) {
    return inChild([&]() -> std::string {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWNS) != 0) {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
                return "skip";
            }
            writeFileContents("/proc/self/setgroups", "deny");
            writeFileContents("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
            writeFileContents("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        }
        // Private, so the mount stays inside this process's namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("none", folder.c_str(), "tmpfs", 0, nullptr) != 0) {
            return "skip";
        }
        writeFileContents(folder + "/old.txt", "old");
        prepare();
        if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return "skip";
        }
        return body();
    });
}

}  // namespace tess::testing
