# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# wine-env.sh - Wine as the Windows build's tests and benchmarks run it,
# sourced by cmake/wine-run and bench/wine-frames.sh so that the two cannot
# drift apart. Exports the environment: quiet (no debug channels), headless
# (no Mono or Gecko installer asked for, no desktop menu entries made), in
# the C.UTF-8 locale, in a Wine prefix of the tests' own (WINEPREFIX when it
# is set, else one kept in the user's cache). Sets wine and wineserver to
# Wine's 64-bit programs.
export WINEDEBUG=-all
# Wine reads the command line's bytes in the Unix locale's character set:
# under a bare C locale (a CI job's) a non-ASCII argument would arrive as
# other letters. C.UTF-8 is built into every glibc.
export LC_ALL=C.UTF-8
# Nor does Wine copy the installer's Start-menu entries into the desktop's
# menus of the user running the tests.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX="${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/orvanelle/wine-tests}"
# Debian's wine script would look for the 32-bit loader first.
# shellcheck disable=SC2034 # both are the sourcing script's
wine=/usr/lib/wine/wine64
[[ -x "$wine" ]] || wine=wine
# shellcheck disable=SC2034
wineserver=/usr/lib/wine/wineserver64
[[ -x "$wineserver" ]] || wineserver=wineserver
