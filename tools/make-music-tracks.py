#!/usr/bin/env python3
"""Writes the four unlockable sample music tracks the local services serve under /raw_files/<id>
(standard library only): short loops of quarter notes over a soft drone, 22.05 kHz mono 16-bit
WAV, which the music player decodes as it does the MP3 and Ogg tracks. Run from the repository
root (tools/make-sounds.sh runs it too):
    python3 tools/make-music-tracks.py
"""
import math
import os
import struct
import wave

RAW = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Resources", "content", "raw_files")
RATE = 22050
NOTES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def frequency(note):
    name, sharp, octave = note[0], "#" in note, int(note[-1])
    semitones = NOTES[name] + (1 if sharp else 0) + (octave - 4) * 12
    return 440.0 * 2 ** (semitones / 12)


def tune(track_id, notes):
    beat = int(RATE * 0.25)
    drone = frequency("C3")
    samples = []
    for i, note in enumerate(notes):
        f = frequency(note)
        for n in range(beat):
            t = (i * beat + n) / RATE
            envelope = min(1.0, n / 200) * (1 - n / beat) ** 1.5
            value = 0.35 * envelope * math.sin(2 * math.pi * f * t) + 0.08 * math.sin(2 * math.pi * drone * t)
            samples.append(int(max(-1.0, min(1.0, value)) * 32767))
    with wave.open(os.path.join(RAW, track_id), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", s) for s in samples))


def main():
    os.makedirs(RAW, exist_ok=True)
    tune("e475e1a5-f97c-470d-9781-4cbb5e08fe11", ["E4", "G4", "B4", "G4", "C5", "B4", "G4", "F#4"])
    tune("3fa2bf52-25f0-46cc-99bc-7c6ebfc64067", ["G3", "B3", "D4", "B3", "E4", "D4", "B3", "A3"])
    tune("0ddb854a-f49e-48f8-825d-906f8e4acc62", ["F3", "A3", "C4", "A3", "D4", "C4", "A3", "G3"])
    tune("54c4898b-c202-4990-9040-c9841888e55b", ["C4", "D4", "E4", "G4", "E4", "D4", "C4", "A3"])


if __name__ == "__main__":
    main()
