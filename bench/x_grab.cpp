// SPDX-License-Identifier: MIT
// x_grab.cpp - see x_grab.h.
#include "x_grab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstddef>

namespace {

using Clock = std::chrono::steady_clock;

int ignoreXError(Display *, XErrorEvent *) {
    return 0;
}

// The shift that brings a colour mask's channel down to bit 0; 0 for an
// empty mask.
int lowestBit(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

} // namespace

void passXErrors() {
    XSetErrorHandler(ignoreXError);
}

Screenshot grabScreen(const std::string &display, int top, int rows, Clock::time_point *before,
                      Clock::time_point *after) {
    Screenshot shot;
    passXErrors();
    Display *x = XOpenDisplay(display.c_str());
    if (!x) return shot;
    Window root = DefaultRootWindow(x);
    XWindowAttributes attributes{};
    XImage *image = nullptr;
    if (XGetWindowAttributes(x, root, &attributes)) {
        if (rows < 0) rows = attributes.height - top;
        if (before) *before = Clock::now();
        image = XGetImage(x, root, 0, top, unsigned(attributes.width), unsigned(rows), AllPlanes,
                          ZPixmap);
        if (after) *after = Clock::now();
    }
    if (image) {
        const int red = lowestBit(image->red_mask);
        const int green = lowestBit(image->green_mask);
        const int blue = lowestBit(image->blue_mask);
        shot.width = image->width;
        shot.height = image->height;
        shot.pixels.resize(std::size_t(image->width) * std::size_t(image->height));
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                const unsigned long value = XGetPixel(image, x, y);
                shot.pixels[std::size_t(y) * std::size_t(image->width) + std::size_t(x)] =
                    std::uint32_t((value & image->red_mask) >> red) << 16 |
                    std::uint32_t((value & image->green_mask) >> green) << 8 |
                    std::uint32_t((value & image->blue_mask) >> blue);
            }
        XDestroyImage(image);
    }
    XCloseDisplay(x);
    return shot;
}
