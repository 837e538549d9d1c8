"""Signal pieces shared by the effects, the voices and the music: oscillators,
envelopes, noise, filters, echo and reverb, and the finishing steps that set
levels and remove DC. Signals are float arrays, mono (n,) or stereo (n, 2)."""
import numpy as np
from scipy import signal

TAU = 2 * np.pi


def seconds(n, rate):
    return np.arange(n) / rate


def count(duration, rate):
    return max(1, int(round(duration * rate)))


# ---- oscillators ----

def phase_of(freq, rate):
    """Running phase (radians) of a frequency that may change per sample."""
    freq = np.asarray(freq, dtype=np.float64)
    return TAU * np.cumsum(freq) / rate


def sine(freq, n, rate, phase=0.0):
    if np.ndim(freq) == 0:
        return np.sin(TAU * freq * seconds(n, rate) + phase)
    return np.sin(phase_of(freq, rate) + phase)


def glide(f0, f1, n, curve=1.0):
    """Frequencies from f0 to f1 over n samples, exponential in pitch;
    curve > 1 moves sooner, < 1 later."""
    u = np.linspace(0.0, 1.0, n) ** (1.0 / curve)
    return f0 * (f1 / f0) ** u


def partials(freq, n, rate, ratios, amps, t60s, phase_rng=None):
    """A sum of sine partials at freq * ratio, each with its own amplitude and
    decay time (seconds to fall 60 dB). Partials above 0.45 rate are left out."""
    t = seconds(n, rate)
    out = np.zeros(n)
    for i, (r, a, t60) in enumerate(zip(ratios, amps, t60s)):
        f = freq * r
        if f >= 0.45 * rate or a == 0:
            continue
        ph = 0.0 if phase_rng is None else phase_rng.uniform(0, TAU)
        out += a * np.sin(TAU * f * t + ph) * decay(t, t60)
    return out


# ---- envelopes ----

def decay(t, t60):
    """Exponential fall of 60 dB over t60 seconds."""
    return np.exp(-6.907755 * t / t60)


def attack_decay(n, rate, attack, t60):
    t = seconds(n, rate)
    env = decay(t, t60)
    a = count(attack, rate)
    if a > 1:
        env[:a] *= np.linspace(0.0, 1.0, a)
    return env


def adsr(n, rate, attack, dec, sustain, release, hold):
    """Attack, decay to the sustain level, held for `hold` seconds from the
    start, then released (exponential) over `release` seconds."""
    t = seconds(n, rate)
    env = np.where(t < attack, t / max(attack, 1e-6),
                   sustain + (1 - sustain) * np.exp(-(t - attack) / max(dec, 1e-6)))
    after = t >= hold
    if np.any(after):
        at_hold = env[np.argmax(after)]
        env[after] = at_hold * np.exp(-(t[after] - hold) * 6.907755 / max(release, 1e-6))
    return env


def fade(x, rate, fade_in=0.0, fade_out=0.0):
    x = np.array(x, dtype=np.float64)
    a, b = int(fade_in * rate), int(fade_out * rate)
    if a > 0:
        x[:a] *= np.linspace(0, 1, a)[:, None] if x.ndim == 2 else np.linspace(0, 1, a)
    if b > 0:
        ramp = np.linspace(1, 0, b)
        x[-b:] *= ramp[:, None] if x.ndim == 2 else ramp
    return x


# ---- noise ----

def noise(rng, n):
    return rng.uniform(-1.0, 1.0, n)


def crackle(rng, n, rate, per_second, width=0.0004):
    """Sparse random impulses (short decaying clicks), `per_second` on average."""
    out = np.zeros(n)
    hits = rng.random(n) < per_second / rate
    out[hits] = rng.uniform(0.3, 1.0, int(hits.sum())) * rng.choice([-1, 1], int(hits.sum()))
    k = count(width * 6, rate)
    kernel = np.exp(-np.arange(k) / max(1, width * rate))
    return signal.fftconvolve(out, kernel)[:n]


# ---- filters ----

def _sos(kind, freq, rate, order):
    nyq = 0.5 * rate
    if kind == "bandpass":
        lo, hi = freq
        return signal.butter(order, [max(lo, 1.0) / nyq, min(hi, 0.98 * nyq) / nyq], "bandpass", output="sos")
    return signal.butter(order, min(freq, 0.98 * nyq) / nyq, kind, output="sos")


def lowpass(x, rate, freq, order=2):
    return signal.sosfilt(_sos("lowpass", freq, rate, order), x, axis=0)


def highpass(x, rate, freq, order=2):
    return signal.sosfilt(_sos("highpass", freq, rate, order), x, axis=0)


def bandpass(x, rate, lo, hi, order=2):
    return signal.sosfilt(_sos("bandpass", (lo, hi), rate, order), x, axis=0)


def _peak_ba(freq, q, rate):
    """A resonant band-pass biquad (constant 0 dB peak gain)."""
    w = TAU * freq / rate
    alpha = np.sin(w) / (2 * q)
    b = np.array([alpha, 0.0, -alpha])
    a = np.array([1 + alpha, -2 * np.cos(w), 1 - alpha])
    return b / a[0], a / a[0]


def resonate(x, rate, freq, q):
    b, a = _peak_ba(freq, q, rate)
    return signal.lfilter(b, a, x, axis=0)


def sweep(x, rate, freqs, q, block=64):
    """A resonant band-pass whose centre follows `freqs` (one per sample),
    set afresh every `block` samples with the filter state carried on."""
    x = np.asarray(x, dtype=np.float64)
    out = np.empty_like(x)
    zi = np.zeros(2)
    for s in range(0, len(x), block):
        f = float(np.clip(freqs[min(s + block // 2, len(freqs) - 1)], 20.0, 0.45 * rate))
        b, a = _peak_ba(f, q, rate)
        out[s:s + block], zi = signal.lfilter(b, a, x[s:s + block], zi=zi)
    return out


def loop_freq(freq, n, rate):
    """The frequency nearest `freq` that makes a whole number of cycles in n
    samples, so a tone of it repeats seamlessly every n samples."""
    cycles = max(1, round(freq * n / rate))
    return cycles * rate / n


def loop_noise(rng, n, rate, lo, hi):
    """Band-passed noise that repeats seamlessly every n samples (filtered
    over two periods, the second kept)."""
    x = noise(rng, n)
    return bandpass(np.concatenate([x, x]), rate, lo, hi)[n:]


# ---- time effects ----

def fold(x, length):
    """Wraps everything past `length` samples back onto the start, as when
    the first `length` samples repeat for ever."""
    x = np.asarray(x, dtype=np.float64)
    out = x[:length].copy()
    rest = x[length:]
    while len(rest):
        take = min(len(rest), length)
        out[:take] += rest[:take]
        rest = rest[take:]
    return out


def echo(x, rate, delay, feedback, repeats, tone=None, circular=False):
    """Repeats of the signal every `delay` seconds, each `feedback` times the
    one before, optionally duller each time (low-pass at `tone` Hz)."""
    d = count(delay, rate)
    n = len(x)
    out = np.zeros((n + d * repeats,) + x.shape[1:])
    out[:n] += x
    tap = np.array(x, dtype=np.float64)
    for i in range(1, repeats + 1):
        tap = tap * feedback
        if tone:
            tap = lowpass(tap, rate, tone, order=1)
        out[i * d:i * d + n] += tap
    return fold(out, n) if circular else out


def reverb_ir(rng, rate, t60, channels=1, predelay=0.012, damping=3000.0, early=6):
    """A room's impulse response: a few early reflections and a noise tail
    falling 60 dB in t60 seconds, losing its highs as it goes."""
    n = count(t60 * 1.1, rate)
    t = seconds(n, rate)
    irs = []
    for _ in range(channels):
        bright = noise(rng, n) * decay(t, t60 * 0.45)
        dark = lowpass(noise(rng, n), rate, damping) * decay(t, t60)
        ir = 0.35 * bright + 1.0 * dark
        ir *= np.minimum(1.0, t / 0.02)  # the tail builds up
        for _ in range(early):
            k = int(rng.uniform(0.004, 0.05) * rate)
            ir[k] += rng.uniform(0.2, 0.5) * rng.choice([-1, 1])
        p = count(predelay, rate)
        ir = np.concatenate([np.zeros(p), ir])
        irs.append(ir / np.sqrt(np.sum(ir ** 2)))
    return irs[0] if channels == 1 else np.stack(irs, axis=1)


def convolve(x, ir, circular=False):
    """x (mono or stereo) through an impulse response (mono or stereo)."""
    x = np.asarray(x, dtype=np.float64)
    n = len(x)
    if x.ndim == 1 and ir.ndim == 1:
        out = signal.fftconvolve(x, ir)
    else:
        xs = x if x.ndim == 2 else np.stack([x, x], axis=1)
        irs = ir if ir.ndim == 2 else np.stack([ir, ir], axis=1)
        out = np.stack([signal.fftconvolve(xs[:, c], irs[:, c]) for c in range(2)], axis=1)
    return fold(out, n) if circular else out


def reverb(x, rng, rate, t60, wet, channels=1, circular=False, **kw):
    ir = reverb_ir(rng, rate, t60, channels, **kw)
    wetsig = convolve(x, ir, circular)
    dry = np.asarray(x, dtype=np.float64)
    if wetsig.ndim == 2 and dry.ndim == 1:
        dry = np.stack([dry, dry], axis=1)
    out = wetsig * wet
    out[:len(dry)] += dry
    return out


def stretch(x, factor):
    """Plays x `factor` times faster (higher and shorter), linear interpolation."""
    n = int(len(x) / factor)
    pos = np.arange(n) * factor
    return np.interp(pos, np.arange(len(x)), x)


def warp(x, rate_curve):
    """Plays x at a speed that changes per output sample (1 = as recorded)."""
    pos = np.cumsum(rate_curve)
    pos = pos[pos < len(x) - 1]
    return np.interp(pos, np.arange(len(x)), x)


def pan(x, position):
    """Mono to stereo, position -1 (left) .. 1 (right), equal power."""
    a = (position + 1) * np.pi / 4
    return np.stack([x * np.cos(a), x * np.sin(a)], axis=1)


# ---- finishing ----

def normalise(x, peak):
    m = float(np.max(np.abs(x)))
    return x * (peak / m) if m > 0 else x


def loudness(x, rate, window=0.05):
    """The loudest stretch of `window` seconds: its RMS (linear)."""
    w = count(window, rate)
    power = np.convolve(np.asarray(x) ** 2, np.ones(w) / w, mode="valid") if len(x) > w else [np.mean(np.asarray(x) ** 2)]
    return float(np.sqrt(np.max(power)))


def finish_effect(x, rate, level, peak, tail_db=-60.0):
    """An effect ready to write: DC and rumble gone, trailing near-silence cut
    (below tail_db from the peak), a short fade at each end so it starts and
    ends on zero; its loudest 50 ms brought to `level` (RMS), but the peak no
    higher than `peak`."""
    x = highpass(np.asarray(x, dtype=np.float64), rate, 25.0)
    x = normalise(x, 1.0)
    loud = np.nonzero(np.abs(x) > 10 ** (tail_db / 20))[0]
    if len(loud):
        x = x[:loud[-1] + 1]
    x = fade(x, rate, fade_in=0.0015, fade_out=min(0.02, len(x) / rate / 4))
    x = x - np.mean(x)
    x = fade(x, rate, fade_in=0.0015, fade_out=0.002)
    x = x * (level / loudness(x, rate))
    return normalise(x, peak) if np.max(np.abs(x)) > peak else x


def finish_loop(x, peak, level):
    """A loop ready to write: the mean of one period is its DC; the peak set,
    then the whole brought down if its RMS is above `level`, so the pieces
    play at much the same loudness."""
    x = np.asarray(x, dtype=np.float64)
    x = normalise(x - np.mean(x, axis=0), peak)
    r = float(np.sqrt(np.mean(x ** 2)))
    return x * (level / r) if r > level else x
