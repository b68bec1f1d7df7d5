// SPDX-License-Identifier: MIT
// lost_messages.h - a message to a window that is gone is not a fatal error.
//
// SDL's wait for events on X11, when it takes an event, posts a wake-up
// message to the window through a second connection to the server. When
// that event is F11 the window is destroyed at once through the first
// connection, the server may take the two out of order, and the message
// then fails with BadWindow, which Xlib's default handler answers by ending
// the process. forgiveLostMessages, called once the video driver is up,
// lets that one error (a message sent to a window that no longer exists)
// pass and hands every other to the handler that was in place. Elsewhere
// it does nothing.
#pragma once

void forgiveLostMessages();
