#!/usr/bin/env bash
# "KoraScheduler FILE" handing a file to a running scheduler, as a whole process, beside
# a gdbus call of the same Execute, on a private session bus: RUNS runs of each in turn
# (default 30, after 3 not counted), the median wall time of each in milliseconds.
# Usage: bench/scripts/forwarding.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-30}
work=$(mktemp -d)
trap 'kill $(cat "$work/bus.pid") 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/config" "$work/runtime" "$work/services"
chmod 700 "$work/runtime"
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
sed -e "s|@RUNTIME_DIR@|$work/runtime|" -e "s|@SERVICE_DIR@|$work/services|" \
    -e "s|@EXTRA_SERVICE_DIRS@||" "$root/tools/dbus/private-session-bus.conf.in" >"$work/bus.conf"
dbus-daemon --config-file="$work/bus.conf" --fork --print-address=1 --print-pid=3 3>"$work/bus.pid" >"$work/bus.addr"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus.addr")
export DBUS_SESSION_BUS_ADDRESS
"$build/KoraScheduler" --headless >"$work/scheduler.log" 2>&1 &
scheduler=$!
for _ in $(seq 100); do
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner KoraScheduler.Document | grep -q true && break
    sleep 0.1
done
cp "$root/examples/event.tvpi" "$work/event.tvpi"
# Wall milliseconds of one run of a command.
run_ms() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.2f", (v[int((NR + 1) / 2)] + v[int(NR / 2) + 1]) / 2000 }'; }
forward=(); call=()
# gdbus takes its argument as a GVariant text: a single-quoted string.
gdbus_call=(gdbus call --session --dest KoraScheduler.Document --object-path /KoraScheduler/Document
    --method KoraScheduler.System.Execute "'[Open(\"$work/event.tvpi\")]'")
for i in $(seq $((runs + 3))); do
    a=$(run_ms "$build/KoraScheduler" "$work/event.tvpi")
    b=$(run_ms "${gdbus_call[@]}")
    if [ "$i" -gt 3 ]; then forward+=("$a"); call+=("$b"); fi
done
echo "KoraScheduler FILE: $(printf '%s\n' "${forward[@]}" | median) ms (median of $runs)"
echo "gdbus call:         $(printf '%s\n' "${call[@]}" | median) ms (median of $runs)"
kill "$scheduler"
