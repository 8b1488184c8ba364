#!/usr/bin/env bash
# The recorded duration against the event's duration, end to end: the scheduler
# (KoraScheduler --headless) and kora-recorder on a private session bus, N one-minute events
# handed over as event files, back to back (or GAP minutes apart), alternating between two
# channels, each a live MPEG-TS stream of about 10 Mbit/s served over HTTP on 127.0.0.1 by
# recorder_figures.py. The first event starts at the next whole minute + 1. For each event:
# the file, ffprobe's duration of it and its video frames / 25, the difference to the
# event's 60 s, and the outcome the scheduler wrote into its journal; then min, median and
# max of the differences.
# Usage: bench/scripts/recorder-events.sh [BUILD_DIR] [--events N] [--gap-minutes G]
# Needs ffmpeg, ffprobe, dbus-daemon, gdbus and python3. With the defaults (20 events back
# to back) it takes about 22 minutes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build
events=20
gap=0
while [ $# -gt 0 ]; do
    case $1 in
    --events) events=$2; shift 2 ;;
    --gap-minutes) gap=$2; shift 2 ;;
    -*) echo "recorder-events: unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
    esac
done
if ! [[ $events =~ ^[0-9]+$ && $events -ge 1 && $gap =~ ^[0-9]+$ ]]; then
    echo "recorder-events: --events takes a whole number from 1, --gap-minutes one from 0" >&2
    exit 2
fi
recorder=$build/kora-recorder
scheduler=$build/KoraScheduler
helper=(/usr/bin/python3 "$root/bench/scripts/recorder_figures.py")
for tool in "$recorder" "$scheduler" ffmpeg ffprobe dbus-daemon gdbus /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "recorder-events: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d)
servers=() service='' engine='' bus=''
cleanup() {
    for pid in $engine $service "${servers[@]}" $bus; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/config/Koravia/channels" "$work/data" "$work/runtime" "$work/services" \
    "$work/recordings" "$work/events"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime TZ=UTC
printf '[Settings]\nLogindWarningShown=1\nWakeWarningShown=1\n' \
    >"$work/config/Koravia/KoraScheduler.conf"
printf '[Recorder]\nFolder=%s\nMinimumFreeMiB=0\n' "$work/recordings" \
    >"$work/config/Koravia/KoraRecorder.conf"

# Two channels, each its own stream: the same TSID, SIDs 28106 and 28107.
names=("Channel A" "Channel B")
sids=(28106 28107)
echo '#EXTM3U' >"$work/config/Koravia/channels/test.m3u"
for c in 0 1; do
    port=$("${helper[@]}" free-port)
    "${helper[@]}" serve "$port" >"$work/serve.$c" &
    servers+=("$!")
    for _ in $(seq 200); do
        grep -q '^listening' "$work/serve.$c" && break
        sleep 0.05
    done
    grep -q '^listening' "$work/serve.$c" || { echo "recorder-events: a stream's server did not start" >&2; exit 1; }
    printf '#EXTINF:-1 rf-channel="1101,%s",%s\nhttp://127.0.0.1:%s/live.ts\n' \
        "${sids[$c]}" "${names[$c]}" "$port" >>"$work/config/Koravia/channels/test.m3u"
done

sed -e "s|@RUNTIME_DIR@|$work/runtime|" -e "s|@SERVICE_DIR@|$work/services|" \
    -e "s|@EXTRA_SERVICE_DIRS@||" "$root/tools/dbus/private-session-bus.conf.in" >"$work/bus.conf"
dbus-daemon --config-file="$work/bus.conf" --fork --print-address=1 --print-pid=3 \
    3>"$work/bus.pid" >"$work/bus.addr"
bus=$(cat "$work/bus.pid")
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus.addr")
export DBUS_SESSION_BUS_ADDRESS

# The recorder started by hand before the first event, as a user service would be (the
# bus has no activation file for it: the scheduler finds it there).
"$recorder" >/dev/null 2>"$work/recorder.err" &
service=$!
for _ in $(seq 200); do
    gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner Koravia.Application 2>/dev/null |
        grep -q true && break
    sleep 0.05
done

# The events, in programme-guide time (UTC here, less the offset of 2 hours).
now=$(date +%s)
first=$(( (now / 60 + 2) * 60 ))
starts=()
for i in $(seq 0 $((events - 1))); do
    start=$((first + i * (60 + gap * 60)))
    starts+=("$start")
    c=$((i % 2))
    guide=$((start - 7200))
    cat >"$work/events/$(printf 'event%02d' "$((i + 1))").tvpi" <<EVENT
<?xml version="1.0" encoding="UTF-8"?>
<tvpi><event><station>${names[$c]}</station>
<start-date>$(date -u -d "@$guide" +%Y%m%d)</start-date><start-time>$(date -u -d "@$guide" +%H:%M)</start-time>
<end-date>$(date -u -d "@$((guide + 60))" +%Y%m%d)</end-date><end-time>$(date -u -d "@$((guide + 60))" +%H:%M)</end-time>
<program-title>$(printf 'Event %02d' "$((i + 1))")</program-title><program-description></program-description>
<rf-channel>1101,${sids[$c]}</rf-channel></event></tvpi>
EVENT
done
last_end=$((starts[events - 1] + 60))
"$scheduler" --headless "$work"/events/*.tvpi >"$work/scheduler.log" 2>&1 &
engine=$!

echo "recorder-events: $events one-minute events, $([ "$gap" -eq 0 ] && echo "back to back" || echo "$gap min apart"), alternating between two channels"
echo "  scheduler: $scheduler --headless, the events handed over as event files"
echo "  recorder:  $recorder, started by hand on the private session bus before the"
echo "             first event (as a user service would be), not by bus activation"
echo "  streams:   two live HTTP MPEG-TS streams on 127.0.0.1 (mpeg2video 9.5 Mbit/s + mp2,"
echo "             muxrate 10 Mbit/s), ${names[0]} (1101,${sids[0]}) and ${names[1]} (1101,${sids[1]})"
echo "  first event $(date -u -d "@$first" '+%H:%M'), last ends $(date -u -d "@$last_end" '+%H:%M') UTC; started $(date -u -d "@$now" '+%H:%M:%S')"
echo

# Until the last event is over and every outcome is in the journal (at most 60 s more).
outcomes() {
    "$scheduler" --journal --json 2>/dev/null >"$work/journal.json" || true
    python3 -c 'import json, sys
try:
    print(len(json.load(open(sys.argv[1]))["outcomes"]))
except Exception:
    print(0)' "$work/journal.json"
}
while [ "$(date +%s)" -lt "$last_end" ]; do
    kill -0 "$engine" 2>/dev/null || { echo "recorder-events: the scheduler ended early" >&2; cat "$work/scheduler.log" >&2; exit 1; }
    sleep 5
done
until [ "$(outcomes)" -ge "$events" ] || [ "$(date +%s)" -ge $((last_end + 60)) ]; do
    sleep 2
done
kill -TERM "$engine"
wait "$engine" || true
engine=''
outcomes >/dev/null
kill -TERM "$service"
wait "$service" || true
service=''

# Each event's files, their durations and the journal's outcome.
: >"$work/differences"
: >"$work/frame-differences"
for i in $(seq 1 "$events"); do
    title=$(printf 'Event %02d' "$i")
    echo "$title (${names[$(( (i - 1) % 2 ))]}, $(date -u -d "@${starts[$((i - 1))]}" '+%H:%M')-$(date -u -d "@$((starts[i - 1] + 60))" '+%H:%M'), 60 s):"
    total=0 frames=0 found=0
    for file in "$work/recordings/"*" - $title - "*; do
        [ -e "$file" ] || continue
        found=$((found + 1))
        duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file" 2>/dev/null || true)
        packets=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets \
            -of csv=p=0 "$file" 2>/dev/null | head -1 | tr -cd '0-9' || true)
        duration=${duration:-0} packets=${packets:-0}
        awk -v f="${file##*/}" -v d="$duration" -v p="$packets" -v b="$(stat -c %s "$file")" \
            'BEGIN { printf "  %s: %.1f MB, ffprobe %.3f s, %d video frames / 25 = %.2f s\n", f, b / 1e6, d, p, p / 25 }'
        total=$(awk -v a="$total" -v b="$duration" 'BEGIN { print a + b }')
        frames=$((frames + packets))
    done
    if [ "$found" -eq 0 ]; then
        echo "  no file"
    else
        [ "$found" -gt 1 ] && echo "  ($found files; their sum below)"
        awk -v d="$total" -v p="$frames" 'BEGIN {
                printf "  event 60 s: difference %+.3f s (ffprobe), %+.2f s (frames / 25)\n", d - 60, p / 25 - 60 }'
        awk -v d="$total" 'BEGIN { print d - 60 }' >>"$work/differences"
        awk -v p="$frames" 'BEGIN { print p / 25 - 60 }' >>"$work/frame-differences"
    fi
    python3 -c 'import json, sys
try:
    entries = json.load(open(sys.argv[1]))["outcomes"]
except Exception:
    entries = []
lines = ["  journal: %s  %s  \"%s\"  %s to %s: %s" % (e.get("outcome"), e.get("station"), e.get("title"),
         e.get("start"), e.get("end"), e.get("reason")) for e in entries if e.get("title") == sys.argv[2]]
print("\n".join(lines) if lines else "  journal: no outcome")' "$work/journal.json" "$title" |
        sed "s|$work/recordings/||g"
done

echo
summary() {
    sort -g "$1" | awk -v what="$2" '{ v[NR] = $1; if ($1 >= -1 && $1 <= 1) within++ }
        END {
            if (!NR) { printf "%s: no recording\n", what; exit }
            m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
            printf "%s: min %+.3f s, median %+.3f s, max %+.3f s; %d of %d within 1 s\n",
                   what, v[1], m, v[NR], within, NR }'
}
echo "Recorded - event duration over $(wc -l <"$work/differences") recorded events of $events:"
summary "$work/differences" "  ffprobe duration"
summary "$work/frame-differences" "  video frames / 25"
python3 -c 'import json, sys, collections
try:
    entries = json.load(open(sys.argv[1]))["outcomes"]
except Exception:
    entries = []
counts = collections.Counter(e.get("outcome") for e in entries)
print("Journal: " + (", ".join("%d %s" % (n, o) for o, n in counts.items()) if counts else "empty"))' \
    "$work/journal.json"
echo
echo "Note: events back to back on different channels make the recorder switch channels when"
echo "the scheduler posts the next event (tune, prepare, a pause of 2 s, record): the earlier"
echo "recording goes on until the new one is tuned, so it may run about 2 s longer than its"
echo "event. That is how the hand-over works, not a fault; the figures above are as measured."
if [ -s "$work/recorder.err" ]; then
    echo
    echo "kora-recorder's messages:"
    sed "s|$work/recordings/||g" "$work/recorder.err"
fi
if grep -q "was not recorded\|already over\|missing\|failed" "$work/scheduler.log"; then
    echo
    echo "The scheduler's messages about recordings:"
    grep "was not recorded\|already over\|missing\|failed" "$work/scheduler.log" | sed "s|$work/recordings/||g"
fi
