// SPDX-License-Identifier: MIT
// random.h - the flock's random numbers, the same sequence on every platform.
//
// The flock's whole flight is fixed by the numbers it draws, and it was made
// with the C library's rand() of a glibc process that never seeds it:
// 1804289383, 846930886, 1681692777, ... Other C libraries have sequences of
// their own (Emscripten's starts 0, 740882966, ...), and any library in the
// process that seeds or draws from rand() would shift the flock's numbers.
// So the flock draws from this generator instead, which yields glibc's
// unseeded sequence exactly, on every compiler and C library, and which
// nothing but the flock (and the tests and tools that replay it) touches.
//
// The generator is glibc's additive feedback one (its TYPE_3): words r[0] = 1,
// r[i] = 16807 r[i-1] mod 2^31-1 for i = 1..30, r[31..33] = r[0..2], then
// r[i] = r[i-31] + r[i-3] mod 2^32; the words r[34..343] are thrown away and
// draw k (from 0) is r[344 + k] >> 1. Its state, the last 31 words, is static
// and starts where the thrown-away words leave it, worked out while
// compiling: there is nothing to seed and no heap. One caller at a time:
// nothing locks it.
#pragma once

#include <cstdint>

// Where the sequence stands: the generator's whole state, for a run that
// is put back where it once was (timeline/checkpoints.h).
struct RandomState {
    std::uint32_t word[31]; // r[j] at j mod 31: the last 31 words made
    int next;               // i mod 31 for the next word r[i], over r[i-31]
};

// The next number of the sequence, 0 to 2^31-1.
int drawRandom();

// Puts the sequence back to its start, as if nothing had drawn from it yet:
// for tests and tools that fly the flock from its set-up again in one process.
void resetRandom();

// The state now, and putting one back: the numbers drawn after
// setRandomState(s) are those that were drawn after s was taken.
RandomState randomState();
void setRandomState(const RandomState &state);
