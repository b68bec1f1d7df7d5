#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# same-frames.sh - checks that two builds of the capture tool draw the same
# frames, byte for byte, as after a change made for speed or between two
# compilers.
#
#   bench/same-frames.sh [--real] OLD_CAPTURE NEW_CAPTURE
#
# Writes fixture assets that every layer shows (noise panorama, noise logo,
# a caption sheet of sparse noise ink), captures frames 0-6000 every 7th and
# frame 100000 with both tools, and compares the PNG files. With --real it
# takes the checkout's own data/ instead and compares every frame of 0-5400.
# Exits 1 on the first difference, naming the frames that differ.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/common.sh
source "$ROOT/scripts/common.sh"
takeFlag --real "$@"
set -- "${rest[@]}"
real=$flagged
(($# == 2)) || { echo "usage: $0 [--real] OLD_CAPTURE NEW_CAPTURE" >&2; exit 2; }
old="$(realpath "$1")" new="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir data
# A fixed linear congruential sequence: the same bytes on every machine.
noise() { # bytes seed
    awk -v n="$1" -v s="$2" 'BEGIN { for (i = 0; i < n; i++) { s = (s * 1664525 + 1013904223) % 4294967296; printf "%c", int(s / 16777216) } }' LC_ALL=C
}
if ((real)); then
    cp "$ROOT"/data/*.dat data/
    frames=0-5400
else
    LC_ALL=C noise 393216 3 >data/gfx.dat
    LC_ALL=C noise 28800 7 >data/logo.dat
    LC_ALL=C noise 64000 11 | LC_ALL=C tr '\000-\310' '\000' >data/texts.dat
    frames="$(seq -s, 0 7 6000),100000"
fi
"$old" --frames "$frames" --out old
"$new" --frames "$frames" --out new
if diff -rq old new >"$work/diff"; then
    echo "same: $(find new -type f | wc -l) frames byte for byte"
else
    cat "$work/diff"
    exit 1
fi
