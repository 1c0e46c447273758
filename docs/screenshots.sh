#!/bin/sh
# Makes docs/title.png and docs/board.png from the real game: xterm on a virtual X
# display, keys typed with xdotool, the window grabbed with ImageMagick's import. With
# --map it makes docs/map_answer.png instead: the map board (--kaart) after an answer.
#
#   docs/screenshots.sh [--map] [path/to/topoquiz]
#
# Without an argument it takes build/topoquiz, or else the newest build-*/topoquiz.
# Needs (Debian): xvfb xterm xdotool imagemagick fonts-dejavu-core
set -eu

docs=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$docs")

map=""
if [ "${1:-}" = "--map" ]; then
    map=--kaart
    shift
fi
game=${1:-}
if [ -z "$game" ]; then
    if [ -x "$root/build/topoquiz" ]; then
        game=$root/build/topoquiz
    else
        # shellcheck disable=SC2012 # the newest build, and build folders have plain names
        game=$(ls -t "$root"/build-*/topoquiz 2>/dev/null | head -n 1 || true)
    fi
fi
if [ -z "$game" ] || [ ! -x "$game" ]; then
    echo "screenshots.sh: no topoquiz found; build it first or name it" >&2
    exit 1
fi
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")

missing=""
for pair in Xvfb:xvfb xterm:xterm xdotool:xdotool import:imagemagick; do
    command -v "${pair%%:*}" >/dev/null 2>&1 || missing="$missing ${pair#*:}"
done
fc-list 2>/dev/null | grep -q 'DejaVu Sans Mono' || missing="$missing fonts-dejavu-core"
if [ -n "$missing" ]; then
    echo "screenshots.sh: missing tools; install them with:" >&2
    echo "  sudo apt-get install$missing" >&2
    exit 1
fi

# A fresh directory, so that the game's TOPOQUIZ.HS lands there and starts empty.
work=$(mktemp -d)
xvfb=""
term=""
cleanup() {
    set +e
    [ -n "$term" ] && kill "$term" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
i=0
until [ -s "$work/display" ]; do
    i=$((i + 1))
    [ $i -le 100 ] || { echo "screenshots.sh: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY

# The game's sixteen colours (the PC text-mode palette) as the terminal's ANSI palette:
# the device maps colour 1 to ANSI blue and so on, so these values are what the
# pictures show.
palette="000000 AA0000 00AA00 AA5500 0000AA AA00AA 00AAAA AAAAAA
         555555 FF5555 55FF55 FFFF55 5555FF FF55FF 55FFFF FFFFFF"
set --
n=0
for rgb in $palette; do
    set -- "$@" -xrm "XTerm*color$n: #$rgb"
    n=$((n + 1))
done

# At 16 px the cell is 10 by 19 pixels and the font's blocks tile without seams; -fbx
# has xterm draw the box lines itself, so the double lines join from cell to cell.
# xterm logs everything the game writes; the waits below look for a screen's text there.
(cd "$work" && exec env LC_ALL=C.UTF-8 xterm "$@" -geometry 80x25 -b 6 -bg black -fg '#AAAAAA' \
    -cr '#AAAAAA' -fa 'DejaVu Sans Mono:pixelsize=16' -fbx -u8 -tn xterm-256color \
    -l -lf "$work/log" -e "$game" --mute $map) &
term=$!

window=$(timeout 15 xdotool search --sync --pid "$term" | head -n 1)
[ -n "$window" ] || { echo "screenshots.sh: no xterm window" >&2; exit 1; }
xdotool windowfocus --sync "$window"

# Waits until the game has written text since the last key, then lets xterm paint it.
mark=0
waitFor() {
    i=0
    until tail -c +$((mark + 1)) "$work/log" 2>/dev/null | grep -q "$1"; do
        i=$((i + 1))
        [ $i -le 150 ] || { echo "screenshots.sh: no \"$1\" on the screen" >&2; exit 1; }
        sleep 0.1
    done
    sleep "${2:-0.5}"
}
press() {
    mark=$(wc -c <"$work/log")
    xdotool key "$1"
}
shoot() {
    import -window "$window" -strip -dither None -colors 256 "PNG8:$docs/$1"
    echo "wrote docs/$1 ($(wc -c <"$docs/$1") bytes)"
}

if [ -n "$map" ]; then
    waitFor 'Einde' 3
else
    waitFor 'Einde' 5 # a few seconds of twinkling blocks and the scrolling credit
    shoot title.png
fi
press space
waitFor 'instrukties'
press n
waitFor 'SPELERS'
press 1
waitFor 'NIVEAU'
press space
waitFor 'Kies' 1
if [ -n "$map" ]; then
    # One of the letters: right or wrong, the place is marked and its country lit.
    press q
    waitFor 'G O E D\|F O U T' 0.3
    shoot map_answer.png
else
    shoot board.png
fi
press Escape
waitFor 'Einde'
press Escape # and the game ends, closing its xterm
i=0
while kill -0 "$term" 2>/dev/null && [ $i -lt 30 ]; do
    i=$((i + 1))
    sleep 0.1
done
