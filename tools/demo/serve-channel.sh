#!/usr/bin/env bash
# The demo's test channel: ffmpeg makes a test picture and a 440 Hz tone in real time as
# MPEG-TS and serves it over HTTP on 127.0.0.1 only, to one client at a time, and again
# to the next, until this is ended (SIGTERM). READY_FILE is made once ffmpeg listens;
# exit status 3 when it cannot listen (the port is taken, by another demo say).
# Usage: tools/demo/serve-channel.sh PORT READY_FILE     (serves http://127.0.0.1:PORT/demo.ts)
set -u
port=${1:?usage: serve-channel.sh PORT READY_FILE}
ready=${2:?usage: serve-channel.sh PORT READY_FILE}

# Whether process PID listens on 127.0.0.1:PORT: one of its sockets is a listening one
# of /proc/net/tcp on that port (a connection would be taken as a client).
listening() {
    local fd link inode
    for fd in /proc/"$1"/fd/*; do
        link=$(readlink "$fd" 2>/dev/null) || continue
        [[ "$link" == "socket:["*"]" ]] || continue
        inode=${link#socket:[}
        inode=${inode%]}
        awk -v port="$(printf ':%04X' "$2")" -v inode="$inode" \
            '$4 == "0A" && substr($2, length($2) - 4) == port && $10 == inode { found = 1 }
             END { exit !found }' /proc/net/tcp && return 0
    done
    return 1
}

ffmpeg_pid=
trap '[ -z "$ffmpeg_pid" ] || kill -TERM "$ffmpeg_pid" 2>/dev/null; exit 0' TERM HUP
while :; do
    # Its complaint when a client leaves (a broken pipe) is no news.
    ffmpeg -nostdin -hide_banner -loglevel error -re \
        -f lavfi -i "testsrc=size=640x360:rate=25" -f lavfi -i "sine=frequency=440:sample_rate=48000" \
        -c:v mpeg2video -b:v 2M -c:a mp2 -f mpegts -listen 1 "http://127.0.0.1:$port/demo.ts" \
        2>/dev/null &
    ffmpeg_pid=$!
    if [ ! -e "$ready" ]; then
        until listening "$ffmpeg_pid" "$port"; do
            kill -0 "$ffmpeg_pid" 2>/dev/null || exit 3
            sleep 0.1
        done
        : >"$ready"
    fi
    wait "$ffmpeg_pid"
    ffmpeg_pid=
    # Not a busy loop should ffmpeg fail later on.
    sleep 0.2
done
