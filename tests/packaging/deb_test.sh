#!/bin/sh
# Builds the Debian package into a temporary directory and checks what it holds, what
# it declares and what lintian says of it; then what `make install` puts where.
# Usage: deb_test.sh CMAKE CPACK BUILD_DIR SOURCE_DIR VERSION
set -eu
cmake=$1 cpack=$2 build=$3 source=$4 version=$5
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg dpkg-deb gzip; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: no $tool here" >&2; exit 77; }
done
for tool in lintian appstreamcli; do
    command -v "$tool" >/dev/null 2>&1 || fail "no $tool (make deps installs it)"
done
command -v readelf >/dev/null 2>&1 || fail "no readelf (binutils)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }

# The package's version is the changelog's top entry: this version and a revision.
debversion=$(sed -n '1s/^topoquiz (\([^)]*\)).*/\1/p' "$source/data/debian/changelog")
case $debversion in "$version"-?*) ;; *) fail "changelog version '$debversion' is not $version-N" ;; esac
arch=$(dpkg --print-architecture)
deb="$work/out/topoquiz_${debversion}_${arch}.deb"
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no $(basename "$deb")"; }
[ "$(ls "$work/out" | grep -c '\.deb$')" -eq 1 ] || fail "more than one package"

# The file list: the game in /usr/games, its manual page, the desktop entry, the icon,
# the AppStream data, the documents with the example list, the Debian documents, the
# directories above them.
dpkg-deb -c "$deb" >"$work/contents"
awk '{ print substr($1, 1, 1), $1, $2, $6 }' "$work/contents" | sort -k4 >"$work/list"
sizes="16 22 24 32 48 64 128 256"
{
    for dir in usr usr/games usr/share usr/share/man usr/share/man/man6 usr/share/doc \
        usr/share/doc/topoquiz usr/share/doc/topoquiz/examples \
        usr/share/lintian usr/share/lintian/overrides \
        usr/share/applications usr/share/metainfo usr/share/icons usr/share/icons/hicolor \
        usr/share/icons/hicolor/scalable usr/share/icons/hicolor/scalable/apps; do
        echo "d drwxr-xr-x root/root ./$dir/"
    done
    for size in $sizes; do
        echo "d drwxr-xr-x root/root ./usr/share/icons/hicolor/${size}x$size/"
        echo "d drwxr-xr-x root/root ./usr/share/icons/hicolor/${size}x$size/apps/"
        echo "- -rw-r--r-- root/root ./usr/share/icons/hicolor/${size}x$size/apps/topoquiz.png"
    done
    echo "- -rwxr-xr-x root/root ./usr/games/topoquiz"
    for file in man/man6/topoquiz.6.gz doc/topoquiz/copyright doc/topoquiz/changelog.Debian.gz \
        doc/topoquiz/README.md doc/topoquiz/atlas.md doc/topoquiz/examples/noorden.txt \
        lintian/overrides/topoquiz applications/topoquiz.desktop \
        metainfo/nl.topoquiz.topoquiz.metainfo.xml icons/hicolor/scalable/apps/topoquiz.svg; do
        echo "- -rw-r--r-- root/root ./usr/share/$file"
    done
} >"$work/expected"
sort -k4 "$work/expected" >"$work/expected.sorted"
diff -u "$work/expected.sorted" "$work/list" >&2 || fail "unexpected file list"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = topoquiz ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$debversion" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
field Maintainer | grep -q '^[^<]* <[^>]*@[^>]*>$' || fail "Maintainer: $(field Maintainer)"
[ -n "$(field Description)" ] || fail "no Description"

# The runtime libraries, as package names in the comma-separated list.
depends=$(field Depends)
for package in libncursesw6 libsdl2-2.0-0; do
    printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep -qx "$package" ||
        fail "Depends lacks $package: $depends"
done

# What lands on the disk: an executable and the page of the repository.
dpkg-deb -x "$deb" "$work/root"
[ "$(od -An -c -N4 "$work/root/usr/games/topoquiz" | tr -d ' ')" = '177ELF' ] ||
    fail "usr/games/topoquiz is no ELF executable"
[ "$("$work/root/usr/games/topoquiz" --version)" = "topoquiz $version" ] ||
    fail "the packaged program does not say its version"
gzip -dc "$work/root/usr/share/man/man6/topoquiz.6.gz" | cmp -s - "$source/docs/topoquiz.6" ||
    fail "the packaged manual page differs from docs/topoquiz.6"
gzip -dc "$work/root/usr/share/doc/topoquiz/changelog.Debian.gz" |
    cmp -s - "$source/data/debian/changelog" || fail "the packaged changelog differs"
cmp -s "$work/root/usr/share/doc/topoquiz/copyright" "$source/data/debian/copyright" ||
    fail "the packaged copyright file differs"

# The documents that --help and the manual page send the user to: the repository's,
# and the example of docs/atlas.md as a list of its own that the game plays (it reads
# the list, then finds no terminal: status 1, not the 2 of a faulty list).
doc=$work/root/usr/share/doc/topoquiz
for file in README.md docs/atlas.md; do
    cmp -s "$doc/${file#docs/}" "$source/$file" || fail "the packaged ${file#docs/} differs from $file"
done
example=$doc/examples/noorden.txt
grep -q '^\[keuzes\]$' "$example" && grep -qx 'titel: Het noorden' "$example" ||
    fail "the example list is not the complete example of docs/atlas.md: $(head -n 3 "$example")"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$work/root/usr/games/topoquiz" --atlas "$example" \
    </dev/null >/dev/null 2>"$work/example.err" || status=$?
[ "$status" -eq 1 ] && ! grep -q 'noorden.txt:' "$work/example.err" ||
    fail "the example list does not load (status $status): $(cat "$work/example.err")"
"$work/root/usr/games/topoquiz" --help >"$work/help"
grep -qx "More in the manual, man 6 topoquiz, and in $doc/" "$work/help" ||
    fail "--help does not point at the installed documents: $(tail -n 1 "$work/help")"
# The AppStream data as installed, with the desktop entry and icons beside it (the
# addresses it names, none today, are fetched by the desktop test).
appstreamcli validate-tree --pedantic --no-net "$work/root" >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli validate-tree"; }
# Every document the manual page names is in the package.
gzip -dc "$work/root/usr/share/man/man6/topoquiz.6.gz" | grep -o '/usr/share/doc/topoquiz/[^ ]*' |
    sort -u >"$work/named"
[ -s "$work/named" ] || fail "the manual page names no installed document"
while read -r path; do
    [ -e "$work/root$path" ] || fail "the manual page names $path, which the package lacks"
done <"$work/named"
for size in $sizes; do
    png="$work/root/usr/share/icons/hicolor/${size}x$size/apps/topoquiz.png"
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    [ "$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')" = \
        "0 0 $((size / 256)) $((size % 256)) 0 0 $((size / 256)) $((size % 256))" ] ||
        fail "the ${size}x$size icon is not $size by $size pixels"
done

# Hardened: position-independent, relocations read-only and bound at start, the
# fortified C library calls and the stack protector.
game="$work/root/usr/games/topoquiz"
readelf -h "$game" | grep -q 'Type: *DYN' || fail "the game is not position-independent"
readelf -lW "$game" | grep -q GNU_RELRO || fail "the game has no read-only relocations"
readelf -dW "$game" | grep -q 'FLAGS.*BIND_NOW\|FLAGS_1.*NOW' || fail "the game does not bind now"
readelf --dyn-syms -W "$game" | grep -q '__[a-z]*_chk@' || fail "the game calls no fortified function"
readelf --dyn-syms -W "$game" | grep -q '__stack_chk_fail@' || fail "the game has no stack protector"

# Debian's own checker, errors and warnings alike.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian"; }

# `make install` (the files outside the package's component): the game in games/, the
# plain manual page, the documents and the desktop files of the package.
DESTDIR="$work/install" "$cmake" --install "$build" --prefix /opt/tq --component Unspecified \
    >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
rm -f "$build/install_manifest_Unspecified.txt"
(cd "$work/install/opt/tq" && find . -type f | sort) >"$work/installed"
(cd "$work/root/usr" && find . -type f | sort |
    sed 's|^./share/man/man6/topoquiz.6.gz$|./share/man/man6/topoquiz.6|; \|^./share/lintian/|d' |
    sed '\|^./share/doc/topoquiz/copyright$|d; \|^./share/doc/topoquiz/changelog.Debian.gz$|d') \
    >"$work/installed.expected"
diff -u "$work/installed.expected" "$work/installed" >&2 || fail "unexpected files from make install"
cmp -s "$work/install/opt/tq/share/man/man6/topoquiz.6" "$source/docs/topoquiz.6" ||
    fail "the installed manual page differs from docs/topoquiz.6"

# Nothing installed points at a made-up place: no placeholder domain in any file, its
# compressed ones read, nor in the package's fields.
for tree in "$work/root" "$work/install"; do
    find "$tree" -type f | while read -r file; do
        case $file in *.gz) gzip -dc "$file" ;; *) cat "$file" ;; esac |
            grep -a -o -i -E '[a-z0-9.-]*(example\.(org|com|net)|\.example)\b' | sed "s|^|${file#"$work"}: |"
    done
done >"$work/placeholders"
dpkg-deb -f "$deb" | grep -i -E 'example\.(org|com|net)|\.example\b' >>"$work/placeholders" || true
[ ! -s "$work/placeholders" ] || { cat "$work/placeholders" >&2; fail "placeholder addresses installed"; }

echo "ok: $(basename "$deb"), Depends: $depends"
