# virtual_screen.sh - sourced by the bench scripts: a virtual X server of
# their own at a chosen size.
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
