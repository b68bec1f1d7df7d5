#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The tools decode the song without a sound device: none of the programs
# given may load SDL, directly or through another library.
# Usage: no_sdl_check.sh PROGRAM...
# Programs for another processor (the arm64 build's) are beyond the
# machine's ldd: with ORVANELLE_EMULATOR set, their own loader
# (ORVANELLE_LOADER) lists what they load, run under the emulator.
set -euo pipefail
# listLibraries PROGRAM : every shared library the loader would map for
# it, at any depth, as ldd lists them.
listLibraries() {
    if [[ -n "${ORVANELLE_EMULATOR:-}" ]]; then
        "$ORVANELLE_EMULATOR" "$ORVANELLE_LOADER" --list "$1"
    else
        ldd "$1"
    fi
}
status=0
for program in "$@"; do
    libs="$(listLibraries "$program")"
    if grep -i 'libSDL' <<<"$libs"; then
        echo "$program loads SDL"
        status=1
    fi
    # A program ldd cannot read would pass by listing nothing.
    grep -q 'libc\.so' <<<"$libs" || { echo "ldd listed nothing for $program"; status=1; }
done
exit "$status"
