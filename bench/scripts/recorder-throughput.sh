#!/usr/bin/env bash
# CPU time (user + sys) of `kora-recorder --record` beside `curl -o` saving the same fast
# HTTP stream on 127.0.0.1 for the same seconds, run in turn, and their ratio pair by pair.
# The stream is an MPEG-TS file that ffmpeg makes once, served over and over at each of
# RATES MB/s by fast_stream.py (sendfile, so the server costs little and is never the
# limit), so both get the same bytes and their CPU time is the cost of copying them; the
# bytes each got are printed beside. 1.25 MB/s is a TV channel's 10 Mbit/s in pieces every
# 10 ms (the cost of each piece shows); 100 MB/s is a fast source (the cost of each byte). The files go to a tmpfs (/dev/shm) when there is one: no disk writeback
# in the figures (curl does not fsync; kora-recorder does, which costs nothing there).
# --against OTHER runs a second kora-recorder (an older build) as a third command in each
# round, for a before/after figure on the same machine at the same time.
# Only the recorder's and curl's own processes are measured, never the stream's.
# Usage: bench/scripts/recorder-throughput.sh [BUILD_DIR] [--runs N] [--seconds S]
#            [--rates MBPS,MBPS...] [--against KORA_RECORDER]
# Needs ffmpeg, curl and python3. Defaults: 7 runs of 10 s at 1.25 and 100 MB/s (about 5
# minutes; 7 more with --against).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build
runs=7
seconds=10
rates=1.25,100
against=''
while [ $# -gt 0 ]; do
    case $1 in
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --rates) rates=$2; shift 2 ;;
    --against) against=$2; shift 2 ;;
    -*) echo "recorder-throughput: unknown option $1" >&2; exit 2 ;;
    *) build=$1; shift ;;
    esac
done
recorder=$build/kora-recorder
helper=(/usr/bin/python3 "$root/bench/scripts/recorder_figures.py")
for tool in "$recorder" ${against:+"$against"} ffmpeg curl /usr/bin/python3; do
    command -v "$tool" >/dev/null || { echo "recorder-throughput: $tool is missing" >&2; exit 2; }
done

base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work=$(mktemp -d "$base/recorder-throughput.XXXXXX")
server=""
cleanup() {
    for pid in $server; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/config/Koravia/channels" "$work/out"
export XDG_CONFIG_HOME=$work/config
# 20 s of a 720x576 test picture and tone at about 10 Mbit/s, made as fast as ffmpeg can.
ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i testsrc=size=720x576:rate=25:duration=20 \
    -f lavfi -i sine=frequency=440:sample_rate=48000:duration=20 -c:v mpeg2video -b:v 9.5M \
    -c:a mp2 -b:a 128k -f mpegts -muxrate 10M "$work/stream.ts"

# "USER SYS BYTES" of one command that saves the stream into $work/out/$1.ts.
measure() {
    local name=$1
    shift
    rm -f "$work/out/"*
    "${helper[@]}" cpu "$@" >"$work/cpu"
    read -r user sys _ <"$work/cpu"
    echo "$user $sys $(stat -c %s "$work/out/$name.ts" 2>/dev/null || echo 0)"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
spread() {
    sort -g | awk '{ v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "min %.2f, median %.2f, max %.2f (%d runs)\n", v[1], m, v[NR], NR }'
}

echo "kora-recorder: $recorder${against:+ (other: $against)}"
echo "files in $base; $seconds s a run; only the recorder's and curl's own processes are measured"
for rate in ${rates//,/ }; do
    port=$("${helper[@]}" free-port)
    url=http://127.0.0.1:$port/live.ts
    printf '#EXTM3U\n#EXTINF:-1 rf-channel="1101,28106",Test\n%s\n' "$url" \
        >"$work/config/Koravia/channels/test.m3u"
    /usr/bin/python3 "$root/bench/scripts/fast_stream.py" "$port" "$work/stream.ts" "$rate" \
        >"$work/serve" &
    server=$!
    for _ in $(seq 200); do
        grep -q '^listening' "$work/serve" && break
        sleep 0.05
    done
    grep -q '^listening' "$work/serve" || { echo "recorder-throughput: no server" >&2; exit 1; }

    echo
    echo "stream: $url, a 20 s MPEG-TS file over and over at $rate MB/s"
    : >"$work/figures"
    for i in $(seq "$runs"); do
        read -r au as ab < <(measure a "$recorder" --record 1101,28106 --seconds "$seconds" --to "$work/out/a.ts")
        read -r bu bs bb < <(measure b curl -s -o "$work/out/b.ts" --max-time "$seconds" "$url")
        line=$(awk -v i="$i" -v au="$au" -v as="$as" -v ab="$ab" -v bu="$bu" -v bs="$bs" -v bb="$bb" \
            'BEGIN { printf "  run %d: kora-recorder %.3f s (user %.3f, sys %.3f, %.0f MB)   curl %.3f s (user %.3f, sys %.3f, %.0f MB)   ratio %.2f",
                     i, au + as, au, as, ab / 1e6, bu + bs, bu, bs, bb / 1e6, (au + as) / (bu + bs) }')
        cu=0 cs=0 cb=0
        if [ -n "$against" ]; then
            read -r cu cs cb < <(measure a "$against" --record 1101,28106 --seconds "$seconds" --to "$work/out/a.ts")
            line+=$(awk -v cu="$cu" -v cs="$cs" -v cb="$cb" -v bu="$bu" -v bs="$bs" \
                'BEGIN { printf "   other %.3f s (%.0f MB), ratio %.2f", cu + cs, cb / 1e6, (cu + cs) / (bu + bs) }')
        fi
        echo "$line"
        echo "$au $as $ab $bu $bs $bb $cu $cs $cb" >>"$work/figures"
    done
    a=$(awk '{ print $1 + $2 }' "$work/figures" | median)
    b=$(awk '{ print $4 + $5 }' "$work/figures" | median)
    printf '  median CPU: kora-recorder %.3f s, curl %.3f s\n' "$a" "$b"
    echo "  ratio kora-recorder / curl, pair by pair: $(awk '{ print ($1 + $2) / ($4 + $5) }' "$work/figures" | spread)"
    echo "  per MB saved, pair by pair: $(awk '$3 > 0 && $6 > 0 { print (($1 + $2) / $3) / (($4 + $5) / $6) }' "$work/figures" | spread)"
    if [ -n "$against" ]; then
        echo "  ratio other / curl, pair by pair: $(awk '{ print ($7 + $8) / ($4 + $5) }' "$work/figures" | spread)"
    fi
    kill "$server"
    wait "$server" 2>/dev/null || true
    server=''
done
echo
echo "(target: kora-recorder at most 1.2x curl)"
