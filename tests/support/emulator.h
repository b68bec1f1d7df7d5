// SPDX-License-Identifier: MIT
// emulator.h - starting a program of this build from a test. Built for
// another processor (arm64 on x86-64), the tests run under CMake's emulator
// (qemu-user) and so must the programs they start themselves: the system
// cannot run them, since no binfmt_misc handler is assumed.
// TEST_EMULATOR is the emulator's path, empty in a native build
// (tests/support/CMakeLists.txt); header-only, so any test binary can use it.
#pragma once

#include <string>
#include <vector>

#ifndef TEST_EMULATOR
#define TEST_EMULATOR ""
#endif

// True when the programs run under an emulator.
constexpr bool emulated = sizeof(TEST_EMULATOR) > 1;

// The shell words that run program (a path without a single quote in it):
// 'program', or 'emulator' 'program'.
inline std::string programWords(const std::string &program) {
    const std::string quoted = "'" + program + "'";
    return emulated ? "'" TEST_EMULATOR "' " + quoted : quoted;
}

// The start of an argument vector that runs program, for execv: {program},
// or {emulator, program}; the first is the file to execute.
inline std::vector<std::string> programArgv(const std::string &program) {
    if (emulated) return {TEST_EMULATOR, program};
    return {program};
}
