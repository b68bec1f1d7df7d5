// SPDX-License-Identifier: MIT
// alert_line.cpp - the fatal line alone, on the platforms that show no box
// (the null platform's and the web page's); see alert.h.
//
// The tests read the null platform's line; a page says what stops it in
// its own notice, and the line goes to the browser's console with
// standard error.
#include "platform/alert.h"

#include <cstdio>

#include "platform/system_text.h"

void setAlertBox(bool) {}

void alertFatal(const char *line) {
    printText(stderr, "orvanelle: %s\n", line);
    std::fflush(stderr);
}
