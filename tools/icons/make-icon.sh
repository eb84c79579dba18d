#!/usr/bin/env bash
# Draws the program icon (a small calculator: body, display, keys) into resources/tarbelo.ico
# with ImageMagick, in full colour with alpha at every size the shell asks for between 100 % and
# 200 % scaling (16 to 64 pixels) and 256 for Explorer. The .ico is kept in the repository; run
# this only to redraw it.
set -euo pipefail
cd "$(dirname "$0")/../../resources"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The 32-pixel design, drawn at 8 times its size so that every smaller size is a clean
# reduction of the same picture.
s=8
scale() { awk -v s="$s" '{ for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+,[0-9]+$/) { split($i, p, ","); $i = p[1]*s "," p[2]*s } print }' <<<"$1"; }
convert -size $((32 * s))x$((32 * s)) xc:none -strokewidth $s \
  -fill '#2d4a7a' -stroke '#142540' -draw "$(scale 'roundrectangle 3,1 28,30 4,4')" \
  -fill '#ffffe1' -stroke '#142540' -draw "$(scale 'rectangle 7,5 24,11')" \
  -fill '#142540' -stroke none -draw "$(scale 'rectangle 16,7 22,9')" \
  -fill '#e8eef8' -draw "$(scale 'rectangle 7,15 11,18 rectangle 14,15 18,18 rectangle 21,15 24,18')" \
  -fill '#e8eef8' -draw "$(scale 'rectangle 7,21 11,24 rectangle 14,21 18,24')" \
  -fill '#f0a030' -draw "$(scale 'rectangle 21,21 24,27')" \
  -fill '#e8eef8' -draw "$(scale 'rectangle 7,27 18,28')" \
  "$tmp/master.png"

# 16 pixels hold too little for a reduction: drawn by hand.
convert -size 16x16 xc:none \
  -fill '#2d4a7a' -stroke '#142540' -draw 'roundrectangle 1,0 14,15 2,2' \
  -fill '#ffffe1' -stroke none -draw 'rectangle 3,2 12,5' \
  -fill '#142540' -draw 'rectangle 8,3 11,4' \
  -fill '#e8eef8' -draw 'rectangle 3,8 4,9 rectangle 7,8 8,9' \
  -fill '#e8eef8' -draw 'rectangle 3,11 4,12 rectangle 7,11 8,12' \
  -fill '#f0a030' -draw 'rectangle 11,8 12,12' \
  "$tmp/16.png"

sizes=()
for n in 256 64 48 40 32 24 20; do
  convert "$tmp/master.png" -filter Lanczos -resize ${n}x${n} -depth 8 -define png:color-type=6 "$tmp/$n.png"
  sizes+=("$tmp/$n.png")
done
# ImageMagick stores the 256 entry as PNG and the rest as 32-bit bitmaps with alpha.
convert "${sizes[@]}" "$tmp/16.png" tarbelo.ico
