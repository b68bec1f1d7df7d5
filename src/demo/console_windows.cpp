// SPDX-License-Identifier: MIT
// console_windows.cpp - the demo's words reach the console it was started from.
//
// The demo is a GUI program, so that no console window opens behind it
// when it is started from Explorer or the Start menu. Windows then gives it
// no standard output or error of its own, and --help, --version and its
// error messages would go nowhere. Before main runs, each stream that has
// no handle (not sent to a file or pipe by whoever started the demo) is
// pointed at the console of the program that started it, when there is
// one (cmd.exe, PowerShell). That console's prompt does not wait for a GUI
// program, so the text comes after the prompt has been printed again.
// When standard error has neither, no one reads it (standardErrorUnread).
#include <windows.h>

#include <cstdio>

#include "console.h"

namespace {

bool hasHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool errorHandled = false; // standard error had a handle of its own at the start

bool attachToParentConsole() {
    const bool out = hasHandle(STD_OUTPUT_HANDLE);
    errorHandled = hasHandle(STD_ERROR_HANDLE);
    if ((out && errorHandled) || !AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    if (!out) std::freopen("CONOUT$", "w", stdout);
    if (!errorHandled) std::freopen("CONOUT$", "w", stderr);
    return true;
}

const bool attached = attachToParentConsole();

} // namespace

bool standardErrorUnread() {
    return !errorHandled && !attached;
}
