#!/bin/sh
# Runs `make build` as a first run meets it, in build directories of its own: one whose
# configure failed (no ninja, no ncurses) builds once the library is there and ninja
# has come, with no `make clean`; the sanitizer directory takes the generator of the
# first; a machine without cmake is told in one line to run `make deps`. Only one small
# library is built (JOBS carries the --target): what is tested is the configure.
# Usage: build_test.sh SOURCE_DIR
set -eu
source=$1

fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
# A make of the caller (`make test`) must not hand this one its jobs or variables.
unset MAKEFLAGS MFLAGS MAKELEVEL CMAKE_GENERATOR

# PATH without the programs named: each directory that holds one is replaced by
# links to everything else in it.
without() {
    path=""
    for dir in $(echo "$PATH" | tr ':' ' '); do
        holds=""
        for name; do [ ! -e "$dir/$name" ] || holds=yes; done
        if [ -n "$holds" ]; then
            links=$(mktemp -d "$work/path.XXXXXX")
            for file in "$dir"/*; do
                case " $* " in *" ${file##*/} "*) continue ;; esac
                ln -s "$file" "$links/"
            done
            dir=$links
        fi
        path="$path:$dir"
    done
    echo "${path#:}"
}
no_ninja=$(without ninja)
! env PATH="$no_ninja" sh -c 'command -v ninja' >/dev/null || fail "ninja is still on the PATH without it"
command -v ninja >/dev/null || { echo "skipped: no ninja to come"; exit 77; }
mkdir "$work/no-pc"

# Runs `make build` in build directory $work/$1, with the environment's VAR=VALUE
# after it; output to $work/out, status to $status.
build() {
    dir=$work/$1
    shift
    status=0
    env "$@" make -C "$source" --no-print-directory build BUILD="$dir" \
        JOBS="2 --target topoquiz_render" >"$work/out" 2>&1 || status=$?
}
generator() { sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$work/$1/CMakeCache.txt"; }

# No ninja and no ncurses: the configure fails and says what to do.
build first PATH="$no_ninja" PKG_CONFIG_LIBDIR="$work/no-pc"
[ "$status" -ne 0 ] || fail "first: the configure passed without ncurses"
grep -q "configuring $work/first failed: \`make deps\`" "$work/out" ||
    fail "first: no line on \`make deps\`: $(cat "$work/out")"

# `make deps` brought them: the same directory builds, twice, in the generator it had.
for run in 1 2; do
    build first
    [ "$status" -eq 0 ] || fail "first, run $run after the failed configure: $(tail -n 20 "$work/out")"
done
[ "$(generator first)" = "Unix Makefiles" ] || fail "first: generator now '$(generator first)'"

# The second directory of `make test` takes the first's generator, ninja or not.
printf 'second:\n\t$(call configure,$(SANITIZE_BUILD),)\n' >"$work/second.mk"
make -C "$source" --no-print-directory -f Makefile -f "$work/second.mk" second \
    BUILD="$work/first" >"$work/out" 2>&1 || fail "second: the configure failed: $(tail -n 20 "$work/out")"
[ "$(generator first-sanitize)" = "Unix Makefiles" ] ||
    fail "second: generator '$(generator first-sanitize)', the first has Unix Makefiles"

# A bare machine: no cmake. One line of ours, then make's own line on the failed recipe.
build bare PATH="$(without cmake)"
[ "$status" -ne 0 ] && [ "$(grep -c '^topoquiz: ' "$work/out")" -eq 1 ] &&
    grep -q "^topoquiz: cmake is missing: run \`make deps\`" "$work/out" &&
    [ "$(grep -vc -e '^topoquiz: ' -e '^make: \*\*\*' "$work/out")" -eq 0 ] ||
    fail "bare: expected one line on \`make deps\`, got: $(cat "$work/out")"
echo "ok"
