// SPDX-License-Identifier: MIT
// encoder_posix.cpp - ffmpeg as a child process fed raw frames through a
// pipe, with fork and execvp; see encoder.h.
//
// Not posix_spawn: the child is set to be killed when this process dies
// (Linux's PR_SET_PDEATHSIG), so that a tool killed outright, which can
// clean nothing, does not leave ffmpeg finishing a file no one will see.
#include "encoder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstring>

#include "output/write_whole.h"

namespace {
// Above the numbers the child's files are given, so that handing one to
// its number never overwrites another still to be handed.
constexpr int clearOfChildNumbers = 10;

// Waits for the child to end without reaping it, forgets it, then reaps
// it: until it is forgotten its number cannot go to another process. False
// when it could not be waited for.
bool reap(Encoder *encoder, int *status) {
    const pid_t pid = pid_t(encoder->process);
    siginfo_t info{};
    while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    forgetChild(encoder->child);
    encoder->child = -1;
    encoder->process = -1;
    while (waitpid(pid, status, 0) < 0)
        if (errno != EINTR) return false;
    return true;
}

// Waits for the messages to end (ffmpeg has gone, so they have).
void stopListening(Encoder *encoder) {
    if (encoder->listener.joinable()) encoder->listener.join();
    if (encoder->messages >= 0) close(int(encoder->messages));
    encoder->messages = -1;
}
} // namespace

bool startEncoder(const EncoderJob &job, Encoder *encoder, std::string *error) {
    // A dead ffmpeg then shows as a failed write, not as this process killed.
    std::signal(SIGPIPE, SIG_IGN);
    int frames[2], messages[2];
    // Close-on-exec: ffmpeg must not hold the write end, or it never sees
    // the end of its input.
    if (pipe2(frames, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe for ffmpeg: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(messages, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe for ffmpeg: ") + std::strerror(errno);
        close(frames[0]);
        close(frames[1]);
        return false;
    }
    // The files without a name go to the numbers childPath names; those
    // with one are opened by ffmpeg by it. Copied clear of those numbers
    // first, so that handing one over never overwrites another.
    int handed[2] = {-1, -1};
    const std::pair<const OutputFile *, int> files[] = {{job.audio, childAudioDescriptor},
                                                        {job.output, childOutputDescriptor}};
    for (int i = 0; i < 2; ++i)
        if (files[i].first->temporaryPath().empty())
            handed[i] =
                fcntl(int(files[i].first->descriptor()), F_DUPFD_CLOEXEC, clearOfChildNumbers);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // The child says here why it could not run ffmpeg; ffmpeg running
    // closes it unsaid.
    int told[2];
    bool ready = nowhere >= 0 && pipe2(told, O_CLOEXEC) == 0;
    const int readyErrno = errno;
    // Its write end clear of the numbers too, or handing a file over could
    // close it before it tells.
    if (ready) {
        const int clear = fcntl(told[1], F_DUPFD_CLOEXEC, clearOfChildNumbers);
        close(told[1]);
        told[1] = clear;
        ready = clear >= 0;
        if (!ready) close(told[0]);
    }
    const auto closeCopies = [&] {
        for (int copy : handed)
            if (copy >= 0) close(copy);
        if (nowhere >= 0) close(nowhere);
    };
    if (!ready) {
        closeCopies();
        for (int end : {frames[0], frames[1], messages[0], messages[1]})
            close(end);
        *error = std::string("cannot start ffmpeg: ") + std::strerror(readyErrno);
        return false;
    }

    const std::vector<std::string> arguments = encoderArguments(job);
    std::vector<char *> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only what is safe between fork and exec from here on.
#if defined(__linux__)
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
#endif
        // This process ignores SIGPIPE to see a dead ffmpeg as a failed
        // write; the child gets the default back.
        signal(SIGPIPE, SIG_DFL);
        bool placed = dup2(frames[0], STDIN_FILENO) >= 0 && dup2(nowhere, STDOUT_FILENO) >= 0 &&
                      dup2(messages[1], STDERR_FILENO) >= 0;
        for (int i = 0; i < 2 && placed; ++i)
            if (handed[i] >= 0) placed = dup2(handed[i], files[i].second) >= 0;
        if (placed) execvp(argv[0], argv.data());
        const int why = errno;
        (void)!write(told[1], &why, sizeof why);
        _exit(127);
    }
    const int forkErrno = errno;
    close(told[1]);
    int failed = pid < 0 ? forkErrno : 0;
    if (pid > 0)
        while (read(told[0], &failed, sizeof failed) < 0 && errno == EINTR) {
        }
    close(told[0]);
    closeCopies();
    close(frames[0]);
    close(messages[1]);
    if (failed != 0) {
        if (pid > 0)
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        close(frames[1]);
        close(messages[0]);
        *error = "cannot run " + job.program + ": " + std::strerror(failed) +
                 (failed == ENOENT ? " (the video needs Debian's ffmpeg package)" : "");
        return false;
    }
    encoder->names = messageNames(job);
    encoder->process = pid;
    encoder->child = rememberChild(pid);
    encoder->frames = frames[1];
    encoder->messages = messages[0];
    encoder->listener = startHelperThread([encoder] {
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(int(encoder->messages), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            encoder->tail.add(buffer, std::size_t(got));
        }
    });
    return true;
}

bool sendFrame(Encoder *encoder, const std::uint32_t *words, std::size_t count,
               std::string *error) {
    const unsigned long why = writeWhole(encoder->frames, words, count * sizeof *words);
    if (why == 0) return true;
    *error = std::string("ffmpeg stopped reading frames: ") + std::strerror(int(why));
    return false;
}

bool finishEncoder(Encoder *encoder, std::string *error) {
    if (encoder->frames >= 0) close(int(encoder->frames));
    encoder->frames = -1;
    int status = 0;
    const bool reaped = reap(encoder, &status);
    const int why = errno;
    stopListening(encoder);
    if (!reaped) {
        *error = std::string("lost track of ffmpeg: ") + std::strerror(why);
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    const std::string how = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                              : "signal " + std::to_string(WTERMSIG(status));
    *error = "ffmpeg failed (" + how + "); its last lines:" + encoder->tail.text(encoder->names);
    return false;
}

void abortEncoder(Encoder *encoder) {
    if (encoder->frames >= 0) close(int(encoder->frames));
    encoder->frames = -1;
    if (encoder->process >= 0) {
        // Killed, not just cut off: at the end of its input ffmpeg would
        // finish the file, after it had been cleared away.
        kill(pid_t(encoder->process), SIGKILL);
        int status = 0;
        reap(encoder, &status);
    }
    stopListening(encoder);
}
