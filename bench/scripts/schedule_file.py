"""Writes schedule files (the scheduler's binary format) for the whole-process benchmarks:
events with starts and ends to the second, which event files (whole minutes) cannot give."""
import datetime
import struct


def ole_date(moment):
    """A naive local datetime as an OLE Automation date (days since 30 December 1899)."""
    delta = moment - datetime.datetime(1899, 12, 30)
    return delta.days + delta.seconds / 86400.0


def text(value):
    data = value.encode("utf-8")
    if len(data) < 255:
        return struct.pack("<B", len(data)) + data
    return b"\xff" + struct.pack("<H", len(data)) + data


def write(path, events):
    """events: (station, title, start, end, tsid, sid, state) with naive local datetimes."""
    out = bytearray()
    count = len(events)
    out += struct.pack("<H", count) if count < 0xFFFF else b"\xff\xff" + struct.pack("<I", count)
    for index, (station, title, start, end, tsid, sid, state) in enumerate(events):
        out += b"\xff\xff\x00\x00\x05\x00CItem" if index == 0 else b"\x01\x80"
        out += text(station) + text(title) + text("")
        out += struct.pack("<id", 0, ole_date(start)) + struct.pack("<id", 0, ole_date(end))
        out += struct.pack("<iii", tsid, sid, state)
    with open(path, "wb") as f:
        f.write(out)
