#!/bin/sh
# The shutdown hook from examples/ in a folder that stands in for the root file system:
# it sets the clock to the nearest wake-up to come of all users, clears a stale one when
# there is none, and takes nothing but a number from the users' files.
set -u
HOOK="$1/examples/korascheduler-wakealarm"
ROOT=$(mktemp -d)
trap 'rm -rf "$ROOT"' EXIT
export KORASCHEDULER_HOOK_ROOT="$ROOT"
failures=0
now=$(date +%s)

mkdir -p "$ROOT/sys/class/rtc/rtc0" "$ROOT/root/.local/share" "$ROOT/etc/default"
for user in ann bob cid dan; do mkdir -p "$ROOT/home/$user/.local/share"; done
ALARM="$ROOT/sys/class/rtc/rtc0/wakealarm"
wakeup() { printf '%s' "$2" > "$ROOT/home/$1/.local/share/KoraScheduler.wakeup"; }

expect() { # what the clock must hold after the hook ran with these arguments
    want=$1; shift
    echo 1234 > "$ALARM"
    sh "$HOOK" "$@" > /dev/null 2>&1
    got=$(cat "$ALARM")
    if [ "$got" != "$want" ]; then
        echo "FAIL ($case): the clock holds '$got', not '$want'"
        failures=$((failures + 1))
    fi
}

case="no wake-up files: a stale alarm is cleared"
expect 0

case="the nearest wake-up to come of all users"
wakeup ann $((now + 7200)); wakeup bob "$((now + 600))
"; wakeup cid $((now - 60)); wakeup dan 0
expect $((now + 600))

case="a sleep hook's post call leaves the clock alone"
expect 1234 post suspend

case="only numbers count; a link is not followed"
wakeup bob "$((now + 300))x"
wakeup cid "-$((now + 300))"
echo $((now + 100)) > "$ROOT/secret"
ln -sf "$ROOT/secret" "$ROOT/root/.local/share/KoraScheduler.wakeup"
wakeup dan 99999999999999999999999
expect $((now + 7200))

case="an extra file from the settings"
echo $((now + 900)) > "$ROOT/extra.wakeup"
echo "WAKEUP_FILES=\"$ROOT/extra.wakeup\"" > "$ROOT/etc/default/korascheduler-wakealarm"
expect $((now + 900))

case="all wake-ups passed: cleared"
rm -f "$ROOT/etc/default/korascheduler-wakealarm"
wakeup ann $((now - 1))
expect 0

[ "$failures" -eq 0 ] && echo "all cases passed"
exit "$failures"
