"""Synthesized instruments. Each is a function (freq, dur, vel, rate, rng)
returning a mono note: `dur` is how long the note is held (seconds), the
result runs on past it for the instrument's own release or ring."""
import numpy as np

import dsp
from dsp import TAU, count, seconds


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def _vibrato(n, rate, freq, depth, speed, delay=0.25):
    """Frequency per sample with a vibrato that fades in after `delay` s."""
    t = seconds(n, rate)
    amount = np.clip((t - delay) / 0.3, 0, 1) * depth
    return freq * (1 + amount * np.sin(TAU * speed * t))


def _harmonic(freq, n, rate, amps, freqs=None):
    """Harmonics k*freq (k from 1) with the given amplitudes; freq may change
    per sample. Harmonics past 0.45 rate are left out."""
    ph = dsp.phase_of(freqs if freqs is not None else np.full(n, freq), rate)
    out = np.zeros(n)
    for k, a in enumerate(amps, start=1):
        if a and freq * k < 0.45 * rate:
            out += a * np.sin(k * ph)
    return out


# ---- plucked and struck ----

def pluck(freq, dur, vel, rate, rng, t60=1.6, bright=1.0, body=0.0):
    """A plucked string: harmonics that die faster the higher they are, a
    touch of inharmonicity and a soft pick noise."""
    n = count(min(dur, 1.0) + t60, rate)
    k = np.arange(1, 25)
    ratios = k * np.sqrt(1 + 0.00015 * k ** 2)
    amps = np.abs(np.sin(np.pi * k * 0.22)) / k ** (1.5 - 0.5 * bright)
    t60s = t60 / (1 + 0.35 * (k - 1))
    out = dsp.partials(freq, n, rate, ratios, amps, t60s, rng)
    pick = dsp.highpass(dsp.noise(rng, count(0.012, rate)), rate, 1500) * 0.15 * bright
    out[:len(pick)] += pick * np.linspace(1, 0, len(pick))
    if body:
        out += body * dsp.resonate(out, rate, 220.0, 2.0)
    release = dsp.adsr(n, rate, 0.002, 10.0, 1.0, 0.12, dur + 0.05) if dur < 1.0 else 1.0
    return vel * out * release


def marimba(freq, dur, vel, rate, rng, t60=0.9):
    """A tuned bar struck with a soft mallet: the fundamental and the bar's
    two higher modes (near 4 and 10 times), which fade fast."""
    n = count(t60 + 0.05, rate)
    out = dsp.partials(freq, n, rate, [1.0, 3.98, 9.9, 2.0],
                       [1.0, 0.35 * vel, 0.1 * vel, 0.05],
                       [t60, t60 * 0.25, t60 * 0.08, t60 * 0.5])
    tick = dsp.bandpass(dsp.noise(rng, count(0.006, rate)), rate, 800, 4000) * 0.2 * vel
    out[:len(tick)] += tick
    return vel * out * dsp.attack_decay(n, rate, 0.0015, 60.0)


def bell(freq, dur, vel, rate, rng, t60=2.5):
    """A small metal bell or glockenspiel bar: inharmonic partials."""
    n = count(t60, rate)
    out = dsp.partials(freq, n, rate, [1.0, 2.76, 5.40, 8.93, 2.0],
                       [1.0, 0.45, 0.22, 0.1, 0.12],
                       [t60, t60 * 0.45, t60 * 0.2, t60 * 0.1, t60 * 0.6])
    return vel * out * dsp.attack_decay(n, rate, 0.001, 60.0)


def vibes(freq, dur, vel, rate, rng, t60=2.2, tremolo=4.5):
    """A soft mallet over a bar with a resonator: pure and round, slow
    tremolo."""
    n = count(min(dur, 1.5) + t60 * 0.6, rate)
    t = seconds(n, rate)
    out = dsp.partials(freq, n, rate, [1.0, 4.0, 10.0], [1.0, 0.12, 0.02],
                       [t60, t60 * 0.2, t60 * 0.05])
    out *= 1 - 0.25 * (1 - np.cos(TAU * tremolo * t)) / 2
    env = dsp.adsr(n, rate, 0.003, 10.0, 1.0, 0.5, dur + 0.2)
    return vel * out * env


def epiano(freq, dur, vel, rate, rng, t60=2.8):
    """An electric piano: a sine carrier with a 1:1 modulator whose depth
    falls after the strike, and a faint high tine."""
    n = count(min(dur, 2.5) + 0.6, rate)
    t = seconds(n, rate)
    index = (0.4 + 1.6 * vel) * np.exp(-t / 0.25) + 0.25
    out = np.sin(TAU * freq * t + index * np.sin(TAU * freq * t))
    if freq * 7 < 0.45 * rate:
        out += 0.15 * vel * np.sin(TAU * freq * 7 * t) * dsp.decay(t, 0.12)
    env = dsp.decay(t, t60) * dsp.adsr(n, rate, 0.002, 10.0, 1.0, 0.35, dur)
    return vel * out * env


def oud(freq, dur, vel, rate, rng):
    """A fretless lute: a plucked string, darker and shorter, with a small
    rise of pitch right after the pick."""
    n = count(min(dur, 1.0) + 1.0, rate)
    t = seconds(n, rate)
    f = freq * (1 + 0.006 * np.exp(-t / 0.03))
    amps = [1.0, 0.6, 0.45, 0.3, 0.2, 0.14, 0.1, 0.06, 0.04, 0.03]
    out = np.zeros(n)
    ph = dsp.phase_of(f, rate)
    for k, a in enumerate(amps, start=1):
        if freq * k < 0.45 * rate:
            out += a * np.sin(k * ph) * dsp.decay(t, 1.1 / (1 + 0.45 * (k - 1)))
    pick = dsp.bandpass(dsp.noise(rng, count(0.01, rate)), rate, 1200, 5000) * 0.25
    out[:len(pick)] += pick
    env = dsp.adsr(n, rate, 0.002, 10.0, 1.0, 0.1, dur + 0.1)
    return vel * out * env


# ---- blown and bowed ----

def flute(freq, dur, vel, rate, rng, breath=0.06):
    """A flute: nearly a sine, a little second and third harmonic, breath
    noise around the note and a vibrato that comes in late."""
    n = count(dur + 0.25, rate)
    f = _vibrato(n, rate, freq, 0.006, 5.0, delay=0.3)
    out = _harmonic(freq, n, rate, [1.0, 0.22, 0.08, 0.03], f)
    air = dsp.bandpass(dsp.noise(rng, n), rate, freq * 0.8, min(freq * 3.5, 0.45 * rate))
    out += breath * 4 * air
    env = dsp.adsr(n, rate, 0.06, 0.2, 0.85, 0.15, dur)
    return vel * out * env


def clarinet(freq, dur, vel, rate, rng):
    """A clarinet: odd harmonics stronger than even, mellow attack."""
    n = count(dur + 0.25, rate)
    f = _vibrato(n, rate, freq, 0.003, 4.6, delay=0.4)
    amps = [1.0, 0.08, 0.55, 0.05, 0.3, 0.04, 0.16, 0.03, 0.08, 0.02, 0.04]
    out = _harmonic(freq, n, rate, amps, f)
    out += 0.02 * dsp.bandpass(dsp.noise(rng, n), rate, freq, min(freq * 4, 0.45 * rate))
    env = dsp.adsr(n, rate, 0.05, 0.3, 0.8, 0.12, dur)
    return vel * out * env


def reed(freq, dur, vel, rate, rng):
    """A nasal double reed: many harmonics through two formants, a wide
    vibrato and a scoop up into the note."""
    n = count(dur + 0.2, rate)
    t = seconds(n, rate)
    scoop = 1 - 0.03 * np.exp(-t / 0.04)
    f = _vibrato(n, rate, freq, 0.012, 5.5, delay=0.2) * scoop
    amps = [1.0 / k ** 1.1 for k in range(1, 19)]
    raw = _harmonic(freq, n, rate, amps, f)
    out = dsp.resonate(raw, rate, 1200, 3.0) + 0.7 * dsp.resonate(raw, rate, 2700, 4.0) + 0.25 * raw
    out = dsp.lowpass(out, rate, 5000)
    env = dsp.adsr(n, rate, 0.04, 0.2, 0.85, 0.1, dur)
    return vel * out * env


def brass(freq, dur, vel, rate, rng):
    """A bright brass note: the higher harmonics open up after the attack."""
    n = count(dur + 0.3, rate)
    t = seconds(n, rate)
    f = _vibrato(n, rate, freq, 0.004, 5.5, delay=0.35)
    ph = dsp.phase_of(f, rate)
    open_ = 1 - np.exp(-t / 0.05)
    out = np.zeros(n)
    for k in range(1, 20):
        if freq * k >= 0.45 * rate:
            break
        out += (1.0 / k) * np.sin(k * ph) * open_ ** (0.5 * k)
    env = dsp.adsr(n, rate, 0.02, 0.3, 0.75, 0.18, dur)
    return vel * out * env


def pad(freq, dur, vel, rate, rng, attack=0.8, release=1.5, bright=10):
    """A slow, warm pad: three slightly detuned soft saws."""
    n = count(dur + release, rate)
    out = np.zeros(n)
    amps = [1.0 / k ** 1.3 for k in range(1, bright + 1)]
    for cents in (-7.0, 0.0, 6.0):
        f = freq * 2 ** (cents / 1200)
        out += _harmonic(f, n, rate, amps, np.full(n, f) * (1 + 0.0007 * np.sin(TAU * 0.3 * seconds(n, rate) + rng.uniform(0, TAU))))
    env = dsp.adsr(n, rate, attack, 1.0, 1.0, release, dur)
    return vel * out / 3 * env


def strings(freq, dur, vel, rate, rng, attack=0.02):
    """A short bowed note (the body of a string section, played detached)."""
    n = count(dur + 0.2, rate)
    f = _vibrato(n, rate, freq, 0.004, 5.8, delay=0.15)
    amps = [1.0 / k for k in range(1, 16)]
    out = _harmonic(freq, n, rate, amps, f) + 0.8 * _harmonic(freq, n, rate, amps, f * 1.004)
    out = dsp.lowpass(out, rate, min(freq * 6, 0.4 * rate))
    env = dsp.adsr(n, rate, attack, 0.15, 0.7, 0.12, dur)
    return vel * out * env


def bass(freq, dur, vel, rate, rng):
    """A round plucked bass: fundamental and a little of the next harmonics."""
    n = count(dur + 0.2, rate)
    t = seconds(n, rate)
    out = np.sin(TAU * freq * t) + 0.3 * np.sin(TAU * 2 * freq * t) * dsp.decay(t, 0.5) \
        + 0.12 * np.sin(TAU * 3 * freq * t) * dsp.decay(t, 0.25)
    env = dsp.decay(t, 2.5) * dsp.adsr(n, rate, 0.004, 10.0, 1.0, 0.08, dur)
    return vel * out * env


# ---- percussion (freq is ignored where it makes no sense) ----

def kick(freq, dur, vel, rate, rng):
    n = count(0.45, rate)
    f = 45 + 80 * np.exp(-seconds(n, rate) / 0.035)
    out = np.sin(dsp.phase_of(f, rate)) * dsp.decay(seconds(n, rate), 0.4)
    return vel * out


def soft_snare(freq, dur, vel, rate, rng):
    """A brushed snare: a filtered noise swish with a little drum tone."""
    n = count(0.3, rate)
    t = seconds(n, rate)
    out = dsp.bandpass(dsp.noise(rng, n), rate, 1500, 7000) * dsp.attack_decay(n, rate, 0.006, 0.18)
    out += 0.3 * np.sin(TAU * 190 * t) * dsp.decay(t, 0.08)
    return vel * out


def shaker(freq, dur, vel, rate, rng):
    n = count(0.09, rate)
    out = dsp.highpass(dsp.noise(rng, n), rate, 5000, order=4) * dsp.attack_decay(n, rate, 0.015, 0.07)
    return vel * out


def woodblock(freq, dur, vel, rate, rng):
    n = count(0.12, rate)
    t = seconds(n, rate)
    f = freq or 900.0
    out = np.sin(TAU * f * t) * dsp.decay(t, 0.06) + 0.4 * np.sin(TAU * f * 2.3 * t) * dsp.decay(t, 0.03)
    return vel * out


def frame_drum(freq, dur, vel, rate, rng):
    """A low hand drum: a membrane tone that sags in pitch, and the slap."""
    n = count(0.6, rate)
    t = seconds(n, rate)
    f0 = freq or 85.0
    f = f0 * (1 + 0.25 * np.exp(-t / 0.03))
    out = np.sin(dsp.phase_of(f, rate)) * dsp.decay(t, 0.45)
    out += 0.35 * np.sin(dsp.phase_of(f * 1.59, rate)) * dsp.decay(t, 0.15)
    out += 0.2 * dsp.bandpass(dsp.noise(rng, n), rate, 300, 2000) * dsp.decay(t, 0.04)
    return vel * out


def tek(freq, dur, vel, rate, rng):
    """The rim stroke of a goblet drum: a bright, short ring and a snap."""
    n = count(0.2, rate)
    t = seconds(n, rate)
    f = freq or 620.0
    out = dsp.partials(f, n, rate, [1.0, 1.47, 2.09, 2.56], [1.0, 0.7, 0.5, 0.3], [0.09, 0.07, 0.05, 0.04])
    out += 0.5 * dsp.highpass(dsp.noise(rng, n), rate, 2500) * dsp.decay(t, 0.02)
    return vel * out


def jingles(freq, dur, vel, rate, rng):
    """A frame drum's jingles: metallic noise with a few shimmering partials."""
    n = count(0.22, rate)
    t = seconds(n, rate)
    out = dsp.highpass(dsp.noise(rng, n), rate, 6000, order=2) * dsp.decay(t, 0.12)
    out += 0.15 * dsp.partials(1.0, n, rate, [5100, 6900, 8300], [1, 0.8, 0.6], [0.15, 0.12, 0.1], rng)
    out *= dsp.attack_decay(n, rate, 0.004, 60.0)
    return vel * out


def drip(freq, dur, vel, rate, rng):
    """A water drop into a pool: a sine that leaps up in pitch and dies."""
    n = count(0.16, rate)
    t = seconds(n, rate)
    f0 = freq or 900.0
    f = f0 * (1 + 1.3 * (1 - np.exp(-t / 0.012)))
    out = np.sin(dsp.phase_of(f, rate)) * dsp.attack_decay(n, rate, 0.001, 0.09)
    return vel * out


def chirp(freq, dur, vel, rate, rng):
    """A small bird: two or three quick falling whistles."""
    notes = int(rng.integers(2, 4))
    one = count(0.07, rate)
    gap = count(0.035, rate)
    out = np.zeros(notes * (one + gap))
    f0 = freq or 3200.0
    for i in range(notes):
        f = dsp.glide(f0 * rng.uniform(1.05, 1.25), f0 * rng.uniform(0.7, 0.85), one)
        tone = np.sin(dsp.phase_of(f, rate)) * np.sin(np.linspace(0, np.pi, one)) ** 2
        out[i * (one + gap):i * (one + gap) + one] += tone
    return vel * out
