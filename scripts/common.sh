# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the run, test, package and bench scripts: install what is missing,
# configure, build, and Debian's packaging flags.
# Sourced, not run; expects ROOT to be the checkout.

# jobCount : how many compilers or checks a script runs at once:
# ORVANELLE_JOBS, else one per core. Every script that runs work side by
# side takes its count here, under that one name.
jobCount() {
    local jobs="${ORVANELLE_JOBS:-$(nproc)}"
    [[ "$jobs" =~ ^[1-9][0-9]*$ ]] ||
        { echo "error: ORVANELLE_JOBS is \"$jobs\", not a number of jobs" >&2; exit 2; }
    echo "$jobs"
}

# takeFlag FLAG ARGUMENT... : a script's flag, wherever it stands among its
# arguments. Sets flagged to 1 when FLAG is one of them, else 0, and rest
# to the other arguments in their order (set -- "${rest[@]}" takes them).
takeFlag() {
    local flag="$1" argument
    shift
    # Both are the caller's, read after the call.
    # shellcheck disable=SC2034
    flagged=0
    rest=()
    for argument in "$@"; do
        if [[ "$argument" == "$flag" ]]; then
            # shellcheck disable=SC2034
            flagged=1
        else
            rest+=("$argument")
        fi
    done
}

# takeOption OPTION ARGUMENT... : a script's option with a value (OPTION
# VALUE), wherever it stands among its arguments. Sets optioned to 1 and
# optionValue to the value when OPTION is one of them (the last one's when
# it is given twice), else optioned to 0 and optionValue empty, and rest to
# the other arguments in their order. Returns 2, for the caller to print its
# usage, when OPTION is the last argument, with no value after it.
takeOption() {
    local option="$1"
    shift
    # All three are the caller's, read after the call.
    # shellcheck disable=SC2034
    optioned=0
    optionValue=""
    rest=()
    while (($# > 0)); do
        if [[ "$1" == "$option" ]]; then
            (($# >= 2)) || return 2
            # shellcheck disable=SC2034
            optioned=1
            optionValue="$2"
            shift 2
        else
            rest+=("$1")
            shift
        fi
    done
}

# takeArch SCRIPT ARGUMENT... : the package scripts' --arch ARCH. Sets
# native to the machine's Debian architecture, arch to the one asked for
# (the native one unless --arch arm64 is given) and rest to the other
# arguments; exits 2, naming SCRIPT, when --arch has no value or another.
takeArch() {
    local script="$1" status=0
    shift
    # The three are the caller's, read after the call.
    # shellcheck disable=SC2034
    native="$(dpkg --print-architecture)"
    arch="$native"
    takeOption --arch "$@" || status=$?
    ((status == 0)) || { echo "$script: --arch needs a value, arm64 or $native" >&2; exit 2; }
    ((optioned)) && arch="$optionValue"
    [[ "$arch" == arm64 || "$arch" == "$native" ]] ||
        { echo "$script: --arch takes arm64 or $native, not '$arch'" >&2; exit 2; }
}

# onlyCacheValues USAGE ARGUMENT... : the build scripts pass what remains
# of their arguments to CMake as cache values (-DNAME=VALUE); anything
# else is a bad command line, refused with USAGE and status 2 before
# anything is installed.
onlyCacheValues() {
    local usage="$1" argument
    shift
    for argument in "$@"; do
        [[ "$argument" == -D* ]] || { echo "$usage" >&2; exit 2; }
    done
}

# installPackages LIST... : installs every package named in the lists
# (files under scripts/, one package a line) that is not installed yet.
installPackages() {
    local missing=()
    local list pkg
    for list in "$@"; do
        while read -r pkg; do
            [[ -z "$pkg" || "$pkg" == \#* ]] && continue
            dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
                missing+=("$pkg")
        done <"$ROOT/scripts/$list"
    done
    installPackageNames "${missing[@]}"
}

# installPackageNames PACKAGE... : installs these packages with apt-get.
installPackageNames() {
    (($# == 0)) && return 0
    echo "Installing: $*" >&2
    ((EUID == 0)) || command -v sudo >/dev/null ||
        { echo "error: need root or sudo to install $*" >&2; exit 1; }
    # Another install running beside this one (a second script, a desktop's
    # updater) holds dpkg's lock: wait for it rather than fail at once.
    local wait=(-o DPkg::Lock::Timeout=600)
    asRoot env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" update -q >&2
    asRoot env DEBIAN_FRONTEND=noninteractive apt-get "${wait[@]}" install -y -q \
        --no-install-recommends "$@" >&2
}

# addArchitecture ARCH : makes dpkg install packages of the Debian
# architecture ARCH (arm64) beside the machine's own, when it does not yet.
# It stays added, so that apt keeps their lists up to date; installPackages
# updates apt's lists before it installs, which brings in the new ones.
addArchitecture() {
    [[ "$1" == "$(dpkg --print-architecture)" ]] && return 0
    dpkg --print-foreign-architectures | grep -qx "$1" && return 0
    echo "Adding the $1 architecture to dpkg, for its libraries" >&2
    asRoot dpkg --add-architecture "$1"
}

# asRoot COMMAND... : runs the command as root, through sudo when this is
# not root.
asRoot() {
    if ((EUID == 0)); then
        "$@"
        return
    fi
    command -v sudo >/dev/null || { echo "error: need root or sudo for $1" >&2; exit 1; }
    sudo "$@"
}

# configurePreset PRESET [cmake options...] : configures the tree of a
# configure preset of CMakePresets.json, the options on top (-B DIR puts
# the tree elsewhere).
configurePreset() {
    local preset="$1"
    shift
    cmake -S "$ROOT" --preset "$preset" "$@" >&2
}

# buildPreset PRESET [cmake --build options...] : builds a build preset's
# tree; cmake reads build presets from the folder it runs in.
buildPreset() {
    local preset="$1"
    shift
    (cd "$ROOT" && cmake --build --preset "$preset" "$@" >&2)
}

# testPreset PRESET [ctest options...] : runs the tests of a test preset,
# read from the checkout as well.
testPreset() {
    local preset="$1"
    shift
    (cd "$ROOT" && ctest --preset "$preset" "$@")
}

# debianFlagOptions ARRAY : sets the array named ARRAY to the CMake options
# that build with Debian's packaging flags alone, as debhelper builds a
# package; given on top of the debian or package preset, which cannot run
# dpkg-buildflags itself. Build type None (CMake adds nothing of its own),
# every hardening feature (bindnow too, which dpkg-buildflags leaves out by
# default), and CPPFLAGS added to the compiler flags, where debhelper puts
# them for CMake.
# Given as cache values, not as the environment, so that a tree configured
# before takes them too. dpkg-buildflags runs in the checkout, so its
# -ffile-prefix-map names the checkout wherever the script was started.
debianFlagOptions() {
    local -n options="$1"
    local cflags cxxflags cppflags ldflags
    cflags="$(cd "$ROOT" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CFLAGS)"
    cxxflags="$(cd "$ROOT" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)"
    cppflags="$(cd "$ROOT" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CPPFLAGS)"
    ldflags="$(cd "$ROOT" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get LDFLAGS)"
    # shellcheck disable=SC2034 # options names the caller's array
    options=(-DCMAKE_BUILD_TYPE=None
        "-DCMAKE_C_FLAGS=$cflags $cppflags"
        "-DCMAKE_CXX_FLAGS=$cxxflags $cppflags"
        "-DCMAKE_EXE_LINKER_FLAGS=$ldflags"
        "-DCMAKE_SHARED_LINKER_FLAGS=$ldflags"
        "-DCMAKE_MODULE_LINKER_FLAGS=$ldflags")
}
