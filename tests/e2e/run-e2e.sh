#!/usr/bin/env bash
# Runs the end-to-end tests of tarbelo.exe: a Wine desktop of their own (a new Xvfb display and
# a fresh Wine prefix), a copy of tarbelo.exe in a new folder so that its settings file starts
# absent, and tarbelo-e2e-tests inside the desktop, which starts notepad and drives both. The
# pictures are steps of this runner, for a person to look at: those the tests ask for at their
# moments (a request <name>.want in the artifacts folder, answered with <name>.png), then the
# pop-up over notepad after 12*3 Enter, saved as popup.png (popup-en.png with --lang en_US.UTF-8).
# A picture that cannot be taken fails the run, not a test.
# TARGET_EXE is tarbelo-e2e-target, the windows that take only keyboard input.
#
#   run-e2e.sh [--lang LOCALE] TARBELO_EXE AGENT_EXE TESTS_EXE TARGET_EXE [ARTIFACTS_DIR] [gtest flags...]
#
# --lang runs Wine in that locale (it must be generated); the default is wine-desktop.sh's.
# The log, the JUnit XML and the screenshots go to ARTIFACTS_DIR (default: e2e-artifacts beside
# tarbelo.exe). Run it with bash on Linux, not under Wine.
set -euo pipefail

usage() {
    awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0" >&2
    exit 2
}

here=$(cd "$(dirname "$0")" && pwd)
desktop=$here/../../scripts/wine-desktop.sh
lang=
if (($#)) && [[ $1 == --lang ]]; then
    (($# >= 2)) || usage
    lang=$2
    shift 2
fi
(($# >= 4)) || usage
tarbelo=$(realpath "$1")
agent=$(realpath "$2")
tests=$(realpath "$3")
target=$(realpath "$4")
shift 4
artifacts=$(dirname "$tarbelo")/e2e-artifacts
if (($#)) && [[ $1 != -* ]]; then
    artifacts=$1
    shift
fi
shot=popup
if [[ -n $lang ]]; then
    shot=popup-${lang%%[_.@]*}
    # Compared as locale -a spells them: "en_US.utf8" for "en_US.UTF-8".
    spelled() { sed 's/\.utf-\{0,1\}8/.utf8/I'; }
    locale -a 2>/dev/null | spelled | grep -qix "$(spelled <<<"$lang")" ||
        { echo "e2e: the locale $lang is not generated (scripts/setup.sh generates en_US.UTF-8)" >&2; exit 1; }
    export TARBELO_WINE_LANG=$lang
fi

for file in "$tarbelo" "$agent" "$tests" "$target"; do
    [[ -f $file ]] || { echo "e2e: $file is missing; build it first" >&2; exit 1; }
done
command -v import >/dev/null || { echo "e2e: ImageMagick's import is missing" >&2; exit 1; }

rm -rf "$artifacts"
mkdir -p "$artifacts"
artifacts=$(cd "$artifacts" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarbelo-e2e.XXXXXX")
server=
# shellcheck disable=SC2317  # run by the trap
cleanup() {
    if [[ -n $server ]]; then kill "$server" 2>/dev/null || true; fi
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
# The help pages lie beside the program.
if [[ -d $(dirname "$tarbelo")/help ]]; then cp -r "$(dirname "$tarbelo")/help" "$work/app/"; fi
app=$(winepath -w "$work/app/tarbelo.exe")
agent_win=$(winepath -w "$agent")
target_win=$(winepath -w "$target")
artifacts_win=$(winepath -w "$artifacts")

# The pictures the tests ask for, taken while they wait; a failed one is listed, and its request
# removed all the same, so the test goes on.
serve_screenshots() {
    local want name
    while :; do
        for want in "$artifacts"/*.want; do
            [[ -e $want ]] || continue
            name=$(basename "$want" .want)
            import -window root "$artifacts/$name.png" 2>>"$artifacts/screenshot.log" ||
                echo "$name" >>"$artifacts/screenshots-failed.txt"
            rm -f "$want"
        done
        sleep 0.1
    done
}
serve_screenshots &
server=$!

status=0
# Output to a file, not a pipe: no program left behind in the desktop can hold it open.
timeout 170 wine "$tests" --gtest_color=no "--tarbelo=$app" "--agent=$agent_win" "--target=$target_win" \
    "--artifacts=$artifacts_win" "--gtest_output=xml:$artifacts_win\\e2e.xml" "$@" \
    </dev/null >"$artifacts/e2e.log" 2>&1 || status=$?
kill "$server" 2>/dev/null || true
wait "$server" 2>/dev/null || true
cat "$artifacts/e2e.log"
((status != 124)) || echo "e2e: the tests did not end within 170 s"
if [[ -s $artifacts/screenshots-failed.txt ]]; then
    echo "e2e: pictures the tests asked for could not be taken: $(paste -sd' ' "$artifacts/screenshots-failed.txt")"
    cat "$artifacts/screenshot.log"
    status=1
fi

if ((status != 0)); then
    import -window root "$artifacts/failure.png" 2>/dev/null || true
    timeout 20 wine "$agent" windows >"$artifacts/windows.txt" 2>&1 || true
fi

# The screenshot: notepad, then tarbelo.exe (settled: its pop-up exists, hidden), the hot key,
# 12*3 Enter. The agent reads its commands from a file for the same reason as above.
agent_script() {
    printf '%s\n' "$@" >"$work/agent.txt"
    timeout 60 wine "$agent" - <"$work/agent.txt" >>"$artifacts/screenshot.log" 2>&1
}
screenshot() {
    # The default settings, whatever the tests saved last (an empty hot key, say); the version
    # stays, so no first-run box comes up.
    local settings="$work/app/tarbelo.Ini" version
    version=$(grep -a -m1 '^Version=' "$settings" 2>/dev/null | tr -d '\r' || true)
    [[ -n $version ]] && printf '[System]\r\n%s\r\n' "$version" >"$settings"
    wine notepad </dev/null >/dev/null 2>&1 &
    agent_script "wait-notepad 40000" "move-notepad 40 60 700 420" \
        'set-notepad-text "Tarbelo e2e: 12*3 ="' || return 1
    wine "$app" </dev/null >/dev/null 2>&1 &
    agent_script "wait-popup hidden 30000" "front" "hotkey" "wait-popup shown 5000" \
        "keys 12*3{Enter}" "sleep 300" || return 1
    import -window root "$artifacts/$shot.png" 2>>"$artifacts/screenshot.log" || return 1
    agent_script "close-popup" || return 1
}
if screenshot; then
    echo "e2e: screenshot $artifacts/$shot.png"
else
    echo "e2e: the screenshot step failed; its log:"
    cat "$artifacts/screenshot.log"
    import -window root "$artifacts/$shot-failure.png" 2>/dev/null || true
    status=1
fi

cp "$work/app/"*.[Ii]ni "$artifacts/" 2>/dev/null || true
echo "e2e: status $status after $((SECONDS - started)) s; artifacts in $artifacts"
exit "$status"
