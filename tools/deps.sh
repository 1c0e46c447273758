#!/bin/sh
# Installs the Debian packages of one or more groups, only those missing.
# Usage: deps.sh [GROUP|PACKAGE...]    (nothing: test)
#   play   what building and playing the game needs
#   test   play, and what every test and the Debian package need
#   icons  what tools/icon.sh --png needs
#   web    what the browser edition (make web) and its test in make test need
# A word that names no group is a package of its own.
# A package this release does not have is left out with one line, unless the game
# itself or the command line asks for it: then nothing is installed and it says why.
set -eu

# The packages of a group. A word "a|b" means the first of those names this release
# has; "@CLANG@" in a name stands for the major version of its clang.
group() {
    case $1 in
    play) echo "cmake g++ make pkg-config libncurses-dev libsdl2-dev" ;;
    test) echo "$(group play) ninja-build libvterm-dev libgtest-dev dpkg-dev clang lintian" \
        "libclang-rt-dev|libclang-rt-@CLANG@-dev|libclang-common-@CLANG@-dev" \
        "desktop-file-utils appstream console-setup-linux" \
        "xvfb openbox xdotool x11-apps libx11-dev" ;;
    icons) echo "librsvg2-bin" ;;
    web) echo "emscripten chromium" ;;
    *) return 1 ;;
    esac
}

# What is left out when a release has none of a word's names.
needed_by() {
    case $1 in
    libclang-rt-dev\|*) echo "the fuzz targets" ;;
    *) echo "what needs ${1%%|*}" ;;
    esac
}

[ $# -gt 0 ] || set -- test
packages=""
required="$(group play)"
for g in "$@"; do
    list=$(group "$g") || { list=$g && required="$required $g"; }
    packages="$packages $list"
done

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'ok installed'; }
# The version apt would install, empty when the archives have no such package.
candidate() { apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p' | grep -v '^(none)$' || true; }
major() { sed 's/^[0-9]*://; s/[^0-9].*//'; }
# The names of a word, @CLANG@ filled in (names that need it are dropped without it).
names() { echo "$1" | tr '|' '\n' | { if [ -n "$2" ]; then sed "s/@CLANG@/$2/"; else grep -v @CLANG@; fi; }; }

clang=""
installed clang && clang=$(dpkg-query -W -f='${Version}' clang | major)

missing=""
pending=""
for p in $packages; do
    case " $missing $pending " in *" $p "*) continue ;; esac
    case $p in
    *"|"*)
        found=""
        for name in $(names "$p" "$clang"); do
            installed "$name" && found=$name && break
        done
        [ -n "$found" ] || pending="$pending $p" ;;
    *) installed "$p" || missing="$missing $p" ;;
    esac
done
[ -z "$missing$pending" ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "topoquiz: please install these packages (or your system's equivalents):$missing$pending" >&2
    exit 1
fi

sudo=""
as_root() {
    if [ "$(id -u)" -ne 0 ] && [ -z "$sudo" ]; then
        command -v sudo >/dev/null 2>&1 || { echo "topoquiz: need root or sudo to install:$missing" >&2; exit 1; }
        sudo=sudo
    fi
    $sudo "$@"
}

export DEBIAN_FRONTEND=noninteractive
# A fresh machine has no package lists yet: update them when they are missing or a
# package is unknown. TOPOQUIZ_APT_LISTS stands in for apt's directory in the tests.
update=""
ls "${TOPOQUIZ_APT_LISTS:-/var/lib/apt/lists}"/*_Packages* >/dev/null 2>&1 || update=yes
for p in $missing; do
    [ -n "$(candidate "$p")" ] || update=yes
done
[ -z "$update" ] || as_root apt-get update -q

# What this release lacks: the game's own packages, or one asked for by name, stop the
# set-up; the others are left out together with what needs them.
wanted=$missing
missing=""
lacking=""
left=""
for p in $wanted; do
    if [ -n "$(candidate "$p")" ]; then
        missing="$missing $p"
    else
        case " $required " in
        *" $p "*) lacking="$lacking $p" ;;
        *) left="$left, $p" ;;
        esac
    fi
done
if [ -n "$lacking" ]; then
    echo "topoquiz: nothing installed, this release has no$lacking: install your system's" \
        "equivalent, then try again" >&2
    exit 1
fi

[ -n "$clang" ] || clang=$(candidate clang | major)
for p in $pending; do
    chosen=""
    for name in $(names "$p" "$clang"); do
        [ -n "$(candidate "$name")" ] && chosen=$name && break
    done
    if [ -n "$chosen" ]; then
        missing="$missing $chosen"
    else
        left="$left, $(names "$p" "$clang" | paste -sd' ' | sed 's/ / or /g') ($(needed_by "$p"))"
    fi
done
[ -z "$left" ] || echo "topoquiz: this release has no ${left#, }: left out, with what needs them" >&2
[ -z "$missing" ] && exit 0
as_root apt-get install -y -q --no-install-recommends $missing
