#!/usr/bin/env bash
# kora-recorder's figures on a live MPEG-TS stream of about 10 Mbit/s (ffmpeg's testsrc,
# served over HTTP on 127.0.0.1 by recorder_figures.py, which gives one ffmpeg's output to
# every client connected at the time):
#   1. CPU time (user + sys) of a 60 s hand recording beside curl saving the same stream
#      for 60 s, run in turn, and their ratio pair by pair;
#   2. its resident memory (VmRSS) every 10 s over a recording of MINUTES minutes;
#   3. as the bus service on a private session bus: from the record call to the first bytes
#      in the .part file, after tune + prepare (and without prepare);
#   4. from the source coming back after a drop of GAP seconds (the server stopped, and a new
#      one taking connections on the same port GAP s later) to the recording file growing.
# Only the recorder's and curl's own processes are measured, never the stream's.
# Usage: bench/scripts/recorder-figures.sh [BUILD_DIR] [--minutes N] [--runs N]
#            [--gap SECONDS] [--figures 1,2,3,4]
# Needs ffmpeg, curl, dbus-daemon and python3-dbus. A full run takes about 25 minutes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build
minutes=10
runs=5
gap=3
figures=1,2,3,4
while [ $# -gt 0 ]; do
    case $1 in
    --minutes) minutes=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --gap) gap=$2; shift 2 ;;
    --figures) figures=$2; shift 2 ;;
    -*) echo "recorder-figures: unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
    esac
done
recorder=$build/kora-recorder
helper=(/usr/bin/python3 "$root/bench/scripts/recorder_figures.py")
for tool in "$recorder" ffmpeg curl dbus-daemon /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "recorder-figures: $tool is missing" >&2; exit 2; }
done
wanted() { [[ ,$figures, == *,$1,* ]]; }
# A long command, waited for so that a signal to this script ends it at once.
run() {
    "$@" &
    job=$!
    wait "$job"
    job=''
}

work=$(mktemp -d)
server='' service='' hand='' bus='' job=''
cleanup() {
    for pid in $job $server $service $hand $bus; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/config/Koravia/channels" "$work/data" "$work/runtime" "$work/services" \
    "$work/recordings" "$work/hand"
chmod 700 "$work/runtime"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime
port=$("${helper[@]}" free-port)
url=http://127.0.0.1:$port/live.ts
printf '#EXTM3U\n#EXTINF:-1 rf-channel="1101,28106",Test\n%s\n' "$url" \
    >"$work/config/Koravia/channels/test.m3u"
printf '[Recorder]\nFolder=%s\nMinimumFreeMiB=0\n' "$work/recordings" \
    >"$work/config/Koravia/KoraRecorder.conf"

# The stream's server, on the same port each time; its lines go to $work/serve.N.
starts=0
start_server() {
    starts=$((starts + 1))
    "${helper[@]}" serve "$port" "$@" >"$work/serve.$starts" &
    server=$!
    for _ in $(seq 200); do
        grep -q '^listening' "$work/serve.$starts" && return
        sleep 0.05
    done
    echo "recorder-figures: the stream's server did not start" >&2
    exit 1
}
stop_server() {
    kill "$server"
    wait "$server" || true
    server=''
}
field() { awk -v k="$1" '$1 == k { print $2 }' "$2"; }
# min, median and max of the numbers on standard input, with the unit $1 and $2 decimals
spread() {
    sort -g | awk -v u="$1" -v d="$2" '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              f = "%." d "f"
              printf "min " f " %s, median " f " %s, max " f " %s (%d runs)\n", v[1], u, m, u, v[NR], u, NR }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

start_server
echo "kora-recorder figures: $recorder"
echo "stream: $url, mpeg2video 9.5 Mbit/s + mp2, muxrate 10 Mbit/s, served live to every client"
echo

if wanted 1; then
    echo "1. CPU time (user + sys) of a 60 s recording, kora-recorder against curl, in turn"
    : >"$work/ratios"
    for i in $(seq "$runs"); do
        run "${helper[@]}" cpu "$recorder" --record 1101,28106 --seconds 60 \
            --to "$work/hand/a.ts" >"$work/cpu"
        read -r au as _ <"$work/cpu"
        abytes=$(stat -c %s "$work/hand/a.ts" 2>/dev/null || echo 0)
        rm -f "$work/hand/"*
        run "${helper[@]}" cpu curl -s -o "$work/hand/b.ts" --max-time 60 "$url" >"$work/cpu"
        read -r bu bs _ <"$work/cpu"
        bbytes=$(stat -c %s "$work/hand/b.ts" 2>/dev/null || echo 0)
        rm -f "$work/hand/"*
        awk -v i="$i" -v au="$au" -v as="$as" -v bu="$bu" -v bs="$bs" -v ab="$abytes" -v bb="$bbytes" \
            'BEGIN { printf "  run %d: kora-recorder %.3f s (user %.3f, sys %.3f, %.1f MB)   curl %.3f s (user %.3f, sys %.3f, %.1f MB)   ratio %.2f\n",
                     i, au + as, au, as, ab / 1e6, bu + bs, bu, bs, bb / 1e6, (au + as) / (bu + bs) }'
        echo "$au $as $bu $bs" >>"$work/ratios"
    done
    a=$(awk '{ print $1 + $2 }' "$work/ratios" | median)
    b=$(awk '{ print $3 + $4 }' "$work/ratios" | median)
    printf '  median: kora-recorder %.3f s, curl %.3f s of CPU for 60 s of stream\n' "$a" "$b"
    echo "  ratio kora-recorder / curl, pair by pair: $(awk '{ print ($1 + $2) / ($3 + $4) }' "$work/ratios" | spread x 2)"
    echo "  (target: at most 1.2x)"
    echo
fi

if wanted 2; then
    echo "2. Resident memory (VmRSS) of kora-recorder every 10 s over a $minutes-minute recording"
    "$recorder" --record 1101,28106 --seconds $((minutes * 60 + 5)) --to "$work/hand/m.ts" \
        >/dev/null 2>"$work/hand.err" &
    hand=$!
    began=$(date +%s%N)
    : >"$work/rss"
    for i in $(seq $((minutes * 6))); do
        now=$(date +%s%N)
        pause=$(( (began + i * 10000000000 - now) / 1000000 ))
        [ "$pause" -gt 0 ] && sleep "$(printf '%d.%03d' $((pause / 1000)) $((pause % 1000)))"
        awk '$1 == "VmRSS:" { print $2 }' "/proc/$hand/status" >>"$work/rss" 2>/dev/null || break
    done
    wait "$hand" || true
    hand=''
    bytes=$(stat -c %s "$work/hand/m.ts" 2>/dev/null || echo 0)
    rm -f "$work/hand/"*
    awk -v s="$minutes" -v bytes="$bytes" '{ v[NR] = $1; if ($1 > top) { top = $1; at = NR } }
        END {
            printf "  samples (MiB):"; for (i = 1; i <= NR; i++) printf " %.1f", v[i] / 1024; print ""
            printf "  first (10 s): %d KiB, largest: %d KiB (at %d s), last (%d s): %d KiB\n", v[1], top, at * 10, NR * 10, v[NR]
            d = v[NR] - v[1]
            printf "  %s: last - first = %+d KiB, largest - first = %+d KiB (flat here: within 1024 KiB); %.0f MB recorded\n",
                   (top - v[1] <= 1024 ? "flat" : "NOT flat"), d, top - v[1], bytes / 1e6 }' "$work/rss"
    echo
fi

if wanted 3 || wanted 4; then
    sed -e "s|@RUNTIME_DIR@|$work/runtime|" -e "s|@SERVICE_DIR@|$work/services|" \
        -e "s|@EXTRA_SERVICE_DIRS@||" "$root/tools/dbus/private-session-bus.conf.in" >"$work/bus.conf"
    dbus-daemon --config-file="$work/bus.conf" --fork --print-address=1 --print-pid=3 \
        3>"$work/bus.pid" >"$work/bus.addr"
    bus=$(cat "$work/bus.pid")
    DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus.addr")
    export DBUS_SESSION_BUS_ADDRESS
fi

if wanted 3; then
    "$recorder" >/dev/null 2>"$work/service.err" &
    service=$!
    echo "3. From the record call (Invoke 9 [-1]) to a non-empty .part file, kora-recorder on the bus"
    echo " after tune + prepare and a pause of 2 s, as the scheduler posts an event:"
    run "${helper[@]}" first-bytes "$DBUS_SESSION_BUS_ADDRESS" "$work/recordings" "$runs"
    echo " after tune only (the connection is made by the record call):"
    run "${helper[@]}" first-bytes "$DBUS_SESSION_BUS_ADDRESS" "$work/recordings" "$runs" --no-prepare
    kill "$service"
    wait "$service" || true
    service=''
    echo
fi

if wanted 4; then
    echo "4. From the source coming back after a drop to the recording growing again"
    "$recorder" --record 1101,28106 --seconds 86400 --to "$work/hand/d.ts" \
        >/dev/null 2>"$work/drop.err" &
    hand=$!
    run "${helper[@]}" wait-grow "$work/hand/d.ts.part" 0 30 >/dev/null
    : >"$work/back"
    for i in $(seq "$runs"); do
        sleep 5 # data flowing: the recorder's pause before connecting again is back at its first
        stopped_in=$work/serve.$starts
        stop_server
        down=$(field stopped "$stopped_in")
        size=$(stat -c %s "$work/hand/d.ts.part")
        "${helper[@]}" wait-grow "$work/hand/d.ts.part" "$size" 60 >"$work/grown" &
        watcher=$!
        start_server "$(awk -v t="$down" -v g="$gap" 'BEGIN { printf "%.6f", t + g }')"
        wait "$watcher" || { echo "  run $i: the recording did not grow within 60 s"; continue; }
        up=$(field listening "$work/serve.$starts")
        grown=$(cat "$work/grown")
        # The recorder tries again 0.5, 1.5, 3.5 s after the drop, then every 2 s (give or
        # take the 5 % of Qt's coarse timers): the first try due after the source is back.
        awk -v i="$i" -v down="$down" -v up="$up" -v grown="$grown" 'BEGIN {
                away = up - down; for (t = 0.5; t < away; t += p) p = p ? (p * 2 > 2 ? 2 : p * 2) : 1
                printf "  run %d: source away %.2f s, bytes again %.3f s after it was back (a try due %.1f s after the drop, %.2f s after it was back)\n",
                       i, away, grown - up, t, t - away }'
        awk -v up="$up" -v grown="$grown" 'BEGIN { print (grown - up) * 1000 }' >>"$work/back"
    done
    kill "$hand"
    wait "$hand" || true
    hand=''
    echo "  source back -> file growing: $(spread ms 0 <"$work/back")"
    echo "  (gap used: ${gap} s from the server stopping to a new one taking connections on the same"
    echo "   port, its ffmpeg giving data; the figure follows the gap, the recorder trying again"
    echo "   0.5, 1.5, 3.5 s after a drop, then every 2 s)"
fi
