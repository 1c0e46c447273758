#!/bin/sh
# Installs the Debian packages the build and the tests need, only those missing.
set -eu
packages="cmake g++ make pkg-config ninja-build libncurses-dev libsdl2-dev libvterm-dev libgtest-dev dpkg-dev clang libclang-rt-dev $*"
# The window's tests: a virtual X display, a window manager, keys sent, pixels taken.
packages="$packages xvfb openbox xdotool x11-apps libx11-dev"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "topoquiz: please install these packages (or your system's equivalents):$missing" >&2
    exit 1
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "topoquiz: need root or sudo to install:$missing" >&2; exit 1; }
    sudo=sudo
fi

export DEBIAN_FRONTEND=noninteractive
# A fresh machine has no package lists yet: update them when a package is unknown.
for p in $missing; do
    if ! apt-cache show "$p" >/dev/null 2>&1; then
        $sudo apt-get update -q
        break
    fi
done
$sudo apt-get install -y -q --no-install-recommends $missing
