#!/usr/bin/python3
"""How long kora-web lets others hold it up, in two figures:

1. Slow senders: SLOW connections (default 100) that each send one byte of a request
   every PACE seconds (default 10) from the start, and with RECONNECT=1 connect again as
   soon as they are cut; meanwhile the page is asked for its script every TOTAL/ASKS
   seconds (default 18 times in 120 s), each with up to 30 s to answer. Printed: how many
   were answered, and after how long.
2. A stopped scheduler (SIGSTOP): the page's three questions (schedule, revision, journal)
   at once and then the page itself; printed: after how long each was answered.

A private session bus, the recorder stand-in, the scheduler (--headless) and kora-web on
127.0.0.1. Signs in with either form kora-web has had (a cookie, or a key for the
Authorization header), so that an older build can be measured beside a newer one.

Usage: web-bounds.py [BUILD_DIR] [SLOW] [PACE] [TOTAL] [ASKS] [RECONNECT]
"""
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
SLOW = int(sys.argv[2]) if len(sys.argv) > 2 else 100
PACE = float(sys.argv[3]) if len(sys.argv) > 3 else 10
TOTAL = float(sys.argv[4]) if len(sys.argv) > 4 else 120
ASKS = int(sys.argv[5]) if len(sys.argv) > 5 else 18
RECONNECT = len(sys.argv) > 6 and sys.argv[6] == "1"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def ask(url, headers=None, data=None, timeout=30):
    """(status, seconds, headers, body); status 0 when no answer came in time."""
    started = time.monotonic()
    request = urllib.request.Request(url, data=data, headers=headers or {})
    try:
        with urllib.request.urlopen(request, timeout=timeout) as answer:
            return answer.status, time.monotonic() - started, answer.headers, answer.read()
    except urllib.error.HTTPError as error:
        return error.code, time.monotonic() - started, error.headers, error.read()
    except OSError:
        return 0, time.monotonic() - started, {}, b""


signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))  # clean up on the way out
work = tempfile.mkdtemp(prefix="kora-web-bounds-")
processes = []
try:
    for folder in ("data", "config/Koravia", "runtime", "services"):
        os.makedirs(os.path.join(work, folder))
    os.chmod(os.path.join(work, "runtime"), 0o700)
    with open(os.path.join(ROOT, "tools/dbus/private-session-bus.conf.in")) as template:
        conf = (template.read().replace("@RUNTIME_DIR@", os.path.join(work, "runtime"))
                .replace("@SERVICE_DIR@", os.path.join(work, "services"))
                .replace("@EXTRA_SERVICE_DIRS@", ""))
    with open(os.path.join(work, "bus.conf"), "w") as out:
        out.write(conf)
    bus = subprocess.Popen(["dbus-daemon", "--config-file=" + os.path.join(work, "bus.conf"),
                            "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    processes.append(bus)
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"),
               XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_RUNTIME_DIR=os.path.join(work, "runtime"), TZ="UTC",
               DBUS_SESSION_BUS_ADDRESS=bus.stdout.readline().strip())
    with open(os.path.join(work, "config/Koravia/KoraScheduler.conf"), "w") as settings:
        settings.write("[Settings]\nLogindWarningShown=1\nWakeWarningShown=1\n")
    quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    processes.append(subprocess.Popen([os.path.join(BUILD, "kora-recorder-sim")], **quiet))
    scheduler = subprocess.Popen([os.path.join(BUILD, "KoraScheduler"), "--headless"], **quiet)
    processes.append(scheduler)
    port = free_port()
    processes.append(subprocess.Popen([os.path.join(BUILD, "kora-web"), "--listen",
                                       f"127.0.0.1:{port}"], **quiet))
    subprocess.run(["gdbus", "wait", "--session", "--timeout", "60", "KoraScheduler.Document"],
                   env=env, check=True)
    page = f"http://127.0.0.1:{port}"
    until = time.monotonic() + 30
    while ask(page + "/")[0] != 200 and time.monotonic() < until:
        time.sleep(0.1)
    token = subprocess.run([os.path.join(BUILD, "kora-web"), "--token"], env=env,
                           capture_output=True, text=True, check=True).stdout.strip()
    status, _, headers, body = ask(page + "/api/session", {"Origin": page}, token.encode())
    if status == 200:
        session = {"Authorization": "Bearer " + json.loads(body)["session"]}
    else:
        session = {"Cookie": headers["Set-Cookie"].split(";")[0]}

    # 1. Slow senders.
    slow = []
    for _ in range(SLOW):
        connection = socket.create_connection(("127.0.0.1", port))
        slow.append(connection)
    request = (f"GET / HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nX-Slow: " + "a" * 4096).encode()
    stop = threading.Event()

    def cut(connection):
        try:
            return connection.recv(1, socket.MSG_DONTWAIT | socket.MSG_PEEK) == b""
        except BlockingIOError:
            return False
        except OSError:
            return True

    def trickle():
        sent = [0] * len(slow)
        while True:
            for number, connection in enumerate(slow):
                if RECONNECT and cut(connection):
                    connection.close()
                    try:
                        slow[number] = socket.create_connection(("127.0.0.1", port), timeout=1)
                    except OSError:
                        continue
                    sent[number] = 0
                try:
                    at = sent[number] % len(request)
                    slow[number].send(request[at:at + 1], socket.MSG_DONTWAIT)
                    sent[number] += 1
                except OSError:
                    pass
            if stop.wait(PACE):
                return
    threading.Thread(target=trickle, daemon=True).start()
    answered = []
    started = time.monotonic()
    for number in range(ASKS):
        time.sleep(max(0.0, started + number * TOTAL / ASKS - time.monotonic()))
        status, seconds, _, _ = ask(page + "/app.js")
        if status == 200:
            answered.append(seconds)
    stop.set()
    for connection in slow:
        connection.close()
    print(f"slow senders ({SLOW}, a byte every {PACE:g} s"
          f"{', connecting again when cut' if RECONNECT else ''}): {len(answered)} of {ASKS} requests "
          f"answered in {TOTAL:g} s" +
          (f", after {min(answered):.2f} to {max(answered):.2f} s" if answered else ""))

    # 2. A stopped scheduler.
    until = time.monotonic() + 60
    while ask(page + "/")[0] != 200 and time.monotonic() < until:
        time.sleep(0.1)
    scheduler.send_signal(signal.SIGSTOP)
    results = {}

    def question(name, path, headers):
        results[name] = ask(page + path, headers, timeout=60)[:2]
    threads = [threading.Thread(target=question, args=(path, path, session))
               for path in ("/api/schedule", "/api/revision", "/api/journal")]
    for thread in threads:
        thread.start()
    time.sleep(0.2)  # the page itself asked after the questions
    threads.append(threading.Thread(target=question, args=("/ (the page)", "/", {})))
    threads[-1].start()
    for thread in threads:
        thread.join()
    scheduler.send_signal(signal.SIGCONT)
    print("stopped scheduler: " + ", ".join(
        f"{name} {status} after {seconds:.2f} s" for name, (status, seconds) in results.items()))
finally:
    for process in reversed(processes):
        process.send_signal(signal.SIGCONT)
        process.terminate()
        try:
            process.wait(30)
        except subprocess.TimeoutExpired:
            process.kill()
    subprocess.run(["rm", "-rf", work])
