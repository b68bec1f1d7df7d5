#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# build-types.sh - the frame's cost in the three ways the scene is built:
# CMake's default (RelWithDebInfo, -O2), Release (-O3) and Debian's
# packaging flags (dpkg-buildflags, build type None, all hardening on, as
# scripts/make-deb), with one compiler.
#
#   bench/build-types.sh [--compiler gcc|clang] [--real]
#
# Builds the benchmark and the capture tool of each into a folder of its own
# (build-types/COMPILER/TYPE in the checkout, warnings as errors), runs the
# benchmark of each once, one after the other, with 10 repetitions, and
# prints one table of medians: frame 0, the heaviest frame of 0-5400 (each
# build searches for it itself, so the frame may differ), the copy of one
# frame buffer, and the heaviest frame as a multiple of the copy; beside
# each median, the least of the ten in brackets. The repetitions of the
# three benchmarks take turns in a random order, so that a spell in which
# the machine is slower falls on all of them, not on one. Then checks
# with bench/same-frames.sh (--real passed on) that the three draw the same
# frames; exits 1 if they do not. The times are CPU time per iteration, not
# wall time as in orvanelle-bench's own ratios: on a machine shared with
# other work, wall time counts the slices the process waits to run, which
# say nothing of the build. Other work still slows both a frame and the copy
# (caches, memory); the medians damp that, and the ratios rise with it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/common.sh
source "$ROOT/scripts/common.sh"
compiler=gcc
real=()
while (($#)); do
    case "$1" in
    --compiler) compiler="${2:-}"; shift 2 ;;
    --real) real=(--real); shift ;;
    *) echo "usage: $0 [--compiler gcc|clang] [--real]" >&2; exit 2 ;;
    esac
done
case "$compiler" in
gcc) cc=gcc cxx=g++ ;;
clang) cc=clang cxx=clang++ ;;
*) echo "error: --compiler is gcc or clang" >&2; exit 2 ;;
esac
jobs="$(jobCount)"
types=(RelWithDebInfo Release Debian)

# configure TYPE DIR: the preset of the build type into DIR with the
# compiler asked for, and for Debian the flags a package build passes on
# top, as scripts/make-deb builds the package.
configure() {
    local type="$1" dir="$2"
    local preset=default flags=()
    case "$type" in
    Release) preset=release ;;
    Debian) preset=debian; debianFlagOptions flags ;;
    esac
    cmake -S "$ROOT" --preset "$preset" -B "$dir" -DCMAKE_C_COMPILER="$cc" \
        -DCMAKE_CXX_COMPILER="$cxx" "${flags[@]}" >/dev/null
}

for type in "${types[@]}"; do
    dir="$ROOT/build-types/$compiler/$type"
    echo "building $compiler $type in $dir" >&2
    configure "$type" "$dir"
    cmake --build "$dir" --parallel "$jobs" --target orvanelle-bench orvanelle-capture >/dev/null
done

# benchTime median|least NAME CSV: the CPU time in microseconds of the
# benchmark called NAME, the whole name: its median, or the least of its
# repetitions' times. Matched as the quoted first field of a row, so that
# neither a name that begins another's (frame 0 beside a heaviest frame 0)
# nor a comma inside a name can bring in another row; the median stops at
# the first. Fails when the report has no such benchmark.
benchTime() {
    awk -v kind="$1" -v name="$2" '
        function micros(t, u) {
            if (u == "ns") return t / 1000
            if (u == "ms") return t * 1000
            return u == "s" ? t * 1e6 : t
        }
        BEGIN { row = "\"" name (kind == "median" ? "_median" : "") "\"," }
        index($0, row) != 1 { next }
        # After the name: iterations, real time, CPU time, its unit.
        { split(substr($0, length(row) + 1), field, ","); t = micros(field[3], field[4]) }
        kind == "median" { printf "%.2f", t; n = 1; exit }
        !n++ || t < least { least = t }
        END {
            if (!n) { print "build-types: no \"" name "\" in " FILENAME > "/dev/stderr"; exit 1 }
            if (kind == "least") printf "%.2f", least
        }' "$3"
}

# heaviestName CSV: the whole name of the benchmark named for the heaviest
# frame, "frame N (heaviest)".
heaviestName() {
    awk 'match($0, /^"[^"]*"/) {
            name = substr($0, 2, RLENGTH - 2)
            if (name ~ / \(heaviest\)$/) { print name; found = 1; exit }
        }
        END { if (!found) { print "build-types: no heaviest frame in " FILENAME > "/dev/stderr"; exit 1 } }' "$1"
}

results="$(mktemp -d)"
trap 'rm -rf "$results"' EXIT
printf '\n| build | frame 0 µs | heaviest frame µs | copy µs | ratio |\n|---|---|---|---|---|\n'
for type in "${types[@]}"; do
    dir="$ROOT/build-types/$compiler/$type"
    csv="$results/$type.csv"
    # The benchmark reads data/ from the working directory; its own report
    # is shown only if it fails.
    (cd "$ROOT" && "$dir/bin/orvanelle-bench" --benchmark_repetitions=10 \
        --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2 \
        --benchmark_filter='memcpy 256000|frame 0 |heaviest' \
        --benchmark_out="$csv" --benchmark_out_format=csv >"$results/log" 2>&1) ||
        { cat "$results/log" >&2; exit 1; }
    heaviest="$(heaviestName "$csv")"
    frame="${heaviest#frame }"
    frame="${frame%% *}"
    quiet="$(benchTime median "frame 0 (quiet)" "$csv")"
    heavy="$(benchTime median "$heaviest" "$csv")"
    copy="$(benchTime median "memcpy 256000 bytes" "$csv")"
    ratio="$(awk -v h="$heavy" -v c="$copy" 'BEGIN { printf "%.2f", h / c }')"
    quietLeast="$(benchTime least "frame 0 (quiet)" "$csv")"
    heavyLeast="$(benchTime least "$heaviest" "$csv")"
    copyLeast="$(benchTime least "memcpy 256000 bytes" "$csv")"
    ratioLeast="$(awk -v h="$heavyLeast" -v c="$copyLeast" 'BEGIN { printf "%.2f", h / c }')"
    printf '| %s %s | %s (%s) | %s (%s; frame %s) | %s (%s) | %s× (%s×) |\n' "$compiler" "$type" \
        "$quiet" "$quietLeast" "$heavy" "$heavyLeast" "$frame" "$copy" "$copyLeast" "$ratio" \
        "$ratioLeast"
done
echo
first="$ROOT/build-types/$compiler/${types[0]}/bin/orvanelle-capture"
for type in "${types[@]:1}"; do
    printf '%s against %s: ' "$type" "${types[0]}"
    "$ROOT/bench/same-frames.sh" "${real[@]}" "$first" "$ROOT/build-types/$compiler/$type/bin/orvanelle-capture"
done
