// SPDX-License-Identifier: MIT
// song_file_posix_test.cpp - a song its reader may not read says so: the
// one case of song_file_test.cpp that needs another user (root reads any
// file), and so a child that is user nobody (as_nobody.h), POSIX only.
#include "audio/song_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "as_nobody.h"
#include "temp_dir.h"
#include "test_module.h"

namespace {

TEST(SongFileTrouble, AFileItMayNotReadSaysPermissionDenied) {
    TempDir dir;
    const std::filesystem::path song = dir.path / "music.xm";
    writeBytes(song, makeTestModule());
    ASSERT_EQ(chmod(song.c_str(), 0), 0);
    const auto trouble = [&] { return songFileTrouble(song.c_str()); };
    if (geteuid() != 0) {
        EXPECT_EQ(trouble(), "cannot be read: Permission denied");
        return;
    }
    // As root, from a child that is another user.
    int said[2];
    ASSERT_EQ(pipe(said), 0);
    const NobodyRun run = asNobody([&] {
        const std::string words = trouble();
        (void)!write(said[1], words.data(), words.size());
        return 0;
    });
    close(said[1]);
    std::string words;
    char buffer[256];
    for (ssize_t got; (got = read(said[0], buffer, sizeof buffer)) > 0;)
        words.append(buffer, std::size_t(got));
    close(said[0]);
    if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
    ASSERT_EQ(run.status, 0);
    // The test's folder is root's: nobody may not even look into it, or,
    // where it may, not open the file.
    EXPECT_EQ(words, "cannot be read: Permission denied");
}
} // namespace
