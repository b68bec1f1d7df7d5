// SPDX-License-Identifier: MIT
// interruption_posix.cpp - SIGINT, SIGTERM and SIGHUP handled by stopping
// the children, removing the files and raising the signal again; see
// interruption.h.
//
// The handler may come between any two instructions, so what it reads is
// fixed-size slots whose "in use" word is set only once the slot is
// filled, and cleared before it is emptied; it calls only what POSIX lists
// as safe in a handler (kill, waitpid, unlink, sigaction, sigprocmask,
// raise).
#include "interruption.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

namespace {
constexpr int stoppingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int childSlots = 8;
constexpr int fileSlots = 16;

struct ChildSlot {
    std::atomic<pid_t> pid{0}; // 0: free
};
struct FileSlot {
    std::atomic<bool> used{false};
    char path[PATH_MAX];
};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a signal handler may only read lock-free atomics");

ChildSlot children[childSlots];
FileSlot files[fileSlots];
// Taken by the threads that remember and forget, never by the handler.
std::mutex slotsLock;

void onStop(int signal) {
    const int saved = errno;
    for (ChildSlot &child : children) {
        const pid_t pid = child.pid.load();
        if (pid <= 0) continue;
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    for (FileSlot &file : files)
        if (file.used.load()) unlink(file.path);
    // Ended by the signal itself, so the shell sees what it sent.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    errno = saved;
    _exit(128 + signal);
}

// Puts the handler in place once; a signal the tool was started with
// ignored (nohup's SIGHUP, a background job's SIGINT) stays ignored.
void handleStops() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (int signal : stoppingSignals) {
            struct sigaction now {};
            if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
            struct sigaction stop {};
            stop.sa_handler = onStop;
            sigemptyset(&stop.sa_mask);
            // One stop at a time: a second signal waits for the first's end,
            // which never comes back.
            for (int other : stoppingSignals)
                sigaddset(&stop.sa_mask, other);
            sigaction(signal, &stop, nullptr);
        }
    });
}
} // namespace

Remembered rememberChild(std::intptr_t process) {
    handleStops();
    const std::lock_guard<std::mutex> guard(slotsLock);
    for (int i = 0; i < childSlots; ++i)
        if (children[i].pid.load() == 0) {
            children[i].pid.store(pid_t(process));
            return i;
        }
    return -1;
}

void forgetChild(Remembered slot) {
    if (slot < 0 || slot >= childSlots) return;
    const std::lock_guard<std::mutex> guard(slotsLock);
    children[slot].pid.store(0);
}

Remembered rememberTemporary(const std::filesystem::path &path) {
    const std::string &name = path.native();
    if (name.size() >= PATH_MAX) return -1;
    handleStops();
    const std::lock_guard<std::mutex> guard(slotsLock);
    for (int i = 0; i < fileSlots; ++i)
        if (!files[i].used.load()) {
            std::memcpy(files[i].path, name.c_str(), name.size() + 1);
            files[i].used.store(true);
            return i;
        }
    return -1;
}

void forgetTemporary(Remembered slot) {
    if (slot < 0 || slot >= fileSlots) return;
    const std::lock_guard<std::mutex> guard(slotsLock);
    files[slot].used.store(false);
}

std::thread startHelperThread(std::function<void()> body) {
    sigset_t stops, before;
    sigemptyset(&stops);
    for (int signal : stoppingSignals)
        sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, &before);
    std::thread helper(std::move(body));
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return helper;
}
