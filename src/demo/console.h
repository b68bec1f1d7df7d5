// SPDX-License-Identifier: MIT
// console.h - whether anyone reads what the demo writes on standard error.
#pragma once

// True when standard error goes nowhere: on Windows a GUI program started
// from Explorer or the Start menu has no console and no stream of its own
// (console_windows.cpp). Elsewhere false: a desktop entry that wants its
// failures shown says so with --message-box, since a missing terminal says
// nothing there.
bool standardErrorUnread();
