// SPDX-License-Identifier: MIT
// file_report.cpp - reportFile on the null platform; see file_report.h.
//
// There is no one to tell: the demo's own --verbose lines say it all.
#include "platform/file_report.h"

void reportFile(const char *, const char *, FileProblem, std::size_t, std::size_t) {}
