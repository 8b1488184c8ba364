# shellcheck shell=bash disable=SC2154  # here, build: from tools/run/session.sh
# scripts/run --demo: a first recording with nothing but this machine. Sourced by
# tools/run/session.sh, whose say, here, build and stop_process it uses.
#
# demo_prepare: folders and settings of the demo's own in KORA_DEMO_DIR (XDG_CONFIG_HOME,
#   XDG_DATA_HOME, XDG_CACHE_HOME there; recordings in its recordings/), the test channel
#   served by ffmpeg on 127.0.0.1 and a channel list that names it.
# demo_say_how: how to reach the demo's scheduler from another terminal.
# demo_schedule PID: once the scheduler (process PID) answers, an event from the next
#   minute to the one after (KORA_DEMO_START_NOW=1, for the tests: from the minute that
#   runs now, until a minute boundary at least 20 s away), then a watch that says where
#   the recording is.
# demo_stop_watch, demo_stop_channel: end the watch (before the recorder, whose end would
#   make it say the recording is done) and the channel (after the recorder, which would
#   tell the channel's end as a gap).

demo_station="Kora Demo"
demo_title="First recording"
demo_numbers="1,1"
demo_stream_pid=
demo_watch_pid=

demo_prepare() {
    demo_dir=$KORA_DEMO_DIR
    demo_recordings=$demo_dir/recordings
    mkdir -p "$demo_dir/config/Koravia/channels" "$demo_dir/data" "$demo_dir/cache" \
        "$demo_recordings" || return 1
    demo_dir=$(cd "$demo_dir" && pwd)
    demo_recordings=$demo_dir/recordings
    # One scheduler per schedule: a second demo on another bus would not find the first.
    local lock=$demo_dir/data/KoraScheduler.lock
    if [ -e "$lock" ] && ! flock -n "$lock" true; then
        say "demo: a demo runs already (its scheduler holds $lock); end it first"
        return 1
    fi
    export XDG_CONFIG_HOME=$demo_dir/config XDG_DATA_HOME=$demo_dir/data
    export XDG_CACHE_HOME=$demo_dir/cache
    say "demo: a schedule and settings of its own in $demo_dir (yours are not touched)"

    # The first port from 8791 on where ffmpeg can listen (not by connecting to look: a
    # channel of another demo would take that as its one client).
    local port=8791 url ready=$demo_dir/.channel-ready tenths status
    while :; do
        rm -f "$ready"
        "$here/../demo/serve-channel.sh" "$port" "$ready" &
        demo_stream_pid=$!
        tenths=300
        while [ ! -e "$ready" ] && kill -0 "$demo_stream_pid" 2>/dev/null && [ "$tenths" -gt 0 ]; do
            tenths=$((tenths - 1))
            sleep 0.1
        done
        [ -e "$ready" ] && break
        status=0
        [ "$tenths" -eq 0 ] || { wait "$demo_stream_pid"; status=$?; }
        if [ "$status" -ne 3 ] || [ "$port" -ge 8890 ]; then
            demo_stop_channel
            say "demo: ffmpeg cannot serve the test channel on 127.0.0.1 (tried up to port $port)"
            return 1
        fi
        port=$((port + 1))
    done
    url="http://127.0.0.1:$port/demo.ts"
    say "demo: serving a test channel, \"$demo_station\" (a test picture and a 440 Hz tone" \
        "from ffmpeg), at $url"

    demo_list=$XDG_CONFIG_HOME/Koravia/channels/demo.m3u
    cat >"$demo_list" <<M3U
#EXTM3U
#EXTINF:-1 rf-channel="$demo_numbers",$demo_station
$url
M3U
    say "demo: its channel list: $demo_list"
    # Recordings in the demo's folder, even on a nearly full disk.
    cat >"$XDG_CONFIG_HOME/Koravia/KoraRecorder.conf" <<CONF
[Recorder]
Folder=$demo_recordings
MinimumFreeMiB=64
CONF
    # No welcome dialog in front of the list.
    local options=$XDG_CONFIG_HOME/Koravia/KoraScheduler.conf
    [ -e "$options" ] || printf '[Settings]\nShowWelcome=0\n' >"$options"
}

demo_say_how() {
    cat >"$demo_dir/env.sh" <<ENV
# The demo's bus and folders, for another terminal: . '$demo_dir/env.sh'
export DBUS_SESSION_BUS_ADDRESS='$DBUS_SESSION_BUS_ADDRESS'
export XDG_CONFIG_HOME='$XDG_CONFIG_HOME' XDG_DATA_HOME='$XDG_DATA_HOME'
ENV
    cat >&2 <<TEXT
scripts/run: demo: in another terminal, . '$demo_dir/env.sh' gives the demo's bus and
  folders, for $build/KoraScheduler --list, --journal, FILE.tvpi, or $build/kora-web.
TEXT
}

demo_schedule() {
    local scheduler=$1 tenths=600
    until "$build/KoraScheduler" --list >/dev/null 2>&1; do
        if ! kill -0 "$scheduler" 2>/dev/null || [ "$tenths" -eq 0 ]; then
            say "demo: the scheduler does not answer; no event was added"
            return
        fi
        tenths=$((tenths - 1))
        sleep 0.1
    done
    local now start end
    now=$(date +%s)
    if [ "${KORA_DEMO_START_NOW:-0}" = 1 ]; then
        start=$((now / 60 * 60))
        end=$((start + 60))
        [ $((end - now)) -ge 20 ] || end=$((end + 60))
    else
        start=$((now / 60 * 60 + 60))
        end=$((start + 60))
    fi
    touch "$demo_dir/.added"
    local refused
    if ! refused=$("$build/KoraScheduler" --add "$demo_station" \
        "$(date -d "@$start" +%Y%m%d)" "$(date -d "@$start" +%H:%M)" \
        "$(date -d "@$end" +%Y%m%d)" "$(date -d "@$end" +%H:%M)" "$demo_numbers" \
        "$demo_title" "A test picture and a 440 Hz tone from ffmpeg on 127.0.0.1" 2>&1); then
        say "demo: the event was not added: $refused"
        return
    fi
    say "demo: added \"$demo_title\" on $demo_station, $(date -d "@$start" '+%Y-%m-%d %H:%M')" \
        "to $(date -d "@$end" +%H:%M) (local time): it turns active at its start, and the" \
        "recorder records it into $demo_recordings/, as NAME.part until it ends"
    demo_watch &
    demo_watch_pid=$!
}

# Says when the recording has begun and where the finished file is.
demo_watch() {
    local part='' file seconds
    while :; do
        if [ -z "$part" ]; then
            part=$(find "$demo_recordings" -maxdepth 1 -name '*.part' -newer "$demo_dir/.added" \
                -print -quit)
            [ -z "$part" ] || say "demo: recording into $part"
        fi
        file=$(find "$demo_recordings" -maxdepth 1 -name '*.ts' -newer "$demo_dir/.added" \
            -print -quit)
        if [ -n "$file" ]; then
            seconds=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file" \
                2>/dev/null | cut -d. -f1)
            say "demo: recorded $file (${seconds:-?} s); play it with: ffplay '$file'" \
                "(or any video player). KoraScheduler --journal tells it too."
            say "demo: end the demo with Ctrl+C here, or with Event > Exit in the window"
            return
        fi
        sleep 1
    done
}

demo_stop_watch() {
    [ -z "$demo_watch_pid" ] || stop_process "$demo_watch_pid" "the demo's watch"
    demo_watch_pid=
}

demo_stop_channel() {
    [ -z "$demo_stream_pid" ] || stop_process "$demo_stream_pid" "the demo's channel"
    demo_stream_pid=
}
