"""The four worlds' looks: a palette and materials each (village: warm wood,
thatch and grass; cave: dark stone and blue crystals; forest: moss, leaves
and mushrooms; pyramid: sandstone, gold and glyphs), and every board cell
drawn in that look. Cells are drawn in a 256-unit square; `cell_image`
renders one at any size."""

import math
from functools import lru_cache

import numpy as np
from PIL import Image

from common import (INK, circle, col, ellipse, fill_stroke, fill_texture, linear, mix, radial, render, rng,
                    rounded_rect, soft_star, source, star, text, texture_image, value_noise)

NAMES = {1: "village", 2: "cave", 3: "forest", 4: "pyramid"}

PALETTES = {
    1: dict(base=(160, 105, 55), dark=(100, 62, 32), light=(236, 196, 120), ground=(122, 178, 72),
            ground2=(96, 150, 58), accent=(205, 72, 52), metal=(150, 150, 160), glow=(255, 214, 110),
            frame=(126, 82, 44), sky=(140, 200, 240)),
    2: dict(base=(92, 98, 122), dark=(44, 46, 64), light=(150, 160, 190), ground=(52, 58, 80),
            ground2=(40, 44, 62), accent=(90, 205, 255), metal=(170, 180, 205), glow=(120, 220, 255),
            frame=(64, 66, 88), sky=(30, 34, 56)),
    3: dict(base=(122, 84, 52), dark=(70, 48, 30), light=(196, 160, 110), ground=(74, 122, 56),
            ground2=(58, 100, 46), accent=(220, 64, 52), metal=(150, 150, 140), glow=(210, 255, 140),
            frame=(86, 62, 40), sky=(160, 210, 170)),
    4: dict(base=(214, 168, 102), dark=(150, 104, 58), light=(244, 214, 150), ground=(228, 196, 132),
            ground2=(210, 176, 112), accent=(60, 180, 190), metal=(255, 206, 80), glow=(255, 230, 140),
            frame=(176, 128, 70), sky=(250, 210, 150)),
}

# What the collectible's brush tints it with in each world.
COLLECT_TINT = {1: (145, 200, 255), 2: (255, 159, 81), 3: (255, 159, 81), 4: (98, 176, 255)}


def pal(world):
    return PALETTES[world]


# ---- materials: repeating noise pictures ----

@lru_cache(maxsize=None)
def wood(seed, tone=(160, 105, 55)):
    n = value_noise(32, 256, 8, seed, octaves=3)
    grain = np.asarray(Image.fromarray((n * 255).astype(np.uint8)).resize((256, 256), Image.BICUBIC),
                       np.float32) / 255
    y = np.arange(256, dtype=np.float32)[:, None]
    rings = (0.5 + 0.5 * np.sin(y * 0.9 + grain * 14)) ** 2
    # Four planks a tile, each a shade of its own, dark seams between.
    g = rng(seed)
    plank = np.repeat(g.uniform(-0.12, 0.12, 4).astype(np.float32), 64)[:, None]
    v = np.clip(0.5 + 0.3 * (grain - 0.5) + 0.25 * (rings - 0.5) + plank, 0, 1)
    seam = (y % 64 < 2.5).astype(np.float32)
    v = v * (1 - 0.7 * seam)
    v = np.broadcast_to(v, (256, 256))
    return texture_image(v, [(0, col(tone, 0.55)), (0.5, tone), (1, col(tone, 1.2))])


@lru_cache(maxsize=None)
def stone(seed, tone=(150, 140, 130), cells=48, contrast=1.0):
    v = value_noise(256, 256, cells, seed, octaves=5, persistence=0.55)
    lo, hi = 1 - 0.3 * contrast, 1 + 0.18 * contrast
    return texture_image(v, [(0, col(tone, lo)), (0.55, tone), (1, col(tone, hi))])


@lru_cache(maxsize=None)
def speckle(seed, tone, cells=12, spread=0.25):
    v = value_noise(256, 256, cells, seed, octaves=3, persistence=0.7)
    return texture_image(v, [(0, col(tone, 1 - spread)), (1, col(tone, 1 + spread * 0.6))])


def bevel(ctx, x, y, w, h, r, fillpat, lightc, darkc, lw=10):
    """A raised square: a picture fill, a light top-left and a dark
    bottom-right rim, and an ink outline."""
    rounded_rect(ctx, x, y, w, h, r)
    if isinstance(fillpat, Image.Image):
        fill_texture(ctx, fillpat)
    else:
        source(ctx, fillpat)
        ctx.fill()
    ctx.save()
    rounded_rect(ctx, x, y, w, h, r)
    ctx.clip()
    ctx.set_line_width(lw * 2)
    rounded_rect(ctx, x, y, w, h, r)
    ctx.set_source(linear(x, y, x + w, y + h, [(0, lightc, 0.9), (0.5, lightc, 0.0), (0.5, darkc, 0.0),
                                               (1, darkc, 0.9)]))
    ctx.stroke()
    ctx.restore()
    rounded_rect(ctx, x, y, w, h, r)
    source(ctx, INK)
    ctx.set_line_width(5)
    ctx.stroke()


# ---- blocks ----

def _crate(ctx, p, seed):
    w = wood(seed, p["base"])
    bevel(ctx, 6, 6, 244, 244, 18, w, p["light"], p["dark"], 14)
    # Planks and a diagonal brace.
    for y in (88, 168):
        ctx.move_to(20, y)
        ctx.line_to(236, y)
    source(ctx, col(p["dark"], 0.8), 0.8)
    ctx.set_line_width(5)
    ctx.stroke()
    ctx.save()
    rounded_rect(ctx, 30, 30, 196, 196, 8)
    ctx.clip()
    ctx.move_to(30, 226)
    ctx.line_to(226, 30)
    source(ctx, INK)
    ctx.set_line_width(40)
    ctx.stroke()
    ctx.move_to(30, 226)
    ctx.line_to(226, 30)
    ctx.set_source(linear(0, 0, 256, 256, [(0, col(p["base"], 1.2)), (1, col(p["base"], 0.8))]))
    ctx.set_line_width(30)
    ctx.stroke()
    ctx.restore()
    rounded_rect(ctx, 30, 30, 196, 196, 8)
    source(ctx, col(p["dark"], 0.8))
    ctx.set_line_width(6)
    ctx.stroke()
    for x, y in ((38, 38), (218, 38), (38, 218), (218, 218)):
        circle(ctx, x, y, 7)
        fill_stroke(ctx, (190, 190, 200), INK, 2.5)


def _hay(ctx, p, seed):
    g = rng(seed)
    bevel(ctx, 6, 6, 244, 244, 40, (232, 196, 96), (255, 240, 170), (170, 120, 40), 16)
    ctx.save()
    rounded_rect(ctx, 6, 6, 244, 244, 40)
    ctx.clip()
    for _ in range(260):
        x, y = g.uniform(0, 256), g.uniform(0, 256)
        length = g.uniform(18, 46)
        a = g.uniform(-0.35, 0.35)
        ctx.move_to(x, y)
        ctx.line_to(x + length * math.cos(a), y + length * math.sin(a))
        c = mix((250, 220, 120), (180, 130, 50), g.random())
        source(ctx, c, 0.8)
        ctx.set_line_width(g.uniform(2, 4))
        ctx.stroke()
    for x in (78, 178):
        ctx.rectangle(x - 9, 0, 18, 256)
        fill_stroke(ctx, (150, 60, 45), INK, 3)
    ctx.restore()
    rounded_rect(ctx, 6, 6, 244, 244, 40)
    source(ctx, INK)
    ctx.set_line_width(5)
    ctx.stroke()


def _bricks(ctx, p, seed, tone, mortar, rows=4, light=None, dark=None, glyphs=False):
    st = stone(seed, tone, 40)
    rounded_rect(ctx, 6, 6, 244, 244, 14)
    source(ctx, mortar)
    ctx.fill()
    h = 244 / rows
    g = rng(seed + 1)
    for r in range(rows):
        n = 2 if r % 2 == 0 else 3
        off = 0 if r % 2 == 0 else -0.5
        for k in range(n + 1):
            x0 = 6 + (k + off) * 244 / n
            x1 = x0 + 244 / n
            x0, x1 = max(x0, 6) + 4, min(x1, 250) - 4
            if x1 - x0 < 20:
                continue
            y0 = 6 + r * h + 4
            rounded_rect(ctx, x0, y0, x1 - x0, h - 8, 8)
            fill_texture(ctx, st, offset=(g.uniform(0, 256), g.uniform(0, 256)))
            rounded_rect(ctx, x0, y0, x1 - x0, h - 8, 8)
            ctx.set_source(linear(x0, y0, x0, y0 + h, [(0, light or col(tone, 1.3), 0.6), (0.3, tone, 0),
                                                       (1, dark or col(tone, 0.6), 0.6)]))
            ctx.fill()
    rounded_rect(ctx, 6, 6, 244, 244, 14)
    source(ctx, INK)
    ctx.set_line_width(5)
    ctx.stroke()


def _rough_stone(ctx, p, seed, crystals=0, cracks=False):
    g = rng(seed)
    st = stone(seed, p["base"], 32, 1.4)
    # An irregular rounded boulder filling the square.
    pts = []
    for k in range(12):
        a = 2 * math.pi * (k + 0.5) / 12
        rr = 150 + g.uniform(-8, 12)
        pts.append((128 + max(-122, min(122, rr * math.cos(a))), 128 + max(-122, min(122, rr * math.sin(a)))))
    rounded_rect(ctx, 6, 6, 244, 244, 30)
    fill_texture(ctx, st)
    ctx.save()
    rounded_rect(ctx, 6, 6, 244, 244, 30)
    ctx.clip()
    for _ in range(5):
        x, y = g.uniform(20, 236), g.uniform(20, 236)
        ctx.move_to(x, y)
        for _ in range(3):
            x += g.uniform(-40, 40)
            y += g.uniform(-40, 40)
            ctx.line_to(x, y)
        source(ctx, p["dark"], 0.6)
        ctx.set_line_width(3)
        ctx.stroke()
    if cracks:
        for k in range(3):
            x, y = 128, 128
            ctx.move_to(x, y)
            a = k * 2.1 + 0.4
            for _ in range(4):
                x += math.cos(a) * 35 + g.uniform(-12, 12)
                y += math.sin(a) * 35 + g.uniform(-12, 12)
                ctx.line_to(x, y)
            source(ctx, p["glow"], 0.9)
            ctx.set_line_width(7)
            ctx.stroke_preserve()
            source(ctx, (255, 255, 255), 0.9)
            ctx.set_line_width(2.5)
            ctx.stroke()
    ctx.restore()
    bevel_rim(ctx, 6, 6, 244, 244, 30, p["light"], p["dark"])
    for k in range(crystals):
        crystal(ctx, 70 + k * 55 + g.uniform(-10, 10), 180 - (k % 2) * 40, 26 + g.uniform(0, 10),
                g.uniform(-0.5, 0.5), p["accent"])


def bevel_rim(ctx, x, y, w, h, r, lightc, darkc, lw=14):
    ctx.save()
    rounded_rect(ctx, x, y, w, h, r)
    ctx.clip()
    ctx.set_line_width(lw * 2)
    rounded_rect(ctx, x, y, w, h, r)
    ctx.set_source(linear(x, y, x + w, y + h, [(0, lightc, 0.85), (0.5, lightc, 0.0), (0.5, darkc, 0.0),
                                               (1, darkc, 0.85)]))
    ctx.stroke()
    ctx.restore()
    rounded_rect(ctx, x, y, w, h, r)
    source(ctx, INK)
    ctx.set_line_width(5)
    ctx.stroke()


def crystal(ctx, x, y, size, angle, c):
    """A standing crystal: a hexagonal prism with a pointed top."""
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    w, h = size * 0.45, size * 1.6
    ctx.move_to(-w, 0)
    ctx.line_to(-w, -h)
    ctx.line_to(0, -h - size * 0.6)
    ctx.line_to(w, -h)
    ctx.line_to(w, 0)
    ctx.close_path()
    ctx.set_source(linear(-w, 0, w, 0, [(0, col(c, 1.4)), (0.5, c), (0.5, col(c, 0.7)), (1, col(c, 0.9))]))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(max(size * 0.12, 2))
    ctx.stroke()
    ctx.move_to(-w * 0.4, -h * 0.2)
    ctx.line_to(-w * 0.4, -h * 0.9)
    source(ctx, (255, 255, 255), 0.8)
    ctx.set_line_width(max(size * 0.12, 2))
    ctx.stroke()
    ctx.restore()


def _stump(ctx, p, seed):
    circle(ctx, 128, 128, 122)
    fill_stroke(ctx, (110, 74, 44), INK, 5)
    circle(ctx, 128, 128, 100)
    ctx.set_source(radial(128, 128, 100, [(0, (236, 200, 140)), (1, (200, 150, 90))]))
    ctx.fill()
    g = rng(seed)
    for r in range(12, 100, 13):
        ctx.new_path()
        for k in range(61):
            a = 2 * math.pi * k / 60
            rr = r + 3 * math.sin(a * 3 + r)
            ctx.line_to(128 + rr * math.cos(a), 128 + rr * math.sin(a))
        source(ctx, (160, 110, 60), 0.8)
        ctx.set_line_width(2.5)
        ctx.stroke()
    ctx.move_to(128, 128)
    ctx.line_to(200, 90)
    source(ctx, (120, 80, 40), 0.8)
    ctx.set_line_width(3)
    ctx.stroke()
    # Bark ridges and moss on the rim.
    for k in range(24):
        a = 2 * math.pi * k / 24 + g.uniform(0, 0.1)
        ctx.move_to(128 + 102 * math.cos(a), 128 + 102 * math.sin(a))
        ctx.line_to(128 + 121 * math.cos(a), 128 + 121 * math.sin(a))
    source(ctx, (70, 46, 26))
    ctx.set_line_width(4)
    ctx.stroke()
    for k in range(7):
        a = g.uniform(0.5, 2.6)
        ellipse(ctx, 128 + 112 * math.cos(a), 128 + 112 * math.sin(a), 22, 12, a + math.pi / 2)
        fill_stroke(ctx, (100, 170, 60), None)


def _mossy(ctx, p, seed):
    _rough_stone(ctx, dict(p, base=(130, 134, 128), light=(200, 205, 190), dark=(60, 66, 60)), seed)
    g = rng(seed + 3)
    ctx.save()
    rounded_rect(ctx, 6, 6, 244, 244, 30)
    ctx.clip()
    m = speckle(seed, (96, 160, 60), 8, 0.35)
    ctx.new_path()
    ctx.move_to(0, 0)
    ctx.line_to(256, 0)
    for k in range(9):
        x = 256 - k * 32
        ctx.line_to(x, 70 + g.uniform(-25, 30))
    ctx.line_to(0, 0)
    ctx.close_path()
    fill_texture(ctx, m)
    ctx.restore()
    rounded_rect(ctx, 6, 6, 244, 244, 30)
    source(ctx, INK)
    ctx.set_line_width(5)
    ctx.stroke()


def _leafy(ctx, p, seed):
    g = rng(seed)
    rounded_rect(ctx, 6, 6, 244, 244, 60)
    fill_stroke(ctx, (50, 96, 40), INK, 5)
    for k in range(38):
        x, y = g.uniform(40, 216), g.uniform(40, 216)
        a = g.uniform(0, 2 * math.pi)
        leaf(ctx, x, y, g.uniform(30, 46), a, mix((70, 140, 50), (140, 200, 80), g.random()))
    for k in range(5):
        x, y = g.uniform(60, 196), g.uniform(60, 196)
        circle(ctx, x, y, 9)
        fill_stroke(ctx, (220, 50, 60), INK, 2.5)
        circle(ctx, x - 3, y - 3, 3)
        source(ctx, (255, 255, 255), 0.8)
        ctx.fill()


def leaf(ctx, x, y, size, angle, c):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    ctx.move_to(-size / 2, 0)
    ctx.curve_to(-size / 4, -size * 0.35, size / 4, -size * 0.35, size / 2, 0)
    ctx.curve_to(size / 4, size * 0.35, -size / 4, size * 0.35, -size / 2, 0)
    ctx.close_path()
    fill_stroke(ctx, c, col(c, 0.45), max(size * 0.06, 1.5))
    ctx.move_to(-size * 0.45, 0)
    ctx.line_to(size * 0.4, 0)
    source(ctx, col(c, 0.6))
    ctx.set_line_width(max(size * 0.05, 1))
    ctx.stroke()
    ctx.restore()


def glyph(ctx, x, y, s, which, c, lw=None):
    """An engraved picture-sign of the pyramid: eye, ankh, bird, sun, water."""
    lw = lw or s * 0.12
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(s / 100, s / 100)
    ctx.new_path()
    if which == 0:  # eye
        ctx.move_to(-45, 0)
        ctx.curve_to(-20, -30, 20, -30, 45, 0)
        ctx.curve_to(20, 25, -20, 25, -45, 0)
        ctx.close_path()
        circle(ctx, 0, 0, 12)
        ctx.move_to(-10, 20)
        ctx.curve_to(-10, 40, -25, 45, -35, 40)
    elif which == 1:  # ankh
        ellipse(ctx, 0, -25, 16, 22)
        ctx.move_to(-32, 5)
        ctx.line_to(32, 5)
        ctx.move_to(0, 3)
        ctx.line_to(0, 48)
    elif which == 2:  # bird
        ctx.move_to(-30, 30)
        ctx.curve_to(-30, -10, 0, -20, 15, -25)
        ctx.line_to(35, -20)
        ctx.line_to(15, -12)
        ctx.curve_to(15, 10, 0, 25, -30, 30)
        ctx.move_to(-10, 30)
        ctx.line_to(-15, 45)
        ctx.move_to(5, 25)
        ctx.line_to(5, 45)
    elif which == 3:  # sun
        circle(ctx, 0, 0, 20)
        for k in range(8):
            a = k * math.pi / 4
            ctx.move_to(28 * math.cos(a), 28 * math.sin(a))
            ctx.line_to(42 * math.cos(a), 42 * math.sin(a))
    else:  # water
        for dy in (-18, 0, 18):
            ctx.move_to(-40, dy)
            for k in range(9):
                ctx.line_to(-40 + k * 10, dy + (-7 if k % 2 else 7))
    ctx.restore()
    source(ctx, c)
    ctx.set_line_width(lw)
    ctx.stroke()


def _sandstone(ctx, p, seed, which):
    st = stone(seed, p["base"], 24, 0.8)
    bevel(ctx, 6, 6, 244, 244, 12, st, p["light"], p["dark"], 16)
    rounded_rect(ctx, 34, 34, 188, 188, 8)
    source(ctx, p["dark"], 0.35)
    ctx.set_line_width(5)
    ctx.stroke()
    glyph(ctx, 128, 124, 150, which, col(p["dark"], 0.75), 14)
    glyph(ctx, 126, 121, 150, which, p["light"], 6)


def _gold_block(ctx, p, seed):
    st = stone(seed, p["base"], 24, 0.8)
    bevel(ctx, 6, 6, 244, 244, 12, st, p["light"], p["dark"], 16)
    rounded_rect(ctx, 30, 30, 196, 196, 16)
    ctx.set_source(linear(30, 30, 226, 226, [(0, (255, 236, 140)), (0.5, (240, 180, 50)), (1, (190, 120, 30))]))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(5)
    ctx.stroke()
    for k in range(4):
        a = k * math.pi / 2 + math.pi / 4
        circle(ctx, 128 + 70 * math.cos(a), 128 + 70 * math.sin(a), 10)
        fill_stroke(ctx, p["accent"], INK, 3)
    glyph(ctx, 128, 128, 110, 3, (150, 90, 20), 10)


def block(ctx, world, variant):
    p = pal(world)
    seed = world * 100 + variant
    if world == 1:
        [_crate, _hay, lambda c, p, s: _bricks(c, p, s, (176, 166, 150), (90, 80, 70))][variant - 1](ctx, p, seed)
    elif world == 2:
        if variant == 1:
            _rough_stone(ctx, p, seed)
        elif variant == 2:
            _rough_stone(ctx, p, seed, crystals=3)
        else:
            _bricks(ctx, p, seed, (70, 74, 96), (30, 30, 44), rows=3)
            crystal(ctx, 190, 220, 22, 0.3, p["accent"])
    elif world == 3:
        [_stump, _mossy, _leafy][variant - 1](ctx, p, seed)
    else:
        if variant == 3:
            _gold_block(ctx, p, seed)
        elif variant == 2:
            _bricks(ctx, p, seed, p["base"], col(p["dark"], 0.7), rows=4, light=p["light"])
        else:
            _sandstone(ctx, p, seed, 0)


# ---- the deflector, drawn as "/" ----

def deflector(ctx, world, shade=True):
    p = pal(world)
    ctx.save()
    ctx.translate(128, 128)
    ctx.rotate(-math.pi / 4)
    length, thick = 330, 74
    if shade:
        rounded_rect(ctx, -length / 2 + 6, -thick / 2 + 12, length, thick, thick / 2)
        source(ctx, (0, 0, 0), 0.3)
        ctx.fill()
    rounded_rect(ctx, -length / 2, -thick / 2, length, thick, thick / 2 if world != 4 else 10)
    if world == 1:
        fill_texture(ctx, wood(7, (186, 126, 66)))
    elif world == 2:
        ctx.set_source(linear(0, -thick / 2, 0, thick / 2, [(0, (230, 252, 255)), (0.45, (120, 220, 255)),
                                                            (1, (40, 130, 220))]))
        ctx.fill()
    elif world == 3:
        ctx.set_source(linear(0, -thick / 2, 0, thick / 2, [(0, (250, 240, 215)), (0.5, (225, 210, 180)),
                                                            (1, (160, 140, 110))]))
        ctx.fill()
        # Birch bark: dark dashes across.
        g = rng(93)
        for k in range(9):
            bx = -length / 2 + 30 + k * 33 + g.uniform(-6, 6)
            ctx.move_to(bx, -thick / 2 + g.uniform(4, 14))
            ctx.line_to(bx + g.uniform(8, 18), -thick / 2 + g.uniform(4, 14))
            ctx.move_to(bx + 10, thick / 2 - g.uniform(4, 14))
            ctx.line_to(bx + g.uniform(18, 28), thick / 2 - g.uniform(4, 14))
        source(ctx, (60, 50, 40))
        ctx.set_line_width(5)
        ctx.stroke()
    else:
        ctx.set_source(linear(0, -thick / 2, 0, thick / 2, [(0, (255, 245, 170)), (0.4, (250, 200, 60)),
                                                            (1, (170, 110, 20))]))
        ctx.fill()
    rounded_rect(ctx, -length / 2, -thick / 2, length, thick, thick / 2 if world != 4 else 10)
    source(ctx, INK)
    ctx.set_line_width(6)
    ctx.stroke()
    # A shine along the top edge and the world's touches.
    ctx.move_to(-length / 2 + 26, -thick / 2 + 11)
    ctx.line_to(length / 2 - 26, -thick / 2 + 11)
    source(ctx, (255, 255, 255), 0.55)
    ctx.set_line_width(6)
    ctx.stroke()
    if world == 1:
        for x in (-120, 120):
            circle(ctx, x, 0, 7)
            fill_stroke(ctx, (200, 200, 210), INK, 2.5)
    elif world == 2:
        for x in (-90, 0, 90):
            ctx.move_to(x - 14, -thick / 2 + 4)
            ctx.line_to(x + 8, thick / 2 - 4)
        source(ctx, (255, 255, 255), 0.5)
        ctx.set_line_width(3)
        ctx.stroke()
    elif world == 3:
        for x, a in ((-100, -0.9), (40, -0.6), (110, 0.8)):
            leaf(ctx, x, -thick / 2 - 8, 40, a, (100, 180, 60))
    else:
        for x in (-110, -40, 40, 110):
            ctx.move_to(x, -thick / 2 + 6)
            ctx.line_to(x, thick / 2 - 6)
        source(ctx, (150, 90, 20), 0.9)
        ctx.set_line_width(4)
        ctx.stroke()
        for x in (-150, 150):
            circle(ctx, x, 0, 9)
            fill_stroke(ctx, p["accent"], INK, 3)
    ctx.restore()


# ---- breakable block ----

def breakable(ctx, world):
    p = pal(world)
    g = rng(world * 7 + 1)
    if world == 1:
        # A clay pot seen from above on a cracked board.
        bevel(ctx, 12, 12, 232, 232, 20, wood(11, (190, 140, 90)), p["light"], p["dark"], 12)
        circle(ctx, 128, 128, 92)
        ctx.set_source(radial(128, 128, 92, [(0, (120, 60, 30)), (0.55, (150, 80, 40)), (0.62, (230, 140, 80)),
                                             (1, (180, 90, 50))]))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        circle(ctx, 128, 128, 55)
        source(ctx, INK)
        ctx.set_line_width(4)
        ctx.stroke()
    elif world == 2:
        _rough_stone(ctx, dict(p, base=(120, 110, 130)), 77, cracks=True)
        return
    elif world == 3:
        # A rotten log end with mushrooms.
        bevel(ctx, 12, 12, 232, 232, 60, wood(13, (140, 100, 60)), p["light"], p["dark"], 12)
        for x, y, r in ((80, 90, 34), (165, 120, 42), (105, 175, 28)):
            mushroom_cap(ctx, x, y, r, (220, 70, 50))
    else:
        st = stone(41, (200, 150, 90), 24, 0.8)
        bevel(ctx, 12, 12, 232, 232, 12, st, p["light"], p["dark"], 12)
    # Cracks.
    for k in range(4):
        x, y = 128 + g.uniform(-20, 20), 128 + g.uniform(-20, 20)
        a = k * math.pi / 2 + g.uniform(-0.5, 0.5)
        ctx.move_to(x, y)
        for _ in range(4):
            x += math.cos(a) * 30 + g.uniform(-12, 12)
            y += math.sin(a) * 30 + g.uniform(-12, 12)
            ctx.line_to(x, y)
        source(ctx, INK)
        ctx.set_line_width(6)
        ctx.stroke()


def mushroom_cap(ctx, x, y, r, c):
    circle(ctx, x, y, r)
    ctx.set_source(radial(x, y, r, [(0, col(c, 1.2)), (1, col(c, 0.75))], fx=x - r * 0.3, fy=y - r * 0.3))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(4)
    ctx.stroke()
    for k in range(5):
        a = k * 1.3 + r
        circle(ctx, x + r * 0.55 * math.cos(a), y + r * 0.55 * math.sin(a), r * 0.16)
        source(ctx, (255, 245, 225))
        ctx.fill()


# ---- exit, teleport, mystery ----

def exit_cell(ctx, world, open_):
    p = pal(world)
    rim = {1: (150, 100, 60), 2: (80, 90, 120), 3: (100, 70, 40), 4: (240, 190, 70)}[world]
    circle(ctx, 128, 128, 118)
    ctx.set_source(radial(128, 128, 118, [(0.75, col(rim, 1.25)), (1, col(rim, 0.7))]))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(6)
    ctx.stroke()
    # Studs round the rim.
    for k in range(12):
        a = k * math.pi / 6
        circle(ctx, 128 + 103 * math.cos(a), 128 + 103 * math.sin(a), 8)
        fill_stroke(ctx, col(rim, 1.45) if world != 2 else p["accent"], INK, 2.5)
    if open_:
        circle(ctx, 128, 128, 88)
        ctx.set_source(radial(128, 128, 88, [(0, (255, 255, 230)), (0.3, p["glow"]), (0.75, col(p["glow"], 0.55)),
                                             (1, (40, 20, 10))]))
        ctx.fill()
        ctx.new_path()
        for k in range(4):
            ctx.save()
            ctx.translate(128, 128)
            ctx.rotate(k * math.pi / 2)
            ctx.move_to(10, 0)
            ctx.curve_to(40, -10, 60, 20, 80, 10)
            ctx.restore()
        source(ctx, (255, 255, 255), 0.75)
        ctx.set_line_width(7)
        ctx.stroke()
        circle(ctx, 128, 128, 88)
        source(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
    else:
        circle(ctx, 128, 128, 88)
        lid = {1: wood(15, (150, 100, 55)), 2: stone(16, (80, 86, 110), 32), 3: wood(17, (110, 76, 46)),
               4: stone(18, (200, 150, 90), 24)}[world]
        fill_texture(ctx, lid)
        circle(ctx, 128, 128, 88)
        source(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        # Bars across and a lock.
        for dy in (-40, 40):
            ctx.rectangle(44, 128 + dy - 9, 168, 18)
            fill_stroke(ctx, (120, 120, 130), INK, 3)
        rounded_rect(ctx, 100, 100, 56, 52, 8)
        fill_stroke(ctx, (240, 190, 60), INK, 4)
        ctx.arc(128, 100, 18, math.pi, 2 * math.pi)
        source(ctx, INK)
        ctx.set_line_width(8)
        ctx.stroke()
        circle(ctx, 128, 122, 7)
        source(ctx, INK)
        ctx.fill()
        ctx.rectangle(125, 122, 6, 18)
        ctx.fill()


def teleport_cell(ctx, world):
    p = pal(world)
    if world == 4:
        # Drawn added to the board and tinted blue: light lines on nothing.
        for r, w, a in ((112, 10, 0.9), (86, 6, 0.7)):
            circle(ctx, 128, 128, r)
            source(ctx, (255, 255, 255), a)
            ctx.set_line_width(w)
            ctx.stroke()
        glow_ring = radial(128, 128, 120, [(0, (255, 255, 255), 0.9), (0.35, (200, 200, 200), 0.35),
                                           (1, (0, 0, 0), 0)])
        ctx.set_source(glow_ring)
        circle(ctx, 128, 128, 120)
        ctx.fill()
        for k in range(8):
            ctx.save()
            ctx.translate(128, 128)
            ctx.rotate(k * math.pi / 4)
            glyph(ctx, 0, -99, 26, k % 5, (255, 255, 255, 230), 8)
            ctx.restore()
        return
    ring = {1: (200, 150, 90), 2: (70, 80, 110), 3: (90, 140, 60)}[world]
    circle(ctx, 128, 128, 116)
    ctx.set_source(radial(128, 128, 116, [(0, (255, 255, 255)), (0.35, col(p["accent"], 1.3)),
                                          (0.7, p["accent"]), (0.72, ring), (1, col(ring, 0.7))]))
    if world == 3:
        ctx.set_source(radial(128, 128, 116, [(0, (255, 255, 230)), (0.4, (190, 255, 160)), (0.7, (90, 200, 120)),
                                              (0.72, (70, 110, 50)), (1, (50, 80, 36))]))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(6)
    ctx.stroke()
    # A swirl in the middle.
    ctx.new_path()
    for arm in range(3):
        for k in range(40):
            t = k / 39
            a = arm * 2 * math.pi / 3 + t * 3.5
            rr = 8 + t * 72
            ctx.line_to(128 + rr * math.cos(a), 128 + rr * math.sin(a))
        ctx.new_sub_path()
    source(ctx, (255, 255, 255), 0.85)
    ctx.set_line_width(8)
    ctx.stroke()
    if world == 3:
        for k in range(8):
            a = k * math.pi / 4 + 0.2
            x, y = 128 + 100 * math.cos(a), 128 + 100 * math.sin(a)
            mushroom_cap(ctx, x, y, 17, (230, 80, 60) if k % 2 else (250, 200, 90))
    else:
        for k in range(6):
            a = k * math.pi / 3
            star(ctx, 128 + 100 * math.cos(a), 128 + 100 * math.sin(a), 13, 6, 4, a)
            fill_stroke(ctx, (255, 240, 160), INK, 2.5)


def mystery_cell(ctx, world):
    p = pal(world)
    face = {1: wood(21, (200, 150, 90)), 2: stone(22, (100, 90, 140), 32), 3: stone(23, (120, 150, 100), 32),
            4: stone(24, (210, 170, 110), 24)}[world]
    bevel(ctx, 10, 10, 236, 236, 40, face, p["light"], p["dark"], 14)
    rounded_rect(ctx, 40, 40, 176, 176, 26)
    source(ctx, (0, 0, 0), 0.25)
    ctx.fill()
    text(ctx, "?", 128, 200, 170, fill=linear(0, 60, 0, 200, [(0, (255, 240, 140)), (1, (255, 150, 40))]),
         outline=INK, outline_w=14)


# ---- deadly cells ----

def deadly(ctx, world):
    g = rng(world * 13)
    if world == 1:
        # A thorny bramble.
        ctx.set_source(radial(128, 128, 120, [(0, (90, 30, 30), 0.7), (1, (90, 30, 30), 0)]))
        circle(ctx, 128, 128, 120)
        ctx.fill()
        for k in range(14):
            a = k * 2 * math.pi / 14 + g.uniform(-0.1, 0.1)
            ctx.move_to(128, 128)
            ctx.curve_to(128 + 50 * math.cos(a + 0.5), 128 + 50 * math.sin(a + 0.5),
                         128 + 90 * math.cos(a - 0.3), 128 + 90 * math.sin(a - 0.3),
                         128 + 112 * math.cos(a), 128 + 112 * math.sin(a))
        source(ctx, INK)
        ctx.set_line_width(16)
        ctx.stroke_preserve()
        source(ctx, (120, 60, 40))
        ctx.set_line_width(9)
        ctx.stroke()
        for k in range(28):
            a = g.uniform(0, 2 * math.pi)
            r = g.uniform(30, 105)
            x, y = 128 + r * math.cos(a), 128 + r * math.sin(a)
            b = a + g.choice([-1.2, 1.2])
            ctx.move_to(x + 7 * math.cos(b + 1.57), y + 7 * math.sin(b + 1.57))
            ctx.line_to(x + 22 * math.cos(b), y + 22 * math.sin(b))
            ctx.line_to(x - 7 * math.cos(b + 1.57), y - 7 * math.sin(b + 1.57))
            ctx.close_path()
            fill_stroke(ctx, (230, 70, 60), INK, 2)
        for k in range(4):
            a = k * math.pi / 2 + 0.7
            circle(ctx, 128 + 45 * math.cos(a), 128 + 45 * math.sin(a), 11)
            fill_stroke(ctx, (160, 20, 60), INK, 2.5)
    elif world == 2:
        # Red-hot crystal spikes round a lava pool.
        circle(ctx, 128, 128, 80)
        ctx.set_source(radial(128, 128, 80, [(0, (255, 250, 180)), (0.4, (255, 150, 40)), (1, (200, 40, 20))]))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        for k in range(8):
            a = k * math.pi / 4 + 0.3
            ctx.save()
            ctx.translate(128 + 82 * math.cos(a), 128 + 82 * math.sin(a))
            ctx.rotate(a + math.pi / 2)
            crystal(ctx, 0, 18, 22, 0, (230, 50, 60))
            ctx.restore()
    elif world == 3:
        # A snapping plant: a spiky purple flower with a mouth.
        for k in range(10):
            a = k * 2 * math.pi / 10
            ctx.save()
            ctx.translate(128, 128)
            ctx.rotate(a)
            ctx.move_to(0, -30)
            ctx.curve_to(26, -60, 20, -100, 0, -120)
            ctx.curve_to(-20, -100, -26, -60, 0, -30)
            ctx.close_path()
            fill_stroke(ctx, (70, 140, 50) if k % 2 else (150, 60, 170), INK, 4)
            ctx.restore()
        circle(ctx, 128, 128, 54)
        ctx.set_source(radial(128, 128, 54, [(0, (250, 120, 200)), (1, (140, 30, 110))]))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        for k in range(10):
            a = k * 2 * math.pi / 10
            star(ctx, 128 + 36 * math.cos(a), 128 + 36 * math.sin(a), 10, 4, 3, a)
            fill_stroke(ctx, (255, 250, 230), INK, 1.5)
        circle(ctx, 128, 128, 22)
        source(ctx, (60, 10, 40))
        ctx.fill()
    else:
        # A pit of spikes in a gold ring.
        circle(ctx, 128, 128, 118)
        ctx.set_source(radial(128, 128, 118, [(0.7, (60, 30, 20)), (0.85, (240, 190, 70)), (1, (170, 110, 40))]))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        for k in range(9):
            a = k * 2 * math.pi / 9
            r = 42 if k % 2 else 58
            x, y = 128 + r * math.cos(a) * (k > 0), 128 + r * math.sin(a) * (k > 0)
            ctx.move_to(x - 15, y + 14)
            ctx.line_to(x, y - 26)
            ctx.line_to(x + 15, y + 14)
            ctx.close_path()
            ctx.set_source(linear(x - 15, 0, x + 15, 0, [(0, (250, 250, 255)), (0.5, (170, 170, 190)),
                                                         (1, (90, 90, 110))]))
            ctx.fill_preserve()
            source(ctx, INK)
            ctx.set_line_width(3)
            ctx.stroke()
            ctx.move_to(x - 4, y - 10)
            ctx.line_to(x, y - 26)
            source(ctx, (220, 40, 40))
            ctx.set_line_width(5)
            ctx.stroke()


# ---- enemies (critters) ----

CRITTER = {1: (150, 90, 50), 2: (150, 110, 220), 3: (90, 170, 70), 4: (40, 150, 150)}


def critter(ctx, world, armoured=False, deadly_=False, frame=0):
    """An enemy seen from above: a round bug whose look follows the world;
    armour plates, and red spikes when it is deadly. frame 0..4 bobs, opens
    its wings a little and blinks."""
    body = CRITTER[world]
    if deadly_:
        body = (220, 60, 50)
    t = frame / 5
    bob = math.sin(t * 2 * math.pi) * 6
    cx, cy = 128, 132 + bob
    if world == 2:
        # Cave critters flutter: scalloped wings instead of legs.
        flap = 0.25 * math.sin(t * 2 * math.pi) if frame else 0
        for side in (-1, 1):
            ctx.save()
            ctx.translate(cx + side * 40, cy - 10)
            ctx.rotate(side * flap)
            ctx.move_to(0, -30)
            ctx.curve_to(side * 50, -70, side * 90, -40, side * 92, 10)
            for k in range(3):
                ctx.curve_to(side * (80 - k * 25), 0, side * (70 - k * 25), 10, side * (62 - k * 26), 30)
            ctx.close_path()
            fill_stroke(ctx, col(body, 0.6), INK, 5)
            ctx.restore()
    else:
        # Legs.
        for side in (-1, 1):
            for k in range(3):
                a = (k - 1) * 0.55 + (0.18 * math.sin(t * 2 * math.pi + k) if frame else 0)
                x0 = cx + side * 50
                y0 = cy + (k - 1) * 34
                ctx.move_to(x0, y0)
                ctx.line_to(x0 + side * 46 * math.cos(a), y0 + 46 * math.sin(a) + 10)
        source(ctx, INK)
        ctx.set_line_width(9)
        ctx.stroke()
    if deadly_:
        for k in range(12):
            a = k * math.pi / 6
            star_x, star_y = cx + 96 * math.cos(a), cy + 96 * math.sin(a)
            ctx.move_to(cx + 70 * math.cos(a - 0.2), cy + 70 * math.sin(a - 0.2))
            ctx.line_to(star_x, star_y)
            ctx.line_to(cx + 70 * math.cos(a + 0.2), cy + 70 * math.sin(a + 0.2))
            ctx.close_path()
            fill_stroke(ctx, (255, 230, 210), INK, 3)
    # Body.
    ellipse(ctx, cx, cy + 8, 74, 82)
    ctx.set_source(radial(cx, cy, 84, [(0, col(body, 1.35)), (0.6, body), (1, col(body, 0.65))],
                          fx=cx - 25, fy=cy - 30))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(6)
    ctx.stroke()
    # Wing cases, opening a little with the frame.
    open_ = 0.12 * math.sin(t * math.pi) if frame else 0
    ctx.move_to(cx, cy - 40)
    ctx.line_to(cx, cy + 86)
    source(ctx, INK)
    ctx.set_line_width(5)
    ctx.stroke()
    if world == 3 or world == 1:
        for sx, sy in ((-30, 10), (30, 10), (-34, 50), (34, 50), (0, 72)):
            if sx == 0 and world == 1:
                continue
            circle(ctx, cx + sx * (1 + open_), cy + sy, 11)
            source(ctx, col(body, 0.4) if not deadly_ else (90, 10, 20))
            ctx.fill()
    elif world == 4:
        for sx in (-1, 1):
            ctx.move_to(cx + sx * 12, cy - 20)
            ctx.curve_to(cx + sx * 60, cy - 10, cx + sx * 60, cy + 60, cx + sx * 12, cy + 80)
        source(ctx, (255, 210, 90))
        ctx.set_line_width(5)
        ctx.stroke()
    else:
        for sx in (-1, 1):
            ellipse(ctx, cx + sx * 34 * (1 + open_), cy + 30, 24, 40, sx * 0.3)
            source(ctx, (255, 255, 255), 0.25)
            ctx.fill()
    if armoured:
        ctx.save()
        ellipse(ctx, cx, cy + 8, 74, 82)
        ctx.clip()
        for y in (cy + 14, cy + 50):
            ctx.rectangle(cx - 80, y - 10, 160, 20)
            ctx.set_source(linear(0, y - 10, 0, y + 10, [(0, (240, 240, 250)), (1, (120, 120, 140))]))
            ctx.fill_preserve()
            source(ctx, INK)
            ctx.set_line_width(4)
            ctx.stroke()
        ctx.restore()
        for x, y in ((cx - 50, cy + 14), (cx + 50, cy + 14), (cx - 40, cy + 50), (cx + 40, cy + 50)):
            circle(ctx, x, y, 5)
            source(ctx, INK)
            ctx.fill()
    # Head with eyes.
    hx, hy = cx, cy - 62
    if armoured:
        ctx.arc(hx, hy, 44, math.pi, 2 * math.pi)
        ctx.close_path()
        ctx.set_source(linear(0, hy - 44, 0, hy, [(0, (250, 250, 255)), (1, (130, 130, 150))]))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
    circle(ctx, hx, hy, 38)
    fill_stroke(ctx, col(body, 0.55), INK, 5)
    blink = frame == 3
    for sx in (-1, 1):
        ex, ey = hx + sx * 16, hy - 6
        if blink:
            ctx.move_to(ex - 9, ey)
            ctx.line_to(ex + 9, ey)
            source(ctx, (255, 255, 255))
            ctx.set_line_width(4)
            ctx.stroke()
            continue
        circle(ctx, ex, ey, 11)
        fill_stroke(ctx, (255, 255, 255), INK, 2.5)
        circle(ctx, ex, ey - 3, 5)
        source(ctx, INK)
        ctx.fill()
        if deadly_:
            ctx.move_to(ex - sx * 14, ey - 18)
            ctx.line_to(ex + sx * 10, ey - 9)
            source(ctx, INK)
            ctx.set_line_width(5)
            ctx.stroke()
    if world == 2:
        for sx in (-1, 1):
            ctx.move_to(hx + sx * 12, hy - 34)
            ctx.line_to(hx + sx * 30, hy - 62)
            ctx.line_to(hx + sx * 34, hy - 26)
            ctx.close_path()
            fill_stroke(ctx, col(body, 0.55), INK, 4)
        return
    # Feelers.
    for sx in (-1, 1):
        ctx.move_to(hx + sx * 14, hy - 32)
        ctx.curve_to(hx + sx * 24, hy - 60, hx + sx * 44, hy - 62, hx + sx * 52, hy - 72 + bob * 0.5)
    source(ctx, INK)
    ctx.set_line_width(5)
    ctx.stroke()


# ---- collectibles ----

def collectible_glow(ctx, world, size=256, tint=(255, 255, 255)):
    """The collectible as light on black (drawn added to the board and tinted
    by the world's brush): a soft halo round a shape of the world."""
    s = size / 256
    ctx.save()
    ctx.scale(s, s)
    ctx.set_source(radial(128, 128, 128, [(0, tint, 0.55), (0.3, tint, 0.2), (1, tint, 0)]))
    ctx.paint()
    light = mix(tint, (255, 255, 255), 0.45)
    tint = col(tint, 0.7)
    if world == 1:
        soft_star(ctx, 128, 128, 100, 24, 4, -math.pi / 2, 0.2)
        ctx.set_source(radial(128, 128, 100, [(0, (255, 255, 255)), (0.5, light), (1, tint)]))
        ctx.fill()
        soft_star(ctx, 128, 128, 56, 18, 4, -math.pi / 4, 0.2)
        source(ctx, (255, 255, 255), 0.8)
        ctx.fill()
    elif world == 2:
        # A cut gem seen from above: an octagon, its table and facets.
        outer = [(128 + 84 * math.cos(a), 128 + 84 * math.sin(a)) for a in
                 [math.pi / 8 + k * math.pi / 4 for k in range(8)]]
        inner = [(128 + 44 * math.cos(a), 128 + 44 * math.sin(a)) for a in
                 [math.pi / 8 + k * math.pi / 4 for k in range(8)]]
        ctx.new_path()
        for p in outer:
            ctx.line_to(*p)
        ctx.close_path()
        ctx.set_source(radial(110, 105, 110, [(0, (255, 255, 255)), (0.5, light), (1, tint)]))
        ctx.fill()
        for k in range(8):
            ctx.move_to(*outer[k])
            ctx.line_to(*inner[k])
            ctx.line_to(*inner[(k + 1) % 8])
        source(ctx, tint, 0.9)
        ctx.set_line_width(5)
        ctx.stroke()
        ctx.new_path()
        for p in inner:
            ctx.line_to(*p)
        ctx.close_path()
        source(ctx, (255, 255, 255), 0.85)
        ctx.fill()
        soft_star(ctx, 100, 96, 30, 6, 4, 0, 0.2)
        source(ctx, (255, 255, 255))
        ctx.fill()
    elif world == 3:
        for k in range(4):
            ctx.save()
            ctx.translate(128, 128)
            ctx.rotate(k * math.pi / 2 + math.pi / 4)
            ellipse(ctx, 0, -52, 30, 50)
            source(ctx, light, 0.55)
            ctx.fill()
            ctx.restore()
        circle(ctx, 128, 128, 46)
        ctx.set_source(radial(128, 128, 46, [(0, (255, 255, 255)), (0.7, light), (1, tint)]))
        ctx.fill()
    else:
        circle(ctx, 128, 128, 58)
        ctx.set_source(radial(128, 128, 58, [(0, (255, 255, 255)), (0.7, light), (1, tint)]))
        ctx.fill()
        for k in range(12):
            a = k * math.pi / 6
            ctx.move_to(128 + 66 * math.cos(a - 0.1), 128 + 66 * math.sin(a - 0.1))
            ctx.line_to(128 + 112 * math.cos(a), 128 + 112 * math.sin(a))
            ctx.line_to(128 + 66 * math.cos(a + 0.1), 128 + 66 * math.sin(a + 0.1))
            ctx.close_path()
        source(ctx, light, 0.85)
        ctx.fill()
    ctx.restore()


def timed(ctx, world):
    """The timed collectible: an hourglass on a gem-coloured disc in a clock
    ring."""
    p = pal(world)
    circle(ctx, 128, 128, 116)
    ctx.set_source(radial(128, 128, 116, [(0, (255, 255, 255)), (0.6, (170, 230, 255)), (1, (60, 140, 220))]))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(6)
    ctx.stroke()
    for k in range(12):
        a = k * math.pi / 6
        ctx.move_to(128 + 96 * math.cos(a), 128 + 96 * math.sin(a))
        ctx.line_to(128 + 110 * math.cos(a), 128 + 110 * math.sin(a))
    source(ctx, INK)
    ctx.set_line_width(6)
    ctx.stroke()
    # The hourglass.
    frame = {1: (170, 110, 60), 2: (120, 130, 160), 3: (120, 85, 50), 4: (240, 190, 60)}[world]
    ctx.move_to(84, 58)
    ctx.line_to(172, 58)
    ctx.curve_to(172, 110, 136, 116, 136, 128)
    ctx.curve_to(136, 140, 172, 146, 172, 198)
    ctx.line_to(84, 198)
    ctx.curve_to(84, 146, 120, 140, 120, 128)
    ctx.curve_to(120, 116, 84, 110, 84, 58)
    ctx.close_path()
    fill_stroke(ctx, (230, 245, 255), INK, 5)
    ctx.move_to(96, 80)
    ctx.line_to(160, 80)
    ctx.curve_to(150, 106, 130, 112, 128, 124)
    ctx.curve_to(126, 112, 106, 106, 96, 80)
    ctx.close_path()
    source(ctx, (250, 200, 80))
    ctx.fill()
    ctx.move_to(128, 128)
    ctx.line_to(128, 180)
    source(ctx, (250, 200, 80))
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.move_to(98, 198)
    ctx.curve_to(108, 176, 148, 176, 158, 198)
    ctx.close_path()
    source(ctx, (250, 200, 80))
    ctx.fill()
    for y in (50, 196):
        rounded_rect(ctx, 72, y - 4, 112, 16, 6)
        fill_stroke(ctx, frame, INK, 4)


# ---- forbidden-cell decor ----

def forbidden(ctx, world, variant):
    """Flat decor on cells where nothing may be placed (the ball rolls over
    them): a ground patch with a faint cross, and a thing of the world."""
    p = pal(world)
    g = rng(world * 31 + variant)
    patch = {1: (150, 120, 70), 2: (60, 56, 80), 3: (80, 110, 50), 4: (200, 160, 100)}[world]
    rounded_rect(ctx, 8, 8, 240, 240, 44)
    ctx.set_source(radial(128, 128, 170, [(0, col(patch, 1.1), 0.85), (1, col(patch, 0.8), 0.85)]))
    ctx.fill()
    ctx.move_to(40, 40)
    ctx.line_to(216, 216)
    ctx.move_to(216, 40)
    ctx.line_to(40, 216)
    source(ctx, col(patch, 0.55), 0.55)
    ctx.set_line_width(14)
    ctx.stroke()
    rounded_rect(ctx, 8, 8, 240, 240, 44)
    source(ctx, col(patch, 0.5), 0.8)
    ctx.set_line_width(6)
    ctx.set_dash([18, 12])
    ctx.stroke()
    ctx.set_dash([])
    if world == 1:
        if variant == 1:  # a flower bed
            for k in range(7):
                x, y = g.uniform(50, 206), g.uniform(50, 206)
                c = [(240, 90, 90), (250, 220, 80), (250, 250, 250), (200, 120, 230)][k % 4]
                for j in range(5):
                    a = j * 2 * math.pi / 5
                    circle(ctx, x + 12 * math.cos(a), y + 12 * math.sin(a), 9)
                    fill_stroke(ctx, c, INK, 2)
                circle(ctx, x, y, 7)
                fill_stroke(ctx, (250, 200, 60), INK, 2)
        elif variant == 2:  # a puddle
            ellipse(ctx, 128, 132, 80, 62, 0.3)
            ctx.set_source(radial(128, 132, 80, [(0, (170, 220, 250)), (1, (80, 140, 200))]))
            ctx.fill_preserve()
            source(ctx, INK)
            ctx.set_line_width(4)
            ctx.stroke()
            ellipse(ctx, 105, 112, 26, 10, 0.3)
            source(ctx, (255, 255, 255), 0.7)
            ctx.fill()
        else:  # a cabbage patch
            for x, y in ((80, 80), (176, 84), (84, 176), (172, 172)):
                circle(ctx, x, y, 34)
                ctx.set_source(radial(x, y, 34, [(0, (200, 240, 150)), (1, (90, 160, 60))]))
                ctx.fill_preserve()
                source(ctx, INK)
                ctx.set_line_width(3)
                ctx.stroke()
                ctx.arc(x, y, 18, 0.3, 2.8)
                ctx.stroke()
    elif world == 2:
        if variant == 1:  # glowing moss
            for k in range(16):
                x, y = g.uniform(40, 216), g.uniform(40, 216)
                glow_dot(ctx, x, y, g.uniform(8, 16), (120, 240, 200))
        elif variant == 2:  # small crystals lying flat
            for k in range(5):
                a = g.uniform(0, 2 * math.pi)
                x, y = 128 + 60 * math.cos(a), 128 + 60 * math.sin(a)
                crystal(ctx, x, y + 20, 18, g.uniform(-0.8, 0.8), p["accent"])
        else:  # a dark pool
            ellipse(ctx, 128, 128, 86, 70, -0.2)
            ctx.set_source(radial(128, 128, 86, [(0, (40, 70, 120)), (1, (20, 24, 50))]))
            ctx.fill_preserve()
            source(ctx, INK)
            ctx.set_line_width(4)
            ctx.stroke()
            for r in (30, 52):
                ellipse(ctx, 120, 120, r, r * 0.8, -0.2)
                source(ctx, (140, 200, 255), 0.5)
                ctx.set_line_width(3)
                ctx.stroke()
    elif world == 3:
        if variant == 1:  # a fern
            for k in range(7):
                a = k * 2 * math.pi / 7
                ctx.save()
                ctx.translate(128, 128)
                ctx.rotate(a)
                for j in range(5):
                    leaf(ctx, 0, -22 - j * 17, 34 - j * 4, math.pi / 2 + (0.5 if j % 2 else -0.5),
                         (90, 170, 60))
                ctx.restore()
        elif variant == 2:  # fallen leaves
            for k in range(14):
                leaf(ctx, g.uniform(50, 206), g.uniform(50, 206), g.uniform(36, 54), g.uniform(0, 6.3),
                     [(220, 140, 50), (200, 80, 40), (240, 200, 70)][k % 3])
        else:  # little mushrooms
            for k in range(6):
                mushroom_cap(ctx, g.uniform(60, 196), g.uniform(60, 196), g.uniform(18, 28),
                             (230, 80, 60) if k % 2 else (240, 200, 120))
    else:
        if variant == 1:  # a mosaic tile
            rounded_rect(ctx, 48, 48, 160, 160, 14)
            fill_stroke(ctx, (60, 170, 180), INK, 4)
            star(ctx, 128, 128, 60, 26, 8, 0)
            fill_stroke(ctx, (250, 210, 80), INK, 3)
            circle(ctx, 128, 128, 14)
            fill_stroke(ctx, (190, 60, 40), INK, 3)
        elif variant == 2:  # scattered coins
            for k in range(9):
                x, y = g.uniform(50, 206), g.uniform(50, 206)
                ellipse(ctx, x, y, 18, 14, g.uniform(0, 3))
                ctx.set_source(radial(x - 4, y - 4, 20, [(0, (255, 245, 170)), (1, (220, 160, 40))]))
                ctx.fill_preserve()
                source(ctx, INK)
                ctx.set_line_width(3)
                ctx.stroke()
        else:  # an urn seen from above
            circle(ctx, 128, 128, 70)
            ctx.set_source(radial(128, 128, 70, [(0, (120, 60, 30)), (0.6, (200, 110, 60)), (1, (150, 80, 40))]))
            ctx.fill_preserve()
            source(ctx, INK)
            ctx.set_line_width(5)
            ctx.stroke()
            circle(ctx, 128, 128, 36)
            fill_stroke(ctx, (50, 25, 15), INK, 4)
            for k in range(8):
                a = k * math.pi / 4
                glyph(ctx, 128 + 54 * math.cos(a), 128 + 54 * math.sin(a), 12, 3, (250, 210, 90), 3)


def glow_dot(ctx, x, y, r, c):
    ctx.set_source(radial(x, y, r * 2, [(0, (255, 255, 255)), (0.3, c), (1, c, 0)]))
    circle(ctx, x, y, r * 2)
    ctx.fill()


def puff(ctx, world):
    """The spark of the kill animation: a white-hot star fading out."""
    tint = {1: (255, 220, 150), 2: (180, 230, 255), 3: (220, 255, 170), 4: (255, 230, 140)}[world]
    ctx.set_source(radial(128, 128, 128, [(0, (255, 255, 255), 1), (0.3, tint, 0.8), (1, tint, 0)]))
    ctx.paint()
    soft_star(ctx, 128, 128, 124, 30, 6, 0, 0.3)
    ctx.set_source(radial(128, 128, 124, [(0, (255, 255, 255), 1), (1, tint, 0.2)]))
    ctx.fill()


# ---- rendering ----

def cell_image(draw, size=64, *args):
    """Renders a cell drawing (in 256 units) at size x size."""
    def run(ctx, w, h):
        ctx.scale(w / 256, h / 256)
        draw(ctx, *args)
    big = render(256, 256, run)
    return big.resize((size, size), Image.LANCZOS) if size != 256 else big
