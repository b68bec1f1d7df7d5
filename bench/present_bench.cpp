// present_bench.cpp - the picture's copy and the frame scaler timed; see present_bench.h.
#include "present_bench.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/frame_scaler.h"
#include "platform/picture_fit.h"
#include "scene/frame.h"

namespace {

constexpr int wideWidth = 1920;
constexpr int wideHeight = 1080;

void copyPicture(benchmark::State &st) {
    const PictureFit fit = fitPicture(wideWidth, wideHeight, screenWidth, screenHeight);
    const std::size_t words = std::size_t(fit.width) * std::size_t(fit.height);
    std::vector<std::uint32_t> source(words, 0x336699u);
    std::vector<std::uint32_t> target(words);
    for (auto _ : st) {
        std::memcpy(target.data(), source.data(), words * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

void scaleInto(benchmark::State &st, int outputWidth, int outputHeight) {
    const PictureFit fit = fitPicture(outputWidth, outputHeight, screenWidth, screenHeight);
    prepareScaling(fit, screenWidth, screenHeight);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(screenPixels));
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = std::uint32_t(i * 2654435761u) & 0xFFFFFFu;
    std::vector<std::uint32_t> target(std::size_t(fit.width) * std::size_t(fit.height));
    for (auto _ : st) {
        scaleFrame(frame.data(), target.data(), fit.width);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

void registerPresentBenchmarks() {
    benchmark::RegisterBenchmark("memcpy of a 1440x1080 picture", copyPicture);
    benchmark::RegisterBenchmark("scale frame to 1440x1080", scaleInto, wideWidth, wideHeight);
    benchmark::RegisterBenchmark("scale frame to 1600x1200", scaleInto, 1600, 1200);
}
