#!/usr/bin/python3
"""The lead between logind's block inhibitor and an event's start, and its release after
the event's end, measured on a private bus with python3-dbusmock's logind standing in.

    bench/scripts/inhibitor_timing.py BUILD_DIR [EVENTS]

The scheduler runs headless with the recorder stand-in and a lead of one minute on a
schedule of EVENTS (default 3) events of 4 seconds, 100 seconds apart; the inhibitors are
polled every 10 ms."""
import datetime
import os
import subprocess
import sys
import tempfile
import time

import dbus

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import schedule_file  # noqa: E402

SPACING = 100
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main():
    build = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    with tempfile.TemporaryDirectory() as folder:
        for name in ("runtime", "services", "data", "config/Koravia"):
            os.makedirs(os.path.join(folder, name), mode=0o700)
        with open(os.path.join(SOURCE, "tools/dbus/private-session-bus.conf.in")) as f:
            config = (f.read().replace("@RUNTIME_DIR@", folder + "/runtime")
                      .replace("@SERVICE_DIR@", folder + "/services")
                      .replace("@EXTRA_SERVICE_DIRS@", ""))
        with open(folder + "/bus.conf", "w") as f:
            f.write(config)
        daemon = subprocess.Popen(["dbus-daemon", "--config-file=" + folder + "/bus.conf",
                                   "--nofork", "--print-address=1"], stdout=subprocess.PIPE)
        address = daemon.stdout.readline().decode().strip()
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address, DBUS_SYSTEM_BUS_ADDRESS=address,
                   XDG_RUNTIME_DIR=folder + "/runtime", XDG_DATA_HOME=folder + "/data",
                   XDG_CONFIG_HOME=folder + "/config", TZ="UTC")
        children = [daemon]
        try:
            children.append(subprocess.Popen(
                ["/usr/bin/python3", "-m", "dbusmock", "--template", "logind"], env=env,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            bus = dbus.bus.BusConnection(address)
            while not bus.name_has_owner("org.freedesktop.login1"):
                time.sleep(0.05)
            manager = dbus.Interface(bus.get_object("org.freedesktop.login1",
                                                    "/org/freedesktop/login1"),
                                     "org.freedesktop.login1.Manager")

            children.append(subprocess.Popen([build + "/kora-recorder-sim"], env=env,
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
            while not bus.name_has_owner("Koravia.Application"):
                time.sleep(0.05)
            with open(folder + "/config/Koravia/KoraScheduler.conf", "w") as f:
                f.write("[Settings]\nLogindWarningShown=1\nWakeWarningShown=1\nWakeLeadMinutes=1\n")
            first = int(time.time()) + 62
            events = []
            for k in range(count):
                start = first + SPACING * k
                events.append(("Station 1", "Event %d" % k,
                               datetime.datetime.utcfromtimestamp(start),
                               datetime.datetime.utcfromtimestamp(start + 4), 1101, 28106, 1))
            schedule_file.write(folder + "/data/KoraScheduler.tvpi", events)
            children.append(subprocess.Popen([build + "/KoraScheduler", "--headless"], env=env,
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

            held = False
            changes = []
            until = first + SPACING * (count - 1) + 8
            while time.time() < until:
                now = time.time()
                block = any(str(i[3]) == "block" for i in manager.ListInhibitors())
                if block != held:
                    changes.append((now, block))
                    held = block
                time.sleep(0.01)
            taken = [t for t, b in changes if b]
            released = [t for t, b in changes if not b]
            print("event  lead before start (s)  release after end (s)")
            for k in range(count):
                start = first + SPACING * k
                lead = start - taken[k] if k < len(taken) else float("nan")
                late = released[k] - (start + 4) if k < len(released) else float("nan")
                print("%5d  %21.3f  %21.3f" % (k, lead, late))
        finally:
            for child in reversed(children):
                child.terminate()
                child.wait()


if __name__ == "__main__":
    main()
