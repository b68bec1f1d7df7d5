// SPDX-License-Identifier: MIT
// song_command_test.cpp - orvanelle-song run as a program: it writes the
// committed song, and on a disk that fills up it keeps the old one byte for
// byte and names the cause.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "emulator.h"
#include "small_disk.h"
#include "temp_dir.h"

namespace {
namespace fs = std::filesystem;

std::string readAll(const fs::path &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> filesIn(const fs::path &folder) {
    std::vector<fs::path> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Exit status of the generator in cwd with arguments; standard error to err.
int runSong(const fs::path &cwd, const std::string &arguments, const fs::path &err) {
    const int status = std::system(("cd '" + cwd.string() + "' && " + programWords(SONG_COMMAND) +
                                    " " + arguments + " 2>'" + err.string() + "'")
                                       .c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SongCommand, WritesTheCommittedSongAndNothingElse) {
    TempDir dir;
    ASSERT_EQ(runSong(dir.path, "--out out", dir.path / "err.txt"), 0)
        << readAll(dir.path / "err.txt");
    EXPECT_EQ(filesIn(dir.path / "out/music"), std::vector<fs::path>{"music.xm"});
    EXPECT_TRUE(readAll(dir.path / "out/music/music.xm") == readAll(COMMITTED_SONG));
}

// No room at all, and room for part of the song (as the disk where a
// partial module of 237,568 bytes once replaced the committed one).
TEST(SongCommand, AFullDiskKeepsTheOldSongByteForByte) {
    TempDir dir;
    const std::string old(100000, 'o');
    fs::create_directories(dir.path / "seed/music");
    std::ofstream(dir.path / "seed/music/music.xm", std::ios::binary) << old;
    for (const std::size_t freeBytes : {std::size_t(0), std::size_t(237568)}) {
        SCOPED_TRACE(freeBytes);
        const fs::path kept = dir.path / "kept", said = dir.path / "said.txt";
        fs::remove_all(kept);
        const SmallDiskRun run =
            onSmallDisk(dir.path / "seed", freeBytes, kept,
                        [&](const fs::path &disk) { return runSong(disk, "", said); });
        if (!run.skipped.empty()) GTEST_SKIP() << "no small disk here: " << run.skipped;
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(readAll(said),
                  "orvanelle-song: cannot write ./music/music.xm: No space left on device\n");
        EXPECT_EQ(filesIn(kept / "music"), std::vector<fs::path>{"music.xm"});
        EXPECT_TRUE(readAll(kept / "music/music.xm") == old) << "the old song changed";
    }
}
} // namespace
