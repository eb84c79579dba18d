#!/usr/bin/env bash
# The engine's Debian package, from this build's cpack run: its files where IBus looks for them,
# its manual page, and lintian's word on it.
#   check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/tarbelo-ibus_*_amd64.deb)
dpkg-deb -f "$deb" Depends | grep -q 'ibus (>= ' || { echo "no ibus in Depends: $(dpkg-deb -f "$deb" Depends)"; exit 1; }

expected=$(printf '%s\n' ./usr/libexec/tarbelo-ibus ./usr/share/ibus/component/tarbelo.xml \
    ./usr/share/man/man1/tarbelo-ibus.1.gz \
    ./usr/share/doc/tarbelo-ibus/copyright ./usr/share/doc/tarbelo-ibus/changelog.gz)
files=$(dpkg-deb -c "$deb" | awk '$6 !~ /\/$/ {print $6}' | sort)
[[ $files == "$(sort <<<"$expected")" ]] || { printf 'files:\n%s\nexpected:\n%s\n' "$files" "$expected"; exit 1; }

# The component names the engine where the package puts it.
dpkg-deb -x "$deb" "$scratch/root"
grep -q '<exec>/usr/libexec/tarbelo-ibus --ibus</exec>' "$scratch/root/usr/share/ibus/component/tarbelo.xml" ||
    { echo "the component file does not start the packaged engine:"; cat "$scratch/root/usr/share/ibus/component/tarbelo.xml"; exit 1; }
zcat "$scratch/root/usr/share/man/man1/tarbelo-ibus.1.gz" | groff -ww -z -man 2>&1 | { ! grep .; } ||
    { echo "the manual page has groff warnings"; exit 1; }

# As Debian's checker sees it, run as a normal user (it will not vouch for a run as root).
chmod 755 "$scratch" "$scratch/out"
chmod 644 "$deb"
lint=(lintian --fail-on error,warning "$deb")
((EUID != 0)) || lint=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/nonexistent "${lint[@]}")
"${lint[@]}" || { echo "lintian reports errors or warnings"; exit 1; }
