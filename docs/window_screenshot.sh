#!/bin/sh
# Makes docs/window.png: the title screen in the game's own window, as it opens on a
# 1920x1080 display (a virtual one), grabbed with ImageMagick's import. With --map,
# docs/window_map.png: the map board (--kaart) after an answer, keys from xdotool.
#
#   docs/window_screenshot.sh [--map] [path/to/topoquiz]
#
# Needs (Debian): xvfb xdotool imagemagick
set -eu

docs=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$docs")
map=false
if [ "${1:-}" = --map ]; then
    map=true
    shift
fi
game=${1:-$root/build/topoquiz}
[ -x "$game" ] || { echo "window_screenshot.sh: no $game; build it first or name it" >&2; exit 1; }
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")
for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null 2>&1 || { echo "window_screenshot.sh: needs $tool" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=""
pid=""
cleanup() {
    set +e
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
i=0
until [ -s "$work/display" ]; do
    i=$((i + 1))
    [ $i -le 100 ] || { echo "window_screenshot.sh: Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
DISPLAY=:$(cat "$work/display")
export DISPLAY

if $map; then
    set -- --kaart
else
    set --
fi
(cd "$work" && exec "$game" --window --mute "$@" </dev/null >/dev/null 2>&1) &
pid=$!
window=$(timeout 15 xdotool search --sync --name '^TOPO-QUIZ$' | head -n 1)
[ -n "$window" ] || { echo "window_screenshot.sh: no window" >&2; exit 1; }
sleep 5 # a few seconds of twinkling blocks and the scrolling credit
picture=window.png
if $map; then
    # Title, no instructions, one player, the turn, then a letter: each screen is given
    # time to start its wait, as a key typed before it is thrown away.
    xdotool windowfocus --sync "$window"
    for key in space n 1 space q; do
        xdotool key "$key"
        sleep 1.5
    done
    sleep 1 # the choice stands two seconds, then the place is marked
    picture=window_map.png
fi
import -window "$window" -strip -dither None -colors 256 "PNG8:$docs/$picture"
echo "wrote docs/$picture ($(wc -c <"$docs/$picture") bytes)"
