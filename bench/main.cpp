// SPDX-License-Identifier: MIT
// orvanelle-bench: what one frame of the demo costs, and what its song costs.
//
//   cd <checkout> && build/bin/orvanelle-bench [Google Benchmark options]
//
// Reads data/ and music/ from the working directory, as the demo does. Times
// a memcpy of one frame buffer (the floor: no frame can be drawn faster than
// its 256,000 bytes are written), frames 0 and 1600, the heaviest frame of
// the timeline (searched for first, by timing every frame of 0-5400), the
// flock alone, one minute of the song's decoding and a seek in it, a copy of
// a 1440x1080 picture and the scaling of a frame into it (and into
// 1600x1200), whole and as a window's surface gets it during the pan (only
// what changed since the frame before), and a jump back 24 hours into the
// timeline, with and without the run's checkpoints. Google Benchmark's own flags work
// as the library documents them: --benchmark_format=json or csv writes only
// that on standard output, --benchmark_out=FILE with --benchmark_out_format
// writes the results to FILE as well. With the console table, and only
// then, each time follows as a multiple of the frame's copy, and the song's
// as a share of real time. The heaviest frame found is named on standard
// error.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/assets.h"
#include "frame_bench.h"
#include "jump_bench.h"
#include "present_bench.h"
#include "ratio_report.h"
#include "song_bench.h"

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    loadAssets();
    const int heaviest = findHeaviestFrame();
    std::fprintf(stderr, "heaviest frame of 0-5400 on this machine: %d\n", heaviest);
    registerFrameBenchmarks(heaviest);
    registerPresentBenchmarks();
    registerSongBenchmark();
    registerJumpBenchmarks();
    RatioReport report(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&report);
    if (!report.console()) {
        benchmark::Shutdown();
        return 0;
    }
    std::vector<std::string> leaveOut = jumpBenchmarkNames();
    leaveOut.insert(leaveOut.end(), {songMinuteName, songSeekName});
    printRatios(report, frameCopyName, leaveOut);
    // With repetitions, the median alone rather than every repetition.
    bool repeated = false;
    for (const auto &entry : report.seconds)
        repeated = repeated || entry.first == songMinuteName + "_median";
    const std::string songShown = repeated ? songMinuteName + "_median" : songMinuteName;
    for (const auto &[name, s] : report.seconds)
        if (name == songShown)
            std::printf("\n%s: %.4f of real time (%.0fx faster than it plays)\n", name.c_str(),
                        s / songMinuteSeconds, songMinuteSeconds / s);
    benchmark::Shutdown();
    return 0;
}
