#!/usr/bin/env bash
# scripts/run with stand-ins for the build (cmake, the built KoraScheduler and
# kora-recorder), dpkg-query, dbus-daemon, dbus-send, xvfb-run and trayer on its PATH, so
# that nothing is built, installed or started: it installs only what running needs, builds
# every program and shows the build's progress; without a display it starts the
# scheduler without windows and says how to hand it a file (with the address of the bus
# it started, if any) and how to see the window; on a bus of its own the bus starts the
# real recorder, which is ended with the run; on your bus it starts the recorder itself
# when none runs, and ends it with the scheduler; a start without a channel list points
# at --demo; switches of the program's own run as they are; --xvfb is the script's own
# and, without a display, starts a virtual X server with a tray; with a display the
# scheduler starts with windows, --xvfb or not.
set -u
SCRIPT="$1/scripts/run"
WORK=$(mktemp -d)
# A stand-in recorder that a failing case left running is ended by its id.
trap 'for pid in "$WORK"/*/state/pid/*; do [ ! -e "$pid" ] || kill "$(cat "$pid")" 2>/dev/null; done
      rm -rf "$WORK"' EXIT
failures=0

# A fresh build folder, stand-ins, bus state and call log for each case. The bus state
# ($STATE/owned/NAME, $STATE/pid/NAME) is what dbus-send reports; asked to start a name,
# it runs the program of the activation file that dbus-daemon was given, or fails when
# $STATE/no-activation exists; kora-recorder finds no channel when $STATE/no-channels
# exists; cmake prints BUILD_OUTPUT and fails when $STATE/broken exists.
setup() {
    BIN="$WORK/$1/bin"
    BUILD="$WORK/$1/build"
    STATE="$WORK/$1/state"
    LOG="$WORK/$1/calls"
    mkdir -p "$BIN" "$BUILD" "$STATE/owned" "$STATE/pid" "$WORK/$1/runtime"
    : >"$LOG"
    : >"$STATE/asked"
    BUILD_OUTPUT=""
    cat >"$BIN/dpkg-query" <<STUB
#!/bin/bash
echo "\${!#}" >> "$STATE/asked"
printf "install ok installed"
STUB
    cat >"$BIN/cmake" <<STUB
#!/bin/bash
echo "cmake \$*" >> "$STATE/cmake"
if [ "\$1" = --build ]; then
    printf '%s' "\$BUILD_OUTPUT"
    [ ! -e "$STATE/broken" ] || { echo "error: it does not compile"; exit 1; }
fi
exit 0
STUB
    cat >"$BIN/dbus-daemon" <<STUB
#!/bin/bash
config=\$(printf '%s\n' "\$@" | sed -n 's/^--config-file=//p')
services=\$(sed -n 's/.*<servicedir>\(.*\)<\/servicedir>.*/\1/p' "\$config" | head -n 1)
echo "dbus-daemon, first activating: \$(grep -h '^Exec=' "\$services"/*.service)" >> "$LOG"
echo "\$services" > "$STATE/services"
sleep 1000 &
trap 'kill \$!; echo "bus ended" >> "$LOG"; exit 0' TERM
echo unix:path=/private/bus >&3
wait
STUB
    cat >"$BIN/dbus-send" <<STUB
#!/bin/bash
name=\$(printf '%s\n' "\$@" | sed -n 's/^string://p')
case "\$*" in
*NameHasOwner*) [ -e "$STATE/owned/\$name" ] && echo "   boolean true" || echo "   boolean false" ;;
*StartServiceByName*)
    # As the bus does: the program of the first activation file, until it owns the name.
    [ ! -e "$STATE/no-activation" ] || { echo "Error org.freedesktop.DBus.Error.Spawn.ChildExited: it failed" >&2; exit 1; }
    program=\$(sed -n 's/^Exec="\(.*\)"\$/\1/p' "\$(cat "$STATE/services")/\$name.service")
    "\$program" </dev/null >/dev/null 2>&1 &
    for _ in \$(seq 200); do
        [ -e "$STATE/pid/\$name" ] && { echo "   method return"; exit 0; }
        sleep 0.05
    done
    echo "Error org.freedesktop.DBus.Error.TimedOut: it did not come" >&2
    exit 1 ;;
*GetConnectionUnixProcessID*)
    [ -e "$STATE/pid/\$name" ] || { echo "Error: no owner" >&2; exit 1; }
    echo "   uint32 \$(cat "$STATE/pid/\$name")" ;;
esac
STUB
    cat >"$BIN/xvfb-run" <<STUB
#!/bin/bash
echo "xvfb-run" >> "$LOG"
while [ \$# -gt 0 ]; do case "\$1" in -a) shift ;; -s) shift 2 ;; *) break ;; esac; done
DISPLAY=:99 exec "\$@"
STUB
    printf '#!/bin/sh\necho trayer >> "%s"\n' "$LOG" >"$BIN/trayer"
    cat >"$BUILD/KoraScheduler" <<STUB
#!/bin/bash
echo "KoraScheduler \$* (display '\$DISPLAY', bus '\$DBUS_SESSION_BUS_ADDRESS')" >> "$LOG"
STUB
    cat >"$BUILD/kora-recorder" <<STUB
#!/bin/bash
if [ "\$1" = --channels ]; then
    [ ! -e "$STATE/no-channels" ]
    exit
fi
echo "kora-recorder (bus '\$DBUS_SESSION_BUS_ADDRESS')" >> "$LOG"
sleep 1000 &
trap 'kill \$!; rm -f "$STATE/owned/Koravia.Application" "$STATE/pid/Koravia.Application"
      echo "kora-recorder ended" >> "$LOG"; exit 0' TERM
touch "$STATE/owned/Koravia.Application"
echo \$\$ > "$STATE/pid/Koravia.Application"
wait
STUB
    chmod +x "$BIN"/* "$BUILD/KoraScheduler" "$BUILD/kora-recorder"
}

# Runs the script with the environment given as NAME=VALUE words before the arguments,
# after `--`; sets status, out, calls, asked (the packages install-deps looked for) and
# cmake (the calls of cmake).
run() {
    local environment=()
    while [ "$1" != -- ]; do
        environment+=("$1")
        shift
    done
    shift
    out=$(env -i PATH="$BIN:/usr/bin:/bin" HOME="$WORK" XDG_RUNTIME_DIR="$WORK/$case_dir/runtime" \
        KORA_BUILD_DIR="$BUILD" BUILD_OUTPUT="$BUILD_OUTPUT" ${environment[@]+"${environment[@]}"} \
        "$BASH" "$SCRIPT" "$@" </dev/null 2>&1)
    status=$?
    calls=$(cat "$LOG")
    asked=$(cat "$STATE/asked")
    cmake=$(cat "$STATE/cmake" 2>/dev/null)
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
# What the build says besides its progress, and the programs' own lines: nothing.
expect_quiet() {
    local rest
    rest=$(printf "%s\n" "$out" | grep -v -e "^scripts/run: building" -e "^scripts/run: configuring" -e "^scripts/run: the build is up to date")
    [ -z "$rest" ] || fail "it printed more than the build's lines"
}
user_bus=(DBUS_SESSION_BUS_ADDRESS=unix:path=/user/bus)

case="no display, no bus: the headless scheduler on a bus of its own, which starts the real recorder"
case_dir=bare; setup "$case_dir"
run --
expect_status 0
# The recorder the bus started is ended with the run, before the bus.
expect_calls "dbus-daemon, first activating: Exec=\"$BUILD/kora-recorder\"
kora-recorder (bus 'unix:path=/private/bus')
KoraScheduler --headless (display '', bus 'unix:path=/private/bus')
kora-recorder ended
bus ended"
expect_output "started a session bus for this run, which starts the recorder ($BUILD/kora-recorder)"
expect_output "starting the scheduler without windows (KoraScheduler --headless)"
expect_output "DBUS_SESSION_BUS_ADDRESS='unix:path=/private/bus' $BUILD/KoraScheduler FILE.tvpi"
expect_output "scripts/run --xvfb"
expect_no_output "Xvfb) with a tray (trayer) for KoraScheduler"
expect_no_output "no channel list"

case="a bus of its own whose recorder does not start: said, and the scheduler starts anyway"
case_dir=noactivation; setup "$case_dir"
touch "$STATE/no-activation"
run --
expect_status 0
expect_calls "dbus-daemon, first activating: Exec=\"$BUILD/kora-recorder\"
KoraScheduler --headless (display '', bus 'unix:path=/private/bus')
bus ended"
expect_output "the recorder did not start (org.freedesktop.DBus.Error.Spawn.ChildExited: it failed); the scheduler starts without it"

case="no display, your bus, no recorder: the recorder runs for as long as the scheduler"
case_dir=userbus; setup "$case_dir"
run "${user_bus[@]}" -- /tmp/e.tvpi /tray
expect_status 0
expect_calls "kora-recorder (bus 'unix:path=/user/bus')
KoraScheduler --headless /tmp/e.tvpi /tray (display '', bus 'unix:path=/user/bus')
kora-recorder ended"
expect_output "starting the recorder ($BUILD/kora-recorder) for as long as the scheduler runs"
expect_output "
    $BUILD/KoraScheduler FILE.tvpi"
expect_no_output "DBUS_SESSION_BUS_ADDRESS="
[ ! -e "$STATE/owned/Koravia.Application" ] || fail "the recorder still owns its name"

case="your bus, a recorder runs already: it is not started again"
case_dir=recorderthere; setup "$case_dir"
touch "$STATE/owned/Koravia.Application"
run DISPLAY=:7 "${user_bus[@]}" --
expect_status 0
expect_calls "KoraScheduler  (display ':7', bus 'unix:path=/user/bus')"
expect_quiet

case="your bus, a scheduler runs already: the start hands over, no recorder is started"
case_dir=schedulerthere; setup "$case_dir"
touch "$STATE/owned/org.koravia.KoraScheduler"
run DISPLAY=:7 "${user_bus[@]}" -- /tmp/e.tvpi
expect_status 0
expect_calls "KoraScheduler /tmp/e.tvpi (display ':7', bus 'unix:path=/user/bus')"

case="no channel list: the start says so and points at --demo"
case_dir=nochannels; setup "$case_dir"
touch "$STATE/no-channels" "$STATE/owned/Koravia.Application"
run DISPLAY=:7 "${user_bus[@]}" --
expect_status 0
expect_output "the recorder has no channel list"
expect_output "scripts/run --demo makes a test channel"

case="no display, modes of the program's own: run as they are, nothing said, no recorder"
for mode in "--dump /tmp/s.tvpi" "-Register" "/Unregister" "--list --json"; do
    case_dir=mode; rm -rf "${WORK:?}/$case_dir"; setup "$case_dir"
    touch "$STATE/no-channels"
    run "${user_bus[@]}" -- $mode
    expect_status 0
    expect_calls "KoraScheduler $mode (display '', bus 'unix:path=/user/bus')"
    expect_quiet
done

case="no bus, a mode of the program's own: on a bus of its own, without a recorder"
case_dir=modenobus; setup "$case_dir"
run -- --list
expect_status 0
expect_calls "dbus-daemon, first activating: Exec=\"$BUILD/kora-recorder\"
KoraScheduler --list (display '', bus 'unix:path=/private/bus')
bus ended"
expect_quiet

case="no display, --xvfb: the window on a virtual X server with a tray; --xvfb not passed on"
case_dir=xvfb; setup "$case_dir"
run -- --xvfb /tray
expect_status 0
expect_calls "xvfb-run
trayer
dbus-daemon, first activating: Exec=\"$BUILD/kora-recorder\"
kora-recorder (bus 'unix:path=/private/bus')
KoraScheduler /tray (display ':99', bus 'unix:path=/private/bus')
kora-recorder ended
bus ended"
expect_output "starting a virtual X server (Xvfb) with a tray (trayer)"
expect_output "KoraScheduler runs on the virtual display :99"
expect_output "import -display :99 -window root screen.png"
expect_output "DBUS_SESSION_BUS_ADDRESS='unix:path=/private/bus' $BUILD/KoraScheduler FILE.tvpi"
expect_no_output "without windows"

case="a display, --xvfb: as without it, the scheduler with windows on the display"
case_dir=displayxvfb; setup "$case_dir"
touch "$STATE/owned/Koravia.Application"
run DISPLAY=:7 "${user_bus[@]}" -- --xvfb
expect_status 0
expect_calls "KoraScheduler  (display ':7', bus 'unix:path=/user/bus')"
expect_quiet

case="the exit status is the scheduler's, through the cleanup too"
for owned in yes no; do
    case_dir=status$owned; setup "$case_dir"
    [ "$owned" = no ] || touch "$STATE/owned/Koravia.Application"
    printf '#!/bin/sh\nexit 3\n' >"$BUILD/KoraScheduler"
    run DISPLAY=:7 "${user_bus[@]}" --
    expect_status 3
done

case="only what running needs is installed; every program is built, not the tests"
case_dir=build; setup "$case_dir"
touch "$STATE/owned/Koravia.Application"
run DISPLAY=:7 "${user_bus[@]}" --
[[ "$asked" == *ffmpeg* && "$asked" == *qt6-base-dev* ]] || fail "install-deps did not look for ffmpeg and Qt"
[[ "$asked" != *chromium* && "$asked" != *lintian* && "$asked" != *libgtest-dev* ]] ||
    fail "install-deps looked for the test tools: $asked"
[[ "$cmake" == *"-DBUILD_TESTING=OFF -DKORA_BENCHMARKS=OFF"* ]] ||
    fail "a new build folder is not configured without the tests: $cmake"
[[ "$cmake" == *"--build $BUILD --target KoraScheduler kora-recorder kora-web kora-recorder-sim "* ]] ||
    fail "not every program is built: $cmake"
expect_output "scripts/run: the build is up to date"
# A build folder that exists keeps its own choice (scripts/test's has the tests).
: >"$BUILD/CMakeCache.txt"
: >"$STATE/cmake"
run DISPLAY=:7 "${user_bus[@]}" --
[[ "$cmake" != *BUILD_TESTING* ]] || fail "an existing build folder was configured anew: $cmake"

case="the build shows its progress; a failed build shows the compiler's messages, starts nothing"
case_dir=progress; setup "$case_dir"
touch "$STATE/owned/Koravia.Application"
BUILD_OUTPUT=$'[1/20] Building CXX object a.o\n[2/20] Building CXX object b.o\n[3/20] Building CXX object c.o\n[10/20] Linking x\n[20/20] Linking y\n'
run DISPLAY=:7 "${user_bus[@]}" --
expect_status 0
# Without a terminal, a line at each tenth of the steps.
expect_output "scripts/run: building: 1 of 20 steps
scripts/run: building: 2 of 20 steps
scripts/run: building: 10 of 20 steps
scripts/run: building: 20 of 20 steps"
expect_no_output "building: 3 of 20"
expect_no_output "up to date"
touch "$STATE/broken"
: >"$LOG"
run DISPLAY=:7 "${user_bus[@]}" --
expect_status 1
expect_output "[10/20] Linking x"
expect_output "error: it does not compile"
expect_output "scripts/run: the build failed; the compiler's messages are above."
expect_calls ""

case="--demo takes no arguments of the program's: status 2, nothing built"
case_dir=demoargs; setup "$case_dir"
run -- --demo /tray
expect_status 2
expect_output "--demo takes no other arguments but --xvfb (given: /tray)"
[ -z "$cmake" ] || fail "it built"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "run: all cases passed"
