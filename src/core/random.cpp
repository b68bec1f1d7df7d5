// SPDX-License-Identifier: MIT
// random.cpp - glibc's unseeded rand() sequence, portably; see random.h.
#include "core/random.h"

#include <cstdint>

namespace {
constexpr int lag = 31;         // r[i] takes r[i-31] ...
constexpr int shortLag = 3;     // ... and r[i-3]
constexpr int seedWords = 34;   // r[0..33] come from the seed, not from the sum
constexpr int thrownAway = 310; // r[34..343]

using Generator = RandomState;
static_assert(sizeof Generator::word / sizeof(std::uint32_t) == lag);

// r[i] = r[i-31] + r[i-3] mod 2^32, stored over r[i-31]; returns r[i].
constexpr std::uint32_t step(Generator &g) {
    std::uint32_t &word = g.word[g.next];
    word += g.word[(g.next + lag - shortLag) % lag];
    g.next = (g.next + 1) % lag;
    return word;
}

// 16807 x mod 2^31-1 for x in 1..2^31-2, exact (Schrage's split keeps every
// product within 32 signed bits); the result is again in 1..2^31-2.
constexpr std::int32_t nextSeedWord(std::int32_t x) {
    constexpr std::int32_t modulus = 2147483647, factor = 16807;
    constexpr std::int32_t quotient = modulus / factor, remainder = modulus % factor;
    const std::int32_t y = factor * (x % quotient) - remainder * (x / quotient);
    return y < 0 ? y + modulus : y;
}

// The state after the seed's words and the thrown-away ones.
constexpr Generator start() {
    Generator g{};
    std::int32_t x = 1;
    g.word[0] = std::uint32_t(x);
    for (int i = 1; i < lag; ++i) {
        x = nextSeedWord(x);
        g.word[i] = std::uint32_t(x);
    }
    // r[31..33] repeat r[0..2], which already stand in their places.
    g.next = seedWords % lag;
    for (int i = 0; i < thrownAway; ++i)
        step(g);
    return g;
}

constexpr Generator fresh = start();
constinit Generator generator = fresh;
} // namespace

int drawRandom() {
    return static_cast<int>(step(generator) >> 1);
}

void resetRandom() {
    generator = fresh;
}

RandomState randomState() {
    return generator;
}

void setRandomState(const RandomState &state) {
    generator = state;
}
