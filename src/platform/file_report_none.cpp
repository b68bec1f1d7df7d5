// SPDX-License-Identifier: MIT
// file_report_none.cpp - reportFile where there are no notices of the
// platform's own (the desktop's and the null platform's); see
// file_report.h.
#include "platform/file_report.h"

// main's --verbose lines already say it on the terminal.
void reportFile(const char *, const char *, FileProblem, std::size_t, std::size_t) {}
