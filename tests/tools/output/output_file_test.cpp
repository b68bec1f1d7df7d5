// SPDX-License-Identifier: MIT
// output_file_test.cpp - output files put in place whole, and nothing else
// seen: before they are published, when they are dropped, when two are
// written for one name, for the longest names, and when publishing fails.
// Each case runs both ways a file is made: without a name (Linux's
// O_TMPFILE) and under a hidden name of its own (elsewhere, and Windows).
#include "output/output_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/utf8_path.h"
#include "output/hidden_name.h"
#include "temp_dir.h"

namespace {
namespace fs = std::filesystem;

void writeText(const fs::path &path, const std::string &text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Bytes that differ from their neighbours, so a lost or doubled block shows.
std::string pattern(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + std::size_t(seed) * 7) >> 3);
    return bytes;
}

class OutputFiles : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { makeNamedFilesOnly(GetParam()); }
    void TearDown() override { makeNamedFilesOnly(false); }
    TempDir dir;
};

TEST_P(OutputFiles, PublishedFileHoldsEveryByteAndNothingIsLeftBeside) {
    const fs::path path = dir.path / "clip.mp4";
    const std::string bytes = pattern(300000, 1);
    OutputFile file;
    std::string error;
    ASSERT_TRUE(file.create(path, &error)) << error;
    // In pieces, as the song track and the PNGs are written.
    for (std::size_t at = 0; at < bytes.size(); at += 70000)
        ASSERT_TRUE(
            file.write(bytes.data() + at, std::min<std::size_t>(70000, bytes.size() - at), &error))
            << error;
    ASSERT_TRUE(file.publish(&error)) << error;
    EXPECT_EQ(readFile(path), bytes);
    EXPECT_EQ(filesIn(dir.path), std::vector<fs::path>{"clip.mp4"});
    // An empty file is a file too.
    ASSERT_TRUE(writeOutputFile(dir.path / "empty", "", 0, &error)) << error;
    EXPECT_EQ(fs::file_size(dir.path / "empty"), 0u);
}

// Until it is published the name keeps its old bytes, and no other run
// could meet the file: it has no name, or a hidden one of its own, no
// longer than the name it is for. Dropped, it leaves nothing.
TEST_P(OutputFiles, UntilPublishedTheNameKeepsItsOldFileAndADroppedOneLeavesNothing) {
    const fs::path path = dir.path / "music.xm";
    writeText(path, "the old song");
    {
        OutputFile file;
        std::string error;
        ASSERT_TRUE(file.create(path, &error)) << error;
        ASSERT_TRUE(file.write("new", 3, &error)) << error;
        EXPECT_EQ(readFile(path), "the old song");
        const std::vector<fs::path> seen = filesIn(dir.path);
        if (file.temporaryPath().empty()) {
            EXPECT_EQ(seen, std::vector<fs::path>{"music.xm"});
            EXPECT_GE(file.descriptor(), 0);
        } else {
            ASSERT_EQ(seen.size(), 2u);
            const std::string hidden = utf8Name(file.temporaryPath().filename());
            EXPECT_EQ(hidden.rfind(".mu~", 0), 0u) << hidden;
            EXPECT_EQ(hidden.size(), 12u);
            EXPECT_TRUE(fs::exists(file.temporaryPath()));
        }
    }
    EXPECT_EQ(filesIn(dir.path), std::vector<fs::path>{"music.xm"});
    EXPECT_EQ(readFile(path), "the old song");
}

// Two runs writing one name at once each write their own file: both
// succeed, and the name holds the one published last, whole.
TEST_P(OutputFiles, TwoWritersOfOneNameBothSucceedAndTheLastIsWhole) {
    const fs::path path = dir.path / "out.mp4";
    const std::string first = pattern(100000, 2), second = pattern(90000, 3);
    OutputFile a, b;
    std::string error;
    ASSERT_TRUE(a.create(path, &error)) << error;
    ASSERT_TRUE(b.create(path, &error)) << error;
    ASSERT_TRUE(a.write(first.data(), first.size() / 2, &error)) << error;
    ASSERT_TRUE(b.write(second.data(), second.size(), &error)) << error;
    ASSERT_TRUE(a.write(first.data() + first.size() / 2, first.size() - first.size() / 2, &error))
        << error;
    ASSERT_TRUE(a.publish(&error)) << error;
    EXPECT_EQ(readFile(path), first);
    ASSERT_TRUE(b.publish(&error)) << error;
    EXPECT_EQ(readFile(path), second);
    EXPECT_EQ(filesIn(dir.path), std::vector<fs::path>{"out.mp4"});
}

// Names up to the system's 255 work, whatever their letters: the hidden
// name is never longer.
TEST_P(OutputFiles, TheLongestNamesWork) {
    const std::string eAcute = "\xC3\xA9";
    std::string accented;
    for (int i = 0; i < 127; ++i)
        accented += eAcute; // 254 bytes, 127 letters
    for (const std::string &name : {std::string(251, 'v') + ".mp4", accented}) {
        SCOPED_TRACE(name.size());
        const fs::path path = dir.path / utf8Path(name);
        std::string error;
        ASSERT_TRUE(writeOutputFile(path, "whole", 5, &error)) << error;
        EXPECT_EQ(readFile(path), "whole");
        EXPECT_EQ(filesIn(dir.path), std::vector<fs::path>{path.filename()});
        fs::remove(path);
    }
}

// A failure names the file and the system's own reason (never "Success"),
// and leaves the folder as it was.
TEST_P(OutputFiles, AFailureSaysWhyAndLeavesTheFolderAsItWas) {
    std::string error;
    const fs::path nowhere = dir.path / "gone" / "frame-00001.png";
    EXPECT_FALSE(writeOutputFile(nowhere, "x", 1, &error));
    EXPECT_EQ(error.rfind("cannot write " + utf8Name(nowhere) + ": ", 0), 0u) << error;
    EXPECT_EQ(error.find("Success"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir.path / "gone"));

    // A folder where the file should go: only the rename can tell.
    const fs::path taken = dir.path / "taken";
    fs::create_directory(taken);
    writeText(taken / "inside", "kept");
    error.clear();
    EXPECT_FALSE(writeOutputFile(taken, "x", 1, &error));
    EXPECT_EQ(error.rfind("cannot write " + utf8Name(taken) + ": ", 0), 0u) << error;
    EXPECT_GT(error.size(), ("cannot write " + utf8Name(taken) + ": ").size()) << error;
    EXPECT_EQ(error.find("Success"), std::string::npos) << error;
    EXPECT_EQ(filesIn(dir.path), std::vector<fs::path>{"taken"});
    EXPECT_EQ(readFile(taken / "inside"), "kept");

    // Nothing made, or already dropped: nothing to write or publish.
    OutputFile none;
    EXPECT_FALSE(none.write("x", 1, &error));
    EXPECT_FALSE(none.publish(&error));
    none.discard();
}

INSTANTIATE_TEST_SUITE_P(Ways, OutputFiles, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Named" : "Unnamed"; });
} // namespace
