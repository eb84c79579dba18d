#!/usr/bin/env bash
# Runs the end-to-end tests of tarbelo.exe: a Wine desktop of their own (a new Xvfb display and
# a fresh Wine prefix), a copy of tarbelo.exe in a new folder so that its settings file starts
# absent, and tarbelo-e2e-tests inside the desktop, which starts notepad and drives both.
#
#   run.sh TARBELO_EXE AGENT_EXE TESTS_EXE [ARTIFACTS_DIR] [gtest flags...]
#
# The log, the JUnit XML and the screenshots go to ARTIFACTS_DIR (default: e2e-artifacts beside
# tarbelo.exe). Run it with bash on Linux, not under Wine.
set -euo pipefail

(($# >= 3)) || { sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
desktop=$here/../../scripts/wine-desktop.sh
tarbelo=$(realpath "$1")
agent=$(realpath "$2")
tests=$(realpath "$3")
shift 3
artifacts=$(dirname "$tarbelo")/e2e-artifacts
if (($#)) && [[ $1 != -* ]]; then
    artifacts=$1
    shift
fi

for file in "$tarbelo" "$agent" "$tests"; do
    [[ -f $file ]] || { echo "e2e: $file is missing; build it first" >&2; exit 1; }
done
command -v import >/dev/null || { echo "e2e: ImageMagick's import is missing" >&2; exit 1; }

rm -rf "$artifacts"
mkdir -p "$artifacts"
artifacts=$(cd "$artifacts" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarbelo-e2e.XXXXXX")
# shellcheck disable=SC2317  # run by the trap
cleanup() {
    bash "$desktop" stop "$work/desktop" || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

started=$SECONDS
bash "$desktop" start "$work/desktop" 2>>"$artifacts/desktop.log" ||
    { cat "$artifacts/desktop.log" >&2; exit 1; }
# shellcheck source=/dev/null
. "$work/desktop/env"
cat "$artifacts/desktop.log"

mkdir "$work/app"
cp "$tarbelo" "$work/app/tarbelo.exe"
app=$(winepath -w "$work/app/tarbelo.exe")
artifacts_win=$(winepath -w "$artifacts")

status=0
# Output to a file, not a pipe: no program left behind in the desktop can hold it open.
timeout 170 wine "$tests" --gtest_color=no "--tarbelo=$app" "--artifacts=$artifacts_win" \
    "--artifacts-unix=$artifacts" "--gtest_output=xml:$artifacts_win\\e2e.xml" "$@" \
    </dev/null >"$artifacts/e2e.log" 2>&1 || status=$?
cat "$artifacts/e2e.log"
((status != 124)) || echo "e2e: the tests did not end within 170 s"

if ((status != 0)); then
    import -window root "$artifacts/failure.png" 2>/dev/null || true
    timeout 20 wine "$agent" windows >"$artifacts/windows.txt" 2>&1 || true
fi
cp "$work/app/"*.[Ii]ni "$artifacts/" 2>/dev/null || true
echo "e2e: status $status after $((SECONDS - started)) s; artifacts in $artifacts"
exit "$status"
