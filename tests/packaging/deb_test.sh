#!/bin/sh
# Builds the Debian package into a temporary directory and checks what it holds and
# what it declares. Usage: deb_test.sh CPACK BUILD_DIR SOURCE_DIR VERSION
set -eu
cpack=$1 build=$2 source=$3 version=$4

fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in dpkg dpkg-deb gzip; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: no $tool here" >&2; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack failed"; }

arch=$(dpkg --print-architecture)
deb="$work/out/topoquiz_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work/out" >&2; fail "no $(basename "$deb")"; }
[ "$(ls "$work/out" | grep -c '\.deb$')" -eq 1 ] || fail "more than one package"

# The file list: the game in /usr/games, its manual page, the directories above them.
dpkg-deb -c "$deb" >"$work/contents"
awk '{ print substr($1, 1, 1), $1, $2, $6 }' "$work/contents" | sort -k4 >"$work/list"
cat >"$work/expected" <<'LIST'
d drwxr-xr-x root/root ./usr/
d drwxr-xr-x root/root ./usr/games/
- -rwxr-xr-x root/root ./usr/games/topoquiz
d drwxr-xr-x root/root ./usr/share/
d drwxr-xr-x root/root ./usr/share/man/
d drwxr-xr-x root/root ./usr/share/man/man6/
- -rw-r--r-- root/root ./usr/share/man/man6/topoquiz.6.gz
LIST
sort -k4 "$work/expected" >"$work/expected.sorted"
diff -u "$work/expected.sorted" "$work/list" >&2 || fail "unexpected file list"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = topoquiz ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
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

echo "ok: $(basename "$deb"), Depends: $depends"
