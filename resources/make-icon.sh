#!/usr/bin/env bash
# Draws the program icon (a small calculator: body, display, keys) at 32x32 and 16x16 into
# tarbelo.ico with ImageMagick. The .ico is kept in the repository; run this only to redraw it.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

convert -size 32x32 xc:none \
  -fill '#2d4a7a' -stroke '#142540' -draw 'roundrectangle 3,1 28,30 4,4' \
  -fill '#ffffe1' -stroke '#142540' -draw 'rectangle 7,5 24,11' \
  -fill '#142540' -stroke none -draw 'rectangle 16,7 22,9' \
  -fill '#e8eef8' -draw 'rectangle 7,15 11,18 rectangle 14,15 18,18 rectangle 21,15 24,18' \
  -fill '#e8eef8' -draw 'rectangle 7,21 11,24 rectangle 14,21 18,24' \
  -fill '#f0a030' -draw 'rectangle 21,21 24,27' \
  -fill '#e8eef8' -draw 'rectangle 7,27 18,27' \
  "$tmp/32.png"

convert -size 16x16 xc:none \
  -fill '#2d4a7a' -stroke '#142540' -draw 'roundrectangle 1,0 14,15 2,2' \
  -fill '#ffffe1' -stroke none -draw 'rectangle 3,2 12,5' \
  -fill '#142540' -draw 'rectangle 8,3 11,4' \
  -fill '#e8eef8' -draw 'rectangle 3,8 4,9 rectangle 7,8 8,9' \
  -fill '#e8eef8' -draw 'rectangle 3,11 4,12 rectangle 7,11 8,12' \
  -fill '#f0a030' -draw 'rectangle 11,8 12,12' \
  "$tmp/16.png"

convert "$tmp/32.png" "$tmp/16.png" tarbelo.ico
