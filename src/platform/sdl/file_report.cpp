// SPDX-License-Identifier: MIT
// file_report.cpp - a desktop has no notices of its own; see file_report.h.
#include "platform/file_report.h"

// main's --verbose lines already say it on the terminal.
void reportFile(const char *, const char *, FileProblem, std::size_t, std::size_t) {}
