"""The six profile voices: each character calls out its name. The speech
comes from espeak-ng (fixed voice, pitch and speed, so it repeats exactly);
each call is then given its own character: played faster or slower (which
moves pitch and formants together), a warble, a growl, an echo."""
import os
import subprocess
import tempfile

import numpy as np

import dsp
import instruments as ins
import wavfile
from dsp import TAU, seconds

RATE = 22050


def speak(text, voice, pitch, speed, gap=0):
    """espeak-ng's reading of `text` as float samples at its own 22050 Hz."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "say.wav")
        subprocess.run(["espeak-ng", "-v", voice, "-p", str(pitch), "-s", str(speed), "-g", str(gap),
                        "-z", "-w", path, text], check=True)
        x, rate = wavfile.read_mono(path)
    if rate != RATE:
        raise RuntimeError(f"espeak-ng wrote {rate} Hz, expected {RATE}")
    return x


def brighten(x, rate, amount=0.4):
    """More presence: adds back the band where speech is clearest."""
    return x + amount * dsp.bandpass(x, rate, 1800, 5000)


def winky(rate, rng):
    """Cheerful and quick: a high voice, sped up a little more, and a wink:
    a tiny bell note right after the name."""
    x = brighten(dsp.stretch(speak("Winky!", "en-us+f4", 85, 165), 1.18), rate)
    ting = 0.15 * ins.bell(ins.midi_hz(93), 0.2, 1.0, rate, rng, t60=0.5)
    at = max(0, len(x) - int(0.04 * rate))
    out = np.zeros(at + len(ting))
    out[:len(x)] += x
    out[at:] += ting
    return out


def takita(rate, rng):
    """Bright and bouncy: a girl's voice with a short slap-back echo."""
    x = dsp.stretch(speak("Takita!", "en-us+f3", 75, 170), 1.1)
    return dsp.echo(brighten(x, rate), rate, 0.09, 0.25, 2, tone=4000)


def swirl(rate, rng):
    """Dreamy and whirling: the name played with a wide, fast warble that
    swings the pitch round and round, then a little reverb."""
    x = speak("Swirrrl!", "en-us+f2", 60, 120)
    t = seconds(len(x) * 2, rate)
    speed = 1.12 + 0.13 * np.sin(TAU * 7.0 * t)
    y = dsp.warp(x, speed)
    return dsp.reverb(y, rng, rate, 0.9, 0.25)


def burry(rate, rng):
    """Big, slow and friendly: a low male voice slowed down, with the body
    of a bear and the highs rounded off."""
    x = dsp.stretch(speak("Burry!", "en-us+m3", 25, 130), 0.82)
    body = x + 0.6 * dsp.resonate(x, rate, 180, 1.5)
    return dsp.lowpass(body, rate, 3800)


def mcbad(rate, rng):
    """The rogue: a deep sneer, slowed, with a rough growl (a low ring
    modulation and a little overdrive) and a cold echo."""
    x = dsp.stretch(speak("Mack Bad!", "en-us+m1", 20, 140, gap=2), 0.9)
    t = seconds(len(x), rate)
    growl = x * (0.75 + 0.25 * np.sin(TAU * 38 * t))
    rough = np.tanh(3.0 * growl / np.max(np.abs(growl))) * 0.6
    y = dsp.lowpass(rough, rate, 4500)
    return dsp.echo(y, rate, 0.16, 0.3, 3, tone=2000)


def nashiki(rate, rng):
    """Calm and graceful: a sung-out name in a clear high voice, a gentle
    vibrato and a soft hall."""
    x = speak("[[n,aS'i:ki:]]", "en-us+f5", 70, 115)
    t = seconds(len(x) * 2, rate)
    y = dsp.warp(x, 1.05 + 0.02 * np.sin(TAU * 5.5 * t))
    return dsp.reverb(brighten(y, rate, 0.3), rng, rate, 1.3, 0.3)


# file name -> (function, sample rate, loudness dBFS), as in effects.EFFECTS
VOICES = {
    "winky": (winky, RATE, -13.0),
    "takita": (takita, RATE, -13.0),
    "swirl": (swirl, RATE, -13.0),
    "burry": (burry, RATE, -13.0),
    "mcbad": (mcbad, RATE, -13.0),
    "nashiki": (nashiki, RATE, -13.0),
}
