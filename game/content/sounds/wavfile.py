"""16-bit PCM WAV files: writing float signals, reading back mono ones."""
import wave

import numpy as np

# Peaks are set to this level (about -1 dBFS) unless a sound asks for less.
PEAK = 10 ** (-1.0 / 20)


def to_pcm16(x):
    """Float samples in [-1, 1] (shape (n,) or (n, channels)) to int16."""
    y = np.round(np.asarray(x, dtype=np.float64) * 32767.0)
    return np.clip(y, -32767, 32767).astype("<i2")


def write(path, x, rate):
    """Writes a mono (n,) or multi-channel (n, channels) float signal."""
    x = np.asarray(x, dtype=np.float64)
    channels = 1 if x.ndim == 1 else x.shape[1]
    pcm = to_pcm16(x)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def read_mono(path):
    """A 16-bit WAV file as (float samples in [-1, 1], rate), mixed to mono."""
    with wave.open(str(path), "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError(f"{path}: not 16-bit")
        channels, rate = w.getnchannels(), w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
    x = data.reshape(-1, channels).mean(axis=1) / 32768.0
    return x, rate


def describe(x, rate):
    """Peak (dBFS), RMS (dBFS) and length (s), for the generator's log."""
    x = np.asarray(x, dtype=np.float64)
    peak = float(np.max(np.abs(x))) or 1e-12
    rms = float(np.sqrt(np.mean(x ** 2))) or 1e-12
    return 20 * np.log10(peak), 20 * np.log10(rms), x.shape[0] / rate

