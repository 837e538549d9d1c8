"""The game's sound effects. Each is a function (rate, rng) returning a mono
signal; EFFECTS names each one's file, sample rate and peak level (dBFS).
generate.py removes DC, trims the tail and sets the peak."""
import numpy as np

import dsp
import instruments as ins
from dsp import TAU, count, seconds
from sequencer import note

RATE = 22050


def mix(rate, n, *parts):
    """Adds (offset in seconds, signal) pairs into n samples."""
    out = np.zeros(n)
    for at, x in parts:
        s = int(round(at * rate))
        take = min(len(x), n - s)
        out[s:s + take] += x[:take]
    return out


def layer(*xs):
    """Signals of any lengths added from their starts."""
    out = np.zeros(max(len(x) for x in xs))
    for x in xs:
        out[:len(x)] += x
    return out


def hz(name):
    return ins.midi_hz(note(name))


def knock(rate, rng, freq, t60, ratios=(1.0, 2.32, 4.25), amps=(1.0, 0.5, 0.25), noise_amt=0.5, nlen=0.004):
    """A short struck body: a few inharmonic modes and a burst of contact noise."""
    n = count(t60 + 0.01, rate)
    out = dsp.partials(freq, n, rate, ratios, amps, [t60 * (0.9 ** i) / (1 + i) for i in range(len(ratios))], rng)
    hit = dsp.highpass(dsp.noise(rng, count(nlen, rate)), rate, 1200) * noise_amt
    out[:len(hit)] += hit * np.linspace(1, 0, len(hit))
    return out


def debris(rate, rng, length, pieces, freq_range, t60_range, start=0.0, spread_curve=2.0, amp=0.6):
    """Small bits falling after a break: short knocks at random times, more
    at first, quieter later."""
    n = count(length, rate)
    out = np.zeros(n)
    for _ in range(pieces):
        u = rng.random() ** spread_curve
        at = start + u * (length - start - 0.1)
        f = rng.uniform(*freq_range)
        k = knock(rate, rng, f, rng.uniform(*t60_range), noise_amt=0.6)
        s = int(at * rate)
        take = min(len(k), n - s)
        out[s:s + take] += amp * (1 - 0.7 * u) * rng.uniform(0.4, 1.0) * k[:take]
    return out


def noise_burst(rate, rng, length, lo, hi, attack=0.001, t60=0.2):
    n = count(length, rate)
    return dsp.bandpass(dsp.noise(rng, n), rate, lo, hi) * dsp.attack_decay(n, rate, attack, t60)


def tone_glide(rate, f0, f1, length, t60=None, attack=0.003, harmonics=(1.0,), curve=1.0):
    n = count(length, rate)
    ph = dsp.phase_of(dsp.glide(f0, f1, n, curve), rate)
    out = sum(a * np.sin((k + 1) * ph) for k, a in enumerate(harmonics))
    env = dsp.attack_decay(n, rate, attack, t60 or length * 1.5)
    return out * env


def arpeggio(rate, rng, voice, names, step, each, vel=0.8, **kw):
    """Notes one after another `step` seconds apart, each held `each` s."""
    parts = [(i * step, voice(hz(m), each, vel, rate, rng, **kw)) for i, m in enumerate(names)]
    n = max(int(at * rate) + len(x) for at, x in parts)
    return mix(rate, n, *parts)


# ---- interface ----

def button(rate, rng):
    """A soft, rounded press: a small wooden pop with a pitched tail."""
    n = count(0.09, rate)
    t = seconds(n, rate)
    f = 1150 * (1 - 0.25 * (1 - np.exp(-t / 0.01)))
    out = np.sin(dsp.phase_of(f, rate)) * dsp.decay(t, 0.06)
    out += 0.4 * noise_burst(rate, rng, 0.09, 2000, 7000, t60=0.008)
    return out


def scroll(rate, rng):
    """The camera slides over: a whoosh that swells and fades in 0.4 s,
    its band moving up and back down."""
    n = count(0.42, rate)
    u = np.linspace(0, 1, n)
    centre = 500 * (1 + 3 * np.sin(np.pi * u) ** 1.5)
    air = dsp.sweep(dsp.noise(rng, n), rate, centre, 1.6)
    air += 0.3 * dsp.sweep(dsp.noise(rng, n), rate, centre * 2.2, 3.0)
    return air * np.sin(np.pi * u ** 0.8) ** 2


def warning(rate, rng):
    """A message box: two bright chime notes, a fourth apart, rising."""
    return arpeggio(rate, rng, ins.bell, ["A5", "D6"], 0.11, 0.3, t60=0.7)


def gameover(rate, rng):
    """A sad slide down: three falling brass notes, the last bending lower
    with a slow wobble."""
    parts = []
    for i, m in enumerate(["G4", "F#4", "F4"]):
        parts.append((0.32 * i, ins.brass(hz(m), 0.24, 0.8, rate, rng)))
    n = count(1.5, rate)
    t = seconds(n, rate)
    f = hz("E4") * (1 - 0.06 * np.clip((t - 0.4) / 0.8, 0, 1)) * (1 + 0.015 * np.sin(TAU * 6 * t))
    ph = dsp.phase_of(f, rate)
    last = sum((1 / k) * np.sin(k * ph) * (1 - np.exp(-t / 0.05)) ** (0.5 * k) for k in range(1, 12))
    last *= dsp.adsr(n, rate, 0.03, 0.4, 0.7, 0.35, 1.1)
    parts.append((0.96, last * 0.9))
    out = mix(rate, count(2.6, rate), *parts)
    return dsp.lowpass(out, rate, 3500)


# ---- the board ----

def click(rate, rng):
    """The ball bounces off a block: a hard, short tick of a small body."""
    return knock(rate, rng, 1900, 0.045, ratios=(1.0, 1.8, 2.9), amps=(1.0, 0.6, 0.3), noise_amt=0.9)


def get(rate, rng):
    """A collectible taken: two quick bright notes, a sparkle on top. The
    game replays it at other rates, so it is at home from low to high."""
    notes = arpeggio(rate, rng, ins.bell, ["E6", "B6"], 0.06, 0.2, t60=0.45)
    n = len(notes)
    sparkle = dsp.highpass(dsp.crackle(rng, n, rate, 250), rate, 5000) * dsp.attack_decay(n, rate, 0.02, 0.25)
    return layer(notes, 0.5 * sparkle)


def all_taken(rate, rng):
    """The last collectible: the exit opens with a rising, shimmering run."""
    names = ["C5", "E5", "G5", "C6", "E6", "G6", "C7"]
    run = arpeggio(rate, rng, ins.bell, names, 0.07, 0.5, vel=0.7, t60=1.1)
    n = count(1.6, rate)
    t = seconds(n, rate)
    shimmer = sum(np.sin(TAU * hz(m) * t * (1 + 0.003 * np.sin(TAU * 5.5 * t))) for m in ("C6", "G6", "C7"))
    shimmer *= dsp.adsr(n, rate, 0.35, 1.0, 1.0, 0.6, 0.9) * 0.25
    return mix(rate, n, (0, run), (0.2, shimmer))


def dont(rate, rng):
    """A refusal: two low, buzzy blips."""
    parts = []
    for i, f in enumerate((196.0, 147.0)):
        n = count(0.11, rate)
        t = seconds(n, rate)
        sq = np.sign(np.sin(TAU * f * t)) * 0.6 + np.sin(TAU * f * t)
        parts.append((0.13 * i, dsp.lowpass(sq, rate, 1800) * dsp.adsr(n, rate, 0.004, 1.0, 1.0, 0.02, 0.09)))
    return mix(rate, count(0.3, rate), *parts)


def bounce_village(rate, rng):
    """World 1: a springy wooden boing."""
    n = count(0.35, rate)
    t = seconds(n, rate)
    f = 330 * (1 + 0.5 * np.exp(-t / 0.04)) * (1 + 0.04 * np.sin(TAU * 18 * t) * np.exp(-t / 0.15))
    ph = dsp.phase_of(f, rate)
    out = (np.sin(ph) + 0.3 * np.sin(2 * ph) + 0.1 * np.sin(3.1 * ph)) * dsp.decay(t, 0.3)
    return layer(out, 0.4 * knock(rate, rng, 900, 0.05))


def bounce_cave(rate, rng):
    """World 2: a stone tock that rings in the cave."""
    hit = knock(rate, rng, 620, 0.12, ratios=(1.0, 2.7, 5.1), amps=(1.0, 0.5, 0.3), noise_amt=0.7)
    return dsp.echo(hit, rate, 0.11, 0.35, 3, tone=2500)


def bounce_forest(rate, rng):
    """World 3: a hollow bamboo knock."""
    n = count(0.25, rate)
    t = seconds(n, rate)
    body = dsp.partials(520, n, rate, [1.0, 2.0, 3.02, 4.1], [1.0, 0.5, 0.3, 0.15], [0.18, 0.1, 0.06, 0.04])
    body *= 1 + 0.2 * np.exp(-t / 0.01)
    return layer(body, 0.5 * knock(rate, rng, 1400, 0.03))


def bounce_pyramid(rate, rng):
    """World 4: a small bronze ping."""
    return layer(ins.bell(880, 0.3, 1.0, rate, rng, t60=0.5), 0.3 * knock(rate, rng, 2400, 0.02))


def crash_crate(rate, rng):
    """World 1: a wooden crate gives: a thump, the splinter, boards falling."""
    thump = ins.frame_drum(110, 0, 1.0, rate, rng)
    splinter = noise_burst(rate, rng, 0.4, 600, 5000, t60=0.25) * (1 + dsp.crackle(rng, count(0.4, rate), rate, 400))
    wood = debris(rate, rng, 0.9, 14, (350, 900), (0.04, 0.12), start=0.04)
    return mix(rate, count(1.0, rate), (0, 0.8 * thump), (0, 0.7 * splinter), (0, wood))


def crash_stone(rate, rng):
    """World 2: stone breaks: a low crunch, grit, and rubble rolling away."""
    n = count(1.2, rate)
    t = seconds(n, rate)
    crunch = dsp.lowpass(dsp.noise(rng, n), rate, 900) * dsp.attack_decay(n, rate, 0.002, 0.35)
    thud = np.sin(dsp.phase_of(70 * (1 + 0.5 * np.exp(-t / 0.02)), rate)) * dsp.decay(t, 0.3)
    grit = dsp.bandpass(dsp.crackle(rng, n, rate, 1500), rate, 800, 6000) * dsp.attack_decay(n, rate, 0.01, 0.6)
    rubble = debris(rate, rng, 1.2, 18, (900, 2600), (0.02, 0.06), start=0.08, amp=0.45)
    return layer(0.9 * crunch + 0.8 * thud + 0.6 * grit, rubble)


def crash_branches(rate, rng):
    """World 3: branches snap: sharp cracks, then twigs and leaves."""
    n = count(0.9, rate)
    snaps = np.zeros(n)
    for at in (0.0, 0.05, 0.13, 0.2):
        s = int(at * rate)
        k = knock(rate, rng, rng.uniform(700, 1300), 0.03, noise_amt=1.4, nlen=0.006)
        snaps[s:s + len(k)] += rng.uniform(0.6, 1.0) * k
    twigs = dsp.highpass(dsp.crackle(rng, n, rate, 900), rate, 1500) * dsp.attack_decay(n, rate, 0.02, 0.5)
    leaves = noise_burst(rate, rng, 0.9, 3000, 9000, attack=0.05, t60=0.5)
    return layer(snaps, 0.5 * twigs, 0.25 * leaves)


def crash_pottery(rate, rng):
    """World 4: a sandstone jar shatters: ringing shards, then sand."""
    n = count(1.1, rate)
    hit = noise_burst(rate, rng, 0.2, 1500, 8000, t60=0.08)
    shards = np.zeros(n)
    for _ in range(12):
        at = rng.random() ** 2 * 0.7
        f = rng.uniform(1800, 5200)
        ring = dsp.partials(f, count(0.3, rate), rate, [1.0, 1.57, 2.31], [1.0, 0.6, 0.4], [0.25, 0.15, 0.1], rng)
        s = int(at * rate)
        take = min(len(ring), n - s)
        shards[s:s + take] += rng.uniform(0.2, 0.6) * ring[:take]
    sand = noise_burst(rate, rng, 1.1, 2500, 9000, attack=0.1, t60=0.8) * 0.2
    thunk = knock(rate, rng, 300, 0.08, noise_amt=0.2)
    return mix(rate, n, (0, hit), (0, shards), (0, sand), (0, thunk))


def kill(rate, rng, f0, f1, length, wet):
    """An enemy hit: a squashy pitch drop through a vowel-like formant, a
    puff of air."""
    n = count(length, rate)
    t = seconds(n, rate)
    ph = dsp.phase_of(dsp.glide(f0, f1, n, curve=1.6), rate)
    buzz = sum((1 / k) * np.sin(k * ph) for k in range(1, 14))
    vowel = dsp.sweep(buzz, rate, dsp.glide(1400, 450, n), 3.0) + 0.3 * buzz
    puff = noise_burst(rate, rng, length, 400, 3000, t60=length * 0.6) * 0.3
    out = (vowel * 0.6 + puff) * dsp.attack_decay(n, rate, 0.003, length * 1.1)
    return out + wet * dsp.lowpass(out, rate, 900)


def kill_cave(rate, rng):
    return dsp.echo(kill(rate, rng, 330, 90, 0.35, 0.5), rate, 0.12, 0.3, 3, tone=2000)


def kill_forest(rate, rng):
    return layer(kill(rate, rng, 520, 160, 0.3, 0.2), 0.4 * ins.marimba(hz("E4"), 0.2, 0.6, rate, rng, t60=0.3))


def kill_pyramid(rate, rng):
    """World 4 adds a falling zap of a bronze string."""
    zap = tone_glide(rate, 1800, 200, 0.25, harmonics=(1, 0.4, 0.2))
    squash = kill(rate, rng, 440, 110, 0.32, 0.3)
    return mix(rate, len(squash), (0, squash), (0, 0.4 * zap))


def tresk_wood(rate, rng):
    """World 3 armour cracks: a dry crack like a thick bark splitting."""
    crack = knock(rate, rng, 1500, 0.025, noise_amt=1.5, nlen=0.008)
    split = noise_burst(rate, rng, 0.18, 1200, 6000, t60=0.07) * (1 + 2 * dsp.crackle(rng, count(0.18, rate), rate, 300))
    body = knock(rate, rng, 420, 0.12, noise_amt=0.0)
    return mix(rate, count(0.3, rate), (0, crack), (0.01, 0.6 * split), (0, 0.7 * body))


def tresk_shell(rate, rng):
    """World 4 armour cracks: a hard shell splits and rings like metal."""
    crack = knock(rate, rng, 2200, 0.02, noise_amt=1.6, nlen=0.006)
    ring = dsp.partials(1320, count(0.5, rate), rate, [1.0, 2.41, 3.87, 5.3], [1.0, 0.6, 0.4, 0.2],
                        [0.4, 0.25, 0.15, 0.1], rng)
    split = noise_burst(rate, rng, 0.12, 2000, 8000, t60=0.05)
    return mix(rate, count(0.55, rate), (0, crack), (0.005, 0.5 * split), (0, 0.4 * ring))


def teleport(rate, rng, f0, f1, wobble, length):
    """A shimmering swoop: an FM tone glides while a band of noise follows."""
    n = count(length, rate)
    t = seconds(n, rate)
    f = dsp.glide(f0, f1, n, curve=0.8)
    mod = np.sin(dsp.phase_of(f * 1.5, rate)) * (2.5 * np.sin(np.pi * t / length))
    tone = np.sin(dsp.phase_of(f, rate) + mod)
    trem = 0.65 + 0.35 * np.sin(TAU * wobble * t)
    air = dsp.sweep(dsp.noise(rng, n), rate, f * 2.5, 4.0)
    env = np.sin(np.pi * np.clip(t / length, 0, 1)) ** 0.7
    return (0.7 * tone * trem + 0.4 * air) * env


def tel_forest(rate, rng):
    return teleport(rate, rng, 300, 1600, 14, 0.5)


def tel_pyramid(rate, rng):
    swoop = teleport(rate, rng, 1800, 250, 20, 0.55)
    gong = ins.bell(hz("E4"), 0.5, 0.5, rate, rng, t60=0.9)
    return mix(rate, count(1.0, rate), (0, swoop), (0.35, 0.5 * gong))


def unknown(rate, rng):
    """A mystery cell: a whole-tone ripple up with a trembling shimmer."""
    names = ["C5", "D5", "E5", "F#5", "G#5", "A#5", "C6"]
    run = arpeggio(rate, rng, ins.vibes, names, 0.055, 0.12, vel=0.6, t60=0.6, tremolo=9.0)
    return dsp.echo(run, rate, 0.16, 0.3, 2)


def remove(rate, rng):
    """A deflector taken away: a quick pop that falls and sucks out."""
    out = tone_glide(rate, 900, 180, 0.2, t60=0.2, harmonics=(1, 0.3, 0.15), curve=1.5)
    return layer(out, 0.3 * noise_burst(rate, rng, 0.2, 600, 3000, t60=0.1))


def rotate(rate, rng):
    """A deflector turned: a three-click ratchet, rising."""
    parts = [(0.045 * i, knock(rate, rng, 1400 * 1.15 ** i, 0.03, noise_amt=0.7)) for i in range(3)]
    return mix(rate, count(0.2, rate), *parts)


def undo(rate, rng):
    """A step back: a short falling pair of soft notes."""
    return arpeggio(rate, rng, ins.marimba, ["A5", "E5"], 0.07, 0.1, t60=0.3)


def flip(rate, rng):
    """The deflector kind changes: a quick flick up and back."""
    n = count(0.14, rate)
    u = np.linspace(0, 1, n)
    f = 700 + 900 * np.sin(np.pi * u)
    out = np.sin(dsp.phase_of(f, rate)) * dsp.attack_decay(n, rate, 0.003, 0.15)
    return layer(out, 0.3 * knock(rate, rng, 2000, 0.02))


def win(rate, rng):
    """A level won: a short brass fanfare over a timpani-like roll."""
    line = [("C5", 0.0, 0.07), ("C5", 0.14, 0.07), ("C5", 0.28, 0.07), ("G5", 0.42, 0.24),
            ("E5", 0.74, 0.07), ("G5", 0.88, 0.07)]
    parts = [(at, ins.brass(hz(m), d, 0.8, rate, rng)) for m, at, d in line]
    for m in ("C5", "E5", "G5", "C6"):
        parts.append((1.02, 0.6 * ins.brass(hz(m), 0.8, 0.7, rate, rng)))
    for i in range(8):
        parts.append((0.02 * i + 0.95, 0.25 * ins.frame_drum(98, 0, 0.5 + i * 0.06, rate, rng)))
    parts.append((1.02, 0.6 * ins.frame_drum(98, 0, 1.0, rate, rng)))
    parts.append((1.02, 0.2 * ins.bell(hz("C7"), 0.5, 0.6, rate, rng, t60=1.2)))
    out = dsp.lowpass(mix(rate, count(2.4, rate), *parts), rate, 5000)
    return dsp.reverb(out, rng, rate, 1.0, 0.2)[:count(2.4, rate)]


def place(rate, rng):
    """A deflector set down: a soft wooden thock."""
    body = knock(rate, rng, 480, 0.08, ratios=(1.0, 2.1, 3.7), amps=(1.0, 0.35, 0.15), noise_amt=0.35)
    return dsp.lowpass(body, rate, 4000)


# file name -> (function, sample rate, loudness in dBFS: the RMS of its
# loudest 50 ms; the peak stays at or below -1 dBFS). get and bounce1..4 are
# replayed at other rates by the game and must stay at 22050 Hz.
EFFECTS = {
    "button": (button, RATE, -16.0),
    "scroll": (scroll, RATE, -17.0),
    "warning": (warning, RATE, -15.0),
    "gameover": (gameover, RATE, -13.0),
    "click": (click, RATE, -18.0),
    "get": (get, RATE, -15.0),
    "all": (all_taken, RATE, -13.0),
    "dont": (dont, RATE, -16.0),
    "bounce1": (bounce_village, RATE, -16.0),
    "bounce2": (bounce_cave, RATE, -16.0),
    "bounce3": (bounce_forest, RATE, -16.0),
    "bounce4": (bounce_pyramid, RATE, -16.0),
    "crash1": (crash_crate, RATE, -12.0),
    "crash2": (crash_stone, RATE, -12.0),
    "crash3": (crash_branches, RATE, -12.0),
    "crash4": (crash_pottery, RATE, -12.0),
    "kill2": (kill_cave, RATE, -13.0),
    "kill3": (kill_forest, RATE, -13.0),
    "kill4": (kill_pyramid, RATE, -13.0),
    "tresk3": (tresk_wood, RATE, -13.0),
    "tresk4": (tresk_shell, RATE, -13.0),
    "tel3": (tel_forest, RATE, -14.0),
    "tel4": (tel_pyramid, RATE, -14.0),
    "unknown": (unknown, RATE, -15.0),
    "remove": (remove, RATE, -16.0),
    "rotate": (rotate, RATE, -17.0),
    "undo": (undo, RATE, -16.0),
    "flip": (flip, RATE, -17.0),
    "win": (win, RATE, -12.0),
    "place": (place, RATE, -17.0),
}
