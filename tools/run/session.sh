#!/usr/bin/env bash
# The part of scripts/run that runs where the scheduler runs (on the display, or inside
# xvfb-run): the tray of a virtual display, a session bus of its own, the recorder, the
# demo, and what to tell the user; then the command (KoraScheduler and its arguments),
# and at its end whatever this started, each ended by its own process id. Its exit status
# is the command's.
#
# Set by scripts/run: KORA_RUN_BUILD (the build folder), KORA_RUN_PRIVATE_BUS (1: start
# a session bus), KORA_RUN_TRAY (1: start trayer), KORA_RUN_SAY (headless or xvfb: say
# how to reach the scheduler), KORA_RUN_STARTS (1: the command starts a scheduler, which
# needs a recorder), KORA_RUN_DEMO (1: the demo, in KORA_DEMO_DIR).
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$KORA_RUN_BUILD
recorder_name=Koravia.Application

say() { echo "scripts/run: $*" >&2; }

# Whether a name has an owner on the session bus.
owned() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q true
}

# The process id of a name's owner on the session bus; empty when none owns it.
owner_pid() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$1" 2>/dev/null |
        sed -n 's/^ *uint32 \([0-9][0-9]*\)$/\1/p'
}

# Ends a process that this shell started, or that the bus started for it: SIGTERM, and
# SIGKILL when it has not ended within 15 s (a recorder closes its file first).
stop_process() {
    local pid=$1 what=$2 tenths=150
    kill -TERM "$pid" 2>/dev/null || return 0
    while kill -0 "$pid" 2>/dev/null; do
        if [ "$tenths" -eq 0 ]; then
            say "$what (process $pid) did not end within 15 s; killing it"
            kill -KILL "$pid" 2>/dev/null
            break
        fi
        tenths=$((tenths - 1))
        sleep 0.1
    done
    wait "$pid" 2>/dev/null
}

# The recorder cannot record without a channel list: say so, and where to get one.
check_channels() {
    "$build/kora-recorder" --channels >/dev/null 2>&1 && return
    say "the recorder has no channel list (no channel in" \
        "${XDG_CONFIG_HOME:-$HOME/.config}/Koravia/channels/ nor in ChannelFiles of" \
        "KoraRecorder.conf), so it records nothing. scripts/run --demo makes a test channel" \
        "and records from it; the README's \"Your first recording\" shows a channel list."
}

# How to reach a scheduler that shows nothing on this screen.
say_how() {
    local bus=
    if [ "${KORA_RUN_DEMO:-0}" = 1 ]; then
        bus=". '$demo_dir/env.sh'; "
    elif [ "${KORA_RUN_PRIVATE_BUS:-0}" = 1 ]; then
        bus="DBUS_SESSION_BUS_ADDRESS='$DBUS_SESSION_BUS_ADDRESS' "
    fi
    case "${KORA_RUN_SAY:-}" in
    headless)
        cat >&2 <<TEXT
scripts/run: no display; starting the scheduler without windows (KoraScheduler --headless).
  To hand it an event file, in another terminal:
    $bus$build/KoraScheduler FILE.tvpi
  To see the window: run scripts/run on a display, or scripts/run --xvfb for a virtual
  X server (Xvfb) with a tray (trayer).
TEXT
        ;;
    xvfb)
        cat >&2 <<TEXT
scripts/run: KoraScheduler runs on the virtual display $DISPLAY, which shows nowhere.
  A picture of it, in another terminal:
    XAUTHORITY='${XAUTHORITY:-}' import -display $DISPLAY -window root screen.png
  To hand it an event file:
    $bus$build/KoraScheduler FILE.tvpi
TEXT
        ;;
    esac
}

# Where scripts/run, apart in a session of its own, sends its signals.
[ -z "${KORA_RUN_PID_FILE:-}" ] || echo "$$" >"$KORA_RUN_PID_FILE"

starts=${KORA_RUN_STARTS:-0}
demo=${KORA_RUN_DEMO:-0}
private_bus=${KORA_RUN_PRIVATE_BUS:-0}
tray=${KORA_RUN_TRAY:-0}

# Nothing to look after (your bus, no virtual display, a recorder there or none needed):
# the command as it is.
if [ "$private_bus" != 1 ] && [ "$tray" != 1 ] && [ "$demo" != 1 ] &&
    { [ "$starts" != 1 ] || owned "$recorder_name" || owned org.koravia.KoraScheduler; }; then
    if [ "$starts" = 1 ]; then
        check_channels
        say_how
    fi
    exec "$@"
fi

tray_pid=
bus_pid=
bus_folder=
recorder_pid=
command_pid=
cleanup() {
    local pid
    [ "$demo" != 1 ] || demo_stop_watch
    if [ -n "$recorder_pid" ]; then
        stop_process "$recorder_pid" "the recorder"
    elif [ -n "$bus_pid" ]; then
        # A recorder the bus started outlives the bus: ended here, by its id.
        pid=$(owner_pid "$recorder_name")
        [ -z "$pid" ] || stop_process "$pid" "the recorder"
    fi
    [ "$demo" != 1 ] || demo_stop_channel
    if [ -n "$bus_pid" ]; then
        stop_process "$bus_pid" "the session bus"
        rm -rf "$bus_folder"
    fi
    [ -z "$tray_pid" ] || stop_process "$tray_pid" "trayer"
}
trap cleanup EXIT
# Until the command runs, a signal ends this shell, and the cleanup runs.
trap 'exit 130' INT
trap 'exit 143' TERM HUP

if [ "$demo" = 1 ]; then
    # shellcheck source=../demo/demo.sh
    . "$here/../demo/demo.sh"
    # Its folders before the bus: the recorder the bus starts takes the bus's environment.
    demo_prepare || exit 1
fi

if [ "$tray" = 1 ]; then
    trayer --edge top --align right --widthtype pixel --width 160 --height 24 --transparent false &
    tray_pid=$!
    sleep 1
fi

if [ "$private_bus" = 1 ]; then
    # The bus starts build/kora-recorder, from a service folder before the system's (the
    # first folder that names a service wins), so that an installed recorder does not
    # answer instead.
    bus_folder=$(mktemp -d "${TMPDIR:-/tmp}/kora-run-bus.XXXXXX")
    mkdir "$bus_folder/services"
    printf '[D-BUS Service]\nName=%s\nExec="%s"\n' "$recorder_name" "$build/kora-recorder" \
        >"$bus_folder/services/$recorder_name.service"
    cat >"$bus_folder/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <servicedir>$bus_folder/services</servicedir>
  <include>/usr/share/dbus-1/session.conf</include>
</busconfig>
CONF
    # Its messages, and those of the recorder it starts, on this terminal; but for the
    # one about the open-file limit, which it cannot raise when run by root.
    dbus-daemon --nofork --config-file="$bus_folder/session.conf" --print-address=3 \
        3>"$bus_folder/address" 2> >(grep --line-buffered -v 'Failed to set fd limit' >&2) &
    bus_pid=$!
    for _ in $(seq 100); do
        if [ -s "$bus_folder/address" ] || ! kill -0 "$bus_pid" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    address=$(head -n 1 "$bus_folder/address")
    if [ -z "$address" ]; then
        say "the session bus (dbus-daemon) did not start"
        exit 1
    fi
    export DBUS_SESSION_BUS_ADDRESS=$address
    if [ "$starts" = 1 ]; then
        say "started a session bus for this run, which starts the recorder ($build/kora-recorder)"
    fi
    # The bus starts it now rather than at the scheduler's first call, which would give
    # it 10 s to come up and so begin the first recording 10 s late.
    if [ "$starts" = 1 ] && ! refused=$(dbus-send --session --print-reply --reply-timeout=60000 \
        --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.StartServiceByName \
        "string:$recorder_name" uint32:0 2>&1 >/dev/null); then
        say "the recorder did not start (${refused#Error }); the scheduler starts without it"
    fi
elif [ "$starts" = 1 ] && ! owned "$recorder_name" && ! owned org.koravia.KoraScheduler; then
    # Nothing of a build folder is activatable on your own bus: the recorder runs for as
    # long as the scheduler does.
    say "starting the recorder ($build/kora-recorder) for as long as the scheduler runs"
    "$build/kora-recorder" &
    recorder_pid=$!
    for _ in $(seq 100); do
        if owned "$recorder_name" || ! kill -0 "$recorder_pid" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    if ! kill -0 "$recorder_pid" 2>/dev/null; then
        wait "$recorder_pid"
        say "the recorder ended at once (exit status $?); the scheduler starts without it"
        recorder_pid=
    fi
fi

if [ "$starts" = 1 ]; then
    [ "$demo" = 1 ] || check_channels
    say_how
    [ "$demo" != 1 ] || demo_say_how
fi

# The command in the background, so that a signal to this shell reaches it (a Ctrl+C
# reaches both) and the cleanup follows its end.
"$@" &
command_pid=$!
trap 'kill -TERM "$command_pid" 2>/dev/null' INT TERM HUP
if [ "$demo" = 1 ]; then
    demo_schedule "$command_pid"
fi
while :; do
    wait "$command_pid"
    status=$?
    kill -0 "$command_pid" 2>/dev/null || break
done
exit "$status"
