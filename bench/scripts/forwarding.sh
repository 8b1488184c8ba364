#!/usr/bin/env bash
# "KoraScheduler FILE" handing a file to a running scheduler, as a whole process, beside
# a gdbus call of the same Execute, on a private session bus. Needs farm-bench (or
# hyperfine) on the PATH. Usage: bench/scripts/forwarding.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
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
# gdbus reads its argument as a GVariant text: a single-quoted string.
gdbus_call="gdbus call --session --dest KoraScheduler.Document --object-path /KoraScheduler/Document --method KoraScheduler.System.Execute \"'[Open(\\\"$work/event.tvpi\\\")]'\""
farm-bench -n 30 --warmup 3 --vs "$gdbus_call" -- "$build/KoraScheduler" "$work/event.tvpi"
kill "$scheduler"
