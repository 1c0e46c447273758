#!/bin/sh
# The manual page renders without a warning, has its sections in order, and tells what
# the program does: every option that --help lists, the learning options on their own,
# the exit statuses of the window and of a faulty place list, the files it keeps.
# Usage: manual_test.sh SOURCE_DIR GAME
set -eu
source=$1 game=$2
page=$source/docs/topoquiz.6

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in groff man; do
    command -v "$tool" >/dev/null 2>&1 || fail "no $tool (man-db, which lintian brings)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

groff -ww -man -Tutf8 -z "$page" >"$work/groff.log" 2>&1 || true
[ ! -s "$work/groff.log" ] || { cat "$work/groff.log" >&2; fail "groff -ww warns"; }
LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat man --warnings -l "$page" >/dev/null 2>"$work/man.log" ||
    { cat "$work/man.log" >&2; fail "man -l failed"; }
[ ! -s "$work/man.log" ] || { cat "$work/man.log" >&2; fail "man -l warns"; }
# For reading: each paragraph on one line, nothing hyphenated, no bold or underline.
groff -man -Tutf8 -rLL=2000n -P-cbou "$page" >"$work/page"

sed -n 's/^\.SH *//p' "$page" | tr -d '"' | paste -sd'|' - >"$work/sections"
expected="NAME|SYNOPSIS|DESCRIPTION|OPTIONS|LEARNING OPTIONS|KEYS|FILES|EXIT STATUS|ENVIRONMENT|NOTES"
[ "$(cat "$work/sections")" = "$expected" ] ||
    fail "sections: $(cat "$work/sections"), expected $expected"

# The text of section $1 as rendered, up to the next one.
section() { awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name); next } inside' "$work/page"; }

# Each long option of --help is told of in the page.
"$game" --help | grep -o -- '--[a-z][a-z-]*' | sort -u >"$work/options"
[ -s "$work/options" ] || fail "--help lists no options"
section OPTIONS >"$work/options.text"
section "LEARNING OPTIONS" >"$work/learning.text"
while read -r option; do
    grep -q -E -- "^ *(-?-[a-z]+, )*$option([^a-z-]|\$)" "$work/options.text" "$work/learning.text" ||
        fail "the manual page does not describe $option"
done <"$work/options"
for option in --practice --review --level --atlas --atlases; do
    grep -q -E -- "^ *(-?-[a-z]+, )*$option([^a-z-]|\$)" "$work/learning.text" || fail "$option is not among the learning options"
done

section "EXIT STATUS" | tr -s ' ' >"$work/statuses"
status() { grep "^ $1 " "$work/statuses" | grep -q -i -- "$2" || fail "EXIT STATUS $1 does not mention $2"; }
status 0 "window closed"
status 1 "display is lost"
status 1 "window cannot be opened"
status 2 "place list"

section FILES | tr -s ' ' >"$work/files"
for name in TOPOQUIZ.HS TOPOQUIZ-NAME.HS /usr/share/doc/topoquiz/atlas.md \
    /usr/share/doc/topoquiz/examples/noorden.txt /usr/share/doc/topoquiz/README.md; do
    grep -q "^ *$name\$" "$work/files" || fail "FILES does not list $name"
done
echo ok
