#!/usr/bin/env python3
"""Writes the hourly chime, data/chime.wav: a small bell struck twice, synthesised from
decaying partials (16-bit mono PCM, 22050 Hz, about 2.2 seconds)."""
import math
import struct
import sys
import wave

RATE = 22050
LENGTH = 2.2
# (frequency ratio, amplitude, decay per second) of a bell's partials over its hum note.
PARTIALS = [(0.5, 0.25, 1.6), (1.0, 1.0, 2.2), (1.19, 0.45, 2.8), (1.5, 0.30, 3.5),
            (2.0, 0.55, 4.0), (2.74, 0.25, 5.5), (3.76, 0.12, 7.0)]
STRIKES = [(0.0, 784.0, 1.0), (0.55, 659.25, 0.8)]  # (start s, note Hz, strength)


def sample(t):
    value = 0.0
    for start, note, strength in STRIKES:
        local = t - start
        if local < 0:
            continue
        attack = min(1.0, local / 0.004)  # no click at the strike
        for ratio, amplitude, decay in PARTIALS:
            value += (strength * amplitude * attack * math.exp(-decay * local) *
                      math.sin(2 * math.pi * note * ratio * local))
    return value


def main(path):
    samples = [sample(i / RATE) for i in range(int(RATE * LENGTH))]
    peak = max(abs(s) for s in samples)
    fade = int(RATE * 0.05)
    frames = bytearray()
    for i, s in enumerate(samples):
        gain = min(1.0, (len(samples) - i) / fade)
        frames += struct.pack("<h", int(s / peak * 0.7 * 32767 * gain))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "data/chime.wav")
