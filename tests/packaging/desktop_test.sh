#!/bin/sh
# The desktop entry and the AppStream data pass their validators and agree with the
# build; the icons are what tools/icon.sh draws from the title's letters today.
# Usage: desktop_test.sh SOURCE_DIR VERSION
set -eu
source=$1 version=$2

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in desktop-file-validate appstreamcli; do
    command -v "$tool" >/dev/null 2>&1 || fail "no $tool (make deps installs it)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

desktop=$source/data/topoquiz.desktop
metainfo=$source/data/nl.topoquiz.topoquiz.metainfo.xml

# Not even a hint: one main category puts the game in one menu.
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || true
if [ -s "$work/desktop.log" ]; then
    cat "$work/desktop.log" >&2
    fail "desktop-file-validate"
fi
grep -q '^Categories=.*;Geography;' "$desktop" || fail "the desktop entry lost Geography"
# Started from a menu the game has no terminal: it opens its window.
grep -qx 'Exec=topoquiz --window' "$desktop" || fail "the desktop entry does not start the window"
grep -qx 'Terminal=false' "$desktop" || fail "the desktop entry asks for a terminal"
for key in Name Comment; do
    grep -q "^$key=" "$desktop" && grep -q "^$key\[nl\]=" "$desktop" ||
        fail "the desktop entry lacks an English or Dutch $key"
done

appstreamcli validate --no-net --pedantic "$metainfo" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate --no-net"; }
# Online the validator also fetches every address the data names (none today, so it
# needs no network); a machine that cannot look up freedesktop.org has none to fetch with.
if ! grep -q 'https\{0,1\}://' "$metainfo" || getent hosts www.freedesktop.org >/dev/null 2>&1; then
    appstreamcli validate --pedantic "$metainfo" >"$work/appstream.log" 2>&1 ||
        { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
else
    echo "no network: the addresses in the AppStream data were not fetched"
fi
grep -q '<launchable type="desktop-id">topoquiz.desktop</launchable>' "$metainfo" ||
    fail "the AppStream data does not name topoquiz.desktop"
grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "the AppStream data has no release $version"

mkdir -p "$work/tree/data/icons"
cp -R "$source/src" "$work/tree/"
(cd "$work/tree" && sh "$source/tools/icon.sh") || fail "tools/icon.sh failed"
for icon in topoquiz.svg topoquiz-16.svg topoquiz-22.svg topoquiz-24.svg; do
    cmp -s "$work/tree/data/icons/$icon" "$source/data/icons/$icon" ||
        fail "data/icons/$icon is not what tools/icon.sh draws (run: sh tools/icon.sh --png)"
done
echo ok
