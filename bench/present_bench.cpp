// present_bench.cpp - the picture's copy and the frame scaler timed; see present_bench.h.
#include "present_bench.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "frame_bench.h"
#include "platform/frame_scaler.h"
#include "platform/picture_fit.h"
#include "scene/frame.h"

namespace {

constexpr int wideWidth = 1920;
constexpr int wideHeight = 1080;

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
    const PictureFit wide = fitPicture(wideWidth, wideHeight, screenWidth, screenHeight);
    benchmark::RegisterBenchmark("memcpy of a 1440x1080 picture", copyWords,
                                 std::size_t(wide.width) * std::size_t(wide.height));
    benchmark::RegisterBenchmark("scale frame to 1440x1080", scaleInto, wideWidth, wideHeight);
    benchmark::RegisterBenchmark("scale frame to 1600x1200", scaleInto, 1600, 1200);
}
