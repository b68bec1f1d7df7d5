// SPDX-License-Identifier: MIT
// output_file_posix_test.cpp - output files where POSIX systems differ:
// writes cut short by a size limit or a full disk, a user without
// privileges, and a process stopped by a signal or killed outright.
#include "output/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <vector>

#include "as_nobody.h"
#include "small_disk.h"
#include "temp_dir.h"

namespace {
namespace fs = std::filesystem;

// Runs body in a child process and returns how it ended, as waitpid gives it.
template <typename Body> int inChild(Body body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// This process may write files of at most `bytes` while it lives (0: no
// limit); past that, writes fail with EFBIG instead of ending the process.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        if (bytes == 0) return;
        rlimit lower = saved;
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }

  private:
    rlimit saved{};
    void (*previous)(int) = nullptr;
};

struct Way {
    const char *name;
    bool named;
};
constexpr Way ways[] = {{"unnamed", false}, {"named", true}};

struct NamedWays {
    explicit NamedWays(bool named) { makeNamedFilesOnly(named); }
    ~NamedWays() { makeNamedFilesOnly(false); }
};

// A file cut short part way, or only at its last bytes, keeps the old one.
TEST(OutputFilePosix, AWriteCutShortKeepsTheOldFile) {
    const struct {
        const char *name;
        std::size_t size;
        rlim_t limit;       // bytes a file may have; 0: none
        const char *reason; // nullptr: written
    } cases[] = {
        {"fits", 64000, 0, nullptr},
        {"at the limit", 64000, 64000, nullptr},
        {"past the limit part way", 64000, 51200, "File too large"},
        {"past the limit by a byte", 64000, 63999, "File too large"},
    };
    for (const Way &way : ways)
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            const NamedWays named(way.named);
            TempDir dir;
            const fs::path path = dir.path / "gfx.dat";
            std::ofstream(path) << "earlier";
            const std::string bytes(c.size, 'n');
            std::string error;
            bool written = false;
            {
                const FileSizeLimit limit(c.limit);
                written = writeOutputFile(path, bytes.data(), bytes.size(), &error);
            }
            EXPECT_EQ(filesIn(dir.path), std::vector<fs::path>{"gfx.dat"});
            if (!c.reason) {
                EXPECT_TRUE(written) << error;
                EXPECT_EQ(readFile(path), bytes);
                continue;
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(error, "cannot write " + path.string() + ": " + c.reason);
            EXPECT_EQ(readFile(path), "earlier");
        }
}

// A full disk: at the first byte, and part way. The old file stays byte for
// byte and the reason is the disk's.
TEST(OutputFilePosix, AFullDiskKeepsTheOldFileByteForByte) {
    const std::string old(10000, 'o');
    const struct {
        const char *name;
        std::size_t freeBytes;
    } cases[] = {{"no room at all", 0}, {"room for part", 40960}};
    for (const Way &way : ways)
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            TempDir dir;
            fs::create_directory(dir.path / "seed");
            std::ofstream(dir.path / "seed/music.xm") << old;
            const SmallDiskRun run = onSmallDisk(
                dir.path / "seed", c.freeBytes, dir.path / "kept", [&](const fs::path &disk) {
                    makeNamedFilesOnly(way.named);
                    const std::string bytes(100000, 'n');
                    std::string error;
                    const bool written =
                        writeOutputFile(disk / "music.xm", bytes.data(), bytes.size(), &error);
                    std::ofstream(disk.parent_path() / "error.txt") << error;
                    return written ? 0 : 1;
                });
            if (!run.skipped.empty()) GTEST_SKIP() << "no small disk here: " << run.skipped;
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(readFile(dir.path / "error.txt").find(": No space left on device"),
                      std::string::npos)
                << readFile(dir.path / "error.txt");
            EXPECT_EQ(filesIn(dir.path / "kept"), std::vector<fs::path>{"music.xm"});
            EXPECT_TRUE(readFile(dir.path / "kept/music.xm") == old);
        }
}

// An ordinary user, without the capability that linking a descriptor
// itself takes, publishes both ways too (we run as root in CI).
TEST(OutputFilePosix, AnOrdinaryUserPublishesToo) {
    if (geteuid() != 0) GTEST_SKIP() << "run as an ordinary user already: every case is one";
    TempDir dir;
    ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        const fs::path path = dir.path / (std::string(way.name) + ".png");
        const NobodyRun run = asNobody([&] {
            makeNamedFilesOnly(way.named);
            umask(022);
            std::string error;
            if (!writeOutputFile(path, "by nobody", 9, &error)) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            return 0;
        });
        ASSERT_EQ(run.skipped, "");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(readFile(path), "by nobody");
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, uid_t(nobodyId));
        EXPECT_EQ(info.st_mode & 0777, 0644u) << "a new file's mode, less the umask";
    }
    EXPECT_EQ(filesIn(dir.path), (std::vector<fs::path>{"named.png", "unnamed.png"}));
}

// A create that fails under a hidden name forgets that name again: were
// it still held for the handler, enough failures (more than its 16 places)
// would leave a later file's name unknown to it, and a stop then leaves
// that file behind. Each create here finds the folder, then no descriptor
// left for its file.
TEST(OutputFilePosix, FailedCreatesLeaveRoomForTheNamesOfLaterFiles) {
    TempDir dir;
    const fs::path path = dir.path / "frame-00001.png";
    const int status = inChild([&] {
        makeNamedFilesOnly(true);
        std::string error;
        // Once made whole, so that what it sets up once is set up.
        if (!writeOutputFile(dir.path / "first.png", "png", 3, &error)) return 1;
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
        ::setrlimit(RLIMIT_NOFILE, &limit);
        std::vector<int> held;
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            held.push_back(fd);
        if (held.empty()) return 3;
        close(held.back());
        held.pop_back();
        for (int i = 0; i < 40; ++i) {
            OutputFile failing;
            if (failing.create(path, &error) ||
                error.find(std::strerror(EMFILE)) == std::string::npos)
                return 4;
        }
        for (const int fd : held)
            close(fd);
        OutputFile file;
        if (!file.create(path, &error) || file.temporaryPath().empty()) return 5;
        raise(SIGTERM);
        return 6;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(filesIn(dir.path), std::vector<fs::path>{"first.png"});
}

// Stopped by SIGINT, SIGTERM or SIGHUP while a file is written, the process
// kills its child, removes its hidden file and ends by that signal; killed
// outright, it leaves nothing when the file had no name. The old file
// stays in every case.
TEST(OutputFilePosix, AStoppedOrKilledWriterLeavesNothingAndItsChildIsGone) {
    const struct {
        const char *name;
        int signal;
        bool named;
    } cases[] = {
        {"SIGINT, named", SIGINT, true},      {"SIGTERM, named", SIGTERM, true},
        {"SIGHUP, named", SIGHUP, true},      {"SIGINT, unnamed", SIGINT, false},
        {"SIGKILL, unnamed", SIGKILL, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path path = dir.path / "out.mp4";
        std::ofstream(path) << "the old video";
        int reported[2];
        ASSERT_EQ(pipe(reported), 0);
        const int status = inChild([&] {
            close(reported[0]);
            makeNamedFilesOnly(c.named);
            OutputFile file;
            std::string error;
            if (!file.create(path, &error) || !file.write("part of a video", 15, &error)) return 1;
            // A child as ffmpeg is, remembered as the video export remembers it.
            const pid_t helper = fork();
            if (helper == 0) {
                for (;;)
                    pause();
            }
            rememberChild(helper);
            (void)!write(reported[1], &helper, sizeof helper);
            raise(c.signal);
            return 2;
        });
        close(reported[1]);
        pid_t helper = 0;
        ASSERT_EQ(read(reported[0], &helper, sizeof helper), ssize_t(sizeof helper));
        close(reported[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(filesIn(dir.path), std::vector<fs::path>{"out.mp4"});
        EXPECT_EQ(readFile(path), "the old video");
        if (c.signal == SIGKILL) {
            // Nothing ran to stop it: this test does.
            kill(helper, SIGKILL);
            continue;
        }
        // Killed and reaped by the handler: no such process any more.
        EXPECT_EQ(kill(helper, 0), -1) << "the child still runs";
        EXPECT_EQ(errno, ESRCH);
    }
}
} // namespace
