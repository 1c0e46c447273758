#!/bin/sh
# Every #include "folder/..." under src/ points down: to the file's own folder or to
# one of the folders below it in the list here. A new folder needs a line of its own.
# Usage: check_layers.sh [SRC_DIR]
src=${1:-$(dirname "$0")/../src}

# Each folder, then the folders it may include. Lowest first.
allowed='console
devices console
maps console
places console maps
state console places
ui console places state
learning console maps places state ui
menus console places state ui learning
board console maps places state ui learning
highscores console places state ui
game console devices maps places state ui learning menus board highscores'

status=0
for file in $(cd "$src" && find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort); do
    from=${file%%/*}
    below=$(echo "$allowed" | awk -v folder="$from" '$1 == folder { print; found = 1 } END { exit !found }') || {
        echo "$file: folder $from/ is not listed in $0" >&2
        status=1
        continue
    }
    for target in $(sed -n 's|^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^/"]*\)/.*|\1|p' "$src/$file" | sort -u); do
        case " $below " in
        *" $target "*) ;;
        *)
            echo "$file includes $target/, which $from/ may not (it may:${below#"$from"})" >&2
            status=1
            ;;
        esac
    done
done
exit $status
