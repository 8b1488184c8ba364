#!/usr/bin/python3
"""A fast endless MPEG-TS source for recorder-throughput.sh, on 127.0.0.1 only.

    fast_stream.py PORT FILE RATE
        Answers every GET on http://127.0.0.1:PORT/ with "HTTP/1.0 200 OK" and FILE over and
        over, never ending, at RATE MB/s for each client (0: as fast as the client takes it),
        sent with sendfile() so that the server costs little. Prints "listening" once the
        port takes connections; ends on SIGTERM or SIGINT.
A fixed rate gives the recorder and curl the same bytes in the same seconds, so that their
CPU times compare the cost of copying those bytes: with no rate, each takes what it can and
CPU-bound clients spend the whole time whatever they cost per byte."""
import os
import signal
import socket
import sys
import threading
import time

HEADER = b"HTTP/1.0 200 OK\r\nContent-Type: video/mp2t\r\nConnection: close\r\n\r\n"
TICK = 0.01  # seconds between two sends at a fixed rate


def client(sock, path, size, rate):
    try:
        request = b""
        while b"\r\n\r\n" not in request:
            data = sock.recv(4096)
            if not data:
                return
            request += data
        sock.sendall(HEADER)
        with open(path, "rb") as source:
            offset = 0
            began = time.monotonic()
            sent = 0
            while True:
                if rate > 0:
                    # What is due by now, once every TICK: pieces as a server sends them,
                    # not a trickle of a few bytes each.
                    time.sleep(TICK)
                    due = int((time.monotonic() - began) * rate) - sent
                else:
                    due = size
                while due > 0:
                    done = sock.sendfile(source, offset, min(due, size - offset))
                    if done == 0:
                        return
                    due -= done
                    sent += done
                    offset = (offset + done) % size
    except OSError:
        pass
    finally:
        sock.close()


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    port, path, rate = int(sys.argv[1]), sys.argv[2], float(sys.argv[3]) * 1e6
    size = os.path.getsize(path)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    signal.signal(signal.SIGINT, lambda *_: os._exit(0))
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(16)
    print("listening", flush=True)
    while True:
        sock, _ = listener.accept()
        threading.Thread(target=client, args=(sock, path, size, rate), daemon=True).start()


if __name__ == "__main__":
    main()
