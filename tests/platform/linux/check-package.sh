#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it as a clean Debian 12 would take it:
# its metadata (the libraries it needs named as dependencies), its files (the program, the help
# pages beside it through the link, the desktop entry, the icons), and the program started from
# the package unpacked into a scratch folder (nothing is installed into this machine): it runs,
# shows its first-run box, writes its settings file and lets a second start end with 0.
#
#   check-package.sh BUILD_DIR
#
# Run it inside scripts/x11-session.sh --tray.
set -euo pipefail

build=$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)
fail() { echo "check-package: $*" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarbelo-package.XXXXXX")
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$scratch"/out/tarbelo_*.deb) || fail "no package made"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6gui6 libatspi2.0-0 libxcb-xtest0 libxcb-keysyms1 libfontconfig1; do
    [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[[ $(dpkg-deb -f "$deb" Package) == tarbelo ]] || fail "the package is not named tarbelo"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/tarbelo ./usr/lib/tarbelo/tarbelo ./usr/lib/tarbelo/help \
            ./usr/share/tarbelo/help/index.html ./usr/share/applications/tarbelo.desktop \
            ./usr/share/icons/hicolor/48x48/apps/tarbelo.png ./usr/share/icons/hicolor/256x256/apps/tarbelo.png; do
    grep -q " $path\( \|$\)" <<<"$contents" || fail "the package lacks $path"
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
[[ -f $root/usr/lib/tarbelo/help/index.html ]] || fail "the help pages are not reached beside the program"
grep -q '^Exec=tarbelo$' "$root/usr/share/applications/tarbelo.desktop" || fail "the desktop entry does not start tarbelo"

[[ -n ${DISPLAY:-} ]] || { echo "check-package: no X server (${TARBELO_X11_UNAVAILABLE:-}): the start is not checked"; exit 0; }
"$root/usr/bin/tarbelo" >"$scratch/tarbelo.log" 2>&1 &
pid=$!
about=
for _ in $(seq 100); do
    about=$(xdotool search --all --onlyvisible --pid "$pid" --name 'について' 2>/dev/null | head -n 1) && [[ -n $about ]] && break
    kill -0 "$pid" 2>/dev/null || { cat "$scratch/tarbelo.log" >&2; fail "the program ended at start"; }
    sleep 0.1
done
[[ -n $about ]] || fail "the first-run box did not show"
xdotool windowactivate --sync "$about" key Return
ini=$root/usr/lib/tarbelo/tarbelo.Ini
for _ in $(seq 100); do grep -q '^Version=' "$ini" 2>/dev/null && break; sleep 0.1; done
grep -q '^Version=' "$ini" || fail "the settings file beside the unpacked program was not written"
timeout 10 "$root/usr/bin/tarbelo" || fail "a second start did not end with 0"
kill -0 "$pid" 2>/dev/null || fail "the first instance ended"
echo "check-package: $(basename "$deb") is complete and runs"
