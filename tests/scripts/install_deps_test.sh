#!/usr/bin/env bash
# scripts/install-deps with stand-ins for dpkg-query, id, sudo and apt-get on its PATH, so
# that nothing is ever installed: as root it installs; without root it uses sudo only when
# sudo can run without a password or can ask on a terminal; otherwise it names the missing
# packages and the line to run as root, and fails without calling apt-get. The run profile
# (scripts/run) leaves out what only the tests and the package checks need.
set -u
SCRIPT="$1/scripts/install-deps"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

# A fresh PATH for each case: only the stand-ins and the few real tools the script needs.
# STUB_MISSING: packages that dpkg-query reports as not installed; STUB_UID: what id -u
# says; with_sudo yes|nopass|password|no: sudo runs at once, asks, or is not there.
setup() {
    BIN="$WORK/$1/bin"
    LOG="$WORK/$1/calls"
    mkdir -p "$BIN"
    : > "$LOG"
    for tool in env grep; do ln -s "$(command -v "$tool")" "$BIN/$tool"; done
    cat > "$BIN/dpkg-query" <<'STUB'
#!/bin/bash
package=${!#}
for name in $STUB_MISSING; do
    [ "$name" = "$package" ] && { echo "dpkg-query: no packages found matching $package" >&2; exit 1; }
done
printf 'install ok installed'
STUB
    cat > "$BIN/id" <<'STUB'
#!/bin/bash
[ "$1" = "-u" ] && echo "$STUB_UID"
STUB
    cat > "$BIN/apt-get" <<STUB
#!/bin/bash
echo "apt-get \$*" >> "$LOG"
STUB
    chmod +x "$BIN"/dpkg-query "$BIN"/id "$BIN"/apt-get
}

with_sudo() {
    [ "$1" = no ] && return
    local nopass=1
    [ "$1" = nopass ] && nopass=0
    cat > "$BIN/sudo" <<STUB
#!/bin/bash
if [ "\$1" = -n ]; then
    [ $nopass -eq 0 ] && exit 0
    echo "sudo: a password is required" >&2
    exit 1
fi
echo "sudo \$*" >> "$LOG"
exec "\$@"
STUB
    chmod +x "$BIN/sudo"
}

# Runs the script with stdin from /dev/null (never a terminal), its arguments (the
# profile) passed on; sets status, out, calls.
run() {
    out=$(env -i PATH="$BIN" STUB_MISSING="$STUB_MISSING" STUB_UID="$STUB_UID" \
        "$BASH" "$SCRIPT" "$@" < /dev/null 2>&1)
    status=$?
    calls=$(cat "$LOG")
}

fail() {
    echo "FAIL ($case): $*"
    echo "  exit status $status; output:"
    printf '%s\n' "$out" | sed 's/^/    /'
    echo "  calls:"
    printf '%s\n' "$calls" | sed 's/^/    /'
    failures=$((failures + 1))
}

expect_status() { [ "$status" -eq "$1" ] || fail "exit status $status, not $1"; }
expect_output() { [[ "$out" == *"$1"* ]] || fail "the output lacks '$1'"; }
expect_calls() { [ "$calls" = "$1" ] || fail "the calls are not: $1"; }

# The message a user without root gets: the missing packages and the one line for root.
expect_root_line() {
    expect_status 1
    expect_output "missing: libxml2-dev lintian"
    expect_output "needs root"
    expect_output "    apt-get update && apt-get install -y --no-install-recommends libxml2-dev lintian"
    expect_calls ""
}

case="nothing missing: nothing runs, even without root or sudo"
setup none; with_sudo no
STUB_MISSING="" STUB_UID=1000 run
expect_status 0
[ -z "$out" ] || fail "it printed something"
expect_calls ""

case="root installs with apt-get itself, not through sudo"
setup root; with_sudo nopass
STUB_MISSING="libxml2-dev lintian" STUB_UID=0 run
expect_status 0
expect_calls "apt-get update -qq
apt-get install -y -qq --no-install-recommends libxml2-dev lintian"

case="no root and no sudo: the line to run as root"
setup nosudo; with_sudo no
STUB_MISSING="libxml2-dev lintian" STUB_UID=1000 run
expect_root_line
expect_output "sudo is not installed"

case="sudo wants a password and there is no terminal: the line to run as root"
setup password; with_sudo password
STUB_MISSING="libxml2-dev lintian" STUB_UID=1000 run
expect_root_line
expect_output "no terminal"
[[ "$out" != *"sudo: a password is required"* ]] || fail "sudo's own refusal reached the user"

case="sudo without a password installs through sudo"
setup nopass; with_sudo nopass
STUB_MISSING="libxml2-dev lintian" STUB_UID=1000 run
expect_status 0
expect_calls "sudo apt-get update -qq
apt-get update -qq
sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends libxml2-dev lintian
apt-get install -y -qq --no-install-recommends libxml2-dev lintian"

case="sudo wants a password on a terminal: says what it installs, then asks through sudo"
if command -v script >/dev/null 2>&1 && script -qec true /dev/null </dev/null >/dev/null 2>&1; then
    setup terminal; with_sudo password
    # script(1) gives the script a pseudo-terminal as its standard input.
    out=$(env -i PATH="$BIN" STUB_MISSING="libxml2-dev lintian" STUB_UID=1000 \
        "$(command -v script)" -qec "$BASH $SCRIPT" /dev/null 2>&1 < /dev/null)
    status=$?
    calls=$(cat "$LOG")
    expect_status 0
    expect_output "missing: libxml2-dev lintian"
    expect_output "sudo will ask for your password"
    [[ "$calls" == "sudo apt-get update -qq"* ]] || fail "apt-get did not run through sudo"
else
    echo "skipped ($case): script(1) cannot open a pseudo-terminal here"
fi

# Missing: two packages that running needs, three that only the tests and the package
# checks need.
profile_missing="libxml2-dev ffmpeg libgtest-dev chromium lintian"

case="the run profile installs what building and running need, not the test tools"
setup runprofile; with_sudo no
STUB_MISSING="$profile_missing" STUB_UID=0 run run
expect_status 0
expect_calls "apt-get update -qq
apt-get install -y -qq --no-install-recommends libxml2-dev ffmpeg"

case="the run profile with only test tools missing: nothing to install, even without root"
setup runcomplete; with_sudo no
STUB_MISSING="libgtest-dev chromium lintian python3-dbusmock" STUB_UID=1000 run run
expect_status 0
[ -z "$out" ] || fail "it printed something"
expect_calls ""

case="the test profile, named or by default, installs everything that is missing"
for profile in test ""; do
    setup "testprofile$profile"; with_sudo no
    STUB_MISSING="$profile_missing" STUB_UID=0 run $profile
    expect_status 0
    expect_calls "apt-get update -qq
apt-get install -y -qq --no-install-recommends libxml2-dev ffmpeg libgtest-dev chromium lintian"
done

case="an unknown profile: status 2 and the usage, nothing installed"
setup badprofile; with_sudo nopass
STUB_MISSING="$profile_missing" STUB_UID=0 run tests
expect_status 2
expect_output "unknown profile 'tests'"
expect_output "usage: scripts/install-deps [run|test]"
expect_calls ""

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "install-deps: all cases passed"
