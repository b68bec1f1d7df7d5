// SPDX-License-Identifier: MIT
// alert.cpp - the fatal line on the null platform; see platform/alert.h.
//
// No desktop, so no box: the line alone, which the tests read.
#include "platform/alert.h"

#include <cstdio>

void setAlertBox(bool) {}

void alertFatal(const char *line) {
    std::fprintf(stderr, "orvanelle: %s\n", line);
}
