#!/usr/bin/env bash
# The CPU time (every thread's time on a CPU, from /proc/PID/task/*/schedstat, to the
# nanosecond) that an idle scheduler (KoraScheduler --headless) uses over MINUTES minutes
# with 10,000 events in its schedule, beside one with none, run side by side: each its own private session bus, XDG folders and recorder
# stand-in. Of the 10,000 events half are expired, in the past, and half are on, starting 1
# to 30 days after the run, so nothing falls due. The window opens once both own their bus
# name (start-up, reading the schedule included, is printed apart). Prints each one's CPU
# seconds, its CPU per hour and the ratio of the two.
# Usage: bench/scripts/idle-cpu.sh [BUILD_DIR] [MINUTES]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
minutes=${2:-10}
if ! [[ $minutes =~ ^[0-9]+$ && $minutes -ge 1 ]]; then
    echo "idle-cpu: MINUTES is a whole number from 1" >&2
    exit 2
fi
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
ns_per_s=1000000000

# Nanoseconds on a CPU, summed over the process's threads (the clock ticks of
# /proc/PID/stat count in 10 ms steps, too coarse for an idle process).
ticks() { cat /proc/"$1"/task/*/schedstat | awk '{ total += $1 } END { printf "%d\n", total }'; }

# One instance: NAME and the number of events; leaves the scheduler's pid in scheduler[NAME]
# and its bus's address in address[NAME].
declare -A scheduler address
start() {
    local name=$1 count=$2 dir=$work/$1
    mkdir -p "$dir/data" "$dir/config/Koravia" "$dir/runtime" "$dir/services"
    chmod 700 "$dir/runtime"
    printf '[Settings]\nLogindWarningShown=1\nWakeWarningShown=1\n' >"$dir/config/Koravia/KoraScheduler.conf"
    sed -e "s|@RUNTIME_DIR@|$dir/runtime|" -e "s|@SERVICE_DIR@|$dir/services|" \
        -e "s|@EXTRA_SERVICE_DIRS@||" "$root/tools/dbus/private-session-bus.conf.in" >"$dir/bus.conf"
    dbus-daemon --config-file="$dir/bus.conf" --fork --print-address=1 --print-pid=3 3>"$dir/bus.pid" >"$dir/bus.addr"
    pids+=("$(cat "$dir/bus.pid")")
    local vars=(XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config" XDG_RUNTIME_DIR="$dir/runtime"
        TZ=UTC DBUS_SESSION_BUS_ADDRESS="$(head -1 "$dir/bus.addr")")
    # The schedule: naive local datetimes, and local is UTC here.
    env "${vars[@]}" python3 - "$root/bench/scripts" "$dir/data/KoraScheduler.tvpi" "$count" "$minutes" <<'PY'
import datetime, random, sys
sys.path.insert(0, sys.argv[1])
import schedule_file
count, minutes = int(sys.argv[3]), int(sys.argv[4])
now = datetime.datetime.now().replace(microsecond=0)
after = now + datetime.timedelta(minutes=minutes)
rng = random.Random(1)
events = []
for i in range(count):
    station = i % 60
    length = datetime.timedelta(minutes=rng.randint(30, 90))
    ahead = datetime.timedelta(seconds=rng.randint(86400, 30 * 86400))
    if i % 2:  # expired (0), in the past
        start, state = now - ahead - length, 0
    else:  # on (1), after the run
        start, state = after + ahead, 1
    events.append((f"Station {station}", f"Programme {i}", start, start + length, 1101, 28000 + station, state))
schedule_file.write(sys.argv[2], events)
PY
    env "${vars[@]}" "$build/kora-recorder-sim" --log "$dir/recorder.log" >/dev/null 2>&1 &
    pids+=("$!")
    env "${vars[@]}" "$build/KoraScheduler" --headless >"$dir/scheduler.log" 2>&1 &
    pids+=("$!")
    scheduler[$name]=$!
    address[$name]=$(head -1 "$dir/bus.addr")
}
start full 10000
start empty 0
for name in full empty; do
    gdbus wait --address "${address[$name]}" --timeout 30 KoraScheduler.Document || {
        echo "idle-cpu: the scheduler with the $name schedule did not come up" >&2
        cat "$work/$name/scheduler.log" >&2
        exit 1
    }
done
sleep 2 # let both settle after reading their schedules

# The window: both measured over the same MINUTES.
full_before=$(ticks "${scheduler[full]}") empty_before=$(ticks "${scheduler[empty]}")
sleep $((minutes * 60))
for name in full empty; do
    if ! kill -0 "${scheduler[$name]}" 2>/dev/null; then
        echo "idle-cpu: the scheduler with the $name schedule died during the run" >&2
        cat "$work/$name/scheduler.log" >&2
        exit 1
    fi
done
full_after=$(ticks "${scheduler[full]}") empty_after=$(ticks "${scheduler[empty]}")

awk -v tick="$ns_per_s" -v min="$minutes" -v f0="$full_before" -v f1="$full_after" \
    -v e0="$empty_before" -v e1="$empty_after" 'BEGIN {
    f = (f1 - f0) / tick; e = (e1 - e0) / tick
    printf "idle-cpu: %d min side by side\n", min
    printf "start-up (to the bus name + 2 s): 10000 events %.3f s, 0 events %.3f s\n", f0 / tick, e0 / tick
    printf "10000 events: %.3f s CPU, %.3f s per hour\n", f, f * 60 / min
    printf "0 events:     %.3f s CPU, %.3f s per hour\n", e, e * 60 / min
    if (e > 0) printf "ratio 10000 / 0: %.2f\n", f / e
    else printf "ratio 10000 / 0: n/a (0 events used no measurable CPU)\n"
}'

# Stop both; a scheduler that reports anything on its way out is shown.
for name in full empty; do
    kill -TERM "${scheduler[$name]}"
done
for name in full empty; do
    status=0
    wait "${scheduler[$name]}" || status=$?
    echo "scheduler with the $name schedule: exit status $status after SIGTERM"
done
for name in full empty; do
    if [ -s "$work/$name/scheduler.log" ]; then
        echo "--- scheduler output, $name schedule:"
        cat "$work/$name/scheduler.log"
    fi
done
