#!/usr/bin/env bash
# package_test.sh BUILD_DIR - packs the build with CPack as scripts/make-deb
# does, into a temporary folder, and checks the package: its name, its
# control fields, a Depends of runtime libraries only, its files, and
# lintian's verdict.
set -euo pipefail
build="$1"
out="$(mktemp -d "${TMPDIR:-/tmp}/orvanelle-package-XXXXXX")"
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$out" -G DEB >/dev/null
debs=("$out"/orvanelle_*_amd64.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || fail "no single orvanelle_VERSION_amd64.deb"
deb="${debs[0]}"
[[ "$(basename "$deb")" == "orvanelle_$(dpkg-deb -f "$deb" Version)_amd64.deb" ]] ||
    fail "file name does not carry the version"

field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == orvanelle ]] || fail "Package: $(field Package)"
[[ "$(field Section)" == games ]] || fail "Section: $(field Section)"
[[ "$(field Maintainer)" == *"<"*"@"*">" ]] || fail "Maintainer: $(field Maintainer)"
[[ -n "$(field Description)" ]] || fail "no Description"
depends="$(field Depends)"
for library in libsdl2-2.0-0 libopenmpt0 libpng16-16 libc6 libstdc++6; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ "$depends" != *-dev* ]] || fail "Depends names a -dev package: $depends"

contents="$(dpkg-deb -c "$deb")"
for file in bin/orvanelle bin/orvanelle-capture share/orvanelle/data/gfx.dat \
    share/orvanelle/music/music.xm share/applications/orvanelle.desktop \
    share/icons/hicolor/256x256/apps/orvanelle.png share/man/man6/orvanelle.6.gz; do
    [[ "$contents" == *"./usr/$file"* ]] || fail "package lacks /usr/$file"
done

# This build keeps its programs in bin/, for cmake --install; the package
# that scripts/make-deb builds puts them in /usr/games, as Debian wants of
# the games section, so that one remark is not this build's to mend.
lintian --fail-on error,warning --suppress-tags package-section-games-but-contains-no-game \
    "$deb" 2>/dev/null || fail "lintian: $(lintian "$deb" 2>/dev/null)"
echo "packaged: $(basename "$deb"), Depends: $depends"
