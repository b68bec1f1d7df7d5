#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# present.sh - what showing the frames costs: the demo on a virtual X server
# at two screen sizes, against the floor of writing the picture once.
#
#   bench/present.sh [SECONDS [DEMO OPTIONS...]]        (default 20)
#
# For each screen (1920x1080 and 1600x1200; $SCREENS overrides, e.g.
# "1366x768 1920x1080") starts a fresh Xvfb, runs build/bin/orvanelle (or
# $DEMO) from the checkout with the song mixed into SDL's disk driver and
# thrown away, waits 3 s for start-up to settle, then samples /proc over
# SECONDS: the CPU time of the whole demo process (every thread) and of the
# X server, both as a share of one core over the wall time, the demo's
# resident size and thread count at the end, and whether an OpenGL library
# (libGL, libGLX, libEGL, Mesa's drivers) or LLVM is mapped into it.
# $SDL_RENDER_DRIVER, when set, is passed on. Then runs orvanelle-bench (or
# $BENCH) for the copy of one frame buffer, the copy of a whole 1440x1080
# picture (the floor: every shown pixel written once), the scaling of a
# frame into that picture and into 1600x1200, whole and as the surface gets
# it frame after frame in the pan (only what changed), and prints them as
# shares of one core at 60 frames a second beside the table. Prints the load average too: on a shared
# machine the shares read higher than on a quiet one.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/bench/virtual_screen.sh"
seconds="${1:-20}"
shift || true
# The rest goes to the demo, e.g. --start 20 to measure a stretch where the
# landscape pans rather than the still opening.
demoOptions=("$@")
demo="${DEMO:-$ROOT/build/bin/orvanelle}"
bench="${BENCH:-$ROOT/build/bin/orvanelle-bench}"
screens="${SCREENS:-1920x1080 1600x1200}"
settle=3
[[ -x "$demo" ]] || { echo "present: no demo at $demo (build it first)" >&2; exit 1; }
((seconds >= 1)) || { echo "present: sample for at least 1 second" >&2; exit 1; }

openScratch

# measure SCREEN: one row of the table.
measure() {
    local screen="$1"
    startVirtualScreen "$screen" "$work" || { echo "present: Xvfb did not start" >&2; exit 1; }
    startDemo "$work" "$demo" "${demoOptions[@]}" >/dev/null 2>&1
    sleep "$settle"
    kill -0 "$dpid" 2>/dev/null || { echo "present: the demo did not start" >&2; exit 1; }
    local d0 x0 t0 d1 x1 t1
    d0="$(ticksOf "$dpid")" x0="$(ticksOf "$xpid")" t0="$(now)"
    sleep "$seconds"
    d1="$(ticksOf "$dpid")" x1="$(ticksOf "$xpid")" t1="$(now)"
    local rss threads libs path
    rss="$(rssOf "$dpid")"
    threads="$(threadsOf "$dpid")"
    libs="$(mappedGl "$dpid")"
    path="$(rendererReport "$work" renderer)"
    stopVirtualScreen
    printf '| %s | %s | %s%% | %s%% | %s KiB | %s | %s |\n' "$screen" "${path:-?}" \
        "$(coreShare $((d1 - d0)) "$t0" "$t1")" "$(coreShare $((x1 - x0)) "$t0" "$t1")" "$rss" \
        "$threads" "${libs:-none}"
}

echo "demo: $demo ${demoOptions[*]}, ${seconds} s sampled after ${settle} s, SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-unset}"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
echo
echo "| screen | shown by | demo process | Xvfb | resident | threads | GL/LLVM mapped |"
echo "|---|---|---|---|---|---|---|"
for screen in $screens; do measure "$screen"; done
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

if [[ -x "$bench" ]]; then
    echo
    echo "floor, from $(basename "$bench") (median of 5), as a share of one core at 60 frames/s:"
    echo
    echo "| work | time | at 60 Hz |"
    echo "|---|---|---|"
    # The benchmark prints each median as a multiple of the frame's copy:
    # "  NAME_median   TIME us   RATIOx".
    (cd "$ROOT" && "$bench" --benchmark_filter='^(memcpy|scale)' --benchmark_repetitions=5 \
        --benchmark_report_aggregates_only=true 2>/dev/null) |
        awk '/^ +.*_median +[0-9.]+ us +[0-9.]+x$/ {
            t = $(NF - 2); sub(/^ +/, ""); sub(/_median +[0-9.]+ us +[0-9.]+x$/, "")
            printf "| %s | %.1f us | %.2f%% |\n", $0, t, t * 60 / 1e4
        }'
fi
