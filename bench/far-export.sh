#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# far-export.sh - what a short video far into the timeline costs against
# the same video at its start.
#
#   bench/far-export.sh [--runs N] [--frames COUNT] [CAPTURE]
#
# Exports COUNT frames (60 unless told: one second) from frame 0 and from
# frame 5,184,000 (24 hours in, the furthest a link opens at) with CAPTURE
# (build/bin/orvanelle-capture unless told; an older build measures the
# tool as it was), from the checkout, so with its song, each N times (3
# unless told), and prints each run's wall time and the medians. Both
# videos go to a folder of the script's own, removed at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=3 count=60 capture="$root/build/bin/orvanelle-capture"
while (($# > 0)); do
    case "$1" in
    --runs) [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "far-export: --runs takes a count" >&2; exit 2; }
        runs="$2"; shift 2 ;;
    --frames) [[ "${2:-}" =~ ^[1-9][0-9]*$ ]] || { echo "far-export: --frames takes a count" >&2; exit 2; }
        count="$2"; shift 2 ;;
    -*) echo "usage: bench/far-export.sh [--runs N] [--frames COUNT] [CAPTURE]" >&2; exit 2 ;;
    *) capture="$(realpath "$1")"; shift ;;
    esac
done
[[ -x "$capture" ]] || { echo "far-export: no capture tool $capture (build it first)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$root"

# Seconds one export of frames FIRST onwards took, to the millisecond.
timed() { # first
    local start end
    start="$(date +%s%N)"
    "$capture" --video "$work/clip.mp4" --frames "$1-$(($1 + count - 1))" >/dev/null
    end="$(date +%s%N)"
    echo "$(((end - start) / 1000000))"
}
median() {
    sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
echo "$capture, $count frames, $runs runs each"
for first in 0 5184000; do
    times=()
    for ((i = 0; i < runs; ++i)); do times+=("$(timed "$first")"); done
    printf 'from frame %7d: %s ms; median %s ms\n' "$first" "${times[*]}" \
        "$(printf '%s\n' "${times[@]}" | median)"
done
