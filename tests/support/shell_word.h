// SPDX-License-Identifier: MIT
// shell_word.h - text as one word of the POSIX shell, for the tests that
// build a command line for runCommand or std::system; header-only.
#pragma once

#include <string>

// text as one word of the POSIX shell, whatever it holds: in single
// quotes, each single quote in it closed, escaped and opened again.
inline std::string quoted(const std::string &text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}
