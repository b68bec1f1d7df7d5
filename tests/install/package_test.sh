#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# package_test.sh BUILD_DIR - packs the build with CPack as scripts/make-deb
# does, into a temporary folder, and checks the package: its name, its
# control fields (its architecture that of its programs), a Depends of
# runtime libraries only, its files, and lintian's verdict, its changelog
# (made from CHANGELOG.md: its newest entry is the package's version) and
# the licences in its copyright file, each one a Files paragraph names
# given in full; and that the package is reproducible: packed again a
# second later, the bytes are the same. CPACK, DPKG_DEB and LINTIAN name
# the programs it runs.
set -euo pipefail
build="$1"
out="$(mktemp -d "${TMPDIR:-/tmp}/orvanelle-package-XXXXXX")"
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The time of the source, as scripts/release sets it from the commit.
export SOURCE_DATE_EPOCH=1798848000
"$CPACK" --config "$build/CPackConfig.cmake" -B "$out" -G DEB >/dev/null
debs=("$out"/orvanelle_*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "no single orvanelle_VERSION_ARCH.deb"
deb="${debs[0]}"
field() { "$DPKG_DEB" -f "$deb" "$1"; }
[[ "$(basename "$deb")" == "orvanelle_$(field Version)_$(field Architecture).deb" ]] ||
    fail "file name $(basename "$deb") does not carry the version and architecture"
[[ "$(field Package)" == orvanelle ]] || fail "Package: $(field Package)"
[[ "$(field Section)" == games ]] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" == *"<"*"@"*">" ]] || fail "Maintainer: $(field Maintainer)"
[[ -n "$(field Description)" ]] || fail "no Description"
depends="$(field Depends)"
for library in libsdl2-2.0-0 libopenmpt0 libpng16-16 libc6 libstdc++6; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ "$depends" != *-dev* ]] || fail "Depends names a -dev package: $depends"

contents="$("$DPKG_DEB" -c "$deb")"
for file in bin/orvanelle bin/orvanelle-capture share/orvanelle/data/gfx.dat \
    share/orvanelle/music/music.xm share/applications/example.orvanelle.Orvanelle.desktop \
    share/metainfo/example.orvanelle.Orvanelle.metainfo.xml \
    share/icons/hicolor/256x256/apps/orvanelle.png share/man/man6/orvanelle.6.gz \
    share/doc/orvanelle/changelog.gz share/doc/orvanelle/copyright; do
    [[ "$contents" == *"./usr/$file"* ]] || fail "package lacks /usr/$file"
done

# Every member dated by SOURCE_DATE_EPOCH, owned by root.
"$DPKG_DEB" --fsys-tarfile "$deb" | tar -tv --full-time | while read -r _ owner _ day time _; do
    [[ "$owner" == root/root ]] || fail "member owned by $owner"
    [[ "$day $time" == "2027-01-02 00:00:00" ]] || fail "member dated $day $time"
done

unpacked="$out/unpacked"
"$DPKG_DEB" -x "$deb" "$unpacked"
# The architecture is the programs' processor, read from their ELF header
# (e_machine, a little-endian 16-bit word at byte 18), whatever machine
# packed them: a cross build's package must not be named for the builder.
programs="$(find "$unpacked/usr" -type f -perm -u+x -name 'orvanelle*')"
[[ -n "$programs" ]] || fail "no programs in the package"
while read -r program; do
    machine="$(od -An -tu2 -j18 -N2 "$program" | tr -d ' ')"
    case "$machine" in
    62) processor=amd64 ;;
    183) processor=arm64 ;;
    *) fail "$program is for machine $machine, which this test does not know" ;;
    esac
    [[ "$(field Architecture)" == "$processor" ]] ||
        fail "Architecture: $(field Architecture), but $(basename "$program") is for $processor"
done <<<"$programs"
version="$(field Version)"
zcat "$unpacked/usr/share/doc/orvanelle/changelog.gz" | head -1 | grep -q "^orvanelle ($version) " ||
    fail "changelog's first entry is not $version"
grep -q '^License: Expat$' "$unpacked/usr/share/doc/orvanelle/copyright" ||
    fail "copyright names no Expat (MIT) licence"
grep -q 'Permission is hereby granted, free of charge' "$unpacked/usr/share/doc/orvanelle/copyright" ||
    fail "copyright lacks the licence text"
# Every licence a Files paragraph names (each part of "A and B", less a
# "with X exception") has a paragraph of its own with the licence's text.
copyright="$unpacked/usr/share/doc/orvanelle/copyright"
named="$(awk '/^Files:/ { files = 1 } /^$/ { files = 0 }
    files && /^License:/ { sub(/^License: /, ""); print }' "$copyright" |
    sed -e 's/ with [^ ]* exception//g' -e 's/ and /\n/g')"
[[ -n "$named" ]] || fail "copyright has no Files paragraph with a License"
while read -r licence; do
    awk -v name="$licence" '/^Files:/ { files = 1 } /^$/ { files = 0; if (found) exit }
        !files && /^License: / { value = substr($0, 10); sub(/ with [^ ]* exception$/, "", value) }
        !files && /^License: / && value == name { found = 1; next }
        found && /^ / { text++ } END { exit text > 2 ? 0 : 1 }' "$copyright" ||
        fail "copyright names $licence but gives no text of it"
done <<<"$named"

# Packed again later, the package is the same file.
sleep 1
mkdir "$out/again"
"$CPACK" --config "$build/CPackConfig.cmake" -B "$out/again" -G DEB >/dev/null
cmp "$deb" "$out/again/$(basename "$deb")" || fail "a second packing differs"

# This build keeps its programs in bin/, for cmake --install; the package
# that scripts/make-deb builds puts them in /usr/games, as Debian wants of
# the games section, so that one remark is not this build's to mend.
"$LINTIAN" --fail-on error,warning --suppress-tags package-section-games-but-contains-no-game \
    "$deb" 2>/dev/null || fail "lintian: $("$LINTIAN" "$deb" 2>/dev/null)"
echo "packaged: $(basename "$deb"), Depends: $depends"
