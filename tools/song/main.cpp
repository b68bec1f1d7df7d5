// SPDX-License-Identifier: MIT
// orvanelle-song - composes the demo's song and writes it as an XM module.
//
// Usage: orvanelle-song [--out DIR]
// Writes DIR/music/music.xm (DIR defaults to the current folder), creating
// DIR/music when needed. The output depends on nothing but this program, so
// two runs give the same bytes; the committed music/music.xm is one such run.
// The file is written whole and alone (output/output_file.h): a run that
// fails (a full disk) or is interrupted leaves the song that was there byte
// for byte, and says why. Exit statuses as every tool's
// (command/command_line.h): 0 written, 1 not, 2 a bad command line.
#include "song.h"
#include "xm_writer.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>

#include "command/command_line.h"
#include "core/utf8_path.h"
#include "output/output_file.h"

int main(int argc, char **argv) {
    CLI::App app{"Composes the demo's song and writes it as music/music.xm", "orvanelle-song"};
    std::string out = ".";
    app.add_option("--out", out, "folder to write music/music.xm under");
    if (const int status = readCommandLine(app, argc, argv); status >= 0) return status;

    const std::filesystem::path folder = utf8Path(out) / "music";
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    const std::vector<std::uint8_t> bytes = writeXm(composeSong());
    std::string error;
    if (!writeOutputFile(folder / "music.xm", bytes.data(), bytes.size(), &error)) {
        std::fprintf(stderr, "orvanelle-song: %s\n", error.c_str());
        return exitStatus::failed;
    }
    return exitStatus::done;
}
