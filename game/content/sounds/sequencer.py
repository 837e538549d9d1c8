"""A tiny sequencer for looping music: tracks of notes in beats, each played
by an instrument, panned, and sent to a shared echo and reverb. The result is
one period of an endless loop: whatever rings past the last bar (note tails,
echoes, reverb) is folded over the start, so the end leads into the start."""
import re

import numpy as np

import dsp
import instruments

NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """'C4' is MIDI 60; sharps '#', flats 'b'."""
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", name)
    if not m:
        raise ValueError(f"bad note {name!r}")
    step = NAMES[m.group(1)] + {"#": 1, "b": -1, "": 0}[m.group(2)]
    return 12 * (int(m.group(3)) + 1) + step


def seq(text, start=0.0, vel=0.8):
    """Notes written one after another: 'E5:1 D5:0.5 r:0.5 C4+E4+G4:2'.
    Each token is NOTE[+NOTE...]:BEATS, 'r' rests; '@0.6' after the length
    sets that note's velocity. Returns [(beat, beats, midi, vel)]."""
    out = []
    t = start
    for tok in text.split():
        m = re.fullmatch(r"([^:]+):([\d./]+)(?:@([\d.]+))?", tok)
        if not m:
            raise ValueError(f"bad token {tok!r}")
        length = eval_fraction(m.group(2))
        v = float(m.group(3)) if m.group(3) else vel
        if m.group(1) != "r":
            for name in m.group(1).split("+"):
                out.append((t, length, note(name), v))
        t += length
    return out


def eval_fraction(s):
    if "/" in s:
        a, b = s.split("/")
        return float(a) / float(b)
    return float(s)


class Track:
    def __init__(self, instrument, notes, gain, pan, reverb, echo, humanise, options):
        self.instrument = instrument
        self.notes = notes
        self.gain = gain
        self.pan = pan
        self.reverb = reverb
        self.echo = echo
        self.humanise = humanise
        self.options = options


class Song:
    """bpm beats a minute, `beats` to the bar, `bars` bars in the loop."""

    def __init__(self, bpm, beats, bars, rate, seed):
        self.bpm, self.beats, self.bars, self.rate = bpm, beats, bars, rate
        self.rng = np.random.default_rng(seed)
        self.tracks = []
        self.reverb_t60 = 2.0
        self.reverb_damping = 4000.0
        self.echo_beats = 0.75
        self.echo_feedback = 0.4

    @property
    def beat_seconds(self):
        return 60.0 / self.bpm

    @property
    def length(self):
        return int(round(self.bars * self.beats * self.beat_seconds * self.rate))

    def bar(self, b, beat=0.0):
        """The beat where bar b (from 0) starts, plus `beat`."""
        return b * self.beats + beat

    def add(self, instrument, notes, gain=1.0, pan=0.0, reverb=0.2, echo=0.0,
            humanise=0.006, **options):
        """Adds a track. `notes` are (beat, beats, midi or None, vel); a
        percussion note may carry a frequency in Hz as a negative number."""
        self.tracks.append(Track(instrument, notes, gain, pan, reverb, echo, humanise, options))

    def add_layer(self, make, gain=1.0, pan=0.0, reverb=0.2, echo=0.0):
        """Adds a continuous layer: make(n, rate, rng) returns one period of
        it (n samples, mono), already periodic (see dsp.loop_freq)."""
        self.tracks.append(Track(make, None, gain, pan, reverb, echo, 0.0, {}))

    def render(self, lead=0.03):
        """One period of the loop, stereo; the file starts `lead` seconds
        before the first bar, with the end of the last one."""
        n, rate = self.length, self.rate
        mix = np.zeros((n, 2))
        reverb_bus = np.zeros((n, 2))
        echo_bus = np.zeros((n, 2))
        for tr in self.tracks:
            buf = np.zeros(n + rate * 12)
            if tr.notes is None:
                buf[:n] = tr.instrument(n, rate, self.rng)
            for beat, beats, pitch, vel in tr.notes or []:
                if pitch is None:
                    freq = 0.0
                elif pitch < 0:
                    freq = -pitch
                else:
                    freq = instruments.midi_hz(pitch)
                jitter = self.rng.normal(0, tr.humanise) if tr.humanise else 0.0
                start = beat * self.beat_seconds + jitter
                v = vel * (1 + (self.rng.normal(0, 0.06) if tr.humanise else 0.0))
                sound = tr.instrument(freq, beats * self.beat_seconds, v, rate, self.rng, **tr.options)
                s = int(round(start * rate)) % n
                buf[s:s + len(sound)] += sound
            mono = dsp.fold(buf, n) * tr.gain
            st = dsp.pan(mono, tr.pan)
            mix += st
            reverb_bus += st * tr.reverb
            echo_bus += st * tr.echo
        if np.any(echo_bus):
            echoed = dsp.echo(echo_bus, rate, self.echo_beats * self.beat_seconds,
                              self.echo_feedback, 8, tone=3500, circular=True)
            echoed -= echo_bus
            # the repeats bounce from side to side
            echoed = echoed[:, ::-1] * 0.6 + echoed * 0.4
            mix += echoed
            reverb_bus += echoed * 0.5
        if np.any(reverb_bus):
            ir = dsp.reverb_ir(self.rng, rate, self.reverb_t60, channels=2, damping=self.reverb_damping)
            mix += dsp.convolve(reverb_bus, ir, circular=True)
        return np.roll(mix, int(round(lead * rate)), axis=0)


QUALITIES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10),
             "maj7": (0, 4, 7, 11), "sus4": (0, 5, 7), "dim": (0, 3, 6)}


def chord(symbol):
    """'F#m7' -> (pitch class of the root, intervals)."""
    m = re.fullmatch(r"([A-G][#b]?)(.*)", symbol)
    if not m or m.group(2) not in QUALITIES:
        raise ValueError(f"bad chord {symbol!r}")
    return note(m.group(1) + "0") % 12, QUALITIES[m.group(2)]


def chord_notes(symbol, low, high):
    """Every note of the chord between MIDI low and high, rising."""
    root, intervals = chord(symbol)
    pcs = {(root + i) % 12 for i in intervals}
    return [m for m in range(low, high + 1) if m % 12 in pcs]


def chord_root(symbol, low):
    """The chord's root at or just above MIDI `low`."""
    root, _ = chord(symbol)
    return low + (root - low) % 12
