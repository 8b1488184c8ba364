#!/usr/bin/python3
"""Helpers of recorder-figures.sh; times are CLOCK_MONOTONIC seconds, shared by every process.

    recorder_figures.py free-port
    recorder_figures.py serve PORT [NOT_BEFORE]
        A live MPEG-TS source of about 10 Mbit/s on http://127.0.0.1:PORT/: one ffmpeg
        (testsrc, mpeg2video and mp2, -re, muxrate 10M) whose output goes to every client
        connected at the time, from the next whole 188-byte packet on, as a broadcast does.
        Prints "listening T" once ffmpeg gives data and the port takes connections (not before
        the time NOT_BEFORE, when given), and on SIGTERM "stopped T" once every connection and the port are closed.
    recorder_figures.py cpu COMMAND [ARG ...]
        Runs COMMAND, its output thrown away, and prints "USER SYS STATUS": its own CPU
        seconds (and of the children it waited for), from wait4, and its exit status.
    recorder_figures.py wait-grow FILE SIZE TIMEOUT
        Prints the time FILE is first seen larger than SIZE bytes (polled every 2 ms).
    recorder_figures.py first-bytes BUS_ADDRESS FOLDER RUNS [--no-prepare]
        Against kora-recorder on that bus: tune, prepare, 2 s, then record -1, timed until a
        .part file in FOLDER is non-empty; record 0 and the files removed after each run.
        Prints one line per run and the summary."""
import ctypes
import os
import selectors
import signal
import socket
import statistics
import subprocess
import sys
import time

PACKET = 188
MOST_HELD = 32 << 20  # a client this far behind is dropped
FFMPEG = ["ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-re",
          "-f", "lavfi", "-i", "testsrc=size=720x576:rate=25",
          "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
          "-c:v", "mpeg2video", "-b:v", "9.5M", "-minrate", "9.5M", "-maxrate", "9.5M",
          "-bufsize", "2M", "-c:a", "mp2", "-b:a", "128k",
          "-f", "mpegts", "-muxrate", "10M", "pipe:1"]


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def die_with_parent():
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        say(str(s.getsockname()[1]))


class Client:
    def __init__(self, sock):
        self.sock = sock
        self.request = b""
        self.out = bytearray()
        self.streaming = False


def serve(port, not_before):
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(True))
    signal.signal(signal.SIGINT, lambda *_: stop.append(True))
    source = subprocess.Popen(FFMPEG, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
    fd = source.stdout.fileno()
    chooser = selectors.DefaultSelector()
    chooser.register(fd, selectors.EVENT_READ, "source")
    listener = None
    clients = {}
    pending = b""

    def close(client):
        chooser.unregister(client.sock)
        clients.pop(client.sock.fileno(), None)
        client.sock.close()

    def flush(client):
        try:
            sent = client.sock.send(client.out)
        except BlockingIOError:
            sent = 0
        except OSError:
            close(client)
            return
        del client.out[:sent]
        chooser.modify(client.sock, selectors.EVENT_READ |
                       (selectors.EVENT_WRITE if client.out else 0), client)

    try:
        while not stop:
            for key, events in chooser.select(timeout=0.5):
                if stop:
                    break
                if key.data == "source":
                    data = os.read(fd, 1 << 16)
                    if not data:
                        stop.append(True)
                        break
                    pending += data
                    whole = len(pending) // PACKET * PACKET
                    chunk, pending = pending[:whole], pending[whole:]
                    if listener is None and time.monotonic() >= not_before:
                        listener = socket.socket()
                        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
                        listener.bind(("127.0.0.1", port))
                        listener.listen(16)
                        listener.setblocking(False)
                        chooser.register(listener, selectors.EVENT_READ, "listener")
                        say("listening %.6f" % time.monotonic())
                    for client in list(clients.values()):
                        if client.streaming:
                            client.out += chunk
                            if len(client.out) > MOST_HELD:
                                close(client)
                            else:
                                flush(client)
                elif key.data == "listener":
                    try:
                        sock, _ = listener.accept()
                    except BlockingIOError:
                        continue
                    sock.setblocking(False)
                    client = Client(sock)
                    clients[sock.fileno()] = client
                    chooser.register(sock, selectors.EVENT_READ, client)
                else:
                    client = key.data
                    if events & selectors.EVENT_READ:
                        try:
                            data = client.sock.recv(4096)
                        except OSError:
                            data = b""
                        if not data:
                            close(client)
                            continue
                        if not client.streaming:
                            client.request += data
                            if b"\r\n\r\n" in client.request:
                                client.streaming = True
                                client.out += (b"HTTP/1.0 200 OK\r\nContent-Type: video/mp2t\r\n"
                                               b"Connection: close\r\n\r\n")
                                flush(client)
                    elif events & selectors.EVENT_WRITE:
                        flush(client)
    finally:
        for client in list(clients.values()):
            client.sock.close()
        if listener is not None:
            listener.close()
        say("stopped %.6f" % time.monotonic())
        source.stdout.close()  # ffmpeg, writing on, ends at once
        source.terminate()
        try:
            source.wait(5)
        except subprocess.TimeoutExpired:
            source.kill()
            source.wait()


def cpu(command):
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, preexec_fn=die_with_parent)
    _, status, usage = os.wait4(child.pid, 0)
    say("%.4f %.4f %d" % (usage.ru_utime, usage.ru_stime, os.waitstatus_to_exitcode(status)))


def wait_grow(path, size, timeout):
    until = time.monotonic() + timeout
    while time.monotonic() < until:
        try:
            if os.stat(path).st_size > size:
                say("%.6f" % time.monotonic())
                return 0
        except FileNotFoundError:
            pass
        time.sleep(0.002)
    return 1


def first_bytes(address, folder, runs, prepare):
    import dbus
    bus = dbus.bus.BusConnection(address)
    for _ in range(400):
        if bus.name_has_owner("Koravia.Application"):
            break
        time.sleep(0.025)
    invoke = bus.get_object("Koravia.Application", "/Koravia/Application",
                            introspect=False).get_dbus_method("Invoke", "Koravia.Automation")

    def call(dispid, *arguments):
        return invoke(dbus.Int32(dispid),
                      dbus.Array([dbus.Int32(a) for a in arguments], signature="v"),
                      signature="iav", timeout=30)

    def part():
        for entry in os.scandir(folder):
            if entry.name.endswith(".part") and entry.stat().st_size > 0:
                return True
        return False

    figures = []
    for run in range(runs):
        call(19, 1101, 28106)
        if prepare:
            call(14)
            time.sleep(2)
        start = time.monotonic()
        call(9, -1)
        answered = time.monotonic()
        while not part() and time.monotonic() < start + 30:
            time.sleep(0.001)
        seen = time.monotonic()
        call(9, 0)
        for entry in os.scandir(folder):
            os.remove(entry.path)
        figures.append((seen - start) * 1000)
        say("  run %d: record answered after %.1f ms, .part non-empty after %.1f ms"
            % (run + 1, (answered - start) * 1000, figures[-1]))
        time.sleep(1)
    say("  min %.1f ms, median %.1f ms, max %.1f ms (%d runs)"
        % (min(figures), statistics.median(figures), max(figures), len(figures)))


def main():
    what, rest = sys.argv[1], sys.argv[2:]
    if what == "free-port":
        free_port()
    elif what == "serve":
        serve(int(rest[0]), float(rest[1]) if len(rest) > 1 else 0.0)
    elif what == "cpu":
        cpu(rest)
    elif what == "wait-grow":
        return wait_grow(rest[0], int(rest[1]), float(rest[2]))
    elif what == "first-bytes":
        first_bytes(rest[0], rest[1], int(rest[2]), "--no-prepare" not in rest)
    else:
        sys.exit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main())
