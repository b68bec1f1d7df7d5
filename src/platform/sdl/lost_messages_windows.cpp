// SPDX-License-Identifier: MIT
// lost_messages_windows.cpp - nothing to forgive on Windows, where a
// message posted to a window that is gone simply fails; see
// lost_messages.h.
#include "platform/sdl/lost_messages.h"

void forgiveLostMessages() {}
