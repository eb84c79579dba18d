#!/usr/bin/env bash
# Installs everything the builds and tests need on Debian 12 (run as root). Safe to repeat.
set -euo pipefail

packages=(
  build-essential cmake git pkg-config python3
  googletest libgtest-dev
  g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64
  wine wine64
  xvfb xauth x11-utils imagemagick xdotool
  e2fsprogs  # chattr: the package test makes a folder unwritable for root
  libx11-dev libxtst-dev libxdamage-dev
  libxcb1-dev libxcb-keysyms1-dev libxcb-xtest0-dev libxcb-xkb-dev libxcb-randr0-dev
  libxkbcommon-dev libxkbcommon-x11-dev libatspi2.0-dev libglib2.0-dev
  qt6-base-dev libfontconfig-dev file xclip
  openbox tint2 dbus-daemon at-spi2-core mousepad xterm featherpad x11-xserver-utils
  kwrite  # a KDE (Qt 5) editor: its caret is found its own way
  fonts-ipafont-gothic locales
  fonts-dejavu-core fonts-droid-fallback
  clang-14 libclang-rt-14-dev llvm-14
  # The package checks: lintian, AppStream, the desktop entry, the manual page, the Windows
  # package managers' manifests; Qt's own translations, which the Linux program loads.
  lintian appstream desktop-file-utils groff-base python3-jsonschema python3-yaml
  qt6-translations-l10n
  # The input-method addon: fcitx5's headers, fcitx5 itself and the modules that show its panel
  # in GTK 3, Qt 5 and Qt 6 programs (mousepad, featherpad, focuswriter).
  libfcitx5core-dev libfcitx5utils-dev libfcitx5config-dev fcitx5-modules-dev
  fcitx5 fcitx5-frontend-gtk3 fcitx5-frontend-qt5 fcitx5-frontend-qt6 focuswriter dbus-bin
  fcitx5-anthy  # a Japanese engine whose state the calculator must leave alone
  libxcb-ewmh-dev  # fcitx5's X11 module header includes it (the addon owns the clipboard there)
  # The IBus engine: IBus's headers, IBus with its GTK 3 module, and a Japanese engine for it.
  libibus-1.0-dev ibus ibus-gtk3 ibus-anthy
  # Its Wayland test: headless sway, keys, screenshots, the text over the accessibility bus.
  python3-gi gir1.2-atspi-2.0
  qt6-wayland libwayland-dev  # the Wayland front end (libwayland-dev: wayland-client and its scanner)
  sway wtype wl-clipboard grim  # the Wayland session (scripts/wayland-session.sh)
  xdg-desktop-portal xdg-desktop-portal-kde libkf5globalaccel-bin  # KDE's global shortcuts portal
  valgrind  # scripts/bench-fcitx5.sh --callgrind: instructions per key, free of the machine's noise
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Locales the tests use: Japanese for Wine's ANSI code page, German for a comma decimal point.
need_gen=0
for l in ja_JP.UTF-8 de_DE.UTF-8 en_US.UTF-8; do
  if ! grep -qE "^${l} " /etc/locale.gen 2>/dev/null; then
    echo "${l} UTF-8" >> /etc/locale.gen
    need_gen=1
  fi
  norm=$(echo "$l" | sed 's/UTF-8/utf8/')
  locale -a 2>/dev/null | grep -qx "$norm" || need_gen=1
done
if ((need_gen)); then locale-gen >/dev/null; fi

# sway refuses to run as root: the Wayland session runs as an account of its own.
id -u tarbelo-session >/dev/null 2>&1 || useradd --system --no-create-home --home-dir /nonexistent \
    --shell /usr/sbin/nologin tarbelo-session
