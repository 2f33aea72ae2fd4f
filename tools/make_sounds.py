#!/usr/bin/env python3
"""Synthesises every sound clip of the game into assets/sounds/<category>/<name>.wav.

Standard library only; every clip has its own fixed seed, so a run gives the same files bit for bit.
Clips are 44.1 kHz 16-bit mono, levelled to a loudness target with a peak ceiling, faded at the ends
(one-shots) or built on a circular buffer so they loop without a seam (loops).

    python3 tools/make_sounds.py [--out DIR]

Prints peak and RMS of each clip, and for loops how the step across the seam ranks among the clip's own
sample-to-sample steps (a seamless loop's seam is an ordinary step, well below 100%).
"""

import argparse
import math
import os
import random
import struct
import wave

RATE = 44100
TAU = 2.0 * math.pi


# ---------------------------------------------------------------- building blocks

def seconds(n):
    return int(round(n * RATE))


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def mix_into(buf, start, samples, gain=1.0, wrap=False):
    """Adds `samples` into `buf` from `start`; with `wrap` the tail comes round to the start."""
    n = len(buf)
    for i, s in enumerate(samples):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += gain * s


def white(rng, n):
    u = rng.uniform
    return [u(-1.0, 1.0) for _ in range(n)]


class Svf:
    """Trapezoidal state-variable filter: stable at any cutoff, cheap to retune per block."""

    def __init__(self, cutoff, q):
        self.ic1 = 0.0
        self.ic2 = 0.0
        self.tune(cutoff, q)

    def tune(self, cutoff, q):
        cutoff = min(max(cutoff, 10.0), RATE * 0.45)
        g = math.tan(math.pi * cutoff / RATE)
        self.k = 1.0 / q
        self.a1 = 1.0 / (1.0 + g * (g + self.k))
        self.a2 = g * self.a1
        self.a3 = g * self.a2

    def run(self, x, mode):
        """Filters list `x`; mode is 'low', 'band' or 'high'."""
        a1, a2, a3, k = self.a1, self.a2, self.a3, self.k
        ic1, ic2 = self.ic1, self.ic2
        out = [0.0] * len(x)
        for i, v0 in enumerate(x):
            v3 = v0 - ic2
            v1 = a1 * ic1 + a2 * v3
            v2 = ic2 + a2 * ic1 + a3 * v3
            ic1 = 2.0 * v1 - ic1
            ic2 = 2.0 * v2 - ic2
            if mode == 'low':
                out[i] = v2
            elif mode == 'band':
                out[i] = v1
            else:
                out[i] = v0 - k * v1 - v2
        self.ic1, self.ic2 = ic1, ic2
        return out


def filtered(x, cutoff, q, mode):
    return Svf(cutoff, q).run(x, mode)


def swept(x, cutoff_at, q, mode, block=32):
    """A filter whose cutoff follows cutoff_at(t in 0..1) across the signal, retuned every block."""
    f = Svf(cutoff_at(0.0), q)
    out = []
    n = len(x)
    for b in range(0, n, block):
        f.tune(cutoff_at(b / max(n - 1, 1)), q)
        out.extend(f.run(x[b:b + block], mode))
    return out


def circular(process, x):
    """Runs a filter over a loop twice and keeps the second pass: the filter's state at the seam is
    what it would be in endless playback, so the filtered loop stays seamless."""
    n = len(x)
    y = process(x + x)
    return y[n:]


def one_pole_low(x, cutoff):
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    y = 0.0
    out = [0.0] * len(x)
    for i, v in enumerate(x):
        y += a * (v - y)
        out[i] = y
    return out


def partials(freq, parts, length, attack=0.002, release=0.02, chirp=None):
    """Additive tone: parts are (ratio, amplitude, decay seconds). It sounds for `length` seconds,
    then fades over `release`. `chirp(t)` multiplies the frequency over time when given."""
    n = seconds(length + release)
    na = max(1, seconds(attack))
    nr = max(1, seconds(release))
    gate = n - nr
    out = [0.0] * n
    sin = math.sin
    for ratio, amp, decay in parts:
        if freq * ratio > 16000.0:  # too shrill to be pleasant, and close to folding over
            continue
        d = math.exp(-1.0 / (decay * RATE)) if decay else 1.0
        a = amp
        ph = 0.0
        base = TAU * freq * ratio / RATE
        for i in range(n):
            inc = base * chirp(i / RATE) if chirp else base
            out[i] += a * sin(ph)
            ph += inc
            a *= d
    for i in range(min(na, n)):
        out[i] *= i / na
    for i in range(gate, n):
        out[i] *= (n - i) / nr
    return out


def wavetable(harmonics, size=8192):
    """One cycle holding the given harmonic amplitudes, for tones whose colour does not change."""
    t = [0.0] * size
    for h, amp in enumerate(harmonics, start=1):
        for i in range(size):
            t[i] += amp * math.sin(TAU * h * i / size)
    return t


def table_tone(table, freq, gate, attack, release, vibrato=(0.0, 0.0, 0.0), detune_cents=0.0):
    """A sustained tone from a wavetable with linear attack, sustain and release; vibrato is
    (rate Hz, depth as a frequency fraction, delay seconds)."""
    size = len(table)
    mask = size - 1
    n = seconds(gate + release)
    na = max(1, seconds(attack))
    ng = seconds(gate)
    nr = max(1, n - ng)
    base = freq * 2.0 ** (detune_cents / 1200.0) * size / RATE
    rate, depth, delay = vibrato
    nd = seconds(delay)
    out = [0.0] * n
    ph = 0.0
    sin = math.sin
    vw = TAU * rate / RATE
    for i in range(n):
        if i < na:
            e = i / na
        elif i < ng:
            e = 1.0
        else:
            e = max(0.0, (n - i) / nr)
        inc = base
        if depth and i > nd:
            inc *= 1.0 + depth * min(1.0, (i - nd) / RATE * 2.0) * sin(vw * (i - nd))
        out[i] = e * table[int(ph) & mask]
        ph += inc
    return out


def fade(x, fade_in, fade_out):
    n = len(x)
    ni, no = max(1, seconds(fade_in)), max(1, seconds(fade_out))
    for i in range(min(ni, n)):
        x[i] *= i / ni
    for i in range(min(no, n)):
        x[n - 1 - i] *= i / no
    return x


def level(x, rms_db, peak_db=-1.0):
    """Scales to a loudness target, but never above the peak ceiling."""
    peak = max(abs(v) for v in x) or 1.0
    rms = math.sqrt(sum(v * v for v in x) / len(x)) or 1.0
    g = min(10 ** (rms_db / 20.0) / rms, 10 ** (peak_db / 20.0) / peak)
    return [v * g for v in x]


def periodic_lfo(n, cycles, depth, phase=0.0):
    """1 + depth * sin over a whole number of cycles in n samples, so it matches at the seam."""
    w = TAU * cycles / n
    return [1.0 + depth * math.sin(w * i + phase) for i in range(n)]


# ---------------------------------------------------------------- effects

def make_whoosh():
    rng = random.Random(101)
    n = seconds(0.5)
    noise = white(rng, n)

    def centre(t):  # rises with the swing and falls off as it passes
        return 350.0 + 2200.0 * math.sin(math.pi * min(1.0, t * 1.15)) ** 2

    air = swept(noise, centre, 1.3, 'band')
    body = one_pole_low(swept(noise, lambda t: centre(t) * 0.4, 0.8, 'low'), 900.0)
    out = []
    for i in range(n):
        t = i / n
        env = math.sin(math.pi * t ** 0.75) ** 2
        out.append(env * (air[i] + 0.5 * body[i]))
    return fade(level(out, -20.0), 0.005, 0.02)


def make_hit(variant):
    rng = random.Random(200 + variant)
    base = (190.0, 232.0, 268.0, 314.0)[variant]
    jitter = lambda r: r * (1.0 + rng.uniform(-0.03, 0.03))
    body = partials(base, [(1.0, 1.0, 0.045), (jitter(2.32), 0.6, 0.026), (jitter(3.87), 0.35, 0.016),
                           (jitter(5.9), 0.18, 0.010)], 0.2, attack=0.0005, release=0.02)
    tick = partials(rng.uniform(3200.0, 4400.0), [(1.0, 0.14, 0.006), (1.53, 0.06, 0.004)], 0.03,
                    attack=0.0002, release=0.005)
    n = len(body)
    strike = [0.0] * n
    burst = white(rng, seconds(0.004))
    crack = filtered(burst, 2800.0 + 400.0 * variant, 1.5, 'band')
    thump = one_pole_low(white(rng, seconds(0.01)), 700.0)
    mix_into(strike, 0, crack, 1.6)
    mix_into(strike, 0, thump, 2.5)
    mix_into(strike, 0, tick)
    out = [b + s for b, s in zip(body, strike)]
    return fade(level(out, -16.0), 0.0003, 0.02)


def make_pop():
    rng = random.Random(301)
    # A bubble rings and rises in pitch as it collapses.
    tone = partials(420.0, [(1.0, 1.0, 0.028), (2.0, 0.12, 0.012)], 0.12, attack=0.0015, release=0.02,
                    chirp=lambda t: 1.0 + 14.0 * t)
    snap = filtered(white(rng, seconds(0.005)), 2200.0, 2.0, 'band')
    mix_into(tone, 0, snap, 0.6)
    return fade(level(tone, -18.0), 0.001, 0.015)


def make_click():
    rng = random.Random(401)
    out = partials(1850.0, [(1.0, 1.0, 0.010), (2.31, 0.35, 0.005)], 0.05, attack=0.0004, release=0.01)
    mix_into(out, 0, filtered(white(rng, seconds(0.002)), 4000.0, 1.0, 'band'), 0.5)
    return fade(level(out, -22.0, peak_db=-3.0), 0.0003, 0.01)


def make_applause():
    rng = random.Random(501)
    n = seconds(2.5)
    claps = []
    for _ in range(32):  # a small set of hands, reused
        burst = white(rng, seconds(0.03))
        c = filtered(burst, rng.uniform(900.0, 2600.0), rng.uniform(1.2, 2.5), 'band')
        d = math.exp(-1.0 / (rng.uniform(0.005, 0.011) * RATE))
        a = 1.0
        for i in range(len(c)):
            c[i] *= a
            a *= d
        claps.append(c)
    out = [0.0] * n
    t = 0.0
    while t < 2.45:
        if t < 0.15:
            crowd = t / 0.15
        elif t < 1.0:
            crowd = 1.0
        else:
            crowd = math.exp(-(t - 1.0) / 0.55)
        if rng.random() < crowd:
            mix_into(out, seconds(t), rng.choice(claps), rng.uniform(0.4, 1.0) * (0.3 + 0.7 * crowd))
        t += rng.expovariate(90.0)
    # A touch of room, so the hands sit in one hall.
    room = [0.0] * n
    for delay, g in ((0.023, 0.3), (0.037, 0.22), (0.051, 0.15)):
        mix_into(room, seconds(delay), out, g)
    out = [a + b for a, b in zip(out, one_pole_low(room, 3000.0))]
    return fade(level(out, -18.0), 0.01, 0.15)


def make_fanfare():
    harmonics = [1.0 / h for h in range(1, 13)]

    def brass(freq, gate, detune=0.0):
        # Brass grows brighter as it gets louder: the upper harmonics follow the envelope to a power.
        n = seconds(gate + 0.25)
        ng = seconds(gate)
        out = [0.0] * n
        env = []
        for i in range(n):
            t = i / RATE
            if i < ng:
                e = min(1.0, t / 0.04) * (0.8 + 0.2 * math.exp(-t / 0.15))
            else:
                e = 0.8 * math.exp(-(i - ng) / RATE / 0.07)
            env.append(e)
        f0 = freq * 2.0 ** (detune / 1200.0)
        ph = 0.0
        sin = math.sin
        for i in range(n):
            t = i / RATE
            scoop = 1.0 - 0.03 * math.exp(-t / 0.02)
            vib = 1.0 + (0.005 * min(1.0, max(0.0, t - 0.35) * 3.0) * sin(TAU * 5.5 * t))
            ph += TAU * f0 * scoop * vib / RATE
            e = env[i]
            s = 0.0
            for h, a in enumerate(harmonics, start=1):
                if h * f0 > 9000.0:
                    break
                s += a * e ** (1.0 + 0.35 * (h - 1)) * sin(h * ph)
            out[i] = s
        return out

    n = seconds(2.0)
    out = [0.0] * n
    for start, note in ((0.0, 72), (0.14, 76), (0.28, 79)):
        mix_into(out, seconds(start), brass(midi_hz(note), 0.2), 0.8)
    held = 2.0 - 0.42 - 0.27
    for note, gain in ((84, 1.0), (79, 0.6), (76, 0.55), (60, 0.5)):
        for det in (-5.0, 5.0):
            mix_into(out, seconds(0.42), brass(midi_hz(note), held, det), 0.5 * gain)
    return fade(level(out, -16.0), 0.002, 0.03)


# ---------------------------------------------------------------- loops

def make_coin():
    rng = random.Random(601)
    n = seconds(1.0)
    out = [0.0] * n
    notes = (88, 91, 93, 96, 98)  # E6 G6 A6 C7 D7: bright, never a clash
    times = sorted(rng.uniform(0.0, 1.0) for _ in range(7))
    for t in times:
        f = midi_hz(rng.choice(notes))
        bell = partials(f, [(1.0, 1.0, 0.30), (2.76, 0.45, 0.12), (5.40, 0.22, 0.06), (8.93, 0.1, 0.03)],
                        0.9, attack=0.0008, release=0.1)
        tick = filtered(white(rng, seconds(0.003)), 6000.0, 1.2, 'band')
        mix_into(out, seconds(t), bell, rng.uniform(0.6, 1.0), wrap=True)
        mix_into(out, seconds(t), tick, 0.4, wrap=True)
    return level(out, -22.0, peak_db=-3.0)


def make_spray():
    rng = random.Random(701)
    n = seconds(2.0)
    noise = white(rng, n)
    hiss = circular(lambda x: filtered(x, 1800.0, 0.7, 'high'), noise)
    edge = circular(lambda x: filtered(x, 5500.0, 2.0, 'band'), noise)
    wobble = periodic_lfo(n, 12, 0.07)
    drift = periodic_lfo(n, 3, 0.05, 1.0)
    out = [(h + 0.6 * e) * w * d for h, e, w, d in zip(hiss, edge, wobble, drift)]
    return level(out, -24.0, peak_db=-4.0)


VOWELS = ((800, 1200), (400, 2000), (300, 2300), (450, 800), (325, 700), (600, 1700))


def babble_voice(rng, n):
    """One far-off talker: a buzz through two formants that move from syllable to syllable."""
    f0 = rng.choice((rng.uniform(95, 140), rng.uniform(170, 240)))
    buzz_table = wavetable([1.0 / h ** 1.1 for h in range(1, 25)], 4096)
    excitation = [0.0] * n
    f1 = [0.0] * n
    f2 = [0.0] * n
    t = rng.uniform(0.0, 0.3)
    last = 3.0 - 0.08  # no syllable crosses the seam; the voice is turned round afterwards
    vowel = rng.choice(VOWELS)
    while t < last:
        length = rng.uniform(0.11, 0.28)
        if t + length > last:
            break
        a, b = seconds(t), seconds(t + length)
        target = rng.choice(VOWELS)
        pitch = f0 * rng.uniform(0.9, 1.15)
        ph = 0.0
        for i in range(a, b):
            u = (i - a) / (b - a)
            env = math.sin(math.pi * u) ** 1.5
            ph += pitch * (1.0 - 0.12 * u) * 4096 / RATE
            excitation[i] = env * (buzz_table[int(ph) & 4095] + rng.uniform(-0.25, 0.25))
            f1[i] = vowel[0] + (target[0] - vowel[0]) * min(1.0, u * 3.0)
            f2[i] = vowel[1] + (target[1] - vowel[1]) * min(1.0, u * 3.0)
        vowel = target
        t += length + (rng.uniform(0.03, 0.12) if rng.random() < 0.8 else rng.uniform(0.35, 0.8))
    out = [0.0] * n
    for mode_f, gain in ((f1, 1.0), (f2, 0.55)):
        flt = Svf(500.0, 6.0)
        for blk in range(0, n, 64):
            fc = mode_f[blk] or 500.0
            flt.tune(fc, 6.0)
            seg = flt.run(excitation[blk:blk + 64], 'band')
            for i, v in enumerate(seg):
                out[blk + i] += gain * v
    shift = rng.randrange(n)
    return out[shift:] + out[:shift]


def make_crowd():
    rng = random.Random(801)
    n = seconds(3.0)
    out = [0.0] * n
    for _ in range(11):
        voice = babble_voice(rng, n)
        g = rng.uniform(0.5, 1.0)
        for i, v in enumerate(voice):
            out[i] += g * v
    out = circular(lambda x: one_pole_low(x, 2400.0), out)
    bed = circular(lambda x: filtered(x, 600.0, 0.6, 'band'), white(rng, n))
    swell = periodic_lfo(n, 1, 0.18)
    sway = periodic_lfo(n, 2, 0.08, 2.0)
    out = [(v + 0.08 * b) * s * w for v, b, s, w in zip(out, bed, swell, sway)]
    return level(out, -24.0, peak_db=-4.0)


# ---------------------------------------------------------------- music

class Song:
    """A loop of `bars` bars of 4/4, mixed into circular buffers so every tail rings over the seam."""

    def __init__(self, bpm, bars):
        self.beat = 60.0 / bpm
        self.n = seconds(bars * 4 * self.beat)
        self.dry = [0.0] * self.n
        self.lead = [0.0] * self.n  # goes through the echo

    def at(self, beat):
        return seconds(beat * self.beat)

    def add(self, beat, samples, gain, lead=False):
        mix_into(self.lead if lead else self.dry, self.at(beat), samples, gain, wrap=True)

    def render(self, echo_beats, feedback, wet):
        d = self.at(echo_beats)
        y = self.lead[:]
        for _ in range(4):  # the echo's feedback on a circle settles in a few turns
            y = [x + feedback * y[(i - d) % self.n] for i, x in enumerate(self.lead)]
        wet_line = [y[(i - d) % self.n] for i in range(self.n)]
        return [a + b + wet * c for a, b, c in zip(self.dry, self.lead, wet_line)]


def kick():
    return partials(52.0, [(1.0, 1.0, 0.14)], 0.3, attack=0.001, release=0.05,
                    chirp=lambda t: 1.0 + 1.4 * math.exp(-t / 0.03))


def shaker(rng):
    grains = filtered(white(rng, seconds(0.06)), 7000.0, 0.8, 'high')
    return fade([v * math.exp(-i / (0.015 * RATE)) for i, v in enumerate(grains)], 0.003, 0.01)


def snap(rng):
    tone = partials(820.0, [(1.0, 0.5, 0.02)], 0.06, attack=0.0005, release=0.02)
    mix_into(tone, 0, filtered(white(rng, seconds(0.05)), 1900.0, 2.0, 'band'), 1.0)
    return fade(tone, 0.0005, 0.05)


def bass(freq, beats, song):
    return partials(freq, [(1.0, 1.0, 1.2), (2.0, 0.35, 0.4), (3.0, 0.12, 0.2)],
                    beats * song.beat * 0.9, attack=0.008, release=0.08)


def marimba(freq, beats, song):
    return partials(freq, [(1.0, 1.0, 0.45), (4.0, 0.25, 0.06), (9.2, 0.05, 0.02)],
                    min(beats * song.beat + 0.5, 1.4), attack=0.002, release=0.15)


def pluck(freq, song):
    return partials(freq, [(1.0, 1.0, 0.25), (2.0, 0.4, 0.12), (3.0, 0.15, 0.06)], 0.5 * song.beat + 0.3,
                    attack=0.003, release=0.1)


PAD = wavetable([1.0, 0.45, 0.22, 0.1, 0.05, 0.025])
FLUTE = wavetable([1.0, 0.22, 0.08, 0.03])


def pad_chord(song, bar, notes, gain):
    for note in notes:
        for det in (-4.0, 4.0):
            song.add(bar * 4, table_tone(PAD, midi_hz(note), 4 * song.beat, 0.6, 0.9, detune_cents=det), gain)


def drums(song, rng, bars, pattern):
    kicks, snaps, shakes = pattern
    k = kick()
    s = snap(rng)
    for bar in range(bars):
        for b in kicks:
            song.add(bar * 4 + b, k, 0.55)
        for b in snaps:
            song.add(bar * 4 + b, s, 0.12)
        for i in range(shakes):
            step = 4.0 / shakes
            song.add(bar * 4 + i * step, shaker(rng), 0.05 if i % 2 == 0 else 0.09)


def make_music_default():
    rng = random.Random(901)
    song = Song(96, 8)
    # C  Am  F  G  C  Em  F  G
    chords = ((60, 64, 67), (57, 60, 64), (57, 60, 65), (55, 59, 62),
              (60, 64, 67), (55, 59, 64), (57, 60, 65), (55, 59, 62))
    roots = (48, 45, 41, 43, 48, 40, 41, 43)
    melody = ((0, 1, 76), (1, 1, 79), (2, 0.5, 81), (2.5, 1.5, 79),
              (4, 1, 76), (5, 1, 72), (6, 0.5, 74), (6.5, 1.5, 76),
              (8, 1, 84), (9, 1, 81), (10, 1, 79), (11, 1, 77),
              (12, 1.5, 74), (13.5, 0.5, 79), (14, 2, 74),
              (16, 1, 76), (17, 1, 79), (18, 1.5, 84), (19.5, 0.5, 83),
              (20, 1, 79), (21, 1, 76), (22, 1, 71), (23, 1, 76),
              (24, 1.5, 81), (25.5, 0.5, 79), (26, 1, 77), (27, 1, 81),
              (28, 2, 79), (30, 1, 74), (31, 1, 71))
    for bar, (chord, root) in enumerate(zip(chords, roots)):
        pad_chord(song, bar, chord, 0.05)
        for beat, beats, note in ((0, 2, root), (2, 1, root + 7), (3, 1, root + 12)):
            song.add(bar * 4 + beat, bass(midi_hz(note - 12), beats, song), 0.5)
        arp = (chord[0], chord[1], chord[2], chord[1] + 12, chord[2], chord[1], chord[0] + 12, chord[2])
        for i, note in enumerate(arp):
            song.add(bar * 4 + i * 0.5, pluck(midi_hz(note), song), 0.07 if i % 2 else 0.1)
    for beat, beats, note in melody:
        song.add(beat, marimba(midi_hz(note), beats, song), 0.3, lead=True)
    drums(song, rng, 8, ((0, 2), (1, 3), 8))
    return level(song.render(0.75, 0.3, 0.35), -20.0, peak_db=-3.0)


def make_music_level1():
    rng = random.Random(902)
    song = Song(104, 8)
    # Am  F  C  G  Am  F  G  E
    chords = ((57, 60, 64), (57, 60, 65), (55, 60, 64), (55, 59, 62),
              (57, 60, 64), (57, 60, 65), (55, 59, 62), (56, 59, 64))
    roots = (45, 41, 48, 43, 45, 41, 43, 40)
    melody = ((0, 1, 69), (1, 1, 72), (2, 1.5, 76), (3.5, 0.5, 74),
              (4, 1, 72), (5, 1, 69), (6, 2, 72),
              (8, 1, 76), (9, 1, 79), (10, 1, 76), (11, 1, 74),
              (12, 2, 74), (14, 1, 71), (15, 1, 67),
              (16, 0.5, 69), (16.5, 0.5, 72), (17, 1, 76), (18, 1.5, 81), (19.5, 0.5, 79),
              (20, 1, 77), (21, 1, 76), (22, 2, 72),
              (24, 1, 74), (25, 0.5, 76), (25.5, 0.5, 74), (26, 2, 71),
              (28, 1, 71), (29, 1, 68), (30, 1, 71), (31, 1, 76))
    for bar, (chord, root) in enumerate(zip(chords, roots)):
        pad_chord(song, bar, chord, 0.055)
        for beat, beats, note in ((0, 1.5, root), (1.5, 0.5, root), (2, 1, root + 7), (3, 1, root + 12)):
            song.add(bar * 4 + beat, bass(midi_hz(note - 12), beats, song), 0.5)
        for beat in (0.5, 1.5, 2.5, 3.5):
            stab = [0.0] * seconds(0.6)
            for note in chord:
                mix_into(stab, 0, pluck(midi_hz(note + 12), song), 1.0)
            song.add(bar * 4 + beat, stab, 0.045)
    for beat, beats, note in melody:
        gate = beats * song.beat * 0.92
        song.add(beat, table_tone(FLUTE, midi_hz(note), gate, 0.04, 0.18, vibrato=(5.0, 0.006, 0.25)),
                 0.2, lead=True)
    drums(song, rng, 8, ((0, 1.5, 2), (1, 3), 16))
    return level(song.render(0.75, 0.28, 0.3), -20.0, peak_db=-3.0)


# ---------------------------------------------------------------- output

CLIPS = (
    # path under assets/sounds, maker, loops
    ('music/default.wav', make_music_default, True),
    ('music/level1.wav', make_music_level1, True),
    ('ui/click.wav', make_click, False),
    ('ui/fanfare.wav', make_fanfare, False),
    ('gameplay_looped/spray.wav', make_spray, True),
    ('gameplay_looped/crowd_auction.wav', make_crowd, True),
    ('gameplay_looped/coin.wav', make_coin, True),
    ('addons/whoosh.wav', make_whoosh, False),
    ('addons/applause.wav', make_applause, False),
    ('addons/pop.wav', make_pop, False),
) + tuple((f'gameplay_effect/hit_{v + 1}.wav', (lambda v=v: make_hit(v)), False) for v in range(4))


def to_pcm16(x):
    return [max(-32768, min(32767, int(round(v * 32767.0)))) for v in x]


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack(f'<{len(samples)}h', *samples))


def db(v):
    return 20.0 * math.log10(max(v, 1e-9))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=os.path.join(here, '..', 'assets', 'sounds'))
    args = parser.parse_args()
    total = 0
    print(f'{"clip":36} {"seconds":>7} {"peak dB":>8} {"rms dB":>7} {"seam":>12}')
    for rel, make, loops in CLIPS:
        pcm = to_pcm16(make())
        path = os.path.normpath(os.path.join(args.out, rel))
        write_wav(path, pcm)
        total += os.path.getsize(path)
        peak = max(abs(s) for s in pcm) / 32767.0
        rms = math.sqrt(sum(s * s for s in pcm) / len(pcm)) / 32767.0
        seam = ''
        if loops:
            jump = abs(pcm[0] - pcm[-1])
            below = sum(1 for a, b in zip(pcm, pcm[1:]) if abs(b - a) < jump)
            seam = f'{100.0 * below / (len(pcm) - 1):.1f}%'
        print(f'{rel:36} {len(pcm) / RATE:7.2f} {db(peak):8.1f} {db(rms):7.1f} {seam:>12}')
    print(f'total {total / 1e6:.2f} MB')


if __name__ == '__main__':
    main()
