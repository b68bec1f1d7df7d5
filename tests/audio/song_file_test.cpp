// SPDX-License-Identifier: MIT
// song_file_test.cpp - why a file gives no song, in the words the demo's
// --verbose and the capture's errors use.
#include "audio/song_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "system_files.h"
#include "temp_dir.h"
#include "test_module.h"

namespace {
namespace fs = std::filesystem;

TEST(SongFileTrouble, SaysWhyEachFileGivesNoSong) {
    TempDir dir;
    const fs::path empty = dir.path / "empty.xm", over = dir.path / "over.xm",
                   huge = dir.path / "huge.xm", noise = dir.path / "noise.xm",
                   whole = dir.path / "whole.xm";
    std::ofstream(empty).close();
    writeBytes(over, makeTestModule());
    fs::resize_file(over, maxSongBytes + 1);
    writeBytes(huge, makeTestModule());
    fs::resize_file(huge, hugeSparseBytes);
    writeBytes(noise, std::vector<std::uint8_t>(100, 0x45));
    writeBytes(whole, makeTestModule());
    const struct {
        const char *name;
        fs::path path;
        std::string says;
    } cases[] = {
        {"nothing there", dir.path / "none.xm", songFileMissing},
        {"a folder", dir.path, "is a folder, not a regular file"},
        {"an empty file", empty, "is empty"},
        {"a byte over the cap", over, "is 33 MB, over the 32 MB a song may have"},
        {"a sparse file of many GB", huge,
         "is " + std::to_string(hugeSparseBytes >> 30) + " GB, over the 32 MB a song may have"},
        {"bytes that are no module", noise, "is not a whole XM module"},
        // It reads: whatever stops it is in its bytes.
        {"a whole module", whole, "is not a whole XM module"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(songFileTrouble(c.path.string().c_str()), c.says);
    }
    // A device the file system says is not there (Windows' NUL) is a
    // missing song.
    for (const SpecialFile &special : specialFiles(dir.path)) {
        SCOPED_TRACE(special.name);
        const std::string says = songFileTrouble(special.path.string().c_str());
        if (!fs::exists(special.path)) {
            EXPECT_EQ(says, songFileMissing);
            continue;
        }
        EXPECT_TRUE(says == "is a device, not a regular file" ||
                    says == "is a FIFO, not a regular file")
            << says;
    }
}
} // namespace
