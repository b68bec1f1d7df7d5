#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# install_test.sh BUILD_DIR SOURCE_DIR - installs the build as a package
# would (prefix /usr, into a temporary DESTDIR, no root needed), then runs
# the installed programs from other folders: they must find their files
# beside themselves, draw exactly what the checkout draws, and still let a
# folder of replacement art win, file by file.
#
# The desktop entry and its AppStream metainfo must pass their validators
# (appstreamcli: no error or warning), the entry ask for failures in a
# message box, and the version --version prints
# must be the one the manual pages and the metainfo's newest release name.
#
# CMAKE, DESKTOP_FILE_VALIDATE, GROFF and APPSTREAMCLI name the programs it
# runs. A build for another processor (arm64) has its programs run under
# ORVANELLE_EMULATOR when that is set.
set -euo pipefail
# run PROGRAM ARGUMENTS... : runs a program of the build.
run() {
    ${ORVANELLE_EMULATOR:+"$ORVANELLE_EMULATOR"} "$@"
}
build="$1"
source="$2"
root="$(mktemp -d "${TMPDIR:-/tmp}/orvanelle-install-XXXXXX")"
trap 'rm -rf "$root"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR="$root/dest" "$CMAKE" --install "$build" --prefix /usr >/dev/null
usr="$root/dest/usr"
for file in bin/orvanelle bin/orvanelle-capture \
    share/orvanelle/data/gfx.dat share/orvanelle/data/logo.dat share/orvanelle/data/texts.dat \
    share/orvanelle/music/music.xm share/applications/example.orvanelle.Orvanelle.desktop \
    share/metainfo/example.orvanelle.Orvanelle.metainfo.xml \
    share/icons/hicolor/48x48/apps/orvanelle.png share/icons/hicolor/128x128/apps/orvanelle.png \
    share/icons/hicolor/256x256/apps/orvanelle.png share/man/man6/orvanelle.6.gz \
    share/man/man6/orvanelle-capture.6.gz share/doc/orvanelle/copyright; do
    [[ -f "$usr/$file" ]] || fail "not installed: $file"
done
for file in data/gfx.dat data/logo.dat data/texts.dat music/music.xm; do
    cmp -s "$source/$file" "$usr/share/orvanelle/$file" || fail "installed $file differs"
done
entry="$usr/share/applications/example.orvanelle.Orvanelle.desktop"
"$DESKTOP_FILE_VALIDATE" "$entry" || fail "desktop entry"
# Started from the menu, no one reads standard error: every way the entry
# starts the demo asks for failures in a message box too.
while IFS= read -r exec; do
    [[ "$exec" == *" --message-box"* ]] || fail "desktop entry starts without --message-box: $exec"
done < <(grep '^Exec=' "$entry")
[[ "$(grep -c '^Exec=' "$entry")" == 2 ]] || fail "desktop entry: not its two Exec lines"
metainfo="$usr/share/metainfo/example.orvanelle.Orvanelle.metainfo.xml"
# Pedantic hints and infos are shown in the log but pass (the id's
# top-level domain is a placeholder, which appstreamcli notes as an info).
report="$("$APPSTREAMCLI" validate --no-net --pedantic "$metainfo" 2>&1)" ||
    fail "appstreamcli: $report"
grep -E '^(E|W):' <<<"$report" && fail "appstreamcli: $report"
echo "$report"
# The metainfo's launchable is the installed desktop entry.
launchable="$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")"
[[ -f "$usr/share/applications/$launchable" ]] || fail "metainfo launches $launchable, not installed"
for page in orvanelle orvanelle-capture; do
    warnings="$(zcat "$usr/share/man/man6/$page.6.gz" | "$GROFF" -man -ww -z 2>&1)"
    [[ -z "$warnings" ]] || fail "manual page $page: $warnings"
done

# The version needs no display, from anywhere; the manual pages and the
# metainfo's newest release carry the same.
printed="$(cd / && run "$usr/bin/orvanelle" --version)"
[[ "$printed" =~ ^orvanelle\ ([0-9]+\.[0-9]+\.[0-9]+)$ ]] || fail "--version from /: $printed"
version="${BASH_REMATCH[1]}"
for page in orvanelle orvanelle-capture; do
    zcat "$usr/share/man/man6/$page.6.gz" | grep -q "^\.TH .* \"orvanelle $version\" " ||
        fail "manual page $page is not of version $version"
done
newest="$(grep -m1 -o '<release version="[^"]*"' "$metainfo")"
[[ "$newest" == "<release version=\"$version\"" ]] || fail "metainfo's newest release: $newest"

# The checkout's frame, drawn from its own data/.
(cd "$source" && run "$build/bin/orvanelle-capture" --frames 1600 --out "$root/checkout" >/dev/null)
# The installed tool from /, where there is no data/: the installed files.
(cd / && run "$usr/bin/orvanelle-capture" --frames 1600 --out "$root/installed" >/dev/null) ||
    fail "installed capture from /"
cmp -s "$root/checkout/frame-01600.png" "$root/installed/frame-01600.png" ||
    fail "installed capture differs from the checkout's"

# Moved elsewhere, the install still finds its files.
mv "$root/dest" "$root/moved"
(cd / && run "$root/moved/usr/bin/orvanelle-capture" --frames 1600 --out "$root/moved-out" >/dev/null)
cmp -s "$root/checkout/frame-01600.png" "$root/moved-out/frame-01600.png" ||
    fail "moved install draws another frame"

# A folder holding only a black panorama: that one file is taken from it,
# so the frame changes, while the logo and captions (frame 4480 shows both)
# still come installed: emptied there too, the frame changes again.
capture4480() {
    (cd "$1" && run "$root/moved/usr/bin/orvanelle-capture" --frames 4480 --out "$2" >/dev/null)
}
mkdir -p "$root/art/data" "$root/bare/data"
head -c $((1024 * 128 * 3)) /dev/zero >"$root/art/data/gfx.dat"
cp "$root/art/data/gfx.dat" "$root/bare/data/gfx.dat"
: >"$root/bare/data/logo.dat"
: >"$root/bare/data/texts.dat"
capture4480 / "$root/plain-out"
capture4480 "$root/art" "$root/art-out"
capture4480 "$root/bare" "$root/bare-out"
cmp -s "$root/art-out/frame-04480.png" "$root/plain-out/frame-04480.png" &&
    fail "replacement panorama in the working directory not used"
cmp -s "$root/art-out/frame-04480.png" "$root/bare-out/frame-04480.png" &&
    fail "logo and captions not taken from the install beside a replacement panorama"
echo "installed, found and drawn alike"
