// SPDX-License-Identifier: MIT
// wine_shell.h - what the Windows programs' end-to-end tests hand the shell
// that runs Wine: the Wine prefix to run in, text as one shell word
// (shell_word.h), and the waits for that prefix's processes to end.
// Header-only, for each test file of the Linux tree's windows_tests.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell_word.h"

// The Wine prefix: the caller's, or the tests' own one that wine-run keeps.
inline std::filesystem::path winePrefix() {
    const char *given = std::getenv("WINEPREFIX");
    return given && *given ? std::filesystem::path(given)
                           : std::filesystem::path(DEFAULT_WINE_PREFIX);
}

// Wine's desktop process belongs to the X server (or none) of the first
// program that started it in the prefix, and its server lingers a few
// seconds after the last one ends: waits for every process of the prefix
// to be gone, so that the next program starts on its own server. True
// when they were within seconds (fractions too; 0: as long as it takes).
inline bool waitForWine(double seconds = 0) {
    const std::string wait =
        "env WINEPREFIX=" + quoted(winePrefix().string()) + " " + quoted(WINESERVER) + " -w";
    const std::string command =
        seconds > 0 ? "timeout " + std::to_string(seconds) + " " + wait : wait;
    return std::system(command.c_str()) == 0;
}

// Ends every process of the prefix at once, for a test that left one hung.
inline void killWine() {
    (void)!std::system(
        ("env WINEPREFIX=" + quoted(winePrefix().string()) + " " + quoted(WINESERVER) + " -k")
            .c_str());
}
