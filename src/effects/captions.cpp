#include "effects/captions.h"

#include <algorithm>
#include <cstdlib>

#include "driver/assets.h"
#include "driver/frame.h"

const Caption captionSchedule[captionCount] = {
    {0, 1500, 256, 100, 30, 1}, {1, 2100, 256, 120, 50, 1}, {2, 2700, 256, 140, 70, 1},
    {3, 3300, 256, 70, 40, 1},  {4, 4100, 512, 40, 100, 0}, {5, 4350, 512, 70, 120, 0},
    {6, 4600, 512, 30, 140, 0},
};

namespace {
constexpr double fadeSpan = 512.0;
constexpr double slideRate = 4.0; // elapsed frames per column of slide

// (o * fade + max(v, o) * (255 - fade)) / 256, integer division.
int lighten(int old, int glyph, int fade) {
    return (old * fade + std::max(glyph, old) * (255 - fade)) / 256;
}
} // namespace

int captionFade(int elapsed, int duration) {
    return static_cast<int>((fadeSpan / duration) * std::abs(elapsed - duration / 2));
}

void setText(int line, int frame, int start, int duration, int x, int y, int slide) {
    if (frame <= start || frame >= start + duration) return;
    const int elapsed = frame - start;
    const int fade = captionFade(elapsed, duration);
    const double shift = elapsed / slideRate;
    for (int band = 0; band < captionRows; ++band) {
        const int r = captionRows * line + band;
        const int py = y + band;
        // The sheet and the screen are bounded here too, so that a caller's
        // out-of-range line or row cannot read outside either buffer.
        if (r < 0 || r >= textHeight || py < 0 || py >= screenHeight) continue;
        const std::uint8_t *sheet = text + std::size_t(r) * textWidth;
        for (int c = 0; c < textWidth; ++c) {
            const int v = sheet[c];
            if (v == 0) continue;
            const int px = slide ? static_cast<int>(x + c - shift) : x + c;
            if (px < 0 || px >= screenWidth) continue;
            const std::uint32_t old = pixelAt(px, py);
            putPixel(px, py, lighten(redOf(old), v, fade), lighten(greenOf(old), v, fade),
                     lighten(blueOf(old), v, fade));
        }
    }
}

void drawCaptions(int first, int last, int frame) {
    for (int i = first; i < last; ++i) {
        const Caption &c = captionSchedule[i];
        setText(c.line, frame, c.start, c.duration, c.x, c.y, c.slide);
    }
}
