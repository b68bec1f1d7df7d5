// SPDX-License-Identifier: MIT
// The frame loop allocates nothing: every global allocation function of
// this test binary is replaced by a counting one, and (outside sanitizer
// builds, whose runtime owns malloc) malloc and calloc are too, so that C
// code under the loop is counted as well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "core/assets.h"
#include "core/random.h"
#include "effects/birds.h"
#include "sanitizers.h"
#include "scene_fixture.h"
#include "timeline/checkpoints.h"
#include "timeline/loop.h"
#include "timeline/run.h"

namespace {
// Plain counters: the test binary runs the loop on one thread.
long newCalls = 0;
long mallocCalls = 0;

void *counted(std::size_t size) {
    ++newCalls;
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void *countedAligned(std::size_t size, std::align_val_t align) {
    ++newCalls;
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    if (void *p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
} // namespace

void *operator new(std::size_t size) {
    return counted(size);
}
void *operator new[](std::size_t size) {
    return counted(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    ++newCalls;
    return std::malloc(size ? size : 1);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    ++newCalls;
    return std::malloc(size ? size : 1);
}
void *operator new(std::size_t size, std::align_val_t align) {
    return countedAligned(size, align);
}
void *operator new[](std::size_t size, std::align_val_t align) {
    return countedAligned(size, align);
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete[](void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void *p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

// AddressSanitizer's runtime owns malloc: only outside it are these replaced.
#if !ORVANELLE_ASAN
// glibc's own entry points, which the replacements forward to; the names
// are glibc's, reserved to it for exactly this use.
extern "C" void *__libc_malloc(std::size_t);              // NOLINT(bugprone-reserved-identifier)
extern "C" void *__libc_calloc(std::size_t, std::size_t); // NOLINT(bugprone-reserved-identifier)
extern "C" void *malloc(std::size_t size) {
    ++mallocCalls;
    return __libc_malloc(size);
}
extern "C" void *calloc(std::size_t n, std::size_t size) {
    ++mallocCalls;
    return __libc_calloc(n, size);
}
#endif

namespace {
constexpr int passes = 10000;

TEST(Allocation, TheCountersSeeAnAllocation) {
    // Without this, a replacement that is never linked in would pass below.
    // A direct call, not a new-expression, which the compiler may elide
    // (Clang does) when the object is deleted unused.
    const long before = newCalls;
    ::operator delete(::operator new(sizeof(int)));
    EXPECT_EQ(newCalls, before + 1);
#if !ORVANELLE_ASAN
    const long mallocBefore = mallocCalls;
    void *(*volatile allocate)(std::size_t) = std::malloc;
    std::free(allocate(16));
    EXPECT_EQ(mallocCalls, mallocBefore + 1);
#endif
}

TEST(Allocation, NoneInTenThousandPassesAfterStartUp) {
    TempDir dir;
    writeBytes(dir.path / "data/gfx.dat", patternPanorama());
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    loadAssets(); // start-up may allocate (the C library's file buffers)
    std::filesystem::current_path(previous);
    resetRandom();
    setupBirds();
    SceneState state;
    const long newBefore = newCalls, mallocBefore = mallocCalls;
    // From frame 0: the passes cover the whole script, every caption, the
    // logo's fade and two sweeps of the beam.
    for (int i = 0; i < passes; ++i)
        runPass(state);
    const long newDuring = newCalls - newBefore, mallocDuring = mallocCalls - mallocBefore;
    EXPECT_EQ(newDuring, 0);
    EXPECT_EQ(mallocDuring, 0);
    EXPECT_EQ(state.frame, passes);
}

TEST(Allocation, NoneInJumpsBackAndForth) {
    SceneState state = restartRun();
    const long newBefore = newCalls, mallocBefore = mallocCalls;
    // Past two checkpoints, back over both, forward between them.
    jumpTo(state, 2 * firstCheckpointSpacing + 100);
    jumpTo(state, 5);
    jumpTo(state, firstCheckpointSpacing + 7);
    runPass(state);
    EXPECT_EQ(newCalls - newBefore, 0);
    EXPECT_EQ(mallocCalls - mallocBefore, 0);
    EXPECT_EQ(checkpoints.count, 3);
}
} // namespace
