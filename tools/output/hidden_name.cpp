// SPDX-License-Identifier: MIT
// hidden_name.cpp - a file's name while it is written; see hidden_name.h.
#include "hidden_name.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <type_traits>

namespace {
constexpr std::size_t randomLetters = 8;
constexpr std::size_t shortestHidden = 12;
// "." before the name's start and "~" after it.
constexpr std::size_t marks = 2;
constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::uint64_t letterCount = sizeof letters - 1;

// True for a unit that continues a character begun before it: a UTF-8
// continuation byte, or the second half of a UTF-16 surrogate pair.
bool continues(NameString::value_type unit) {
    using Unsigned = std::make_unsigned_t<NameString::value_type>;
    const auto value = static_cast<std::uint32_t>(static_cast<Unsigned>(unit));
    if constexpr (sizeof(NameString::value_type) == 1)
        return (value & 0xC0) == 0x80;
    else
        return value >= 0xDC00 && value <= 0xDFFF;
}

// splitmix64: spreads a counter's neighbouring values over all 64 bits.
std::uint64_t mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t seedOnce() {
    std::uint64_t seed = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
        std::random_device device;
        seed ^= (std::uint64_t(device()) << 32) ^ device();
    } catch (...) {
        // No system randomness: the clock alone still differs between runs,
        // and a name already taken is skipped by the exclusive create.
    }
    return seed;
}
} // namespace

NameString hiddenName(const NameString &name, std::uint64_t random) {
    const std::size_t length = std::max(name.size(), shortestHidden);
    std::size_t kept = std::min(name.size(), length - marks - randomLetters);
    while (kept > 0 && kept < name.size() && continues(name[kept]))
        --kept;
    NameString hidden(1, '.');
    hidden.append(name, 0, kept);
    hidden.push_back('~');
    for (std::size_t i = 0; i < randomLetters; ++i) {
        hidden.push_back(static_cast<NameString::value_type>(letters[random % letterCount]));
        random /= letterCount;
    }
    return hidden;
}

std::uint64_t randomForName() {
    static const std::uint64_t seed = seedOnce();
    static std::atomic<std::uint64_t> count{0};
    return mix(seed + count.fetch_add(1));
}
