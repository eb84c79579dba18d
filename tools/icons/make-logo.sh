#!/usr/bin/env bash
# Draws the about box's small logo (a chip with pins) at 32x32 into resources/logo.ico with
# ImageMagick. The .ico is kept in the repository; run this only to redraw it.
set -euo pipefail
cd "$(dirname "$0")/../../resources"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

convert -size 32x32 xc:none \
  -fill '#9aa3ad' -stroke none \
  -draw 'rectangle 9,3 10,6 rectangle 14,3 15,6 rectangle 19,3 20,6 rectangle 24,3 25,6' \
  -draw 'rectangle 9,25 10,28 rectangle 14,25 15,28 rectangle 19,25 20,28 rectangle 24,25 25,28' \
  -draw 'rectangle 3,9 6,10 rectangle 3,14 6,15 rectangle 3,19 6,20 rectangle 3,24 6,25' \
  -draw 'rectangle 25,9 28,10 rectangle 25,14 28,15 rectangle 25,19 28,20 rectangle 25,24 28,25' \
  -fill '#2b2f36' -stroke '#101216' -draw 'rectangle 6,6 25,25' \
  -fill '#3d434c' -stroke none -draw 'rectangle 9,9 22,22' \
  -fill '#f0a030' -draw 'circle 11,11 12,12' \
  -fill '#e8eef8' -draw 'rectangle 13,15 20,16 rectangle 13,18 18,19' \
  "$tmp/32.png"

convert "$tmp/32.png" logo.ico
