// SPDX-License-Identifier: MIT
// small_disk_posix.cpp - work on a small tmpfs in a mount namespace of its
// own; see small_disk.h.
#include "small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace {
namespace fs = std::filesystem;

constexpr std::size_t pageBytes = 4096;
// The child's status when it could not set the disk up; its reason comes
// down the pipe.
constexpr int setUpFailed = 125;

std::size_t pagesOf(std::uintmax_t bytes) {
    return std::size_t((bytes + pageBytes - 1) / pageBytes);
}

// The pages a tree's files take on a tmpfs.
std::size_t pagesIn(const fs::path &folder) {
    std::size_t pages = 0;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink()) pages += pagesOf(entry.file_size());
    return pages;
}

bool writeText(const std::string &path, const std::string &text) {
    std::ofstream out(path);
    out << text;
    return bool(out);
}

// A mount namespace of this process's own: a plain one for root, one in a
// user namespace (this user as its root) for anyone else. Empty, or why not.
std::string ownMounts() {
    if (unshare(CLONE_NEWNS) == 0) return {};
    const int asRoot = errno;
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("no mount namespace: ") + std::strerror(asRoot) +
               ", and no user namespace: " + std::strerror(errno);
    if (!writeText("/proc/self/setgroups", "deny") ||
        !writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
        return "a user namespace without its id maps";
    return {};
}

[[noreturn]] void child(int report, const fs::path &seed, std::size_t freeBytes,
                        const fs::path &disk, const fs::path &kept,
                        const std::function<int(const fs::path &)> &work) {
    std::string why = ownMounts();
    const std::size_t pages = pagesIn(seed) + pagesOf(freeBytes);
    if (why.empty() && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        why = std::string("cannot keep mounts private: ") + std::strerror(errno);
    const std::string options = "size=" + std::to_string(pages * pageBytes) + ",mode=0755";
    if (why.empty() && mount("tmpfs", disk.c_str(), "tmpfs", 0, options.c_str()) != 0)
        why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    std::error_code ec;
    if (why.empty()) fs::copy(seed, disk, fs::copy_options::recursive, ec);
    if (why.empty() && ec) why = "cannot copy the seed onto the disk: " + ec.message();
    if (!why.empty()) {
        (void)!write(report, why.data(), why.size());
        _exit(setUpFailed);
    }
    close(report);
    const int status = work(disk);
    fs::copy(disk, kept, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    _exit(ec ? setUpFailed : status);
}
} // namespace

SmallDiskRun onSmallDisk(const fs::path &seed, std::size_t freeBytes, const fs::path &kept,
                         const std::function<int(const fs::path &disk)> &work) {
    SmallDiskRun run;
    const fs::path disk = kept.parent_path() / (kept.filename().string() + "-disk");
    fs::create_directories(disk);
    fs::create_directories(kept);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        run.skipped = std::string("no pipe: ") + std::strerror(errno);
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        child(pipeEnds[1], seed, freeBytes, disk, kept, work);
    }
    close(pipeEnds[1]);
    std::string why;
    char buffer[512];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        why.append(buffer, std::size_t(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::error_code ec;
    fs::remove(disk, ec);
    if (!why.empty()) {
        run.skipped = why;
    } else if (pid < 0) {
        run.skipped = "cannot fork";
    } else {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}
