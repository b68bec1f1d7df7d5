// SPDX-License-Identifier: MIT
// wine_shell.h - what the Windows programs' end-to-end tests hand the shell
// that runs Wine: text as one shell word, and the Wine prefix to run in.
// Header-only, for each test file of the Linux tree's windows_tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// text as one word of the POSIX shell, whatever it holds: in single
// quotes, each single quote in it closed, escaped and opened again.
inline std::string quoted(const std::string &text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The Wine prefix: the caller's, or the tests' own one that wine-run keeps.
inline std::filesystem::path winePrefix() {
    const char *given = std::getenv("WINEPREFIX");
    return given && *given ? std::filesystem::path(given)
                           : std::filesystem::path(DEFAULT_WINE_PREFIX);
}
