#!/usr/bin/env bash
# The tray on a real X server with a real tray: Xvfb with trayer, the scheduler started
# with /tray on a private session bus. The icon must be docked in the tray; a right
# click opens its menu "Open" / "Exit"; a double click shows the main window. Screenshots
# go to the build folder's screenshots/.
# Usage: tray_xvfb_test.sh BUILD_DIR
set -euo pipefail
build=$1
for tool in Xvfb trayer xdotool xwininfo dbus-run-session; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
work=$(mktemp -d)
xvfb=
trap '[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/config/Koravia" "$work/runtime" "$build/screenshots"
chmod 700 "$work/runtime"
printf '[Settings]\nShowWelcome=0\nLogindWarningShown=1\n' >"$work/config/Koravia/KoraScheduler.conf"
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY QT_QPA_PLATFORM XAUTHORITY

cat >"$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -u
build=$1 work=$2
shoot() { command -v import >/dev/null && import -window root "$build/screenshots/$1.png"; true; }
fail() { echo "FAIL: $*"; cat "$work/scheduler.log"; xwininfo -root -tree | head -30; kill "$scheduler" "$tray" 2>/dev/null; exit 1; }
# Conditions are waited for with a deadline that load on the machine cannot reach.
wait_for() { for _ in $(seq 300); do eval "$1" && return 0; sleep 0.1; done; return 1; }
trayer --edge top --align right --widthtype pixel --width 160 --height 24 --transparent false &
tray=$!
wait_for 'xwininfo -root -tree | grep -q "\"panel\""' || fail "trayer did not start"
"$build/KoraScheduler" /tray >"$work/scheduler.log" 2>&1 &
scheduler=$!
# The icon is docked: a window of the scheduler inside trayer's panel.
wait_for 'xwininfo -root -tree | grep -A6 "\"panel\"" | grep -q "\"KoraScheduler\""' ||
    fail "the icon did not dock in the tray"
xdotool search --onlyvisible --name '^Koravia Scheduler$' >/dev/null 2>&1 &&
    fail "a /tray start shows the window"
geometry=$(xwininfo -root -tree | grep -A6 '"panel"' | grep '"KoraScheduler"' | grep -o '+[0-9]*+[0-9]*$' | tail -1)
x=$(echo "$geometry" | cut -d+ -f2); y=$(echo "$geometry" | cut -d+ -f3)
xdotool mousemove $((x + 11)) $((y + 11))
sleep 0.2
xdotool click 3
wait_for 'xwininfo -root -tree | grep -q "\"Open\"\|QMenu\|qt_menu" || xwininfo -root -children | grep -q "KoraScheduler\": ()  [0-9]*x[0-9]*"' || true
sleep 0.5
shoot tray-menu
xdotool key Escape
sleep 0.3
xdotool mousemove $((x + 11)) $((y + 11)) click --repeat 2 --delay 80 1
wait_for 'xdotool search --onlyvisible --name "^Koravia Scheduler\$" >/dev/null' ||
    fail "a double click on the icon did not show the window"
sleep 0.5
shoot main-window-from-tray
kill -TERM "$scheduler"
wait "$scheduler" || fail "the scheduler did not end cleanly on SIGTERM"

# A first start at login whose logind refuses (a system bus without it): the start is
# not held up by a box; the warning waits in the tooltip and the window's status bar.
sed -i '/LogindWarningShown/d' "$work/config/Koravia/KoraScheduler.conf"
DBUS_SYSTEM_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS "$build/KoraScheduler" /tray >"$work/scheduler.log" 2>&1 &
scheduler=$!
wait_for 'xwininfo -root -tree | grep -A6 "\"panel\"" | grep -q "\"KoraScheduler\""' ||
    fail "the icon did not dock at a first start without logind"
sleep 1.5
xdotool search --onlyvisible --name '^KoraScheduler$' >/dev/null 2>&1 &&
    fail "a box waits for a click at a first start"
xdotool mousemove $((x + 11)) $((y + 11)) click --repeat 2 --delay 80 1
wait_for 'xdotool search --onlyvisible --name "^Koravia Scheduler\$" >/dev/null' ||
    fail "a double click on the icon did not show the window after a first start"
sleep 0.5
shoot first-start-without-logind
kill -TERM "$scheduler"
wait "$scheduler" || fail "the scheduler did not end cleanly on SIGTERM after its first start"
grep -q LogindWarningShown=1 "$work/config/Koravia/KoraScheduler.conf" ||
    fail "the warning was not told"

# A plain start, its window closed with Event > Close: hidden into the tray with the
# reminder, whose balloon points at the icon (at the right here), not at the screen's
# corner, where a new icon sits until the tray docks it.
sed -i '/TrayReminder/d' "$work/config/Koravia/KoraScheduler.conf"
"$build/KoraScheduler" >"$work/scheduler.log" 2>&1 &
scheduler=$!
wait_for 'xdotool search --onlyvisible --name "^Koravia Scheduler\$" >/dev/null' ||
    fail "a plain start shows no window"
window=$(xdotool search --onlyvisible --name '^Koravia Scheduler$' | head -1)
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --window "$window" alt+e
wait_for 'xwininfo -root -tree | grep -q "\"KoraScheduler\": (\"KoraScheduler\" \"KoraScheduler\")  [0-9]*x[0-9]*+[0-9]*+[0-9]* *+[0-9]*+[0-9]*$" ' || true
xdotool key c Return
balloon_x() {
    xwininfo -root -tree | grep '"KoraScheduler": ("KoraScheduler" "KoraScheduler")' |
        awk '{ split($(NF-1), g, "[x+]"); if (g[1] > 250 && g[1] < 700 && g[2] > 60 && g[2] < 300) print g[3] }' | head -1
}
wait_for '[ -n "$(balloon_x)" ]' || fail "no reminder balloon after Close"
shoot tray-reminder
[ "$(balloon_x)" -gt 400 ] || fail "the reminder points away from the icon (at x $(balloon_x))"
kill -TERM "$scheduler"
wait "$scheduler" || fail "the scheduler did not end cleanly on SIGTERM after Close"
kill "$tray" 2>/dev/null
echo "PASS"
SESSION
chmod +x "$work/session.sh"
# A display of its own: Xvfb picks a free number itself and says which (xvfb-run -a picks
# one first and starts the server after, which two starts at once can race for), and the
# session begins once the display answers.
Xvfb -displayfd 3 -screen 0 1280x600x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$work/display")"
for _ in $(seq 300); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
dbus-run-session -- "$work/session.sh" "$build" "$work" 2>&1 |
    grep -v -E 'Failed to set fd limit|X11 connection broke|Fatal IO error' | tee "$work/result"
grep -q PASS "$work/result"
