# Shared by the run and test scripts: install what is missing, configure, build.
# Sourced, not run; expects ROOT to be the checkout.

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
    local sudo=()
    if ((EUID != 0)); then
        command -v sudo >/dev/null || { echo "error: need root or sudo to install $*" >&2; exit 1; }
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@" >&2
}

# configureTree DIR [cmake options...]
configureTree() {
    local dir="$1"
    shift
    cmake -S "$ROOT" -B "$dir" "$@" >&2
}
