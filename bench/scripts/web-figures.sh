#!/usr/bin/env bash
# kora-web's figures beside a bare static file served by the same library
# (build/bench/web_static_server): the page's first load (the page, its script, style and
# icon, the schedule and the journal, as the browser asks for them) and the list request
# (/api/schedule) with EVENTS events (default 1,000), each repeated ROUNDS times (default
# 200) over one kept-alive connection by curl, the mean per round printed in
# milliseconds; then kora-web's resident memory, and (with chromium and python3-selenium)
# the page's own time to draw the list (web_page_figures.py). The static server serves
# files of the very same bytes. Everything runs on a private session bus and 127.0.0.1.
# Usage: bench/scripts/web-figures.sh [BUILD_DIR] [EVENTS] [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build}
count=${2:-1000}
rounds=${3:-200}
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/data" "$work/config/Koravia" "$work/runtime" "$work/services" "$work/static"
chmod 700 "$work/runtime"
printf '[Settings]\nLogindWarningShown=1\nWakeWarningShown=1\n' >"$work/config/Koravia/KoraScheduler.conf"
sed -e "s|@RUNTIME_DIR@|$work/runtime|" -e "s|@SERVICE_DIR@|$work/services|" \
    -e "s|@EXTRA_SERVICE_DIRS@||" "$root/tools/dbus/private-session-bus.conf.in" >"$work/bus.conf"
dbus-daemon --config-file="$work/bus.conf" --fork --print-address=1 --print-pid=3 3>"$work/bus.pid" >"$work/bus.addr"
pids+=("$(cat "$work/bus.pid")")
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime TZ=UTC
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus.addr")
export DBUS_SESSION_BUS_ADDRESS
python3 - "$root/bench/scripts" "$work/data/KoraScheduler.tvpi" "$count" <<'PY'
import datetime, sys
sys.path.insert(0, sys.argv[1])
import schedule_file
now = datetime.datetime.now().replace(microsecond=0)
events = []
for i in range(int(sys.argv[3])):
    start = now + datetime.timedelta(days=1, hours=i)
    events.append((f"Station {i % 40}", f"Programme number {i} with a title of usual length",
                   start, start + datetime.timedelta(minutes=45), 1101, 28000 + i % 40, 1))
schedule_file.write(sys.argv[2], events)
PY
"$build/kora-recorder-sim" >/dev/null 2>&1 &
pids+=("$!")
"$build/KoraScheduler" --headless >"$work/scheduler.log" 2>&1 &
pids+=("$!")
gdbus wait --session --timeout 30 KoraScheduler.Document
web_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
static_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"$build/kora-web" --listen "127.0.0.1:$web_port" >"$work/web.log" 2>&1 &
pids+=("$!")
web_pid=$!
web=http://127.0.0.1:$web_port
for _ in $(seq 50); do curl -s -o /dev/null "$web/" && break; sleep 0.1; done
key=$(curl -s -H "Origin: $web" --data "$("$build/kora-web" --token)" "$web/api/session" |
      sed -n 's/.*"session":"\([0-9a-f]*\)".*/\1/p')
auth=(-H "Authorization: Bearer $key")

# The static twin of every answer, byte for byte.
page=(/ /app.js /style.css /icon.svg /api/session /api/schedule /api/journal)
for path in "${page[@]}"; do
    name=${path//\//_}
    curl -s "${auth[@]}" -o "$work/static/${name:-_}" "$web$path"
done
"$build/bench/web_static_server" "$static_port" "$work/static" &
pids+=("$!")
static=http://127.0.0.1:$static_port
for _ in $(seq 50); do curl -s -o /dev/null "$static/_" && break; sleep 0.1; done
echo "the list with $count events: $(stat -c %s "$work/static/_api_schedule") bytes"

# ROUNDS rounds of URLS over one connection; the mean per round in ms.
timed() {
    local base=$1
    shift
    local urls=()
    for _ in $(seq "$rounds"); do
        for path in "$@"; do urls+=("$base$path"); done
    done
    local start end
    start=$(date +%s%N)
    curl -s "${auth[@]}" "${urls[@]}" >/dev/null
    end=$(date +%s%N)
    awk -v ns=$((end - start)) -v n="$rounds" 'BEGIN { printf "%.3f", ns / n / 1e6 }'
}
static_page=()
for path in "${page[@]}"; do name=${path//\//_}; static_page+=("/${name:-_}"); done
printf '%-28s %10s %10s\n' "per round, ms" kora-web static
printf '%-28s %10s %10s\n' "first load (7 requests)" "$(timed "$web" "${page[@]}")" "$(timed "$static" "${static_page[@]}")"
printf '%-28s %10s %10s\n' "list ($count events)" "$(timed "$web" /api/schedule)" "$(timed "$static" /_api_schedule)"
echo "kora-web resident memory: $(awk '/VmRSS/ { print $2, $3 }' /proc/$web_pid/status)"
if command -v chromium >/dev/null && command -v chromedriver >/dev/null; then
    /usr/bin/python3 "$root/bench/scripts/web_page_figures.py" "$web/" "$("$build/kora-web" --token)" "$count" || true
fi
