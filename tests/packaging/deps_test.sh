#!/bin/sh
# Runs tools/deps.sh against made-up releases: dpkg-query, apt-cache and apt-get on
# PATH answer from two lists, and apt-get only writes down what it was asked.
# Usage: deps_test.sh SOURCE_DIR
set -eu
source=$1

fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir "$work/bin"

# "NAME VERSION" lines: what is installed, and what the archives offer.
cat >"$work/bin/dpkg-query" <<'EOF'
#!/bin/sh
for name; do :; done
version=$(sed -n "s/^$name //p" "$FAKE/installed")
[ -n "$version" ] || exit 1
case $* in *Version*) printf '%s' "$version" ;; *) printf 'install ok installed' ;; esac
EOF
cat >"$work/bin/apt-cache" <<'EOF'
#!/bin/sh
[ "$1" = policy ] || exit 1
version=$(sed -n "s/^$2 //p" "$FAKE/archive")
echo "$2:"
echo "  Candidate: ${version:-(none)}"
EOF
cat >"$work/bin/apt-get" <<'EOF'
#!/bin/sh
echo "$*" >>"$FAKE/apt-get.log"
EOF
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
chmod +x "$work/bin/"*

play="cmake g++ make pkg-config libncurses-dev libsdl2-dev"
rest="ninja-build libvterm-dev libgtest-dev dpkg-dev clang lintian desktop-file-utils appstream console-setup-linux"
rest="$rest xvfb openbox xdotool x11-apps libx11-dev"

# Runs deps.sh GROUPS on a release: INSTALLED and ARCHIVE are "NAME VERSION" lists, and
# "-NAME" in ARCHIVE takes out a package the release would have. LISTS "none" stands
# for a machine whose package lists were never fetched. Its stderr goes to $work/stderr
# and its exit status to $status.
run() {
    FAKE=$work/$1
    mkdir -p "$FAKE/lists"
    : >"$FAKE/apt-get.log"
    [ "${5:-}" = none ] || : >"$FAKE/lists/deb.debian.org_dists_main_binary-amd64_Packages"
    printf '%s\n' "$2" | tr ',' '\n' | sed 's/^ *//' >"$FAKE/installed"
    printf '%s\n' "$3" | tr ',' '\n' | sed 's/^ *//' >"$FAKE/archive"
    for p in $play $rest; do
        grep -q -e "^$p " -e "^-$p\$" "$FAKE/archive" || echo "$p 1.0" >>"$FAKE/archive"
    done
    status=0
    FAKE=$FAKE TOPOQUIZ_APT_LISTS=$FAKE/lists PATH="$work/bin:$PATH" \
        sh "$source/tools/deps.sh" $4 2>"$work/stderr" || status=$?
}
release() {
    run "$@"
    [ "$status" -eq 0 ] || { cat "$work/stderr" >&2; fail "$1: deps.sh $4 failed"; }
}
updated() { grep -q '^update' "$FAKE/apt-get.log"; }
# The packages the last run asked apt-get to install, sorted, on one line.
installs() {
    grep '^install' "$FAKE/apt-get.log" | tr ' ' '\n' | grep -v '^-' | grep -v '^install$' | sort | paste -sd' ' -
}
expect() {
    [ "$(installs)" = "$(printf '%s\n' $2 | sort | paste -sd' ' -)" ] ||
        fail "$1: installed '$(installs)', expected '$2'"
}

# Playing needs none of the test packages.
release play-only "" "" play
expect play-only "$play"
! updated || fail "play-only: apt-get updated lists that were there and knew every package"

# Each release names clang's runtime differently.
release current "" "clang 1:14.0-55.7, libclang-rt-dev 1:14.0-55.7" test
expect current "$play $rest libclang-rt-dev"
release versioned "" "clang 1:15.0-56, libclang-rt-15-dev 1:15.0.7-1" test
expect versioned "$play $rest libclang-rt-15-dev"
release common "" "clang 1:14.0-55, libclang-common-14-dev 1:14.0.0-1" test
expect common "$play $rest libclang-common-14-dev"

# A release without any of them, nor two plain packages of the tests: the package lists
# are fetched anew, then everything else is installed and one line says what goes.
release none "" "clang 1:13.0-53, -lintian, -libvterm-dev" test
expect none "$play $(echo " $rest " | sed 's/ lintian / /; s/ libvterm-dev / /')"
updated || fail "none: apt-get did not update the lists for the unknown packages"
[ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q 'fuzz targets' "$work/stderr" &&
    grep -q 'lintian' "$work/stderr" && grep -q 'libvterm-dev' "$work/stderr" ||
    fail "none: expected one line on lintian, libvterm-dev and the fuzz targets, got: $(cat "$work/stderr")"

# A package the game needs, or one asked for by name, that the release lacks: nothing
# is installed and one line names it.
for case in "libsdl2-dev test" "xvfb play xvfb"; do
    set -- $case
    lacks=$1
    shift
    run "lacks-$lacks" "" "-$lacks" "$*"
    [ "$status" -ne 0 ] || fail "lacks-$lacks: deps.sh $* succeeded without $lacks"
    [ -z "$(installs)" ] || fail "lacks-$lacks: installed '$(installs)'"
    [ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q "no $lacks:" "$work/stderr" ||
        fail "lacks-$lacks: expected one line naming $lacks, got: $(cat "$work/stderr")"
done

# Already there, under the name of the installed clang: nothing to do.
installed_all=$(for p in $play $(echo "$rest" | sed "s/clang //"); do printf '%s 1.0,' "$p"; done)
release done "${installed_all}clang 1:16.0-57, libclang-rt-16-dev 1:16.0.6-1" "" test
[ ! -s "$FAKE/apt-get.log" ] || fail "done: apt-get ran: $(cat "$FAKE/apt-get.log")"

# Some of the game's packages there: only the others, and no group means test.
release partial "cmake 3.25, g++ 12, make 4.3, libclang-rt-dev 1" "" ""
expect partial "pkg-config libncurses-dev libsdl2-dev $rest"

# No package lists yet, though the release has every package: update them first.
release fresh "" "" play none
expect fresh "$play"
[ "$(head -n1 "$FAKE/apt-get.log")" = "update -q" ] ||
    fail "fresh: apt-get did not update first: $(cat "$FAKE/apt-get.log")"

# Groups and single packages mix.
release mixed "" "" "play xvfb"
expect mixed "$play xvfb"
echo "ok"
