// SPDX-License-Identifier: MIT
// as_nobody_posix.cpp - work done as user nobody, in a child process; see
// as_nobody.h.
#include "as_nobody.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

NobodyRun asNobody(const std::function<int()> &work) {
    NobodyRun run;
    // Why the child could not become nobody comes down the pipe; its end is
    // closed before work runs, so that work's own children cannot hold it.
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        run.skipped = std::string("no pipe: ") + std::strerror(errno);
        return run;
    }
    const pid_t pid = fork();
    const int forkError = errno;
    if (pid == 0) {
        close(pipeEnds[0]);
        if (setgroups(0, nullptr) != 0 || setresgid(nobodyId, nobodyId, nobodyId) != 0 ||
            setresuid(nobodyId, nobodyId, nobodyId) != 0 || geteuid() == 0) {
            const std::string why = "cannot become user " + std::to_string(nobodyId) + ": " +
                                    std::strerror(errno ? errno : EPERM);
            (void)!write(pipeEnds[1], why.data(), why.size());
            _exit(1);
        }
        close(pipeEnds[1]);
        _exit(work());
    }
    close(pipeEnds[1]);
    std::string why;
    char buffer[256];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        why.append(buffer, std::size_t(got));
    }
    close(pipeEnds[0]);
    if (pid < 0) {
        run.skipped = std::string("cannot fork: ") + std::strerror(forkError);
        return run;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!why.empty())
        run.skipped = why;
    else
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
