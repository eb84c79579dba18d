# Sourced by the benchmark scripts: one Wine desktop per program (own prefix, own Xvfb display,
# in TARBELO_XVFB_DISPLAYS), in folders of $work named after the programs in $progs, ended with
# the script. Needs $root, $work and the array progs.

# shellcheck disable=SC2317  # run by the trap
cleanup() {
    for p in "${progs[@]}"; do bash "$root/scripts/wine-desktop.sh" stop "$work/$p" || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Runs a command in the desktop of program $1.
in_desktop() {
    local p=$1; shift
    # shellcheck source=/dev/null
    (. "$work/$p/env" && "$@")
}

start_desktops() {
    for p in "${progs[@]}"; do
        bash "$root/scripts/wine-desktop.sh" start "$work/$p" 2>"$work/$p.log" &
    done
    wait
}
