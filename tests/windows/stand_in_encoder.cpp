// SPDX-License-Identifier: MIT
// stand_in_encoder.cpp - a Windows program that takes ffmpeg's place in the
// video export's tests under Wine, and records what it was given.
//
// Copied beside orvanelle-capture.exe as ffmpeg.exe, it reads its standard
// input to the end, as ffmpeg reads the frames, and writes RECORD (its own
// path with .exe replaced by .record): each argument on a line of its own
// in UTF-8, then "bytes N" for what came down the pipe. It writes a few
// bytes into the file its last argument names, as ffmpeg writes the video,
// and exits 0. With STAND_IN_FAIL set, it writes that text to its standard
// error and exits 3 after reading, as a failing encoder does.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int wmain(int argc, wchar_t **argv) {
    _setmode(_fileno(stdin), _O_BINARY);
    unsigned long long bytes = 0;
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
        bytes += got;

    wchar_t self[32768];
    GetModuleFileNameW(nullptr, self, 32768);
    std::filesystem::path record(self);
    record.replace_extension(".record");
    std::ofstream out(record, std::ios::binary);
    // UTF-8 whatever the ANSI code page: Wine takes that from the Unix
    // locale, and under a bare C locale (a CI job's) string() would turn
    // a non-ASCII letter into other bytes.
    for (int i = 1; i < argc; ++i) {
        const std::u8string text = std::filesystem::path(argv[i]).u8string();
        out.write(reinterpret_cast<const char *>(text.data()),
                  static_cast<std::streamsize>(text.size()));
        out << "\n";
    }
    out << "bytes " << bytes << "\n";

    if (const char *failure = std::getenv("STAND_IN_FAIL")) {
        std::fprintf(stderr, "%s\n", failure);
        return 3;
    }
    if (argc > 1) std::ofstream(std::filesystem::path(argv[argc - 1]), std::ios::binary) << "mp4";
    return 0;
}
