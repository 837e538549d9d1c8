"""The five looping pieces: the menu theme and the music of the four worlds.
Each function returns a Song (see sequencer.py); generate.py renders it."""
import numpy as np

import dsp
import instruments as ins
from sequencer import Song, chord_notes, chord_root, note, seq


def per_bar(song, chords, make):
    """Calls make(bar, chord, next_chord) for each bar and gathers the notes."""
    out = []
    for b, c in enumerate(chords):
        out += make(b, c, chords[(b + 1) % len(chords)])
    return out


def walk_to(target, scale_pcs):
    """The scale note a step below `target`, to lead into it."""
    for d in (1, 2):
        if (target - d) % 12 in scale_pcs:
            return target - d
    return target - 1


# ---- menu: warm and inviting, F major ----

MENU_CHORDS = "F Am Bb C F Dm Gm7 C7 Bb C Am Dm Gm Bb Gm7 C7".split()
MENU_TUNE_A = """A4:1 C5:1 F5:1.5 E5:0.5 | E5:1 C5:1 A4:2 | D5:1 F5:1 Bb5:1.5 A5:0.5 | G5:3 r:1 |
                 A5:1 G5:0.5 F5:0.5 C5:2 | D5:1 F5:1 A5:2 | Bb5:1 A5:0.5 G5:0.5 F5:1 D5:1 | E5:1 G5:1 C5:2"""
MENU_TUNE_B = """F5:1.5 D5:0.5 Bb4:2 | C5:1 E5:1 G5:2 | A5:1.5 G5:0.5 E5:1 C5:1 | D5:3 F5:1 |
                 G5:1.5 F5:0.5 D5:1 Bb4:1 | D5:1 F5:1 Bb5:2 | A5:1 G5:1 F5:1 D5:1 | E5:2 G5:1 Bb5:1"""


def tune(text, start=0.0, vel=0.8):
    return seq(text.replace("|", " "), start, vel)


def menu(rate):
    s = Song(bpm=92, beats=4, bars=16, rate=rate, seed=101)
    s.reverb_t60, s.echo_beats, s.echo_feedback = 2.2, 0.75, 0.3
    F_MAJOR = {5, 7, 9, 10, 0, 2, 4}

    def comp(b, c, nxt):
        v = chord_notes(c, note("F3"), note("D5"))[:4]
        t = s.bar(b)
        return [(t + o, d, m, vel) for o, d, vel in ((0, 1.4, 0.45), (1.5, 0.4, 0.3), (2.5, 1.4, 0.38))
                for m in v]

    def pad(b, c, nxt):
        return [(s.bar(b), 4.0, m, 0.3) for m in chord_notes(c, note("C4"), note("A4"))]

    def bass(b, c, nxt):
        r = chord_root(c, note("F2"))
        fifth = r + 7
        nr = chord_root(nxt, note("F2"))
        return [(s.bar(b), 1.4, r, 0.9), (s.bar(b, 1.5), 0.4, r, 0.55),
                (s.bar(b, 2), 0.9, fifth, 0.75), (s.bar(b, 3), 0.9, walk_to(nr, F_MAJOR), 0.7)]

    s.add(ins.epiano, per_bar(s, MENU_CHORDS, comp), gain=0.13, pan=-0.25, reverb=0.25)
    s.add(ins.pad, per_bar(s, MENU_CHORDS, pad), gain=0.08, pan=0.2, reverb=0.35, attack=0.5, release=1.2, bright=7)
    s.add(ins.bass, per_bar(s, MENU_CHORDS, bass), gain=0.33, reverb=0.05)
    s.add(ins.vibes, tune(MENU_TUNE_A), gain=0.3, pan=0.15, reverb=0.3, echo=0.18)
    s.add(ins.flute, tune(MENU_TUNE_B, s.bar(8)), gain=0.24, pan=0.1, reverb=0.3, echo=0.12)
    s.add(ins.vibes, tune(MENU_TUNE_B, s.bar(8), vel=0.35), gain=0.18, pan=-0.3, reverb=0.4)
    drums_k, drums_s, drums_h = [], [], []
    for b in range(16):
        drums_k += [(s.bar(b), 1, None, 0.6), (s.bar(b, 2), 1, None, 0.45)]
        drums_s += [(s.bar(b, 1), 1, None, 0.4), (s.bar(b, 3), 1, None, 0.45)]
        drums_h += [(s.bar(b, i / 2), 0.5, None, 0.25 if i % 2 else 0.15) for i in range(8)]
    drums_s += [(s.bar(15, 3.5), 0.25, None, 0.3), (s.bar(15, 3.75), 0.25, None, 0.35)]
    s.add(ins.kick, drums_k, gain=0.32, reverb=0.05)
    s.add(ins.soft_snare, drums_s, gain=0.1, pan=0.1, reverb=0.2)
    s.add(ins.shaker, drums_h, gain=0.12, pan=-0.35, reverb=0.1)
    return s


# ---- world 1, the village: light and pastoral, G major in six-eight ----

VILLAGE_CHORDS = ["G", "C", "G", "D", "G", "C", "Am/D", "G"] * 2 + \
                 ["C", "G", "C", "D", "Em", "C", "Am", "D7"]
VILLAGE_A = """B4:2 C5:1 D5:2 B4:1 | E5:3 C5:2 E5:1 | D5:2 B4:1 G4:2 B4:1 | A4:3 F#4:2 A4:1 |
               B4:2 C5:1 D5:2 G5:1 | E5:2 G5:1 E5:2 C5:1 | C5:2 B4:1 A4:2 F#4:1"""
VILLAGE_B = """E5:3 G5:3 | D5:3 B4:3 | C5:2 D5:1 E5:2 G5:1 | F#5:3 A5:3 |
               G5:2 F#5:1 E5:2 B4:1 | C5:2 E5:1 G5:3 | A5:2 G5:1 E5:2 C5:1 | F#5:2 E5:1 D5:2 C5:1"""


def village(rate):
    # an eighth note is the beat: 216 a minute, six to the bar
    s = Song(bpm=216, beats=6, bars=24, rate=rate, seed=201)
    s.reverb_t60, s.echo_beats, s.echo_feedback = 1.8, 3, 0.25

    def halves(c):
        return c.split("/") if "/" in c else [c, c]

    def harp(b, c, nxt):
        out = []
        for h, part in enumerate(halves(c)):
            v = chord_notes(part, chord_root(part, note("G3")), note("D5"))
            for i, k in enumerate((0, 1, 2) if h == 0 else (3, 2, 1)):
                out.append((s.bar(b, 3 * h + i), 1.5, v[min(k, len(v) - 1)], 0.55 if i == 0 else 0.4))
        return out

    def bass(b, c, nxt):
        first, second = halves(c)
        r1, r2 = chord_root(first, note("E2")), chord_root(second, note("E2"))
        other = r1 + 7 if first == second else r2
        return [(s.bar(b), 2.5, r1, 0.85), (s.bar(b, 3), 2.5, other, 0.7)]

    melody = tune(VILLAGE_A) + seq("G4:5 r:1", s.bar(7)) + tune(VILLAGE_A, s.bar(8)) + \
        seq("G4:3 B4:2 D5:1", s.bar(15)) + tune(VILLAGE_B, s.bar(16))
    s.add(ins.flute, melody, gain=0.3, pan=0.1, reverb=0.3, echo=0.1, breath=0.05)
    s.add(ins.bell, tune(VILLAGE_A, s.bar(8), vel=0.3), gain=0.12, pan=-0.35, reverb=0.35, t60=1.2)
    s.add(ins.pluck, per_bar(s, VILLAGE_CHORDS, harp), gain=0.2, pan=-0.2, reverb=0.3, t60=1.4)
    s.add(ins.bass, per_bar(s, VILLAGE_CHORDS, bass), gain=0.3, reverb=0.08)
    drum, jing, shake = [], [], []
    for b in range(24):
        drum += [(s.bar(b), 1, None, 0.7), (s.bar(b, 3), 1, None, 0.4)]
        jing += [(s.bar(b, 3), 1, None, 0.5)]
        shake += [(s.bar(b, i), 1, None, 0.3 if i % 3 == 0 else 0.18) for i in range(6)]
    s.add(ins.frame_drum, drum, gain=0.22, reverb=0.15)
    s.add(ins.jingles, jing, gain=0.1, pan=0.4, reverb=0.2)
    s.add(ins.shaker, shake, gain=0.08, pan=-0.4, reverb=0.1)
    birds = [(s.bar(b, beat), 1, -f, 0.5) for b, beat, f in
             ((2, 4, 3300), (5, 1, 2900), (11, 3, 3500), (13, 5, 3100), (19, 2, 3400), (22, 4, 2800))]
    s.add(ins.chirp, birds, gain=0.05, pan=0.6, reverb=0.5, humanise=0.0)
    return s


# ---- world 2, the cave: dark, echoing, drips; D minor ----

CAVE_CHORDS = "Dm Dm Bb Bb Gm Gm A A Dm C Bb A".split()
CAVE_BELLS = [(0, 0, "D5", 2), (0, 2.5, "A4", 1), (1, 1, "F5", 2), (1, 3, "E5", 1), (2, 0, "D5", 1),
              (2, 1.5, "F5", 2), (3, 2, "C5", 2), (4, 0, "Bb4", 1), (4, 1, "D5", 1), (4, 2.5, "G5", 2),
              (5, 1, "F5", 2), (6, 0, "E5", 1), (6, 1.5, "C#5", 2), (7, 2, "A4", 2), (8, 0, "F5", 1),
              (8, 1, "E5", 1), (8, 2, "D5", 2), (9, 1, "E5", 1), (9, 2.5, "G5", 1), (10, 0.5, "F5", 1),
              (10, 2, "D5", 2), (11, 0, "C#5", 1), (11, 1.5, "E5", 1), (11, 3, "A4", 1)]
CAVE_LOW = """D4:2 C4:1 A3:1 | Bb3:3 r:1 | G3:2 Bb3:1 D4:1 | C#4:4"""


def cave(rate):
    s = Song(bpm=66, beats=4, bars=12, rate=rate, seed=301)
    s.reverb_t60, s.reverb_damping, s.echo_beats, s.echo_feedback = 4.0, 2500.0, 1.5, 0.5

    def drone(n, rate, rng):
        t = dsp.seconds(n, rate)
        out = np.zeros(n)
        for f, a in ((73.42, 1.0), (110.0, 0.45), (146.83, 0.3), (36.71, 0.6)):
            lf = dsp.loop_freq(f, n, rate)
            swell = 0.7 + 0.3 * np.sin(dsp.TAU * dsp.loop_freq(0.1, n, rate) * t + a * 5)
            out += a * swell * (np.sin(dsp.TAU * lf * t) + 0.25 * np.sin(dsp.TAU * 2 * lf * t))
        return out

    def wind(n, rate, rng):
        t = dsp.seconds(n, rate)
        gust = 0.5 + 0.5 * np.sin(dsp.TAU * dsp.loop_freq(0.07, n, rate) * t) ** 2
        return dsp.loop_noise(rng, n, rate, 180, 520) * gust

    def pad(b, c, nxt):
        return [(s.bar(b), 4.0, m, 0.5) for m in chord_notes(c, note("D3"), note("D4"))]

    s.add_layer(drone, gain=0.11, reverb=0.25)
    s.add_layer(wind, gain=0.05, pan=-0.3, reverb=0.6)
    s.add(ins.pad, per_bar(s, CAVE_CHORDS, pad), gain=0.07, reverb=0.5, attack=1.5, release=2.5, bright=5)
    bells = [(s.bar(b, beat), d, note(m), 0.6) for b, beat, m, d in CAVE_BELLS]
    s.add(ins.bell, bells, gain=0.16, pan=0.25, reverb=0.55, echo=0.45, t60=3.0)
    s.add(ins.clarinet, tune(CAVE_LOW, s.bar(8), vel=0.55), gain=0.17, pan=-0.2, reverb=0.6, echo=0.2)
    pulse = []
    for b in range(12):
        pulse += [(s.bar(b), 1, -52.0, 0.8), (s.bar(b, 0.5), 1, -52.0, 0.45)]
    s.add(ins.frame_drum, pulse, gain=0.25, reverb=0.35)
    # drops at seeded places, three spots in the cave
    rng = np.random.default_rng(302)
    for side in (-0.7, 0.1, 0.65):
        drops = [(float(b), 1, -float(rng.uniform(650, 1500)), float(rng.uniform(0.4, 0.9)))
                 for b in np.sort(rng.uniform(0, 48, 6))]
        s.add(ins.drip, drops, gain=0.1, pan=side, reverb=0.45, echo=0.55, humanise=0.0)
    return s


# ---- world 3, the forest: green and mysterious; marimba and woodwinds, E minor ----

FOREST_CHORDS = "Em D Em A Em D C B7 C D Bm Em C D A B7".split()
FOREST_CLARINET = """E4:1 G4:1 B4:1.5 A4:0.5 | F#4:2 D4:1 E4:1 | G4:1 B4:1 E5:1.5 D5:0.5 | C#5:2 A4:2 |
                     B4:1.5 A4:0.5 G4:1 E4:1 | F#4:1.5 E4:0.5 D4:1 F#4:1 | G4:1 A4:1 B4:1 C5:1 | B4:2 F#4:1 D#4:1"""
FOREST_FLUTE = """E5:1.5 G5:0.5 E5:1 C5:1 | D5:1.5 F#5:0.5 A5:2 | F#5:1 D5:1 B4:2 | G5:1.5 F#5:0.5 E5:2 |
                  E5:1 G5:1 C6:1 B5:1 | A5:1.5 F#5:0.5 D5:2 | C#5:1 E5:1 A5:1 G5:1 | F#5:2 D#5:1 B4:1"""
FOREST_COUNTER = "G4:4 A4:4 F#4:4 G4:4 G4:4 F#4:4 E4:4 D#4:4"


def forest(rate):
    s = Song(bpm=100, beats=4, bars=16, rate=rate, seed=401)
    s.reverb_t60, s.reverb_damping, s.echo_beats, s.echo_feedback = 2.6, 3500.0, 0.75, 0.35

    def ostinato(b, c, nxt):
        v = chord_notes(c, chord_root(c, note("D4")), note("F#5"))
        pattern = (0, 2, 1, 2, 3, 2, 1, 2)
        return [(s.bar(b, i / 2), 0.5, v[min(k, len(v) - 1)], 0.7 if i % 4 == 0 else 0.5)
                for i, k in enumerate(pattern)]

    def low(b, c, nxt):
        r = chord_root(c, note("E2"))
        return [(s.bar(b), 1.5, r, 0.85), (s.bar(b, 2), 1.0, r + 7, 0.6), (s.bar(b, 3.5), 0.5, r, 0.5)]

    def pad(b, c, nxt):
        return [(s.bar(b), 4.0, m, 0.5) for m in chord_notes(c, note("B3"), note("G4"))]

    s.add(ins.marimba, per_bar(s, FOREST_CHORDS, ostinato), gain=0.22, pan=-0.3, reverb=0.3)
    s.add(ins.bass, per_bar(s, FOREST_CHORDS, low), gain=0.3, reverb=0.1)
    s.add(ins.pad, per_bar(s, FOREST_CHORDS, pad), gain=0.06, pan=0.3, reverb=0.5, attack=0.9, release=1.5, bright=6)
    s.add(ins.clarinet, tune(FOREST_CLARINET, vel=0.75), gain=0.22, pan=0.2, reverb=0.35, echo=0.1)
    s.add(ins.clarinet, seq(FOREST_COUNTER, s.bar(8), vel=0.45), gain=0.16, pan=0.35, reverb=0.4)
    s.add(ins.flute, tune(FOREST_FLUTE, s.bar(8), vel=0.75), gain=0.22, pan=-0.05, reverb=0.4, echo=0.15)
    wood, shake, drum = [], [], []
    for b in range(16):
        wood += [(s.bar(b, beat), 1, -1100.0 if beat else -800.0, 0.5) for beat in (0, 1.5, 3)]
        shake += [(s.bar(b, i / 2), 0.5, None, 0.28 if i % 2 else 0.16) for i in range(8)]
        drum += [(s.bar(b), 1, -95.0, 0.7), (s.bar(b, 2.5), 1, -110.0, 0.5)]
    s.add(ins.woodblock, wood, gain=0.07, pan=0.45, reverb=0.3)
    s.add(ins.shaker, shake, gain=0.07, pan=-0.5, reverb=0.15)
    s.add(ins.frame_drum, drum, gain=0.2, reverb=0.25)
    calls = [(s.bar(b, beat), 1, -f, 0.5) for b, beat, f in
             ((1, 2.5, 3600), (4, 0.5, 2600), (6, 3, 3900), (10, 1.5, 2400), (13, 2, 3300))]
    s.add(ins.chirp, calls, gain=0.05, pan=0.65, reverb=0.7, echo=0.3, humanise=0.0)
    return s


def loop_drone(freq, n, rate, rng):
    """A buzzing drone whose middle harmonics swell and ebb, repeating
    seamlessly every n samples."""
    t = dsp.seconds(n, rate)
    f = dsp.loop_freq(freq, n, rate)
    out = np.zeros(n)
    for k in range(1, 16):
        if f * k >= 0.45 * rate:
            break
        ebb = dsp.loop_freq(0.11 + 0.037 * k, n, rate)
        wobble = 0.55 + 0.45 * np.sin(dsp.TAU * ebb * t + rng.uniform(0, dsp.TAU))
        out += (1.0 / k ** 0.9) * wobble * np.sin(dsp.TAU * k * f * t)
    return out


# ---- world 4, the pyramid: desert, an exotic scale, tension; E with a flat second ----

PYRAMID_SCALE = [note(m) for m in "E2 F2 G#2 A2 B2 C3 D3".split()]
PYRAMID_CHORDS = "E E F E  E E F E Dm F E E  E E F F Dm E F E".split()
PYRAMID_TUNE = """B4:1 C5:0.5 B4:0.5 A4:1 G#4:1 | A4:0.5 G#4:0.5 F4:1 E4:2 | F4:1 G#4:1 A4:1 B4:1 |
                  C5:1.5 B4:0.5 G#4:2 | D5:1 C5:0.5 B4:0.5 A4:1 C5:1 | B4:1 A4:0.5 G#4:0.5 F4:2 |
                  G#4:1 A4:1 B4:0.5 C5:0.5 B4:0.5 A4:0.5 | G#4:1 F4:1 E4:2 |
                  E5:1.5 F5:0.5 E5:1 D5:1 | C5:1 B4:1 C5:0.5 B4:0.5 A4:1 | A4:1 B4:1 C5:1 D5:1 |
                  E5:2 F5:1 E5:1 | F5:1 E5:0.5 D5:0.5 C5:1 D5:1 | B4:1 C5:0.5 B4:0.5 G#4:2 |
                  A4:1 G#4:1 F4:1 G#4:1 | E4:4"""


def pyramid(rate):
    s = Song(bpm=104, beats=4, bars=20, rate=rate, seed=501)
    s.reverb_t60, s.reverb_damping, s.echo_beats, s.echo_feedback = 2.4, 3800.0, 0.75, 0.35

    def drone(n, rate, rng):
        t = dsp.seconds(n, rate)
        out = sum(a * loop_drone(f, n, rate, rng) for f, a in ((82.41, 1.0), (123.47, 0.6), (164.81, 0.3)))
        return out * (0.85 + 0.15 * np.sin(dsp.TAU * dsp.loop_freq(0.09, n, rate) * t))

    def oud(b, c, nxt):
        r = chord_root(c, note("D3"))
        out = []
        for i, k in enumerate((0, 0, 1, 0, 2, 1, 0, None)):
            if k is not None:
                out.append((s.bar(b, i / 2), 0.5, step_in_scale(r, k), 0.8 if i == 0 else 0.55))
        return out

    def strings(b, c, nxt):
        if b < 12:
            return []
        r = chord_root(c, note("D3"))
        return [(s.bar(b, i / 2), 0.4, step_in_scale(r, 1) if i % 4 == 3 else r, 0.7 if i % 2 == 0 else 0.5)
                for i in range(8)]

    s.add_layer(drone, gain=0.05, reverb=0.3)
    s.add(ins.oud, per_bar(s, PYRAMID_CHORDS, oud), gain=0.26, pan=-0.3, reverb=0.25)
    s.add(ins.strings, per_bar(s, PYRAMID_CHORDS, strings), gain=0.12, pan=0.3, reverb=0.3)
    s.add(ins.reed, tune(PYRAMID_TUNE, s.bar(4), vel=0.8), gain=0.15, pan=0.1, reverb=0.35, echo=0.15)
    doum, tk, ka, jing = [], [], [], []
    for b in range(20):
        doum += [(s.bar(b), 1, -80.0, 0.9), (s.bar(b, 2), 1, -80.0, 0.7)]
        tk += [(s.bar(b, beat), 1, None, 0.7) for beat in (0.5, 1.5, 3)]
        if b >= 8:
            ka += [(s.bar(b, beat), 1, -700.0, 0.35) for beat in (1, 2.5, 3.5)]
        jing += [(s.bar(b, beat + 0.5), 1, None, 0.35) for beat in range(4)]
    ka += [(s.bar(19, 3 + i / 4), 1, -700.0, 0.3 + 0.1 * i) for i in range(4)]
    s.add(ins.frame_drum, doum, gain=0.2, reverb=0.15)
    s.add(ins.tek, tk, gain=0.12, pan=0.2, reverb=0.2)
    s.add(ins.tek, ka, gain=0.08, pan=-0.2, reverb=0.2)
    s.add(ins.jingles, jing, gain=0.07, pan=0.5, reverb=0.2)
    return s


def step_in_scale(m, steps):
    """The note `steps` degrees above m in the pyramid scale (m in it)."""
    pcs = sorted({p % 12 for p in PYRAMID_SCALE})
    i = pcs.index(m % 12)
    octave, k = divmod(i + steps, len(pcs))
    return m - m % 12 + 12 * octave + pcs[k]


# name -> (song, rate, kind): kind "wav" is written as it is, "ogg" encoded
SONGS = {
    "music_menu": (menu, 22050, "wav"),
    "village": (village, 44100, "ogg"),
    "cave": (cave, 44100, "ogg"),
    "forest": (forest, 44100, "ogg"),
    "pyramid": (pyramid, 44100, "ogg"),
}
