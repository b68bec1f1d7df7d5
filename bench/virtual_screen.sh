# SPDX-License-Identifier: MIT
# virtual_screen.sh - sourced by the bench scripts: a virtual X server of
# their own at a chosen size, the demo on it, and what it costs there.
# shellcheck shell=bash
#
# startVirtualScreen SIZE FOLDER starts Xvfb at SIZE (WIDTHxHEIGHT, 24-bit)
# on a free display, sets xpid to its process and display to ":N", and
# returns 1 when it did not start within 10 s. Xvfb names its display on a
# descriptor once it accepts connections: FOLDER/display receives it.
startVirtualScreen() {
    local size="$1" folder="$2"
    rm -f "$folder/display"
    exec 3>"$folder/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    xpid=$!
    exec 3>&-
    for _ in $(seq 100); do [[ -s "$folder/display" ]] && break; sleep 0.1; done
    [[ -s "$folder/display" ]] || return 1
    display=":$(head -n1 "$folder/display")"
}

# openScratch: sets work to a fresh scratch folder, and xpid and dpid (the X
# server's and the demo's processes) to none; on exit, whatever way the
# script ends, both are stopped and the folder removed.
openScratch() {
    work="$(mktemp -d)"
    xpid="" dpid=""
    trap 'stopVirtualScreen; rm -rf "$work"' EXIT
}

# stopVirtualScreen: stops the demo and the X server, those still running,
# and waits for them, so the next screen starts on a quiet machine.
stopVirtualScreen() {
    local pid
    for pid in "${dpid:-}" "${xpid:-}"; do
        if [[ -n "$pid" ]] && kill "$pid" 2>/dev/null; then
            wait "$pid" 2>/dev/null || true
        fi
    done
    dpid="" xpid=""
}

# startDemo FOLDER COMMAND...: runs COMMAND (the demo and its options, or a
# launcher before it: taskset, Wine) on $display from the checkout ($ROOT),
# where data/ and music/ are, and sets dpid to it, the launcher's process
# when there is one. The song is mixed into SDL's disk driver and thrown
# away, so the sound is decoded exactly as on a sound card: into
# $DEMO_AUDIO_FILE, /dev/null unless set (Wine's is NUL). The demo reports
# its renderer into FOLDER/renderer (rendererReport reads it).
startDemo() {
    local folder="$1"
    shift
    rm -f "$folder/renderer"
    (
        cd "$ROOT" || exit 1
        exec env DISPLAY="$display" ORVANELLE_REPORT_RENDERER="$folder/renderer" \
            SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="${DEMO_AUDIO_FILE:-/dev/null}" "$@"
    ) &
    dpid=$!
}

# rendererReport FOLDER KEY: the value the demo reported for KEY ("renderer"
# or "window", see src/platform/display.h); nothing when it did not report.
rendererReport() {
    awk -v key="$2" '$1 == key { print $2 }' "$1/renderer" 2>/dev/null || true
}

# now: the wall clock in seconds, to the nanosecond.
now() { date +%s.%N; }

# ticksOf PID: user+system CPU ticks of all threads of a process.
ticksOf() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# coreShare TICKS FROM TO: TICKS of CPU time between the wall clock readings
# FROM and TO as a percentage of one core, to one decimal.
coreShare() {
    awk -v t="$1" -v hz="$(getconf CLK_TCK)" -v a="$2" -v b="$3" \
        'BEGIN { printf "%.1f", 100 * t / hz / (b - a) }'
}

# rssOf PID: resident size in KiB. threadsOf PID: its thread count.
rssOf() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
threadsOf() { find "/proc/$1/task" -mindepth 1 -maxdepth 1 | wc -l; }

# mappedGl PID: the OpenGL and LLVM libraries mapped into a process, by name
# without version, comma-separated (e.g. "libGL,libGLX,swrast_dri,libLLVM");
# nothing when none is. The OpenGL loaders (libGL*, libEGL, libOpenGL) and
# Mesa's drivers (*_dri, libgallium) stay mapped when the demo has looked at
# OpenGL and then chosen another way to show frames.
mappedGl() {
    grep -oE '(libGL[A-Za-z_]*|libEGL|libOpenGL|libgallium[^/ ]*|[a-z0-9_]*_dri|libLLVM)[^/ ]*\.so' \
        "/proc/$1/maps" | sed 's/\.so$//; s/-[0-9.]*$//' | sort -u | paste -sd, || true
}
