#include "platform/testing/AttributelessMount.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/testing/ChildProcess.h"
#include "platform/testing/TempFolder.h"

namespace tess::testing {

namespace {

constexpr const char* kNoNamespace =
    "skip: no mount namespace can be made here (needs root, or unprivileged user namespaces)";

// Runs the program with its arguments, its output dropped; true when it exits with 0.
bool run(std::vector<std::string> args) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        // A daemon it leaves (exfat-fuse's) must not hold the test's pipes open.
        (void)::close_range(3, ~0U, 0);
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        std::_Exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The first line the command prints, without its line end; empty where it fails.
std::string firstLine(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string line;
    for (int ch; (ch = std::fgetc(pipe)) != EOF && ch != '\n';) {
        line += static_cast<char>(ch);
    }
    return ::pclose(pipe) == 0 ? line : std::string();
}

bool onPath(const char* program) {
    return run({"sh", "-c", std::string("command -v ") + program});
}

bool exFatCanBeMounted() {
    return ::geteuid() == 0 && ::access("/dev/fuse", R_OK | W_OK) == 0 && onPath("mkfs.exfat") &&
           onPath("mount.exfat-fuse") && onPath("losetup");
}

std::string onExFat(const std::string& folder, const std::function<std::string()>& body) {
    TempFolder images("tess-exfat");
    const std::string image = images.file("stick.img");
    writeFileContents(image, "");
    std::filesystem::resize_file(image, std::uintmax_t{16} << 20);
    if (!run({"mkfs.exfat", image})) {
        return "skip: mkfs.exfat could not make an exFAT image";
    }
    const std::string device = firstLine("losetup --find --show '" + image + "'");
    if (device.empty()) {
        return "skip: no loop device could be had for an exFAT image";
    }
    std::string told;
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (!run({"mount.exfat-fuse", "-o",
              "uid=" + std::to_string(uid) + ",gid=" + std::to_string(gid), device, folder})) {
        told = "skip: mount.exfat-fuse could not mount an exFAT image";
    } else {
        // In a child of its own, so that a body that crashes still leaves the clean-up below to
        // end the file system's daemon and free the loop device.
        told = inChild(body);
        // The file system's daemon ends with the mount.
        if (::umount2(folder.c_str(), 0) != 0) {
            (void)::umount2(folder.c_str(), MNT_DETACH);
        }
    }
    (void)run({"losetup", "--detach", device});
    return told;
}

}  // namespace

std::string onAttributelessFileSystem(AttributelessFileSystem kind, const std::string& folder,
                                      const std::function<std::string()>& body) {
    if (kind == AttributelessFileSystem::ExFat && !exFatCanBeMounted()) {
        return "skip: a real exFAT mount needs root, /dev/fuse, a loop device, mkfs.exfat "
               "(exfatprogs) and mount.exfat-fuse (exfat-fuse)";
    }
    return inChild([&]() -> std::string {
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWNS) != 0) {
            if (kind == AttributelessFileSystem::ExFat ||
                ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
                return kNoNamespace;
            }
            writeFileContents("/proc/self/setgroups", "deny");
            writeFileContents("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
            writeFileContents("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        }
        // Private, so the mount stays inside this process's namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return kNoNamespace;
        }
        if (kind == AttributelessFileSystem::ExFat) {
            return onExFat(folder, body);
        }
        if (::mount("none", folder.c_str(), "ramfs", 0, "mode=0700") != 0) {
            return "skip: no ramfs can be mounted here";
        }
        return body();
    });
}

}  // namespace tess::testing
