// SPDX-License-Identifier: MIT
// write_whole_posix_test.cpp - a block written whole through a pipe that
// takes it in pieces, and the system's reason when the other end is gone.
#include "output/write_whole.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

namespace {
// More than a pipe holds (64 KiB on Linux), so the write waits for the
// reader, who takes it a little at a time.
TEST(WriteWhole, EveryByteReachesAReaderWhoTakesLittleAtATime) {
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = char(i * 131 + i / 4099);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string got;
    std::thread reader([&] {
        char piece[1000];
        for (ssize_t n; (n = read(ends[0], piece, sizeof piece)) > 0;)
            got.append(piece, std::size_t(n));
    });
    EXPECT_EQ(writeWhole(ends[1], block.data(), block.size()), 0u);
    close(ends[1]);
    reader.join();
    close(ends[0]);
    EXPECT_TRUE(got == block) << got.size() << " bytes of " << block.size();
}

TEST(WriteWhole, SaysWhyItCouldNot) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    // As the encoder has it: a reader gone is a failed write, not a signal.
    const auto before = std::signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(writeWhole(ends[1], "frame", 5), unsigned(EPIPE));
    std::signal(SIGPIPE, before);
    close(ends[1]);
    EXPECT_EQ(writeWhole(ends[1], "frame", 5), unsigned(EBADF));
    // Nothing to write is written at once, whatever the handle.
    EXPECT_EQ(writeWhole(ends[1], "", 0), 0u);
}
} // namespace
