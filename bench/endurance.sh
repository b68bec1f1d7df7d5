#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# endurance.sh - runs the demo on a virtual X server for a while and reports
# whether its memory stays flat and what share of one core it costs.
#
#   bench/endurance.sh [MINUTES]        (default 10)
#
# Runs build/bin/orvanelle (or $DEMO) from the checkout, where data/ and
# music/ are, on a fresh Xvfb screen of $SCREEN (default 1920x1080), with
# the song mixed into SDL's disk driver and thrown away, so the sound is
# decoded exactly as on a sound card. $SDL_RENDER_DRIVER, when set, is passed
# on; the demo itself says which SDL renderer it got and at what window size
# (ORVANELLE_REPORT_RENDERER, see src/platform/display.h). Samples the
# resident size at 1 minute and at the end (flat: within 1 MiB), and the CPU
# time of the whole process (every thread: picture and sound) over the wall
# time of the run. Ends the demo with Escape, as a viewer would, and exits 1
# when the memory grew or the demo died.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/bench/virtual_screen.sh"
minutes="${1:-10}"
demo="${DEMO:-$ROOT/build/bin/orvanelle}"
screen="${SCREEN:-1920x1080}"
flatKiB=1024
[[ -x "$demo" ]] || { echo "endurance: no demo at $demo (build it first)" >&2; exit 1; }
((minutes >= 1)) || { echo "endurance: run for at least 1 minute" >&2; exit 1; }

openScratch
startVirtualScreen "$screen" "$work" || { echo "endurance: Xvfb did not start" >&2; exit 1; }
# xdotool ends the demo on this screen.
export DISPLAY="$display"

start="$(now)"
startDemo "$work" "$demo"
sleep 60
kill -0 "$dpid" 2>/dev/null || { echo "endurance: the demo ended within a minute" >&2; exit 1; }
rssMinute="$(rssOf "$dpid")"
focus="$(xdotool getwindowfocus getwindowname 2>/dev/null || echo none)"
if ((minutes > 1)); then sleep $(((minutes - 1) * 60)); fi
kill -0 "$dpid" 2>/dev/null || { echo "endurance: the demo died before the end" >&2; exit 1; }
rssEnd="$(rssOf "$dpid")"
ticks="$(ticksOf "$dpid")"
end="$(now)"
threads="$(threadsOf "$dpid")"
renderer="$(rendererReport "$work" renderer)"
window="$(rendererReport "$work" window)"
reported="${renderer:+$renderer in a $window window}"
# "opengl" alone does not say whether a GPU or Mesa's software rasteriser
# draws; the libraries mapped into the process do.
libs="$(mappedGl "$dpid")"
if [[ ",$libs," =~ ,(swrast_dri|libgallium[^,]*), ]]; then
    mapped="OpenGL with Mesa's software rasteriser (no GPU here)"
elif [[ -n "$libs" ]]; then
    mapped="an OpenGL library"
else
    mapped="no OpenGL library"
fi

xdotool key Escape
status=0
wait "$dpid" || status=$?
dpid=""

growth=$((rssEnd - rssMinute))
cpu="$(coreShare "$ticks" "$start" "$end")"
echo "run:           ${minutes} min of $demo"
echo "screen:        ${screen} (Xvfb $DISPLAY), focused window: $focus"
echo "renderer:      ${reported:-not reported} (SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-unset})"
echo "GL mapped:     $mapped"
echo "sound:         SDL disk driver into /dev/null"
echo "resident size: ${rssMinute} KiB at 1 min, ${rssEnd} KiB at the end (${growth} KiB)"
echo "CPU:           ${cpu}% of one core over the whole run, ${threads} threads"
echo "exit on Escape: status ${status}"
((growth <= flatKiB && growth >= -flatKiB)) || { echo "endurance: memory grew" >&2; exit 1; }
((status == 0)) || { echo "endurance: the demo did not end cleanly" >&2; exit 1; }
