#!/usr/bin/env bash
# Runs a command inside a fresh X11 session (scripts/x11-session.sh) with ibus-daemon running,
# this build's calculator engine registered with it from the build tree, and openbox binding
# the calculator's hot key (Ctrl+Shift+Space) to `tarbelo-ibus --toggle`, as a user's desktop
# shortcut does; GTK clients started by the command talk to IBus. Exits with the command's status.
#
#   ibus-session.sh BUILD_DIR -- COMMAND...
#
# The command gets TARBELO_IBUS_PROGRAM; when IBus cannot run (no X server, IBus not installed,
# the engine not built) it still runs, with TARBELO_IBUS_UNAVAILABLE set to the reason, so that
# tests can skip and say why.
set -euo pipefail

die() { echo "ibus-session: $*" >&2; exit 2; }
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/lib/common.sh
. "$here/lib/common.sh"

if [[ -z ${TARBELO_IBUS_INSIDE:-} ]]; then
    TARBELO_IBUS_INSIDE=1 exec bash "$here/x11-session.sh" -- bash "${BASH_SOURCE[0]}" "$@"
fi
unset TARBELO_IBUS_INSIDE

(($# >= 3)) && [[ $2 == -- ]] || die "usage: ibus-session.sh BUILD_DIR -- COMMAND..."
program=$(realpath -m "$1")/platform/linux/ibus/tarbelo-ibus
shift 2

if [[ -n ${TARBELO_X11_UNAVAILABLE:-} ]]; then
    TARBELO_IBUS_UNAVAILABLE="no X server: $TARBELO_X11_UNAVAILABLE" exec "$@"
fi
reason=
command -v ibus-daemon >/dev/null || reason="IBus is not installed (Debian package ibus)"
[[ -n $reason || -x $program ]] || reason="the engine is not built ($program)"
if [[ -n $reason ]]; then
    echo "ibus-session: $reason" >&2
    TARBELO_IBUS_UNAVAILABLE=$reason exec "$@"
fi

# A home of the session's own: the Japanese engine learns into it.
HOME=$(dirname "$XDG_RUNTIME_DIR")/home
mkdir -m 700 "$HOME"
# Settings in a file of the session's own, shared by its processes: the Japanese engine starts in
# its kana mode, as a Japanese user has it.
export HOME GSETTINGS_BACKEND=keyfile
mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
printf '[org/freedesktop/ibus/engine/anthy/common]\ninput-mode=0\n' >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
# Engines written in Python run on the system's interpreter, whatever else PATH offers.
PATH=/usr/bin:$PATH
log=$XDG_RUNTIME_DIR/ibus.log
trap session_stop EXIT

ibus-daemon --replace --verbose >"$log" 2>&1 </dev/null &
session_pids+=($!)
wait_for 5 eval 'ibus engine >/dev/null 2>&1' || die "ibus-daemon did not start: $(tail -n 30 "$log")"
"$program" >>"$log" 2>&1 </dev/null &
session_pids+=($!)
registered() {
    dbus-send --bus="$(ibus address)" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.tarbelo.IBus 2>/dev/null | grep -q 'boolean true'
}
wait_for 5 registered || die "the engine did not register: $(tail -n 30 "$log")"

# The desktop shortcut.
mkdir -p "$XDG_CONFIG_HOME/openbox"
sed "s|<keyboard>|&<keybind key=\"C-S-space\"><action name=\"Execute\"><command>$program --toggle</command></action></keybind>|" \
    /etc/xdg/openbox/rc.xml >"$XDG_CONFIG_HOME/openbox/rc.xml"
openbox --reconfigure

export GTK_IM_MODULE=ibus QT_IM_MODULE=ibus XMODIFIERS=@im=ibus
export TARBELO_IBUS_PROGRAM=$program
status=0
"$@" || status=$?
exit $status
