#!/usr/bin/env python3
"""Make the sound cues in data/Sound: short 16-bit mono PCM WAV files, 22050 Hz.

    python3 tools/make_sounds.py

Every cue is a few soft sine tones with a quick fade in and a smooth fade out, so nothing
clicks. The key click stays far below 50 ms: a fast typist hears each one.
"""
import math
import os
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "data", "Sound")


def tone(freqs, ms, volume=0.35, decay=4.0):
    n = int(RATE * ms / 1000)
    attack = max(1, int(RATE * 0.003))
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, i / attack) * math.exp(-decay * i / n) * (1 - i / n)
        s = sum(math.sin(2 * math.pi * f * t) for f in freqs) / len(freqs)
        out.append(volume * env * s)
    return out


def silence(ms):
    return [0.0] * int(RATE * ms / 1000)


def write(name, samples):
    with wave.open(os.path.join(OUT, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in samples))


CUES = {
    # a dry tick of a key
    "KeyBoard.wav": tone([2400, 3600], 18, volume=0.25, decay=9),
    # the phrase leaves: a short rising pair
    "Button3.wav": tone([660], 60) + tone([880], 80),
    # the program speaks: three soft notes like a little hum
    "CpuSound.wav": tone([523], 70, 0.3) + tone([659], 70, 0.3) + tone([784], 120, 0.3),
    # the layout switch
    "Button2.wav": tone([990, 1320], 50),
    # the window shakes as a dialogue opens
    "Button1.wav": tone([392, 587], 90) + tone([494, 740], 140),
    # one step of the farewell
    "Close.wav": tone([784], 60, 0.3) + silence(10) + tone([523], 110, 0.3),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, samples in CUES.items():
        write(name, samples)
        print("%s: %d ms" % (name, len(samples) * 1000 // RATE))


if __name__ == "__main__":
    main()
