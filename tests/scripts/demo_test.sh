#!/usr/bin/env bash
# scripts/run --demo as a newcomer runs it on a machine without a display, with the real
# programs of BUILD_DIR, ffmpeg's test channel on 127.0.0.1 and a bus of its own: it
# records a file that ffprobe reads as video, and a Ctrl+C then ends everything it
# started, leaving nothing in the home folder. Only installing and building are stood in
# for (the build folder is built already). KORA_DEMO_START_NOW puts the event in the
# minute that runs now, so that it need not wait for the next one.
# Usage: tests/scripts/demo_test.sh SOURCE_DIR BUILD_DIR     (exit status 77: skipped)
set -u
source_dir=$1
build=$2
for tool in ffmpeg ffprobe dbus-daemon dbus-send setsid; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "demo: skipped: $tool is not installed"
        exit 77
    fi
done
WORK=$(mktemp -d)
BIN=$WORK/bin
mkdir -p "$BIN" "$WORK/home" "$WORK/runtime"
chmod 700 "$WORK/runtime"
printf '#!/bin/sh\nprintf "install ok installed"\n' >"$BIN/dpkg-query"
printf '#!/bin/sh\n' >"$BIN/cmake"
chmod +x "$BIN/dpkg-query" "$BIN/cmake"

# The demo in a session of its own, so that the Ctrl+C below reaches it alone, as a
# terminal's reaches its foreground group; and with SIGINT handled as it is there, not
# ignored as in a command started in the background.
env -i PATH="$BIN:/usr/bin:/bin" HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" \
    LANGUAGE=en KORA_BUILD_DIR="$build" KORA_DEMO_DIR="$WORK/demo" KORA_DEMO_START_NOW=1 \
    setsid env --default-signal=INT bash "$source_dir/scripts/run" --demo \
    </dev/null >"$WORK/out" 2>&1 &
demo=$!
group=$demo

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
finish() {
    echo "--- the demo's output:"
    sed 's/^/    /' "$WORK/out"
    # Whatever is left running of the demo's group is ended by its id (a process that
    # has ended and waits for its parent to take its status is not left running).
    local left
    left=$(ps -o pid=,stat=,args= -g "$group" 2>/dev/null | awk '$2 !~ /^Z/')
    if [ -n "$left" ]; then
        fail "processes of the demo are left: $left"
        printf '%s\n' "$left" | awk '{ print $1 }' | xargs kill -KILL 2>/dev/null
    fi
    rm -rf "$WORK"
    if [ "$failures" -ne 0 ]; then
        echo "$failures failure(s)"
        exit 1
    fi
    echo "demo: a recording that ffprobe reads as video; everything ended"
    exit 0
}

# Waits up to SECONDS for a command to succeed while the demo runs.
within() {
    local tenths=$(($1 * 10))
    shift
    until "$@"; do
        [ "$tenths" -gt 0 ] || return 1
        kill -0 "$demo" 2>/dev/null || return 1
        tenths=$((tenths - 1))
        sleep 0.1
    done
}
# Waits up to SECONDS for the demo to end.
ended_within() {
    within "$1" false
    ! kill -0 "$demo" 2>/dev/null
}
recorded() {
    file=$(find "$WORK/demo/recordings" -maxdepth 1 -name '*.ts' -print -quit 2>/dev/null)
    [ -n "$file" ] && grep -q "demo: recorded " "$WORK/out"
}

# The next minute boundary is at most 90 s away; the start of the scheduler, the
# recorder's 10 s and a loaded machine come on top.
if ! within 300 recorded; then
    fail "no recording within 300 s"
    kill -INT -- "-$group" 2>/dev/null
    ended_within 60
    finish
fi
probe=$(ffprobe -v error -show_entries stream=codec_type:format=duration -of default=nw=1 "$file" 2>&1)
[[ "$probe" == *codec_type=video* ]] || fail "ffprobe finds no video in $file: $probe"
seconds=$(printf '%s\n' "$probe" | sed -n 's/^duration=\([0-9]*\).*/\1/p')
[ "${seconds:-0}" -ge 5 ] || fail "the recording is ${seconds:-0} s long: $probe"
grep -q "demo: serving a test channel" "$WORK/out" || fail "it did not say where the channel is"
grep -q "demo: added \"First recording\" on Kora Demo" "$WORK/out" || fail "it did not say what it added"

kill -INT -- "-$group"
if ! ended_within 60; then
    fail "the demo did not end within 60 s of a Ctrl+C"
else
    wait "$demo"
    status=$?
    [ "$status" -eq 0 ] || fail "the demo ended with status $status"
fi
home=$(find "$WORK/home" -mindepth 1 | head)
[ -z "$home" ] || fail "the demo wrote into the home folder: $home"
finish
