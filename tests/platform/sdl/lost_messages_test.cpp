// SPDX-License-Identifier: MIT
// Tests of which X errors the display lets pass, on a virtual X server of
// their own: a message sent to a window that is gone, as SDL's wake-up is
// when F11 makes the window anew, and nothing else.
#include "platform/sdl/lost_messages.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <vector>

#include "x_session.h"

namespace {

struct Heard {
    int error;
    int request;
};
std::vector<Heard> heard; // what reached the handler in place before

int record(Display *, XErrorEvent *error) {
    heard.push_back({error->error_code, error->request_code});
    return 0;
}

void sendMessage(Display *display, Window window) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.format = 8;
    message.xclient.message_type = XInternAtom(display, "ORVANELLE_TEST", False);
    XSendEvent(display, window, False, NoEventMask, &message);
}

// Put in place twice, as after a second start of SDL's video: a handler
// that handed on to itself would never return.
TEST(LostMessagesTest, OnlyAMessageToAWindowThatIsGoneIsLetPass) {
    VirtualScreen screen = startVirtualScreen(320, 200);
    ASSERT_GT(screen.pid, 0);
    Display *display = XOpenDisplay(screen.display.c_str());
    ASSERT_NE(display, nullptr);
    const XErrorHandler before = XSetErrorHandler(record);
    forgiveLostMessages();
    forgiveLostMessages();
    const Window gone =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);

    struct Case {
        const char *name;
        void (*act)(Display *, Window);
        std::vector<int> requestsHeard;
    };
    const Case cases[] = {
        {"a message to it", sendMessage, {}},
        {"mapping it", [](Display *d, Window w) { XMapWindow(d, w); }, {X_MapWindow}},
        {"a message, then moving it",
         [](Display *d, Window w) {
             sendMessage(d, w);
             XMoveWindow(d, w, 1, 1);
         },
         {X_ConfigureWindow}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        c.act(display, gone);
        XSync(display, False);
        std::vector<int> requests;
        for (const Heard &h : heard) {
            EXPECT_EQ(h.error, BadWindow);
            requests.push_back(h.request);
        }
        EXPECT_EQ(requests, c.requestsHeard);
    }
    XSetErrorHandler(before);
    XCloseDisplay(display);
    stopVirtualScreen(screen);
}

} // namespace
