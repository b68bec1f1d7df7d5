#include "effects/captions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "driver/assets.h"
#include "driver/clones.h"
#include "driver/frame.h"

const Caption captionSchedule[captionCount] = {
    {0, 1500, 256, 100, 30, 1}, {1, 2100, 256, 120, 50, 1}, {2, 2700, 256, 140, 70, 1},
    {3, 3300, 256, 70, 40, 1},  {4, 4100, 512, 40, 100, 0}, {5, 4350, 512, 70, 120, 0},
    {6, 4600, 512, 30, 140, 0},
};

namespace {
constexpr double fadeSpan = 512.0;
constexpr double slideRate = 4.0; // elapsed frames per column of slide

constexpr int fullFade = 255;
constexpr std::uint32_t inkToChannels = 0x010101; // v * this puts v in red, green, blue
constexpr int rowBytes = screenWidth * 4;

// One caption row's ink, moved to the screen columns it lands on and spread
// to red, green and blue of a pixel word (top byte 0); 0 where no ink
// falls. Filled per row so that the blend below runs over all 320 columns
// in a fixed loop the compiler can vectorise.
std::uint32_t inkLine[screenWidth];
// The blended row, written to the frame through putPixel.
std::uint32_t litLine[screenWidth];

// (o * fade + max(v, o) * (255 - fade)) / 256, integer division.
int lighten(int old, int glyph, int fade) {
    return (old * fade + std::max(glyph, old) * (fullFade - fade)) / 256;
}

// inkLine[px] = sheet[px - offset] * 0x010101 where that lies in the sheet
// row, else 0.
ORVANELLE_AVX2_CLONES void placeInk(const std::uint8_t *sheet, long long offset) {
    const long long first = std::max(0LL, offset),
                    last = std::min<long long>(screenWidth, offset + textWidth);
    // Three plain loops rather than one with a test, so that each vectorises.
    for (long long px = 0; px < first; ++px)
        inkLine[px] = 0;
    for (long long px = first; px < last; ++px)
        inkLine[px] = sheet[px - offset] * inkToChannels;
    for (long long px = std::max(first, last); px < screenWidth; ++px)
        inkLine[px] = 0;
}

// Lightens one pixel with ink v; v = 0 leaves it alone.
void lightenPixel(int px, int py, int v, int fade) {
    if (v == 0) return;
    const std::uint32_t old = pixelAt(px, py);
    putPixel(px, py, lighten(redOf(old), v, fade), lighten(greenOf(old), v, fade),
             lighten(blueOf(old), v, fade));
}

// Lightens row py (0-199) by inkLine, fade 0-255 (what captionFade gives
// for every frame a caption shows). The blend runs over the row's bytes, the
// same formula for red, green and blue: o * fade + max(v, o) * (255 - fade)
// is at most 255 * 255, so it fits 16 bits and AVX2 does sixteen bytes a
// multiply. The top byte has ink 0 and stays 0, as do bare columns, which
// keeps the loop free of branches. Then the row goes to the frame through
// putPixel, which the compiler makes a copy.
ORVANELLE_AVX2_CLONES void lightenRow(int py, int fade) {
    // Known to be on screen, putPixel's row test folds away.
    if (py < 0 || py >= screenHeight) return;
    const auto *old = reinterpret_cast<const std::uint8_t *>(pixel + py * screenWidth);
    const auto *ink = reinterpret_cast<const std::uint8_t *>(inkLine);
    auto *lit = reinterpret_cast<std::uint8_t *>(litLine);
    const std::uint16_t keep = static_cast<std::uint16_t>(fade);
    const std::uint16_t take = static_cast<std::uint16_t>(fullFade - fade);
    for (int i = 0; i < rowBytes; ++i) {
        const std::uint16_t o = old[i], v = ink[i];
        const std::uint16_t sum = static_cast<std::uint16_t>(o * keep + std::max(v, o) * take);
        lit[i] = v ? static_cast<std::uint8_t>(sum >> 8) : old[i];
    }
    for (int px = 0; px < screenWidth; ++px)
        putPixel(px, py, redOf(litLine[px]), greenOf(litLine[px]), blueOf(litLine[px]));
}
} // namespace

int captionFade(int elapsed, int duration) {
    return static_cast<int>((fadeSpan / duration) * std::abs(elapsed - duration / 2));
}

void setText(int line, int frame, int start, int duration, int x, int y, int slide) {
    if (frame <= start || frame >= start + duration) return;
    const int elapsed = frame - start;
    const int fade = captionFade(elapsed, duration);
    const double shift = slide ? elapsed / slideRate : 0.0;
    // Sheet column c lands on trunc(x + c - shift). Where x + c >= shift that
    // is x + c - ceil(shift), one offset for the whole row. Just left of it,
    // when the shift has a fraction, x + c = floor(shift) gives a value in
    // (-1, 0), which truncates to column 0 too: that one column is blended
    // first, as the sheet is read left to right, and column 0 then a second
    // time by its neighbour. Anything further left is off screen.
    const long long whole = static_cast<long long>(std::ceil(shift));
    const long long offset = x - whole;
    const bool splitColumn = whole != shift;
    for (int band = 0; band < captionRows; ++band) {
        const int r = captionRows * line + band;
        const int py = y + band;
        // The sheet and the screen are bounded here too, so that a caller's
        // out-of-range line or row cannot read outside either buffer.
        if (r < 0 || r >= textHeight || py < 0 || py >= screenHeight) continue;
        const std::uint8_t *sheet = text + std::size_t(r) * textWidth;
        const long long split = whole - 1 - x; // the sheet column of the split
        if (splitColumn && split >= 0 && split < textWidth) lightenPixel(0, py, sheet[split], fade);
        placeInk(sheet, offset);
        lightenRow(py, fade);
    }
}

void drawCaptions(int first, int last, int frame) {
    for (int i = first; i < last; ++i) {
        const Caption &c = captionSchedule[i];
        setText(c.line, frame, c.start, c.duration, c.x, c.y, c.slide);
    }
}
