// SPDX-License-Identifier: MIT
// alert.cpp - the fatal line on a web page; see platform/alert.h.
//
// The page says what stops it in its own notice (page.js), so no box is
// shown here: the line goes to the browser's console with standard error.
#include "platform/alert.h"

#include <cstdio>

void setAlertBox(bool) {}

void alertFatal(const char *line) {
    std::fprintf(stderr, "orvanelle: %s\n", line);
}
