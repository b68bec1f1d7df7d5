#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wine-frames.sh - the frames a second the Windows demo shows under Wine on
# one core, and what that core spends on it.
#
#   bench/wine-frames.sh [SECONDS [DEMO OPTIONS...]]        (default 20)
#
# Starts a fresh Xvfb of $SCREEN (default 1920x1080) and the Windows demo
# (build-windows/bin/orvanelle.exe, or $WINDOWS_DEMO) under Wine on it, full
# screen, from frame 1200 (the pan under way: no two of frames 374-5111
# look alike, over a minute at 60 frames a second), with the song mixed
# into SDL's disk driver and thrown away, and the renderer the demo picks
# itself ($SDL_RENDER_DRIVER, when set, is passed on). Wine and everything
# it starts (the program, wineserver, Wine's own services) are pinned with
# taskset to core $CORE (default the last one): a machine of one core,
# beside which only the X server runs. Gives the window the input focus
# (there is no window manager), waits 5 s for start-up to settle, then
# looks at the screen twice, SECONDS apart, with orvanelle-shown-frame from
# the native build (build/bin/, or $SHOWN_FRAME): the frames the timeline
# advanced between the two looks, over the time between them, are the
# frames shown a second, since the demo shows each of its passes once. Over
# the same time it samples /proc for the CPU time of the demo's process, of
# every process of the Wine prefix (the demo's among them) and of the X
# server, each as a share of one core. Prints the renderer the demo
# reported last (ORVANELLE_REPORT_RENDERER: at its opening, and again if
# it gave way) and its --verbose lines of the display (a path that gave
# way to another among them), the cores each Wine process may run on, and
# the load average: on a shared machine the pinned core is shared with
# others' work too.
#
# The prefix is $WINEPREFIX, else the tests' own (cmake/wine-env.sh); it is
# made first if it is new, as cmake/wine-run makes it. Its Wine server must
# not be running already (another program in the prefix): it would not be
# pinned. Exits 1 when the demo does not start or a look names no frame.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/bench/virtual_screen.sh"
seconds="${1:-20}"
shift || true
demoOptions=("$@")
demo="${WINDOWS_DEMO:-$ROOT/build-windows/bin/orvanelle.exe}"
shownFrame="${SHOWN_FRAME:-$ROOT/build/bin/orvanelle-shown-frame}"
screen="${SCREEN:-1920x1080}"
core="${CORE:-$(($(nproc) - 1))}"
start=1200
settle=5
# Bounds for a hung start, not targets: Wine starts slowly.
windowWait=60
# Wine's environment and programs, as the tests run them.
# shellcheck source=cmake/wine-env.sh
source "$ROOT/cmake/wine-env.sh"
[[ -f "$demo" ]] || { echo "wine-frames: no demo at $demo (scripts/build-windows)" >&2; exit 1; }
[[ -x "$shownFrame" ]] || { echo "wine-frames: no $shownFrame (build the native tree)" >&2; exit 1; }
((seconds >= 1)) || { echo "wine-frames: sample for at least 1 second" >&2; exit 1; }

# The prefix as the tests have it (made, as Windows 10, if it is not).
"$ROOT/cmake/wine-run" winecfg -v >/dev/null 2>&1 || true
if ! timeout 30 "$wineserver" -w; then
    echo "wine-frames: a program is still running in $WINEPREFIX; its Wine server would not be pinned" >&2
    exit 1
fi

openScratch
startVirtualScreen "$screen" "$work" || { echo "wine-frames: Xvfb did not start" >&2; exit 1; }
# Wine itself, not cmake/wine-run, which stays as the program's parent off
# a terminal: dpid must be the demo's own process for its CPU time. The
# report's path is a Unix one: the working folder is on Wine's drive Z:,
# whose root is /.
DEMO_AUDIO_FILE=NUL startDemo "$work" taskset -c "$core" "$wine" "$demo" --frame "$start" \
    --verbose "${demoOptions[@]}" >"$work/demo.log" 2>&1
launched="$(now)"

# Wine's windows take no input focus by themselves on a bare X server, and
# full screen without it the demo shows nothing: it is given the focus as
# a window manager would.
focused=0
for _ in $(seq $((windowWait * 5))); do
    if DISPLAY="$display" xdotool search --onlyvisible --name '^Orvanelle$' \
        windowfocus --sync >/dev/null 2>&1; then
        focused=1
        break
    fi
    kill -0 "$dpid" 2>/dev/null || break
    sleep 0.2
done
if ((!focused)); then
    echo "wine-frames: the demo's window did not show; it said:" >&2
    cat "$work/demo.log" >&2
    exit 1
fi
sleep "$settle"

# winePids: the demo and the prefix's other processes: its Wine server,
# whose folder is named after the prefix's device and inode, and Wine's
# services, which work in the prefix's Windows folder.
winePids() {
    local server proc folder
    server="$(printf 'server-%x-%x' "$(stat -c %d "$WINEPREFIX")" "$(stat -c %i "$WINEPREFIX")")"
    echo "$dpid"
    for proc in /proc/[0-9]*; do
        folder="$(readlink "$proc/cwd" 2>/dev/null)" || continue
        if [[ "$folder" == "$WINEPREFIX"/* || "$folder" == */"$server" ]]; then
            echo "${proc#/proc/}"
        fi
    done
}
# ticksOfAll PID...: their CPU ticks together, those still there.
ticksOfAll() {
    local pid total=0 ticks
    for pid in "$@"; do
        ticks="$(ticksOf "$pid" 2>/dev/null)" || continue
        total=$((total + ticks))
    done
    echo "$total"
}
# look FIRST LAST: the shown-frame tool's line for the frames FIRST-LAST.
look() {
    (cd "$ROOT" && "$shownFrame" "$display" "$1" "$2")
}
field() { awk -v key="$1" '{ for (i = 1; i < NF; ++i) if ($i == key) print $(i + 1) }' <<<"$2"; }

mapfile -t pids < <(winePids)
elapsed="$(awk -v a="$launched" -v b="$(now)" 'BEGIN { printf "%d", b - a + 1 }')"
# The CPU time is sampled just before each look, whose drawing of the
# timeline's frames comes after its grab and is no part of the demo's.
c0="$(now)" d0="$(ticksOf "$dpid")" w0="$(ticksOfAll "${pids[@]}")" x0="$(ticksOf "$xpid")"
first="$(look "$start" $((start + 60 * (elapsed + 5))))" ||
    { echo "wine-frames: the first look named no frame: $first" >&2; exit 1; }
n0="$(field frame "$first")"
sleep "$seconds"
c1="$(now)" d1="$(ticksOf "$dpid")" w1="$(ticksOfAll "${pids[@]}")" x1="$(ticksOf "$xpid")"
second="$(look "$n0" $((n0 + 60 * (seconds + 5))))" ||
    { echo "wine-frames: the second look named no frame: $second" >&2; exit 1; }
n1="$(field frame "$second")"
t0="$(field at "$first")" t1="$(field at "$second")"

affinity=""
for pid in "${pids[@]}"; do
    name="$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | awk '{ n = split($1, p, /[\\\/]/); print p[n] }')" || continue
    [[ -n "$name" ]] && affinity+=" $name:$(taskset -pc "$pid" 2>/dev/null | awk '{ print $NF }')"
done

DISPLAY="$display" xdotool search --onlyvisible --name '^Orvanelle$' key Escape >/dev/null 2>&1 || true
for _ in $(seq 50); do kill -0 "$dpid" 2>/dev/null || break; sleep 0.2; done
stopVirtualScreen
timeout 30 "$wineserver" -w || true

echo "demo: $demo --frame $start --verbose${demoOptions[*]:+ ${demoOptions[*]}} under $("$wine" --version), WINEPREFIX=$WINEPREFIX"
echo "screen $screen, Wine pinned to core $core, ${seconds} s between two looks after ${settle} s, SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-unset}"
echo "renderer in use at the end: $(rendererReport "$work" renderer), window $(rendererReport "$work" window)"
# What --verbose said of the display: its choice, and a path that gave way.
grep -a '^orvanelle: display:' "$work/demo.log" | tr -d '\r' | sed 's/^/  /' || true
echo "cores allowed:$affinity"
echo "looks: $first"
echo "       $second"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
echo
echo "| frames a second | demo process | all of Wine | Xvfb |"
echo "|---|---|---|---|"
printf '| %s | %s%% | %s%% | %s%% |\n' \
    "$(awk -v n=$((n1 - n0)) -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", n / (b - a) }')" \
    "$(coreShare $((d1 - d0)) "$c0" "$c1")" "$(coreShare $((w1 - w0)) "$c0" "$c1")" \
    "$(coreShare $((x1 - x0)) "$c0" "$c1")"
