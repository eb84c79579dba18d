#!/usr/bin/env bash
# The addon's Debian package, from this build's cpack run: its files in fcitx5's own folders,
# and fcitx5 loading the addon from the unpacked package alone.
#   check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/tarbelo-fcitx5_*_amd64.deb)
dpkg-deb -f "$deb" Depends | grep -q 'fcitx5 (>= ' || { echo "no fcitx5 in Depends: $(dpkg-deb -f "$deb" Depends)"; exit 1; }

addons=$(pkg-config --variable=libdir Fcitx5Core)/fcitx5
expected=$(printf '%s\n' ".$addons/libtarbelo.so" "./usr/share/fcitx5/addon/tarbelo.conf" \
    ./usr/share/doc/tarbelo-fcitx5/copyright ./usr/share/doc/tarbelo-fcitx5/changelog.gz)
files=$(dpkg-deb -c "$deb" | awk '$6 !~ /\/$/ {print $6}' | sort)
[[ $files == "$(sort <<<"$expected")" ]] || { printf 'files:\n%s\nexpected:\n%s\n' "$files" "$expected"; exit 1; }

# As Debian's checker sees it, run as a normal user (it will not vouch for a run as root).
chmod 755 "$scratch" "$scratch/out"
chmod 644 "$deb"
lint=(lintian --fail-on error,warning "$deb")
((EUID != 0)) || lint=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/nonexistent "${lint[@]}")
"${lint[@]}" || { echo "lintian reports errors or warnings"; exit 1; }

# Unpacked, and fcitx5 pointed at the package's folders only (no build tree).
dpkg-deb -x "$deb" "$scratch/root"
mkdir -p "$scratch/tree/fcitx5"
ln -s "$scratch/root$addons" "$scratch/tree/fcitx5/lib"
ln -s "$scratch/root/usr/share" "$scratch/tree/fcitx5/share"
bash "$here/../../../../scripts/fcitx5-session.sh" "$scratch/tree" -- \
    bash -c '[[ -z ${TARBELO_FCITX5_UNAVAILABLE:-} ]] || { echo "skipped: $TARBELO_FCITX5_UNAVAILABLE"; exit 0; }; grep "Loaded addon tarbelo" "$TARBELO_FCITX5_LOG"'
