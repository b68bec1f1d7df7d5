# Shared by the run and test scripts: install what is missing, configure, build.
# Sourced, not run; expects ROOT to be the checkout.

installPackages() {
    local missing=()
    local pkg
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done <"$ROOT/scripts/packages.txt"
    ((${#missing[@]} == 0)) && return 0
    echo "Installing: ${missing[*]}" >&2
    local sudo=()
    if ((EUID != 0)); then
        command -v sudo >/dev/null || { echo "error: need root or sudo to install ${missing[*]}" >&2; exit 1; }
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
}

# buildTree DIR [cmake options...]
buildTree() {
    local dir="$1"
    shift
    cmake -S "$ROOT" -B "$dir" -DORVANELLE_WERROR=ON "$@" >&2
    cmake --build "$dir" --parallel "$(nproc)" >&2
}
