#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it as a clean Debian 12 would take it:
# lintian (run as a normal user) with no error and no warning, and every binary of the cpack
# run (the input-method packages' too) hardened as Debian's are; its metadata (the libraries it
# needs named as dependencies); its files (the program, the help pages beside it through the
# link, in the Linux words, the desktop entry, the AppStream metadata, the manual page, the
# icons, the copyright file and the changelog), each passing its own checker; installed into
# and purged from a dpkg root of its own, which it leaves empty; and the program started from
# the package unpacked into a scratch folder (nothing is installed into this machine): it runs,
# shows its first-run box, writes its settings file and lets a second start end with 0.
#
#   check-deb.sh BUILD_DIR
#
# Run it inside scripts/x11-session.sh --tray.
set -euo pipefail

build=$(cd "${1:?usage: check-deb.sh BUILD_DIR}" && pwd)
fail() { echo "check-deb: $*" >&2; exit 1; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarbelo-deb.XXXXXX")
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

for path in ./usr/share/man/man1/tarbelo.1.gz ./usr/share/doc/tarbelo/copyright ./usr/share/doc/tarbelo/changelog.gz; do
    grep -q " $path\( \|$\)" <<<"$contents" || fail "the package lacks $path"
done
metainfo=$(grep -o '\./usr/share/metainfo/[^ ]*\.metainfo\.xml' <<<"$contents") || fail "the package has no AppStream metadata"

# lintian refuses to vouch for a run as root: it runs as nobody on copies nobody can read. The
# input-method packages of the same cpack run are read with it, for their hardening.
chmod 755 "$scratch"
mkdir -m 755 "$scratch/lint"
cp "$scratch"/out/*.deb "$scratch/lint/" && chmod 644 "$scratch"/lint/*.deb
lint=(lintian --display-info --fail-on error,warning "$scratch"/lint/*.deb)
if ((EUID == 0)); then
    mkdir -m 777 "$scratch/lint-home"
    lint=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$scratch/lint-home" "${lint[@]}")
fi
"${lint[@]}" >"$scratch/lintian.log" 2>&1 || { cat "$scratch/lintian.log" >&2; fail "lintian reports errors or warnings"; }
grep -E '^[EWIPX]: ' "$scratch/lintian.log" || true
# Built as Debian builds its own (the linux preset's flags); lintian tells a missing part only
# as information, which --fail-on lets pass.
for package in tarbelo tarbelo-fcitx5 tarbelo-ibus; do
    [[ -f $(echo "$scratch"/lint/"$package"_*.deb) ]] || fail "cpack made no $package package"
done
if grep -E '^[EWI]: [^ ]+: hardening-' "$scratch/lintian.log" >"$scratch/hardening.log"; then
    cat "$scratch/hardening.log" >&2
    fail "binaries built without Debian's hardening"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root"
appstreamcli validate --no-net "$root/$metainfo" >"$scratch/appstream.log" 2>&1 ||
    { cat "$scratch/appstream.log" >&2; fail "appstreamcli refuses $metainfo"; }
grep -q '<launchable type="desktop-id">tarbelo.desktop</launchable>' "$root/$metainfo" ||
    fail "the AppStream metadata does not name the desktop entry"
desktop-file-validate "$root/usr/share/applications/tarbelo.desktop" || fail "desktop-file-validate refuses the desktop entry"
warnings=$(zcat "$root/usr/share/man/man1/tarbelo.1.gz" | groff -ww -z -man 2>&1) || fail "groff cannot read the manual page"
[[ -z $warnings ]] || fail "groff warns about the manual page: $warnings"
python3 - "$root/usr/share/doc/tarbelo/copyright" <<'PY' || fail "the copyright file is not machine-readable"
# DEP-5: a header, Files paragraphs with Copyright and License, and each licence's text.
import sys
paragraphs = [p for p in open(sys.argv[1], encoding="utf-8").read().split("\n\n") if p.strip()]
fields = [dict(line.split(": ", 1) for line in p.splitlines() if not line.startswith(" ")) for p in paragraphs]
assert fields[0].get("Format", "").startswith("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"), "no Format"
files = [f for f in fields if "Files" in f]
assert files and files[0]["Files"] == "*", "no Files: * paragraph"
texts = {f["License"] for f in fields if "License" in f and "Files" not in f}
for f in files:
    assert f.get("Copyright") and f.get("License") in texts, f"Files: {f['Files']} lacks a copyright or a licence text"
PY
for page in "$root"/usr/share/tarbelo/help/*.html; do
    if grep -nE '%APPDATA%|Program Files|HKEY_|HKCU|<!-- /?(linux|windows) -->' "$page"; then
        fail "$(basename "$page") speaks of Windows, or keeps a marker"
    fi
done

# Installed and purged: nothing the package made stays behind.
installed=$scratch/installed
mkdir -p "$installed/var/lib/dpkg/info" "$installed/var/lib/dpkg/updates" "$installed/var/lib/dpkg/triggers"
touch "$installed/var/lib/dpkg/status"
dpkg_root=(dpkg "--root=$installed" --log=/dev/null --force-not-root --force-script-chrootless)
"${dpkg_root[@]}" --force-depends -i "$deb" >"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg -i failed"; }
[[ -x $installed/usr/lib/tarbelo/tarbelo ]] || fail "dpkg did not install the program"
"${dpkg_root[@]}" --purge tarbelo >>"$scratch/dpkg.log" 2>&1 || { cat "$scratch/dpkg.log" >&2; fail "dpkg --purge failed"; }
left=$(cd "$installed" && {
    find . -mindepth 1 -not -path ./var -not -path ./var/lib -not -path './var/lib/dpkg*'
    find var/lib/dpkg/info -mindepth 1 -not -name format
})
[[ -z $left ]] || fail "the purge left: $left"
[[ -f $root/usr/lib/tarbelo/help/index.html ]] || fail "the help pages are not reached beside the program"
grep -q '^Exec=tarbelo$' "$root/usr/share/applications/tarbelo.desktop" || fail "the desktop entry does not start tarbelo"

[[ -n ${DISPLAY:-} ]] || { echo "check-deb: no X server (${TARBELO_X11_UNAVAILABLE:-}): the start is not checked"; exit 0; }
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
echo "check-deb: $(basename "$deb") is complete and runs"
