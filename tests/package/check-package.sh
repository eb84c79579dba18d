#!/usr/bin/env bash
# Checks the release zip as a user meets it: its contents, then tarbelo.exe started from the
# unpacked folder (a path with Japanese characters and blanks) in a Wine desktop of its own,
# its settings file and help pages found there; then the same folder made unwritable, where
# the settings go to the user's own folder instead.
#
#   check-package.sh ZIP TARBELO_EXE HELP_DIR AGENT_EXE TESTS_EXE ARTIFACTS_DIR
#
# TARBELO_EXE is the built program the zip must be newer than; HELP_DIR the help pages it must
# hold. Run it with bash on Linux, not under Wine.
set -euo pipefail

usage() {
    awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0" >&2
    exit 2
}
(($# == 6)) || usage
zip=$(realpath "$1") built=$2 help=$3 agent=$(realpath "$4") tests=$(realpath "$5") artifacts=$6
here=$(cd "$(dirname "$0")" && pwd)
desktop=$here/../../scripts/wine-desktop.sh

[[ -f $zip ]] || { echo "package: $zip is missing; cmake --build --preset windows --target package" >&2; exit 1; }
[[ $zip -nt $built ]] || { echo "package: $zip is older than $built; build the package again" >&2; exit 1; }

rm -rf "$artifacts"
mkdir -p "$artifacts"
artifacts=$(cd "$artifacts" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarbelo-package.XXXXXX")
unpacked="$work/ユーザー の フォルダー/タルベロ 1"
# shellcheck disable=SC2317  # run by the trap
cleanup() {
    chattr -i "$unpacked" 2>/dev/null || true
    chmod -R u+w "$work" 2>/dev/null || true
    bash "$desktop" stop "$work/desktop" || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The contents: one folder named like the zip, and nothing but what a user needs.
python3 - "$zip" "$help" "$unpacked" <<'PY'
import pathlib, sys, zipfile
zip_path, help_dir, target = sys.argv[1:]
top = pathlib.Path(zip_path).stem + "/"
expected = {top + n for n in ("tarbelo.exe", "README.txt", "LICENSE", "CHANGES")}
expected |= {top + "help/" + p.name for p in pathlib.Path(help_dir).iterdir()}
with zipfile.ZipFile(zip_path) as z:
    files = {n for n in z.namelist() if not n.endswith("/")}
    faults = [f"missing: {n}" for n in sorted(expected - files)]
    faults += [f"not meant to be there: {n}" for n in sorted(files - expected)]
    readme = z.read(top + "README.txt").decode("utf-8-sig")
    for words in ("%APPDATA%\\Tarbelo\\tarbelo.Ini", "Ctrl+Shift+Space", "Windows の起動時に開始する",
                  "アンインストール", "To remove it"):
        if words not in readme:
            faults.append(f"README.txt does not say {words!r}")
    for page in sorted(n for n in files if n.startswith(top + "help/") and n.endswith(".html")):
        text = z.read(page).decode("utf-8")
        for words in ("~/.config", "XDG", "<!-- linux", "<!-- windows", "<!-- /"):
            if words in text:
                faults.append(f"{page} says {words!r}, words of the Linux pages or a marker")
    if "\r\n" not in readme or "\n" in readme.replace("\r\n", ""):
        faults.append("README.txt lines do not all end in CR LF")
    if not z.read(top + "LICENSE").decode("utf-8-sig").startswith("MIT License"):
        faults.append("LICENSE is not the MIT licence")
    if faults:
        sys.exit("package: " + "; ".join(faults))
    z.extractall(pathlib.Path(target).parent)
    pathlib.Path(target).parent.joinpath(top.rstrip("/")).rename(target)
print(f"package: {len(files)} files as expected")
PY

bash "$desktop" start "$work/desktop" 2>>"$artifacts/desktop.log" || { cat "$artifacts/desktop.log" >&2; exit 1; }
# shellcheck source=/dev/null
. "$work/desktop/env"

run_cases() {
    local phase=$1 status=0
    timeout 120 wine "$tests" --gtest_color=no "--tarbelo=$(winepath -w "$unpacked/tarbelo.exe")" \
        "--agent=$(winepath -w "$agent")" "--artifacts=$(winepath -w "$artifacts")" \
        "--package=$phase" --gtest_filter='Unpacked.*' "--gtest_output=xml:$(winepath -w "$artifacts")\\$phase.xml" \
        </dev/null >"$artifacts/$phase.log" 2>&1 || status=$?
    cat "$artifacts/$phase.log"
    if ((status != 0)); then
        import -window root "$artifacts/$phase-failure.png" 2>/dev/null || true
        echo "package: the $phase cases failed ($status)"
    fi
    return "$status"
}

status=0
run_cases unpacked || status=1
# A folder that takes no new files, as Program Files is for a user; root passes permission
# bits, so it is made immutable there.
rm -f "$unpacked/tarbelo.Ini"
if ((EUID == 0)); then chattr +i "$unpacked" || true; else chmod a-w "$unpacked"; fi
if touch "$unpacked/probe" 2>/dev/null; then
    echo "package: could not make $unpacked unwritable"
    status=1
else
    run_cases read-only || status=1
fi
if ((EUID == 0)); then chattr -i "$unpacked" || true; else chmod u+w "$unpacked"; fi
echo "package: status $status; artifacts in $artifacts"
exit "$status"
