#!/usr/bin/env bash
# Draws the program's icon (a DC motor on its shaft and a step response) with ImageMagick, on a
# 64-pixel grid scaled to SIZE pixels: make-icon.sh [SIZE [OUTPUT]] (64 and keldan.png by default).
set -euo pipefail
cd "$(dirname "$0")"
size=${1:-64}
out=${2:-keldan.png}
s=$(awk -v n="$size" 'BEGIN { printf "%.6f", n / 64 }')
curve=()
prev=""
for p in 5,58 14,58 18,47 23,42 28,45 33,44 59,44; do
    [ -n "$prev" ] && curve+=(-draw "line $prev $p")
    prev=$p
done
convert -size "${size}x${size}" xc:none -affine "$s,0,0,$s,0,0" \
    -fill '#dfe6ee' -stroke '#3a4a5c' -strokewidth 2 -draw 'roundrectangle 1,1 62,62 8,8' \
    -stroke '#3a4a5c' -strokewidth 4 -draw 'line 40,26 60,26' \
    -fill white -stroke '#1f4e9a' -strokewidth 4 -draw 'circle 24,26 24,9' \
    -stroke none -fill '#1f4e9a' -font DejaVu-Sans-Bold -pointsize 20 -gravity NorthWest \
    -draw "text 16,13 'M'" \
    -stroke '#d01010' -strokewidth 3 -gravity none "${curve[@]}" \
    -depth 8 -define png:exclude-chunks=date,time "$out"
