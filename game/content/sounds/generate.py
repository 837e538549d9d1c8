#!/usr/bin/python3
"""Writes the game's sounds and music into a folder.

    generate.py OUTDIR [NAME ...]

With names (file names without extension, e.g. `click cave`) only those are
made. Every sound has its own fixed seed, so a run repeats byte for byte."""
import os
import subprocess
import sys
import tempfile
import zlib

import numpy as np

import dsp
import wavfile

OGG_QUALITY = "3"
# The music's loudness at most (RMS, dBFS); each piece peaks at -1 dBFS or below.
MUSIC_RMS = -16.5


def seed_of(name):
    return zlib.crc32(name.encode())


def log(name, x, rate):
    peak, rms, length = wavfile.describe(x, rate)
    print(f"{name:14s} {rate:5d} Hz {length:6.2f} s  peak {peak:6.2f} dBFS  rms {rms:6.2f} dBFS")


def make_effect(name, make, rate, level_db, out):
    rng = np.random.default_rng(seed_of(name))
    x = dsp.finish_effect(make(rate, rng), rate, 10 ** (level_db / 20), wavfile.PEAK)
    wavfile.write(os.path.join(out, name + ".wav"), x, rate)
    log(name, x, rate)


def make_song(name, song, rate, kind, out):
    x = dsp.finish_loop(song(rate).render(), wavfile.PEAK, 10 ** (MUSIC_RMS / 20))
    if kind == "wav":
        wavfile.write(os.path.join(out, name + ".wav"), x, rate)
    else:
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, name + ".wav")
            wavfile.write(wav, x, rate)
            serial = str(seed_of(name) & 0x7FFFFFFF)
            subprocess.run(["oggenc", "--quiet", "-q", OGG_QUALITY, "--serial", serial,
                            "-o", os.path.join(out, name + ".ogg"), wav], check=True)
    log(name, x, rate)


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    out, wanted = argv[1], set(argv[2:])
    os.makedirs(out, exist_ok=True)
    import effects
    import music
    import voices
    jobs = []
    for name, (make, rate, level_db) in {**effects.EFFECTS, **voices.VOICES}.items():
        jobs.append((name, lambda n=name, m=make, r=rate, l=level_db: make_effect(n, m, r, l, out)))
    for name, (song, rate, kind) in music.SONGS.items():
        jobs.append((name, lambda n=name, s=song, r=rate, k=kind: make_song(n, s, r, k, out)))
    unknown = wanted - {name for name, _ in jobs}
    if unknown:
        sys.exit(f"unknown sound(s): {' '.join(sorted(unknown))}")
    for name, job in jobs:
        if not wanted or name in wanted:
            job()


if __name__ == "__main__":
    main(sys.argv)
