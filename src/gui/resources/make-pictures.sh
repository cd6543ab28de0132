#!/usr/bin/env bash
# Draws the decorative pictures of the desktop program: a neutral blood-smear
# illustration (red cells with their pale centres, a few stained white cells)
# on the splash window, the about box and the main window's background, and
# the small icons of the dialogs. Needs ImageMagick's convert. Run it from
# this folder after changing a picture; the outputs are committed.
set -euo pipefail
cd "$(dirname "$0")"

# cells WIDTH HEIGHT COUNT SEED: fills the array `draw` with the cells of a smear.
cells() {
    local width=$1 height=$2 count=$3
    RANDOM=$4
    local i x y r
    draw=()
    for ((i = 0; i < count; i++)); do
        x=$((RANDOM % width)); y=$((RANDOM % height)); r=$((14 + RANDOM % 9))
        draw+=(-fill '#c9473f' -stroke '#a8352f' -strokewidth 2 -draw "circle $x,$y $((x + r)),$y")
        draw+=(-fill '#e98b7f' -stroke none -draw "circle $x,$y $((x + r / 2)),$y")
    done
    for ((i = 0; i < count / 12 + 1; i++)); do
        x=$((RANDOM % width)); y=$((RANDOM % height)); r=$((22 + RANDOM % 6))
        draw+=(-fill '#cdb6e0' -stroke '#9c7fbf' -strokewidth 2 -draw "circle $x,$y $((x + r)),$y")
        draw+=(-fill '#5b2c83' -stroke none -draw "circle $((x - 7)),$((y - 4)) $((x + 2)),$((y - 4))")
        draw+=(-fill '#5b2c83' -stroke none -draw "circle $((x + 8)),$((y + 5)) $((x + 16)),$((y + 5))")
    done
}

smear() {  # smear WIDTH HEIGHT COUNT SEED OUT [extra convert arguments...]
    local width=$1 height=$2 count=$3 seed=$4 out=$5
    shift 5
    cells "$width" "$height" "$count" "$seed"
    convert -size "${width}x${height}" 'xc:#f7e6dc' "${draw[@]}" -blur 0x0.6 "$@" -quality 88 "$out"
}

smear 1280 800 200 7 background.jpg -fill white -colorize 55%
smear 400 300 70 11 splash.jpg -fill '#00000088' -stroke none -draw 'rectangle 0,210 400,300' \
    -font DejaVu-Sans-Bold -pointsize 40 -fill white -annotate +24+262 'V A L T O' \
    -font DejaVu-Sans -pointsize 14 -annotate +26+286 'Prediagnóstico de anemias'
smear 128 128 10 3 about.jpg
smear 48 48 2 5 scale.png
smear 32 32 1 9 data.png
smear 32 32 1 13 child.png

# The program's icon for the desktop's menus, in the hicolor sizes: a red
# cell with its pale centre and a stained nucleolus, on a round light field.
icon() {  # icon SIZE
    local s=$1
    convert -size 256x256 xc:none \
        -fill '#f7e6dc' -stroke '#c9a99a' -strokewidth 6 -draw 'circle 128,128 128,8' \
        -fill '#c9473f' -stroke '#a8352f' -strokewidth 8 -draw 'circle 112,136 112,54' \
        -fill '#e98b7f' -stroke none -draw 'circle 112,136 112,98' \
        -fill '#5b2c83' -stroke none -draw 'circle 188,76 188,50' \
        -resize "${s}x${s}" -strip -depth 8 "../../../data/desktop/icons/valto-$s.png"
}
for size in 16 24 32 48 64 128 256; do icon "$size"; done
