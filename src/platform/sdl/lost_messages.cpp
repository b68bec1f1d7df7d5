// SPDX-License-Identifier: MIT
// lost_messages.cpp - an X11 message to a window that is gone forgiven; see
// lost_messages.h.
#include "platform/sdl/lost_messages.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler earlier = nullptr; // SDL's, which in turn hands on to Xlib's

int forgive(Display *display, XErrorEvent *error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return earlier ? earlier(display, error) : 0;
}

} // namespace

// Xlib has one handler for the whole process. SDL puts its own in place
// when its video starts and the one before it back when it stops, which
// takes this one away too: so this is called again after every start.
void forgiveLostMessages() {
    const XErrorHandler before = XSetErrorHandler(forgive);
    if (before != forgive) earlier = before;
}
