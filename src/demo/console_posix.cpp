// SPDX-License-Identifier: MIT
// console_posix.cpp - standard error is always somewhere; see console.h.
#include "console.h"

bool standardErrorUnread() {
    return false;
}
