#!/usr/bin/env python3
"""Synthesises every sound of the game, in plain Python (no extra modules).

Writes 16-bit 44100 Hz WAV files into the folder given on the command line:
  shot.wav    the hook is fired: a rope whoosh with a twang
  ban.wav     a banana is eaten: a munch and a rising blip
  hit.wav     the hook catches a grab ball: a metal clink
  block.wav   the monkey bumps into a grab ball: a soft thud
  monkey.wav  the start-up call "ooh-ooh-aah-aah" (made into monkey.ogg)
  music.wav   the play music, 16 bars that loop seamlessly (made into music.ogg)

Everything is made from fixed random seeds, so the output is the same on every run.
Levels: the four effects are brought to the same loudness (RMS over the part
where they sound) and none peaks above -1 dBFS; the music peaks at -1.5 dBFS.

Usage: synth.py OUTDIR
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 44100
# loudness of every effect and of the monkey call (K-weighted, dB below full scale)
EFFECT_LOUDNESS = -15.0
TWO_PI = 2.0 * math.pi


# ----------------------------------------------------------------------------
# Building blocks

def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def db(x):
    return 20.0 * math.log10(max(x, 1e-12))


def peak(xs):
    return max(abs(v) for v in xs)


def active_rms(xs, floor_db=-30.0):
    """RMS over the samples where the sound is playing: a 10 ms window whose own
    level is within floor_db of the loudest window counts."""
    win = RATE // 100
    levels = []
    for i in range(0, len(xs) - win + 1, win):
        s = sum(v * v for v in xs[i:i + win]) / win
        levels.append(s)
    top = max(levels)
    keep = [s for s in levels if s > 0 and db(math.sqrt(s)) > db(math.sqrt(top)) + floor_db]
    return math.sqrt(sum(keep) / len(keep))


def k_weighted(xs):
    """The loudness weighting of ITU-R BS.1770 (a high shelf and a low cut), so that
    a low thud and a high clink of the same loudness measure alike."""
    xs = Biquad("highshelf", 1681.97, 0.7072, 4.0).run(xs)
    return Biquad("highpass", 38.14, 0.5003).run(xs)


def loudness(xs):
    """Loudness in dB of the part of the sound that plays (K-weighted active RMS)."""
    return db(active_rms(k_weighted(xs)))


def gain(xs, g):
    return [v * g for v in xs]


def mix_into(dst, src, at=0, g=1.0, wrap=False):
    n = len(dst)
    for i, v in enumerate(src):
        j = at + i
        if wrap:
            j %= n
        elif j >= n:
            break
        dst[j] += v * g


def fade(xs, fade_in=0.0, fade_out=0.0):
    a = int(fade_in * RATE)
    b = int(fade_out * RATE)
    n = len(xs)
    for i in range(min(a, n)):
        xs[i] *= i / a
    for i in range(min(b, n)):
        xs[n - 1 - i] *= i / b
    return xs


class Biquad:
    """RBJ biquad; set() can be called again while running for sweeps."""

    def __init__(self, kind, freq, q, gain_db=0.0):
        self.kind = kind
        self.gain_db = gain_db
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0
        self.set(freq, q)

    def set(self, freq, q):
        freq = min(max(freq, 10.0), RATE * 0.45)
        w = TWO_PI * freq / RATE
        cw, sw = math.cos(w), math.sin(w)
        alpha = sw / (2.0 * q)
        if self.kind == "highshelf":
            self._shelf(w, cw, sw, q)
            return
        if self.kind == "lowpass":
            b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
        elif self.kind == "highpass":
            b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
        else:  # band pass, 0 dB at the centre
            b0, b1, b2 = alpha, 0.0, -alpha
        a0, a1, a2 = 1 + alpha, -2 * cw, 1 - alpha
        self.b0, self.b1, self.b2 = b0 / a0, b1 / a0, b2 / a0
        self.a1, self.a2 = a1 / a0, a2 / a0

    def _shelf(self, w, cw, sw, q):
        a = 10 ** (self.gain_db / 40.0)
        alpha = sw / (2.0 * q)
        sa = 2.0 * math.sqrt(a) * alpha
        b0 = a * ((a + 1) + (a - 1) * cw + sa)
        b1 = -2 * a * ((a - 1) + (a + 1) * cw)
        b2 = a * ((a + 1) + (a - 1) * cw - sa)
        a0 = (a + 1) - (a - 1) * cw + sa
        a1 = 2 * ((a - 1) - (a + 1) * cw)
        a2 = (a + 1) - (a - 1) * cw - sa
        self.b0, self.b1, self.b2 = b0 / a0, b1 / a0, b2 / a0
        self.a1, self.a2 = a1 / a0, a2 / a0

    def run(self, xs):
        b0, b1, b2, a1, a2 = self.b0, self.b1, self.b2, self.a1, self.a2
        x1, x2, y1, y2 = self.x1, self.x2, self.y1, self.y2
        out = []
        for x in xs:
            y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, x, y1, y
            out.append(y)
        self.x1, self.x2, self.y1, self.y2 = x1, x2, y1, y2
        return out


def swept(kind, xs, freq_of, q, block=64):
    """Filters xs with a biquad whose frequency follows freq_of(t seconds)."""
    f = Biquad(kind, freq_of(0.0), q)
    out = []
    for i in range(0, len(xs), block):
        f.set(freq_of(i / RATE), q)
        out.extend(f.run(xs[i:i + block]))
    return out


def noise(seconds, seed):
    r = random.Random(seed)
    return [r.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def envelope(n, attack, decay_tau, hold=0.0):
    """Attack ramp (s), optional hold (s), then exponential decay with time constant decay_tau (s)."""
    a = max(1, int(attack * RATE))
    h = int(hold * RATE)
    k = math.exp(-1.0 / (decay_tau * RATE))
    out = []
    level = 1.0
    for i in range(n):
        if i < a:
            out.append(i / a)
        elif i < a + h:
            out.append(1.0)
        else:
            level *= k
            out.append(level)
    return out


def sweep_tone(seconds, f_start, f_end, curve=1.0, partials=((1, 1.0),), phase=0.0):
    """A tone gliding from f_start to f_end (exponentially when curve is 1)."""
    n = int(seconds * RATE)
    out = []
    ph = phase
    ratio = f_end / f_start
    for i in range(n):
        t = (i / n) ** curve
        f = f_start * ratio ** t
        ph += TWO_PI * f / RATE
        out.append(sum(a * math.sin(ph * m) for m, a in partials))
    return out


def modes(seconds, f0, partials):
    """Sum of decaying sine modes: partials are (ratio, amplitude, decay time constant)."""
    n = int(seconds * RATE)
    out = [0.0] * n
    for ratio, amp, tau in partials:
        f = f0 * ratio
        if f >= RATE * 0.45:
            continue
        w = TWO_PI * f / RATE
        k = math.exp(-1.0 / (tau * RATE))
        # a rotating phasor is much cheaper than calling sin() per sample
        c, s = math.cos(w), math.sin(w)
        re, im = amp, 0.0  # sine phase: every mode starts from zero, without a click
        for i in range(n):
            out[i] += im
            re, im = re * c - im * s, re * s + im * c
            re *= k
            im *= k
    return out


def pluck(seconds, freq, seed, damping=0.996, brightness=0.5):
    """Karplus-Strong plucked string."""
    r = random.Random(seed)
    period = max(2, int(round(RATE / freq)))
    buf = [r.uniform(-1, 1) for _ in range(period)]
    # soften the excitation for a rounder string
    for _ in range(int((1 - brightness) * 4)):
        buf = [(buf[i] + buf[i - 1]) * 0.5 for i in range(period)]
    out = []
    n = int(seconds * RATE)
    i = 0
    for _ in range(n):
        j = (i + 1) % period
        v = buf[i]
        buf[i] = (v + buf[j]) * 0.5 * damping
        out.append(v)
        i = j
    return out


def soft_clip(xs, drive=1.0):
    return [math.tanh(v * drive) / math.tanh(drive) for v in xs]


def remove_dc(xs):
    """A gentle high pass at 20 Hz so no effect carries an offset."""
    return Biquad("highpass", 20.0, 0.707).run(xs)


def write_wav(path, channels):
    """channels: one list (mono) or two lists (stereo) of floats in -1..1."""
    n = len(channels[0])
    frames = bytearray()
    pack = struct.Struct("<h").pack
    for i in range(n):
        for ch in channels:
            v = int(round(ch[i] * 32767.0))
            frames += pack(max(-32768, min(32767, v)))
    with wave.open(path, "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


# ----------------------------------------------------------------------------
# Effects

def make_shot():
    """The hook leaves the hand: an air whoosh falling in pitch, with a rope twang."""
    dur = 0.42
    air = noise(dur, 11)
    air = swept("bandpass", air, lambda t: 3800.0 * (0.18 ** min(t / 0.30, 1.0)), 1.6)
    env = envelope(len(air), 0.006, 0.09)
    air = [a * e for a, e in zip(air, env)]
    twang = pluck(dur, 196.0, 12, damping=0.993, brightness=0.8)
    twang = Biquad("lowpass", 2500.0, 0.8).run(twang)
    tenv = envelope(len(twang), 0.002, 0.13)
    twang = [a * e for a, e in zip(twang, tenv)]
    zip_tone = sweep_tone(0.16, 1400.0, 420.0, partials=((1, 1.0), (2, 0.3)))
    zip_tone = [v * e for v, e in zip(zip_tone, envelope(len(zip_tone), 0.003, 0.05))]
    out = silence(dur)
    mix_into(out, air, 0, 1.0)
    mix_into(out, twang, int(0.01 * RATE), 0.55)
    mix_into(out, zip_tone, 0, 0.25)
    return fade(out, 0.0, 0.03)


def make_ban():
    """A banana is eaten: two quick munches and a bright rising blip."""
    dur = 0.36
    out = silence(dur)
    for k, at in enumerate((0.0, 0.075)):
        crunch = noise(0.06, 21 + k)
        crunch = Biquad("bandpass", 1300.0 - 300 * k, 1.2).run(crunch)
        crunch = [v * e for v, e in zip(crunch, envelope(len(crunch), 0.002, 0.014))]
        mix_into(out, crunch, int(at * RATE), 1.1)
        thump = sweep_tone(0.05, 260.0, 120.0)
        thump = [v * e for v, e in zip(thump, envelope(len(thump), 0.002, 0.015))]
        mix_into(out, thump, int(at * RATE), 0.5)
    # rising arpeggio: C6, E6, G6, C7 in soft square waves
    for k, f in enumerate((1046.5, 1318.5, 1568.0, 2093.0)):
        tone = sweep_tone(0.09, f, f * 1.01, partials=((1, 1.0), (3, 0.25), (5, 0.08)))
        tone = [v * e for v, e in zip(tone, envelope(len(tone), 0.003, 0.035))]
        mix_into(out, tone, int((0.14 + 0.045 * k) * RATE), 0.32)
    return fade(out, 0.0, 0.02)


def make_hit():
    """The hook bites into a grab ball: a short metallic clink with a knock under it."""
    dur = 0.45
    out = silence(dur)
    clink = modes(dur, 1760.0, ((1.0, 1.0, 0.16), (2.76, 0.55, 0.08), (5.40, 0.35, 0.04),
                                (8.93, 0.2, 0.02), (1.013, 0.5, 0.2)))
    mix_into(out, clink, 0, 0.5)
    knock = modes(0.12, 330.0, ((1.0, 1.0, 0.03), (1.6, 0.5, 0.02)))
    mix_into(out, knock, 0, 0.35)
    tick = noise(0.006, 31)
    tick = Biquad("highpass", 3000.0, 0.7).run(tick)
    tick = [v * e for v, e in zip(tick, envelope(len(tick), 0.0005, 0.0015))]
    mix_into(out, tick, 0, 0.25)
    return fade(out, 0.0, 0.05)


def make_block():
    """The monkey bumps into a grab ball: a soft low thud."""
    dur = 0.32
    out = silence(dur)
    body = sweep_tone(dur, 150.0, 52.0, curve=0.5, partials=((1, 1.0), (2, 0.25)))
    body = [v * e for v, e in zip(body, envelope(len(body), 0.003, 0.075))]
    mix_into(out, body, 0, 1.0)
    slap = noise(0.05, 41)
    slap = Biquad("lowpass", 900.0, 0.7).run(slap)
    slap = [v * e for v, e in zip(slap, envelope(len(slap), 0.001, 0.01))]
    mix_into(out, slap, 0, 0.9)
    return fade(soft_clip(out, 2.5), 0.0, 0.04)


# ----------------------------------------------------------------------------
# The monkey's call: a little formant synthesiser

VOWELS = {  # formant frequencies (Hz) and gains; a small animal's short throat
    "oo": ((420.0, 1.0), (1000.0, 0.35), (2900.0, 0.08)),
    "aa": ((1150.0, 1.0), (1750.0, 0.7), (3400.0, 0.2)),
}


def voice(seconds, pitch_of, vowel_of, seed, breath=0.08, tilt=1.2, rough=0.0):
    """pitch_of(t) -> Hz, vowel_of(t) -> 0 for "oo" .. 1 for "aa". tilt: how fast the
    harmonics fall off (larger is duller); rough: depth of a fast flutter that makes
    a scream raspy."""
    r = random.Random(seed)
    n = int(seconds * RATE)
    src = []
    ph = 0.0
    jitter = 0.0
    weights = [1.0 / (h ** tilt) for h in range(1, 17)]
    for i in range(n):
        t = i / RATE
        if i % 256 == 0:
            jitter = r.uniform(-0.015, 0.015)
        f = pitch_of(t) * (1.0 + 0.025 * math.sin(TWO_PI * 7.0 * t) + jitter)
        ph += f / RATE
        ph -= math.floor(ph)
        # a glottal-like pulse: harmonics falling off with the tilt
        v = 0.0
        h = 1
        for wgt in weights:
            if f * h >= RATE * 0.45:
                break
            v += math.sin(TWO_PI * ph * h) * wgt
            h += 1
        v *= 1.0 + rough * math.sin(TWO_PI * 38.0 * t)
        src.append(v + r.uniform(-1, 1) * breath)
    out = [0.0] * n
    for k in range(3):
        fo, go = VOWELS["oo"][k]
        fa, ga = VOWELS["aa"][k]
        filt = Biquad("bandpass", fo, 4.0)
        block = 64
        for i in range(0, n, block):
            m = vowel_of(i / RATE)
            filt.set(fo + (fa - fo) * m, 4.0)
            g = go + (ga - go) * m
            seg = filt.run(src[i:i + block])
            for j, v in enumerate(seg):
                out[i + j] += v * g
    return out


def syllable(length, p0, p1, p2, v0, v1, seed):
    """One hoot: pitch p0 -> p1 -> p2, vowel v0 -> v1 (opening in the first third).
    A closed "ooh" is soft and breathy, an open "aah" bright and raspy."""
    def pitch(t):
        x = t / length
        if x < 0.4:
            return p0 + (p1 - p0) * (x / 0.4)
        return p1 + (p2 - p1) * ((x - 0.4) / 0.6)

    def vowel(t):
        x = min(t / (length * 0.3), 1.0)
        return v0 + (v1 - v0) * x

    if v1 > 0.5:
        s = voice(length, pitch, vowel, seed, breath=0.25, tilt=0.9, rough=0.35)
    else:
        s = voice(length, pitch, vowel, seed, breath=0.15, tilt=1.7, rough=0.0)
    env = []
    n = len(s)
    a = int(0.03 * RATE)
    rel = int(0.08 * RATE)
    for i in range(n):
        e = 1.0
        if i < a:
            e = i / a
        elif i > n - rel:
            e = (n - i) / rel
        env.append(e * e)
    return [v * e for v, e in zip(s, env)]


def make_monkey():
    out = silence(1.4)
    parts = [
        # start, length, pitch start/peak/end, vowel start/end, level
        (0.00, 0.20, 380.0, 520.0, 470.0, 0.0, 0.15, 0.8),   # ooh
        (0.25, 0.20, 430.0, 600.0, 540.0, 0.0, 0.2, 0.85),   # ooh
        (0.52, 0.33, 620.0, 1050.0, 880.0, 0.1, 1.0, 1.0),   # aah
        (0.92, 0.42, 680.0, 1150.0, 820.0, 0.1, 1.0, 1.0),   # aah
    ]
    for k, (at, length, p0, p1, p2, v0, v1, level) in enumerate(parts):
        s = syllable(length, p0, p1, p2, v0, v1, 50 + k)
        mix_into(out, s, int(at * RATE), level)
    out = Biquad("highpass", 150.0, 0.7).run(out)
    return fade(out, 0.0, 0.03)


# ----------------------------------------------------------------------------
# Music: a cheerful jungle tune, 16 bars of 4/4 at 120 beats a minute (32 s).
# Every note is mixed into a ring buffer, so a note ringing past the end
# continues at the start and the file loops without a seam.

BPM = 120
ECHO_LEVEL = 0.5
BEAT = 60.0 / BPM
BARS = 16
LOOP = int(round(BARS * 4 * BEAT * RATE))

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    n = NOTE_NAMES[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        n += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        n -= 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + n


def hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


CHORDS = ["C", "Am", "F", "G", "C", "Am", "Dm", "G",
          "C", "Am", "F", "G", "C", "Am", "Dm", "G"]
CHORD_NOTES = {"C": ("C", "E", "G"), "Am": ("A", "C", "E"), "F": ("F", "A", "C"),
               "G": ("G", "B", "D"), "Dm": ("D", "F", "A")}

# the marimba tune, one token per eighth note ("." holds)
MELODY = [
    "E5 . G5 . C6 . G5 E5", "A5 . G5 E5 . D5 E5 .", "F5 . A5 . C6 . A5 F5", "G5 . . D5 G5 . A5 B5",
    "C6 . B5 G5 . E5 G5 .", "A5 . C6 . E6 . D6 C6", "D6 . A5 . F5 . A5 D6", "B5 . G5 . D5 . G5 .",
    "G5 G5 . E5 G5 . C6 .", "E6 . D6 C6 . A5 . .", "A5 A5 . F5 A5 . C6 .", "D6 . C6 B5 . G5 . .",
    "E6 . D6 C6 . G5 . E5", "A5 . B5 C6 . E6 . A5", "F5 . A5 D6 . F6 . D6", "D6 . B5 . G5 . D5 .",
]
# a kalimba answer in the second half, between the phrases of the tune
ANSWER = {
    9: "  . . . . . E6 G6 .", 11: ". . . . . C6 E6 .", 13: ". . . . . . C7 .", 15: ". . . . B5 . G5 .",
}


class Cache:
    """Notes are rendered once per (instrument, pitch) and reused."""

    def __init__(self):
        self.store = {}

    def get(self, key, make):
        if key not in self.store:
            self.store[key] = make()
        return self.store[key]


CACHE = Cache()


def marimba(m):
    f = hz(m)
    return CACHE.get(("marimba", m), lambda: modes(0.9, f, ((1.0, 1.0, 0.32), (3.93, 0.28, 0.05),
                                                             (9.87, 0.06, 0.012), (2.0, 0.05, 0.15))))


def kalimba(m):
    f = hz(m)
    return CACHE.get(("kalimba", m), lambda: modes(0.8, f, ((1.0, 1.0, 0.25), (5.4, 0.2, 0.03),
                                                             (2.0, 0.08, 0.1))))


def bass(m):
    f = hz(m)

    def make():
        n = int(0.46 * RATE)
        s = modes(0.46, f, ((1.0, 1.0, 0.3), (2.0, 0.45, 0.12), (3.0, 0.2, 0.06)))
        env = envelope(n, 0.004, 10.0)
        tail = int(0.05 * RATE)
        return [v * e * (1.0 if i < n - tail else (n - i) / tail) for i, (v, e) in enumerate(zip(s, env))]
    return CACHE.get(("bass", m), make)


def stab(m):
    """A short bright chord pluck (the off-beat skank)."""
    f = hz(m)

    def make():
        s = pluck(0.22, f, 60 + m, damping=0.985, brightness=0.6)
        s = Biquad("lowpass", 2600.0, 0.7).run(s)
        env = envelope(len(s), 0.002, 0.06)
        return [v * e for v, e in zip(s, env)]
    return CACHE.get(("stab", m), make)


def kick():
    def make():
        s = sweep_tone(0.22, 120.0, 45.0, curve=0.4)
        return [v * e for v, e in zip(s, envelope(len(s), 0.002, 0.06))]
    return CACHE.get(("kick",), make)


def drum(f0, tau, key):
    """Hand drums: a pitched skin with a little slap."""
    def make():
        s = sweep_tone(0.25, f0 * 1.25, f0, curve=0.3, partials=((1, 1.0), (1.5, 0.3), (2.3, 0.12)))
        s = [v * e for v, e in zip(s, envelope(len(s), 0.001, tau))]
        slap = noise(0.02, key)
        slap = Biquad("bandpass", f0 * 4, 1.0).run(slap)
        mix_into(s, [v * e for v, e in zip(slap, envelope(len(slap), 0.0005, 0.004))], 0, 0.6)
        return s
    return CACHE.get(("drum", key), make)


def shaker(seed):
    def make():
        s = noise(0.06, seed)
        s = Biquad("highpass", 6000.0, 0.7).run(s)
        env = [min(1.0, i / (0.012 * RATE)) * math.exp(-i / (0.012 * RATE)) * 2.7 for i in range(len(s))]
        return [v * e for v, e in zip(s, env)]
    return CACHE.get(("shaker", seed), make)


def clave():
    return CACHE.get(("clave",), lambda: modes(0.12, 2500.0, ((1.0, 1.0, 0.02), (1.7, 0.3, 0.01))))


def make_music():
    left = [0.0] * LOOP
    right = [0.0] * LOOP
    send = [0.0] * LOOP
    eighth = BEAT / 2

    def put(sound, at_seconds, g, pan, echo=0.0):
        """pan -1 left .. +1 right, equal power; echo: how much goes to the echo."""
        at = int(round(at_seconds * RATE))
        a = (pan + 1) * math.pi / 4
        mix_into(left, sound, at, g * math.cos(a), wrap=True)
        mix_into(right, sound, at, g * math.sin(a), wrap=True)
        if echo:
            mix_into(send, sound, at, g * echo, wrap=True)

    for bar in range(BARS):
        t0 = bar * 4 * BEAT
        chord = CHORDS[bar]
        root = chord[0]
        # marimba tune, gently accented on the beat
        for k, tok in enumerate(MELODY[bar].split()):
            if tok != ".":
                accent = 1.0 if k % 2 == 0 else 0.8
                put(marimba(midi(tok)), t0 + k * eighth, 0.42 * accent, -0.25, echo=0.35)
        if bar in ANSWER:
            for k, tok in enumerate(ANSWER[bar].split()):
                if tok != ".":
                    put(kalimba(midi(tok)), t0 + k * eighth, 0.16, 0.5, echo=0.5)
        # bass: root, root, fifth, octave, with a pick-up note
        r = midi(root + "2")
        fifth = r + 7
        for beat, m, g in ((0.0, r, 1.0), (1.5, r, 0.8), (2.0, fifth, 0.9), (3.0, r + 12, 0.8), (3.5, fifth, 0.7)):
            put(bass(m), t0 + beat * BEAT, 0.34 * g, 0.0)
        # off-beat chord plucks
        notes = [midi(n + "4") for n in CHORD_NOTES[chord]]
        for beat in (0.5, 1.5, 2.5, 3.5):
            for j, m in enumerate(notes):
                put(stab(m), t0 + beat * BEAT + j * 0.004, 0.085, 0.35)
        # kick on one and three, with a push before three in every other bar
        for beat in ((0.0, 2.0, 2.75) if bar % 2 else (0.0, 2.0)):
            put(kick(), t0 + beat * BEAT, 0.55, 0.0)
        # hand drums: low conga and high bongos
        pattern = "L.HHL.HH" if bar % 4 != 3 else "L.HHLHLH"
        for k, c in enumerate(pattern):
            if c == "L":
                put(drum(190.0, 0.09, 71), t0 + k * eighth, 0.3, -0.45)
            elif c == "H":
                put(drum(330.0, 0.05, 72), t0 + k * eighth, 0.22 if k % 2 else 0.26, 0.45)
        # shaker on every sixteenth, stronger off the beat
        for k in range(16):
            g = 0.09 if k % 2 else 0.05
            put(shaker(80 + k % 4), t0 + k * eighth / 2, g, 0.6)
        # son clave over two bars
        for k in ((0, 3, 6) if bar % 2 == 0 else (2, 4)):
            put(clave(), t0 + k * eighth, 0.13, -0.6)

    # a ping-pong echo, three eighths late, run round the loop twice so that the
    # echoes of the last bars land in the first ones
    delay = int(round(3 * eighth * RATE))
    feedback = 0.35
    taps_l = [0.0] * LOOP
    taps_r = [0.0] * LOOP
    for n in range(2 * LOOP):
        i = n % LOOP
        j = (n - delay) % LOOP
        # left hears the send late; right hears the left's echo, later again
        taps_l[i] = send[j] + taps_r[j] * feedback
        taps_r[i] = taps_l[j]
    for i in range(LOOP):
        left[i] += ECHO_LEVEL * taps_l[i]
        right[i] += ECHO_LEVEL * taps_r[i]

    left = remove_dc_loop(left)
    right = remove_dc_loop(right)
    return left, right


def remove_dc_loop(xs):
    mean = sum(xs) / len(xs)
    return [v - mean for v in xs]


# ----------------------------------------------------------------------------

def normalise_effect(xs, target_db, max_peak_db=-1.1):
    xs = remove_dc(xs)
    g = 10 ** ((target_db - loudness(xs)) / 20.0)
    g = min(g, 10 ** (max_peak_db / 20.0) / peak(xs))
    return [v * g for v in xs]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    effects = {
        "shot": make_shot(),
        "ban": make_ban(),
        "hit": make_hit(),
        "block": make_block(),
    }
    # The effects are matched in loudness; the peak limit wins where it must. The
    # game plays the bump at 0.4 of the other effects' volume, so it is made louder
    # (as loud as its peak allows) to stay audible over the music.
    for name, xs in effects.items():
        xs = normalise_effect(xs, EFFECT_LOUDNESS + (4.0 if name == "block" else 0.0))
        write_wav(os.path.join(out, name + ".wav"), [xs])
    call = normalise_effect(make_monkey(), EFFECT_LOUDNESS)
    write_wav(os.path.join(out, "monkey.wav"), [call])
    left, right = make_music()
    g = 10 ** (-1.5 / 20.0) / max(peak(left), peak(right))
    write_wav(os.path.join(out, "music.wav"), [gain(left, g), gain(right, g)])


if __name__ == "__main__":
    main()
