#!/usr/bin/env bash
# The demo's test channel: ffmpeg makes a test picture and a 440 Hz tone in real time as
# MPEG-TS and serves it over HTTP on 127.0.0.1 only, to one client at a time, and again
# to the next, until this is ended (SIGTERM).
# Usage: tools/demo/serve-channel.sh PORT      (serves http://127.0.0.1:PORT/demo.ts)
set -u
port=${1:?usage: serve-channel.sh PORT}

ffmpeg_pid=
trap '[ -z "$ffmpeg_pid" ] || kill -TERM "$ffmpeg_pid" 2>/dev/null; exit 0' TERM HUP
while :; do
    # Its complaint when a client leaves (a broken pipe) is no news.
    ffmpeg -nostdin -hide_banner -loglevel error -re \
        -f lavfi -i "testsrc=size=640x360:rate=25" -f lavfi -i "sine=frequency=440:sample_rate=48000" \
        -c:v mpeg2video -b:v 2M -c:a mp2 -f mpegts -listen 1 "http://127.0.0.1:$port/demo.ts" \
        2>/dev/null &
    ffmpeg_pid=$!
    wait "$ffmpeg_pid"
    ffmpeg_pid=
    # Not a busy loop when ffmpeg cannot listen at all.
    sleep 0.2
done
