#!/usr/bin/env bash
# scripts/run with stand-ins for the build (cmake, the built KoraScheduler), dpkg-query,
# dbus-run-session, xvfb-run and trayer on its PATH, so that nothing is built or started:
# without a display it starts the scheduler without windows and says how to hand it a
# file (with the private bus's address when it started one) and how to see the window;
# switches of the program's own run as they are; --xvfb is the script's own and, without a
# display, starts a virtual X server with a tray; with a display the scheduler starts with
# windows, --xvfb or not.
set -u
SCRIPT="$1/scripts/run"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

# A fresh build folder, stand-ins and call log for each case.
setup() {
    BIN="$WORK/$1/bin"
    BUILD="$WORK/$1/build"
    LOG="$WORK/$1/calls"
    mkdir -p "$BIN" "$BUILD/dbus" "$WORK/$1/runtime"
    : > "$LOG"
    printf '#!/bin/sh\nprintf "install ok installed"\n' > "$BIN/dpkg-query"
    printf '#!/bin/sh\n' > "$BIN/cmake"
    cat > "$BIN/dbus-run-session" <<STUB
#!/bin/bash
echo "dbus-run-session" >> "$LOG"
while [ "\$1" != -- ]; do shift; done
shift
DBUS_SESSION_BUS_ADDRESS=unix:path=/private/bus exec "\$@"
STUB
    cat > "$BIN/xvfb-run" <<STUB
#!/bin/bash
echo "xvfb-run" >> "$LOG"
while [ \$# -gt 0 ]; do case "\$1" in -a) shift ;; -s) shift 2 ;; *) break ;; esac; done
DISPLAY=:99 exec "\$@"
STUB
    printf '#!/bin/sh\necho trayer >> "%s"\n' "$LOG" > "$BIN/trayer"
    cat > "$BUILD/KoraScheduler" <<STUB
#!/bin/sh
echo "KoraScheduler \$* (display '\$DISPLAY', bus '\$DBUS_SESSION_BUS_ADDRESS')" >> "$LOG"
STUB
    chmod +x "$BIN"/* "$BUILD/KoraScheduler"
}

# Runs the script with the environment given as NAME=VALUE words before the arguments,
# after `--`; sets status, out, calls.
run() {
    local environment=()
    while [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    shift
    out=$(env -i PATH="$BIN:/usr/bin:/bin" HOME="$WORK" XDG_RUNTIME_DIR="$WORK/$case_dir/runtime" \
        KORA_BUILD_DIR="$BUILD" ${environment[@]+"${environment[@]}"} \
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
expect_no_output() { [[ "$out" != *"$1"* ]] || fail "the output has '$1'"; }
expect_calls() { [ "$calls" = "$1" ] || fail "the calls are not: $1"; }

case="no display, no bus: the headless scheduler on a private bus, and how to reach it"
case_dir=bare; setup "$case_dir"
run -- 
expect_status 0
expect_calls "dbus-run-session
KoraScheduler --headless (display '', bus 'unix:path=/private/bus')"
expect_output "starting the scheduler without windows (KoraScheduler --headless)"
expect_output "DBUS_SESSION_BUS_ADDRESS='unix:path=/private/bus' $BUILD/KoraScheduler FILE.tvpi"
expect_output "scripts/run --xvfb"
expect_no_output "Xvfb) with a tray (trayer) for KoraScheduler"

case="no display, the user's bus: files go to the headless scheduler; no address to give"
case_dir=userbus; setup "$case_dir"
run DBUS_SESSION_BUS_ADDRESS=unix:path=/user/bus -- /tmp/e.tvpi /tray
expect_status 0
expect_calls "KoraScheduler --headless /tmp/e.tvpi /tray (display '', bus 'unix:path=/user/bus')"
expect_output "
    $BUILD/KoraScheduler FILE.tvpi"
expect_no_output "DBUS_SESSION_BUS_ADDRESS="

case="no display, a mode of the program's own: run as it is, nothing said"
case_dir=mode; setup "$case_dir"
run DBUS_SESSION_BUS_ADDRESS=unix:path=/user/bus -- --dump /tmp/s.tvpi
expect_status 0
expect_calls "KoraScheduler --dump /tmp/s.tvpi (display '', bus 'unix:path=/user/bus')"
[ -z "$out" ] || fail "it printed something"

case="no display, --xvfb: the window on a virtual X server with a tray; --xvfb not passed on"
case_dir=xvfb; setup "$case_dir"
run -- --xvfb /tray
expect_status 0
expect_calls "xvfb-run
trayer
dbus-run-session
KoraScheduler /tray (display ':99', bus 'unix:path=/private/bus')"
expect_output "starting a virtual X server (Xvfb) with a tray (trayer)"
expect_output "KoraScheduler runs on the virtual display :99"
expect_output "import -display :99 -window root screen.png"
expect_output "DBUS_SESSION_BUS_ADDRESS='unix:path=/private/bus' $BUILD/KoraScheduler FILE.tvpi"
expect_no_output "without windows"

case="a display, --xvfb: as without it, the scheduler with windows on the display"
case_dir=displayxvfb; setup "$case_dir"
run DISPLAY=:7 DBUS_SESSION_BUS_ADDRESS=unix:path=/user/bus -- --xvfb
expect_status 0
expect_calls "KoraScheduler  (display ':7', bus 'unix:path=/user/bus')"
[ -z "$out" ] || fail "it printed something"

case="a display: the scheduler with windows"
case_dir=display; setup "$case_dir"
run DISPLAY=:7 DBUS_SESSION_BUS_ADDRESS=unix:path=/user/bus --
expect_status 0
expect_calls "KoraScheduler  (display ':7', bus 'unix:path=/user/bus')"
[ -z "$out" ] || fail "it printed something"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "run: all cases passed"
