// SPDX-License-Identifier: MIT
// frame_scaler.cpp - the sharp-then-smooth enlargement as one table-driven
// pass; see frame_scaler.h.
#include "present/frame_scaler.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <vector>

#include "simd/compiler.h"

namespace {

// Where each output column (or row) samples the frame: the pixel from and
// the weight in 1/256 of the pixel after it, from + 1, which is read only
// where the weight is not 0 (so that no read passes the frame's edge).
struct Axis {
    std::vector<std::int32_t> from;
    std::vector<std::uint32_t> weight;
};

// An output column that blends two frame columns: a seam between blocks.
struct Seam {
    std::int32_t column;
    std::int32_t from;
    std::uint32_t weight;
};

// The first output column that falls in each frame column, and one past the
// last: frame column c covers columns runStart[c] to runStart[c + 1] - 1,
// its seams included, before the seams are blended over them.
std::vector<std::int32_t> runStart;
// The first seam between frame columns c and c + 1 is blended with
// boundaryWeight[c], for every c at once; firstSeams says where each goes
// (from is c). The rare second seam of a boundary (factor 1) is blended on
// its own. boundaryColour holds one row's first-seam colours.
std::vector<std::uint32_t> boundaryWeight;
std::vector<std::uint32_t> boundaryColour;
std::vector<Seam> firstSeams;
std::vector<Seam> otherSeams;
#if defined(ORVANELLE_AVX2_TARGET)
// The same row scaled eight output columns at a time, where the processor
// can pick a vector's lanes by indices held in another (AVX2): group g
// writes columns 8g to 8g + 7 from the eight frame pixels at base, lane k
// taking pixel base + lower[k] and blending in base + upper[k] by
// weight[k] (upper is lower where the weight is 0). The last group's
// lanes past the row's end repeat its first lane. Taken only when every
// group's pixels lie within eight of base, i.e. when enlarging.
struct Group {
    std::int32_t base;
    std::uint8_t lower[8];
    std::uint8_t upper[8];
    std::uint8_t weight[8];
};
std::vector<Group> groups;
bool groupsUsed = false;
#endif
Axis rows;
// The output columns that sample stripe s, seams on its edges included:
// stripeFirst[s] to stripeEnd[s] - 1, empty (0 to -1) for a stripe no
// output column samples. Both grow with s.
std::int32_t stripeFirst[32];
std::int32_t stripeEnd[32];
// A frame row scaled across, held by the row's parity: the two rows one
// output row blends are always in different halves.
std::vector<std::uint32_t> across[2];
std::vector<std::uint32_t> blended;   // a row blended from two, before it is streamed out
constexpr std::size_t spareWords = 7; // what the last run's stores may pass the row's end by
int frameWide = 0;
// The frame scaleChanges scaled last, whether there is one since the tables
// were built, and the stripes of each row in which the next one differs.
std::vector<std::uint32_t> lastFrame;
bool lastFrameHeld = false;
std::vector<Stripes> changedRows;
// The rows scaleChanges wrote, room for mostRowSpans of them.
std::vector<RowSpan> writtenRows;
std::size_t writtenSpans = 0;

// The table for picture pixels from sharp pixels, sharp of them being
// source pixels each repeated factor times. The sample position is rounded
// to the nearest 1/256 of a sharp pixel, from 64-bit sums: (2j + 1) * sharp
// - picture is the position times 2 * picture, exactly.
void buildAxis(Axis &axis, int picture, int sharp, int source) {
    const int factor = sharp / source;
    axis.from.assign(std::size_t(picture), 0);
    axis.weight.assign(std::size_t(picture), 0);
    for (int j = 0; j < picture; ++j) {
        long long twice = (2LL * j + 1) * sharp - picture;
        long long scaled = twice * 256 + picture;
        long long position = scaled < 0 ? 0 : scaled / (2LL * picture);
        int lower = int(position >> 8);
        std::uint32_t weight = std::uint32_t(position & 255);
        if (lower >= sharp - 1) {
            lower = sharp - 1;
            weight = 0;
        }
        int from = lower / factor;
        // Both sharp pixels inside one block: the block's own colour.
        if ((lower + 1) / factor == from) weight = 0;
        axis.from[std::size_t(j)] = from;
        axis.weight[std::size_t(j)] = weight;
    }
}

// (a * (256 - w) + b * w + 128) / 256 per channel, w 0-255: red and blue
// are summed side by side in one word, green in another, each lane at most
// 65,408, so no lane carries into the next. The top byte is a's as it is
// (0 in 0x00RRGGBB; an opaque alpha stays opaque).
constexpr std::uint32_t topByte = 0xFF000000u;
[[gnu::always_inline]] inline std::uint32_t blendPixel(std::uint32_t a, std::uint32_t b,
                                                       std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    const std::uint32_t redBlue =
        ((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w + 0x800080u) >> 8 & 0xFF00FFu;
    const std::uint32_t green = ((a & 0xFF00u) * v + (b & 0xFF00u) * w + 0x8000u) >> 8 & 0xFF00u;
    return redBlue | green | (a & topByte);
}

using Words = std::uint32_t __attribute__((vector_size(32))); // eight pixels

// blendPixel on the eight pixels at from and next into to, each with its
// own weight, the same sums in 32-bit lanes. Vectors stay inside: passed or
// returned, they would change the calling convention between the builds.
[[gnu::always_inline]] inline void blendEachWord(const std::uint32_t *from,
                                                 const std::uint32_t *next,
                                                 const std::uint32_t *weight, std::uint32_t *to) {
    Words a, b, w;
    std::memcpy(&a, from, sizeof a);
    std::memcpy(&b, next, sizeof b);
    std::memcpy(&w, weight, sizeof w);
    const Words redBlueMask = Words{} + 0xFF00FFu;
    const Words greenMask = Words{} + 0xFF00u;
    const Words v = 256 - w;
    const Words redBlue =
        ((a & redBlueMask) * v + (b & redBlueMask) * w + 0x800080u) >> 8 & redBlueMask;
    const Words green = ((a & greenMask) * v + (b & greenMask) * w + 0x8000u) >> 8 & greenMask;
    const Words mixed = redBlue | green | (a & topByte);
    std::memcpy(to, &mixed, sizeof mixed);
}

// blendEachWord with one weight for all eight pixels.
[[gnu::always_inline]] inline void blendWords(const std::uint32_t *from, const std::uint32_t *next,
                                              std::uint32_t w, std::uint32_t *to) {
    const std::uint32_t weights[8] = {w, w, w, w, w, w, w, w};
    blendEachWord(from, next, weights, to);
}

// One frame row across the picture's width: every frame column's run of
// output columns its colour, then the seams blended over that. Runs are
// stored eight words at a time, up to seven past their end: the next run
// writes over those, and to has spareWords beyond the row. Blocks so cost a
// load and a store or two a frame pixel, seams a blend eight at a time
// and a store; at whole factors there are no seams.
ORVANELLE_AVX2_CLONES void scaleAcross(const std::uint32_t *row, int frameWidth,
                                       std::uint32_t *to) {
    const std::int32_t *start = runStart.data();
    for (int c = 0; c < frameWidth; ++c) {
        const Words fill = Words{} + row[c];
        for (std::int32_t j = start[c]; j < start[c + 1]; j += 8)
            std::memcpy(to + j, &fill, sizeof fill);
    }
    if (!firstSeams.empty()) {
        std::uint32_t *colour = boundaryColour.data();
        const std::uint32_t *weight = boundaryWeight.data();
        // Eight boundaries need nine pixels; the last few go one by one.
        int c = 0;
        for (; c + 9 <= frameWidth; c += 8)
            blendEachWord(row + c, row + c + 1, weight + c, colour + c);
        for (; c + 1 < frameWidth; ++c)
            colour[c] = blendPixel(row[c], row[c + 1], weight[c]);
        for (const Seam &seam : firstSeams)
            to[seam.column] = colour[seam.from];
    }
    for (const Seam &seam : otherSeams)
        to[seam.column] = blendPixel(row[seam.from], row[seam.from + 1], seam.weight);
}

#if defined(ORVANELLE_AVX2_TARGET)
// scaleAcross by groups: one load, a lane pick or two and a blend, and one
// store for eight output columns, rather than the runs' overlapping stores,
// every other one split across two cache lines. The blend is
// blendEachWord's, so both give the same words.
ORVANELLE_AVX2_TARGET void scaleAcrossByGroups(const std::uint32_t *row, std::uint32_t *to) {
    const Words redBlueMask = Words{} + 0xFF00FFu;
    const Words greenMask = Words{} + 0xFF00u;
    for (const Group &group : groups) {
        const __m256i pixels =
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + group.base));
        const __m256i lowerLanes =
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(group.lower)));
        Words out = Words(_mm256_permutevar8x32_epi32(pixels, lowerLanes));
        std::uint64_t anySeam = 0;
        std::memcpy(&anySeam, group.weight, sizeof anySeam);
        if (anySeam) {
            const __m256i upperLanes = _mm256_cvtepu8_epi32(
                _mm_loadl_epi64(reinterpret_cast<const __m128i *>(group.upper)));
            const Words b = Words(_mm256_permutevar8x32_epi32(pixels, upperLanes));
            const Words w = Words(_mm256_cvtepu8_epi32(
                _mm_loadl_epi64(reinterpret_cast<const __m128i *>(group.weight))));
            const Words v = 256 - w;
            const Words redBlue =
                ((out & redBlueMask) * v + (b & redBlueMask) * w + 0x800080u) >> 8 & redBlueMask;
            const Words green =
                ((out & greenMask) * v + (b & greenMask) * w + 0x8000u) >> 8 & greenMask;
            out = redBlue | green | (out & topByte);
        }
        std::memcpy(to, &out, sizeof out);
        to += 8;
    }
}

// Builds groups for the column table of a frame row frameWidth wide; true
// when every group's pixels lie within eight of its base.
bool buildGroups(const Axis &columns, int frameWidth) {
    groups.clear();
    if (frameWidth < 8) return false;
    const std::size_t width = columns.from.size();
    for (std::size_t first = 0; first < width; first += 8) {
        Group group{};
        group.base = std::min(columns.from[first], std::int32_t(frameWidth - 8));
        for (std::size_t k = 0; k < 8; ++k) {
            const std::size_t j = first + k < width ? first + k : first;
            const std::int32_t lower = columns.from[j] - group.base;
            const std::int32_t upper = lower + (columns.weight[j] != 0);
            if (lower < 0 || upper > 7) return false;
            group.lower[k] = std::uint8_t(lower);
            group.upper[k] = std::uint8_t(upper);
            group.weight[k] = std::uint8_t(columns.weight[j]);
        }
        groups.push_back(group);
    }
    return true;
}
#endif

// A finished row copied to an output row with stores that bypass the
// cache where the processor has them (x86-64 always does): the picture is
// written once a frame and then read by the display server, so keeping it
// cached only costs fetching each line before writing it. Only whole
// cache lines are streamed; the head and the tail, the parts of a line the
// row (or a changed span of it) shares with its neighbours, go word by
// word through the cache: a line written partly each way is fetched and
// written back besides.
// ahead, when not null, is where the next row will be written: fetching
// its first line now has its page's address worked out while this row is
// written, which the bypassing stores would otherwise wait for at every
// new page. With AVX2 the stores are 32 bytes, half as many.
void streamRow(const std::uint32_t *from, std::uint32_t *to, int width,
               [[maybe_unused]] const void *ahead) {
    int j = 0;
#if defined(__SSE2__)
    if (ahead) _mm_prefetch(static_cast<const char *>(ahead), _MM_HINT_T0);
    for (; j < width && (reinterpret_cast<std::uintptr_t>(to + j) & 63) != 0; ++j)
        to[j] = from[j];
    for (; j + 16 <= width; j += 16)
        for (int k = 0; k < 16; k += 4)
            _mm_stream_si128(reinterpret_cast<__m128i *>(to + j + k),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + j + k)));
#endif
    for (; j < width; ++j)
        to[j] = from[j];
}

#if defined(ORVANELLE_AVX2_TARGET)
ORVANELLE_AVX2_TARGET void streamRowWide(const std::uint32_t *from, std::uint32_t *to, int width,
                                         const void *ahead) {
    if (ahead) _mm_prefetch(static_cast<const char *>(ahead), _MM_HINT_T0);
    int j = 0;
    for (; j < width && (reinterpret_cast<std::uintptr_t>(to + j) & 63) != 0; ++j)
        to[j] = from[j];
    for (; j + 16 <= width; j += 16) {
        _mm256_stream_si256(reinterpret_cast<__m256i *>(to + j),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + j)));
        _mm256_stream_si256(reinterpret_cast<__m256i *>(to + j + 8),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + j + 8)));
    }
    for (; j < width; ++j)
        to[j] = from[j];
}
#endif

// The stream for this processor, chosen when the tables are built.
void (*stream)(const std::uint32_t *, std::uint32_t *, int, const void *) = streamRow;

// Makes the streamed stores visible before the picture is handed on.
void finishStreaming() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// Two scaled rows blended into an output row, w the lower row's weight.
ORVANELLE_AVX2_CLONES void blendRows(const std::uint32_t *upper, const std::uint32_t *lower,
                                     std::uint32_t w, std::uint32_t *to, int width) {
    int j = 0;
    for (; j + 8 <= width; j += 8)
        blendWords(upper + j, lower + j, w, to + j);
    for (; j < width; ++j)
        to[j] = blendPixel(upper[j], lower[j], w);
}

} // namespace

void prepareScaling(const PictureFit &fit, int frameWidth, int frameHeight) {
    Axis columns;
    buildAxis(columns, fit.width, fit.sharpWidth, frameWidth);
    runStart.assign(std::size_t(frameWidth) + 1, fit.width);
    for (std::size_t j = columns.from.size(); j-- > 0;)
        runStart[std::size_t(columns.from[j])] = std::int32_t(j);
    // A frame column no output column falls in (when shrinking) starts
    // where the next one does: an empty run.
    for (int c = frameWidth; c-- > 0;)
        runStart[std::size_t(c)] = std::min(runStart[std::size_t(c)], runStart[std::size_t(c) + 1]);
    boundaryWeight.assign(std::size_t(frameWidth), 0);
    boundaryColour.assign(std::size_t(frameWidth), 0);
    firstSeams.clear();
    otherSeams.clear();
    for (std::size_t j = 0; j < columns.from.size(); ++j) {
        const std::int32_t from = columns.from[j];
        const std::uint32_t weight = columns.weight[j];
        if (!weight) continue;
        std::uint32_t &first = boundaryWeight[std::size_t(from)];
        if (first == 0 || first == weight) {
            first = weight;
            firstSeams.push_back({std::int32_t(j), from, weight});
        } else {
            otherSeams.push_back({std::int32_t(j), from, weight});
        }
    }
    const int stripe = stripeWidth(frameWidth);
    std::fill(std::begin(stripeFirst), std::end(stripeFirst), 0);
    std::fill(std::begin(stripeEnd), std::end(stripeEnd), 0);
    for (std::size_t j = columns.from.size(); j-- > 0;) {
        const int first = columns.from[j] / stripe;
        const int last = (columns.from[j] + (columns.weight[j] != 0)) / stripe;
        stripeFirst[first] = std::int32_t(j);
        stripeFirst[last] = std::int32_t(j);
        stripeEnd[first] = std::max(stripeEnd[first], std::int32_t(j) + 1);
        stripeEnd[last] = std::max(stripeEnd[last], std::int32_t(j) + 1);
    }
    buildAxis(rows, fit.height, fit.sharpHeight, frameHeight);
    blended.assign(std::size_t(fit.width), 0);
    for (std::vector<std::uint32_t> &half : across)
        half.assign(std::size_t(fit.width) + spareWords, 0);
    frameWide = frameWidth;
    lastFrame.assign(std::size_t(frameWidth) * std::size_t(frameHeight), 0);
    changedRows.assign(std::size_t(frameHeight), 0);
    lastFrameHeld = false;
    writtenRows.assign(std::size_t(mostRowSpans(fit.height)), RowSpan{});
    writtenSpans = 0;
#if defined(ORVANELLE_AVX2_TARGET)
    const bool avx2 = __builtin_cpu_supports("avx2");
    groupsUsed = avx2 && buildGroups(columns, frameWidth);
    stream = avx2 ? streamRowWide : streamRow;
#endif
}

Stripes changedStripes(const std::uint32_t *row, const std::uint32_t *before, int frameWidth) {
    const int stripe = stripeWidth(frameWidth);
    Stripes changed = 0;
    for (int s = 0, x = 0; x < frameWidth; ++s, x += stripe)
        if (std::memcmp(row + x, before + x,
                        sizeof *row * std::size_t(std::min(stripe, frameWidth - x))))
            changed |= Stripes(1) << s;
    return changed;
}

namespace {
// scaleIntoPicture, writing only the output pixels that sample a stripe set in
// changed (a word per frame row), or every pixel for changed null. Notes
// the rows it writes in writtenRows.
void scaleStripes(const std::uint32_t *frame, std::uint32_t *to, int pitch,
                  const Stripes *changed) {
    const int height = int(rows.from.size());
    writtenSpans = 0;
    // The rows held are last frame's: none is valid yet.
    int held[2] = {-1, -1};
    // Scales frame row r into its half unless it is there already.
    auto acrossRow = [&](int r) {
        std::uint32_t *half = across[r & 1].data();
        if (held[r & 1] != r) {
            const std::uint32_t *row = frame + std::size_t(r) * std::size_t(frameWide);
#if defined(ORVANELLE_AVX2_TARGET)
            if (groupsUsed)
                scaleAcrossByGroups(row, half);
            else
#endif
                scaleAcross(row, frameWide, half);
            held[r & 1] = r;
        }
        return half;
    };
    for (int y = 0; y < height; ++y) {
        std::uint32_t *out = to + std::size_t(y) * std::size_t(pitch);
        const int from = rows.from[std::size_t(y)];
        const std::uint32_t w = rows.weight[std::size_t(y)];
        Stripes due = ~Stripes(0);
        if (changed) due = changed[from] | (w ? changed[from + 1] : 0);
        if (!due) continue;
        if (writtenSpans && writtenRows[writtenSpans - 1].end == y)
            writtenRows[writtenSpans - 1].end = y + 1;
        else
            writtenRows[writtenSpans++] = {y, y + 1};
        const std::uint32_t *upper = acrossRow(from);
        const std::uint32_t *lower = w ? acrossRow(from + 1) : nullptr;
        std::uint32_t *below = y + 1 < height ? out + pitch : nullptr;
        // Changed stripes whose columns meet or overlap (neighbours share
        // their seam) are written as one span.
        auto write = [&](std::int32_t first, std::int32_t end) {
            if (end <= first) return;
            if (!lower) {
                stream(upper + first, out + first, end - first, below ? below + first : nullptr);
            } else {
                blendRows(upper + first, lower + first, w, blended.data() + first, end - first);
                stream(blended.data() + first, out + first, end - first,
                       below ? below + first : nullptr);
            }
        };
        std::int32_t first = 0, end = 0;
        for (; due; due &= due - 1) {
            const int s = std::countr_zero(due);
            if (stripeEnd[s] <= stripeFirst[s]) continue;
            if (end > first && stripeFirst[s] <= end) {
                end = std::max(end, stripeEnd[s]);
            } else {
                write(first, end);
                first = stripeFirst[s];
                end = stripeEnd[s];
            }
        }
        write(first, end);
    }
    finishStreaming();
}
} // namespace

void scaleIntoPicture(const std::uint32_t *frame, std::uint32_t *to, int pitch) {
    scaleStripes(frame, to, pitch, nullptr);
}

std::span<const RowSpan> scaleChanges(const std::uint32_t *frame, std::uint32_t *to, int pitch) {
    const std::size_t rowWords = std::size_t(frameWide);
    const std::size_t rowBytes = rowWords * sizeof *frame;
    if (!lastFrameHeld) {
        std::memcpy(lastFrame.data(), frame, rowBytes * changedRows.size());
        lastFrameHeld = true;
        scaleStripes(frame, to, pitch, nullptr);
        return {writtenRows.data(), writtenSpans};
    }
    // What changed is noted and taken into the kept frame at once.
    for (std::size_t r = 0; r < changedRows.size(); ++r) {
        const std::uint32_t *row = frame + r * rowWords;
        std::uint32_t *before = lastFrame.data() + r * rowWords;
        Stripes &changed = changedRows[r];
        changed = std::memcmp(row, before, rowBytes) ? changedStripes(row, before, frameWide) : 0;
        if (changed) std::memcpy(before, row, rowBytes);
    }
    scaleStripes(frame, to, pitch, changedRows.data());
    return {writtenRows.data(), writtenSpans};
}
