"""Landscapes of the four worlds, painted into any rectangle: the village's
thatched houses in green hills, the cave's crystals in the dark, the
forest's trees and mushrooms, the pyramid in the dunes. Used by the comic
pages, the splash screen, the loading screen and the menu's map.

Each painter takes (ctx, x, y, w, h, seed, **options), clips itself to the
rectangle and returns the ground's height (y) where figures stand."""

import math

from common import INK, circle, col, ellipse, fill_stroke, linear, mix, radial, rng, rounded_rect, source, star
import worlds


def _hills(ctx, x, y, w, h, base, amp, n, c, g, top_c=None):
    ctx.new_path()
    ctx.move_to(x, y + h)
    pts = [(x + w * k / n, base - amp * (0.5 + 0.5 * math.sin(k * 1.7 + g.uniform(0, 6)))) for k in range(n + 1)]
    ctx.line_to(*pts[0])
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        mx = (ax + bx) / 2
        ctx.curve_to(mx, ay, mx, by, bx, by)
    ctx.line_to(x + w, y + h)
    ctx.close_path()
    if top_c:
        ctx.set_source(linear(0, base - amp, 0, base + amp, [(0, top_c), (1, c)]))
        ctx.fill()
    else:
        source(ctx, c)
        ctx.fill()


def sky(ctx, x, y, w, h, top, bottom):
    ctx.rectangle(x, y, w, h)
    ctx.set_source(linear(0, y, 0, y + h, [(0, top), (1, bottom)]))
    ctx.fill()


def cloud_puff(ctx, cx, cy, s, c=(255, 255, 255), a=0.9):
    for dx, dy, r in ((-0.5, 0.1, 0.35), (-0.15, -0.15, 0.45), (0.25, -0.05, 0.4), (0.55, 0.12, 0.3),
                      (0.05, 0.15, 0.38)):
        circle(ctx, cx + dx * s, cy + dy * s, r * s)
    source(ctx, c, a)
    ctx.fill()


def tree(ctx, x, ground, s, c=(90, 160, 70), trunk=(120, 80, 45), kind="round", ink=INK):
    ctx.rectangle(x - s * 0.09, ground - s * 0.55, s * 0.18, s * 0.55)
    fill_stroke(ctx, trunk, ink, max(s * 0.03, 1.2))
    if kind == "pine":
        for k in range(3):
            yy = ground - s * (0.45 + k * 0.3)
            ww = s * (0.5 - k * 0.1)
            ctx.move_to(x - ww, yy)
            ctx.line_to(x, yy - s * 0.55)
            ctx.line_to(x + ww, yy)
            ctx.close_path()
            ctx.set_source(linear(x - ww, 0, x + ww, 0, [(0, col(c, 1.2)), (1, col(c, 0.75))]))
            ctx.fill_preserve()
            source(ctx, ink)
            ctx.set_line_width(max(s * 0.03, 1.2))
            ctx.stroke()
        return
    cy = ground - s * 0.85
    for dx, dy, r in ((-0.28, 0.08, 0.32), (0.28, 0.06, 0.32), (0, -0.18, 0.38), (0, 0.1, 0.34)):
        circle(ctx, x + dx * s, cy + dy * s, r * s)
    # Outline the whole crown only: a wide stroke under the fill.
    source(ctx, ink)
    ctx.set_line_width(max(s * 0.06, 2.4))
    ctx.stroke_preserve()
    ctx.set_source(radial(x - s * 0.2, cy - s * 0.3, s * 0.8, [(0, col(c, 1.3)), (1, col(c, 0.7))]))
    ctx.fill()
    for dx, dy in ((-0.2, -0.2), (0.15, -0.05), (-0.05, 0.15)):
        ctx.arc(x + dx * s, cy + dy * s, s * 0.12, math.pi * 1.1, math.pi * 1.6)
        source(ctx, col(c, 1.45), 0.8)
        ctx.set_line_width(max(s * 0.025, 1))
        ctx.stroke()


def house(ctx, x, ground, s, wall=(250, 232, 196), roof=(226, 186, 90), glow=False, door=(150, 90, 50)):
    """A thatched cottage, s wide, standing on the ground at x (centre)."""
    lw = max(s * 0.025, 1.2)
    w, hh = s, s * 0.55
    ctx.rectangle(x - w / 2, ground - hh, w, hh)
    fill_stroke(ctx, wall, INK, lw)
    for k in (0.2, 0.8):
        ctx.move_to(x - w / 2 + w * k, ground - hh)
        ctx.line_to(x - w / 2 + w * k, ground)
    ctx.move_to(x - w / 2, ground - hh * 0.5)
    ctx.line_to(x + w / 2, ground - hh * 0.5)
    source(ctx, (140, 90, 50))
    ctx.set_line_width(lw * 1.5)
    ctx.stroke()
    # Door and a round window.
    rounded_rect(ctx, x + w * 0.05, ground - hh * 0.62, w * 0.2, hh * 0.62, w * 0.08)
    fill_stroke(ctx, door, INK, lw)
    circle(ctx, x - w * 0.22, ground - hh * 0.55, w * 0.09)
    fill_stroke(ctx, (255, 220, 120) if glow else (150, 200, 230), INK, lw)
    if glow:
        ctx.set_source(radial(x - w * 0.22, ground - hh * 0.55, w * 0.35, [(0, (255, 220, 120), 0.5),
                                                                          (1, (255, 220, 120), 0)]))
        circle(ctx, x - w * 0.22, ground - hh * 0.55, w * 0.35)
        ctx.fill()
    # Thatched roof, rounded at the eaves.
    ctx.move_to(x - w * 0.62, ground - hh + s * 0.04)
    ctx.curve_to(x - w * 0.45, ground - hh - s * 0.45, x + w * 0.45, ground - hh - s * 0.45,
                 x + w * 0.62, ground - hh + s * 0.04)
    ctx.curve_to(x + w * 0.3, ground - hh - s * 0.05, x - w * 0.3, ground - hh - s * 0.05,
                 x - w * 0.62, ground - hh + s * 0.04)
    ctx.close_path()
    ctx.set_source(linear(0, ground - hh - s * 0.4, 0, ground - hh, [(0, col(roof, 1.25)), (1, col(roof, 0.8))]))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(lw)
    ctx.stroke()
    for k in range(9):
        t = (k + 0.5) / 9
        bx = x - w * 0.55 + w * 1.1 * t
        ctx.move_to(bx, ground - hh - s * 0.02)
        ctx.line_to(bx + (t - 0.5) * s * 0.12, ground - hh - s * 0.22 - s * 0.08 * math.sin(math.pi * t))
    source(ctx, col(roof, 0.7))
    ctx.set_line_width(lw)
    ctx.stroke()
    # Chimney.
    ctx.rectangle(x + w * 0.22, ground - hh - s * 0.42, s * 0.1, s * 0.18)
    fill_stroke(ctx, (170, 150, 140), INK, lw)


def mushroom(ctx, x, ground, s, cap=(220, 60, 50)):
    lw = max(s * 0.04, 1.2)
    ctx.move_to(x - s * 0.12, ground)
    ctx.curve_to(x - s * 0.14, ground - s * 0.3, x - s * 0.1, ground - s * 0.5, x - s * 0.08, ground - s * 0.55)
    ctx.line_to(x + s * 0.08, ground - s * 0.55)
    ctx.curve_to(x + s * 0.1, ground - s * 0.5, x + s * 0.14, ground - s * 0.3, x + s * 0.12, ground)
    ctx.close_path()
    fill_stroke(ctx, (250, 240, 220), INK, lw)
    ctx.move_to(x - s * 0.45, ground - s * 0.5)
    ctx.curve_to(x - s * 0.4, ground - s * 1.0, x + s * 0.4, ground - s * 1.0, x + s * 0.45, ground - s * 0.5)
    ctx.curve_to(x + s * 0.2, ground - s * 0.56, x - s * 0.2, ground - s * 0.56, x - s * 0.45, ground - s * 0.5)
    ctx.close_path()
    ctx.set_source(radial(x - s * 0.15, ground - s * 0.85, s * 0.6, [(0, col(cap, 1.3)), (1, col(cap, 0.8))]))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(lw)
    ctx.stroke()
    for dx, dy, r in ((-0.2, -0.66, 0.07), (0.05, -0.8, 0.08), (0.25, -0.64, 0.06)):
        circle(ctx, x + dx * s, ground + dy * s, r * s)
        source(ctx, (255, 250, 235))
        ctx.fill()


def pyramid(ctx, x, ground, s, lit=(240, 200, 120), shade=(190, 140, 80)):
    lw = max(s * 0.01, 1.2)
    top = (x + s * 0.05, ground - s * 0.62)
    ctx.move_to(x - s * 0.5, ground)
    ctx.line_to(*top)
    ctx.line_to(x + s * 0.2, ground)
    ctx.close_path()
    source(ctx, lit)
    ctx.fill()
    ctx.move_to(x + s * 0.2, ground)
    ctx.line_to(*top)
    ctx.line_to(x + s * 0.5, ground)
    ctx.close_path()
    source(ctx, shade)
    ctx.fill()
    # Courses of stone.
    for k in range(1, 12):
        t = k / 12
        yy = ground - s * 0.62 * t
        xl = x - s * 0.5 + (top[0] - (x - s * 0.5)) * t
        xr = x + s * 0.5 + (top[0] - (x + s * 0.5)) * t
        ctx.move_to(xl, yy)
        ctx.line_to(xr, yy)
    source(ctx, col(shade, 0.8), 0.6)
    ctx.set_line_width(lw)
    ctx.stroke()
    ctx.move_to(x - s * 0.5, ground)
    ctx.line_to(*top)
    ctx.line_to(x + s * 0.5, ground)
    ctx.move_to(*top)
    ctx.line_to(x + s * 0.2, ground)
    source(ctx, INK)
    ctx.set_line_width(lw * 1.5)
    ctx.stroke()
    # A golden cap and a door.
    ctx.move_to(top[0], top[1])
    ctx.line_to(top[0] - s * 0.06, top[1] + s * 0.072)
    ctx.line_to(top[0] + s * 0.045, top[1] + s * 0.072)
    ctx.close_path()
    fill_stroke(ctx, (255, 215, 80), INK, lw)
    ctx.move_to(x - s * 0.09, ground)
    ctx.line_to(x - s * 0.09, ground - s * 0.09)
    ctx.arc(x - s * 0.05, ground - s * 0.09, s * 0.04, math.pi, 0)
    ctx.line_to(x - s * 0.01, ground)
    ctx.close_path()
    fill_stroke(ctx, (60, 36, 20), INK, lw)


def palm(ctx, x, ground, s):
    lw = max(s * 0.03, 1.2)
    ctx.move_to(x, ground)
    ctx.curve_to(x + s * 0.05, ground - s * 0.4, x + s * 0.15, ground - s * 0.7, x + s * 0.1, ground - s)
    source(ctx, INK)
    ctx.set_line_width(s * 0.1)
    ctx.stroke()
    ctx.move_to(x, ground)
    ctx.curve_to(x + s * 0.05, ground - s * 0.4, x + s * 0.15, ground - s * 0.7, x + s * 0.1, ground - s)
    source(ctx, (150, 100, 60))
    ctx.set_line_width(s * 0.1 - 2 * lw)
    ctx.stroke()
    tx, ty = x + s * 0.1, ground - s
    for a in (-2.8, -2.2, -1.3, -0.6, -0.1):
        ex, ey = tx + s * 0.5 * math.cos(a), ty + s * 0.5 * math.sin(a) + s * 0.2
        mx, my = tx + s * 0.3 * math.cos(a), ty + s * 0.3 * math.sin(a) - s * 0.05
        ctx.move_to(tx, ty)
        ctx.curve_to(mx, my - s * 0.06, mx, my - s * 0.06, ex, ey)
        ctx.curve_to(mx, my + s * 0.08, mx, my + s * 0.08, tx, ty)
        ctx.close_path()
        fill_stroke(ctx, (90, 170, 70), INK, lw)


# ---- the four landscapes ----

def village(ctx, x, y, w, h, seed=1, time="day", houses=3, horizon=0.62):
    g = rng(seed)
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    if time == "dusk":
        sky(ctx, x, y, w, h, (120, 110, 190), (255, 180, 120))
    elif time == "night":
        sky(ctx, x, y, w, h, (20, 26, 60), (70, 70, 130))
        for _ in range(40):
            circle(ctx, x + g.uniform(0, w), y + g.uniform(0, h * 0.5), g.uniform(0.8, 2.2))
            source(ctx, (255, 255, 230), 0.9)
            ctx.fill()
    else:
        sky(ctx, x, y, w, h, (110, 180, 240), (210, 236, 250))
    if time != "night":
        sx, sy = x + w * 0.82, y + h * 0.18
        ctx.set_source(radial(sx, sy, h * 0.25, [(0, (255, 250, 200), 0.9), (1, (255, 250, 200), 0)]))
        circle(ctx, sx, sy, h * 0.25)
        ctx.fill()
        circle(ctx, sx, sy, h * 0.07)
        fill_stroke(ctx, (255, 230, 120), None)
        for k in range(3):
            cloud_puff(ctx, x + w * g.uniform(0.05, 0.7), y + h * g.uniform(0.1, 0.3), h * g.uniform(0.08, 0.13))
    base = y + h * horizon
    _hills(ctx, x, y, w, h, base - h * 0.1, h * 0.1, 5, (120, 170, 110), g, top_c=(150, 195, 140))
    _hills(ctx, x, y, w, h, base, h * 0.06, 4, (110, 180, 70), g, top_c=(140, 205, 90))
    ground = base + h * 0.1
    for k in range(4):
        tree(ctx, x + w * (0.02 + 0.96 * k / 3) + g.uniform(-0.03, 0.03) * w, base, h * g.uniform(0.16, 0.24),
             c=(80 + 20 * (k % 2), 160, 70))
    for k in range(houses):
        hx = x + w * (0.15 + 0.7 * (k + 0.5) / houses) + g.uniform(-0.04, 0.04) * w
        hs = h * (0.24 + 0.05 * (k % 2))
        house(ctx, hx, base + h * 0.04 + (k % 2) * h * 0.03, hs, glow=time != "day",
              roof=mix((226, 186, 90), (200, 140, 70), (k % 3) / 2))
    # Foreground meadow with a path.
    ctx.rectangle(x, ground, w, y + h - ground)
    ctx.set_source(linear(0, ground, 0, y + h, [(0, (120, 190, 70)), (1, (80, 150, 50))]))
    ctx.fill()
    ctx.move_to(x + w * 0.3, y + h)
    ctx.curve_to(x + w * 0.45, ground + (y + h - ground) * 0.5, x + w * 0.55, ground + 4, x + w * 0.7, ground)
    ctx.line_to(x + w * 0.76, ground)
    ctx.curve_to(x + w * 0.66, ground + 8, x + w * 0.62, ground + (y + h - ground) * 0.5, x + w * 0.62, y + h)
    ctx.close_path()
    source(ctx, (225, 200, 140))
    ctx.fill()
    for _ in range(int(w / 14)):
        fx, fy = x + g.uniform(0, w), g.uniform(ground + 6, y + h)
        c = [(255, 255, 255), (255, 220, 80), (240, 110, 110)][int(g.integers(0, 3))]
        circle(ctx, fx, fy, max(h * 0.006, 1.2))
        source(ctx, c)
        ctx.fill()
    ctx.restore()
    return ground + (y + h - ground) * 0.55


def cave(ctx, x, y, w, h, seed=2, mouth=False):
    g = rng(seed)
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    ctx.rectangle(x, y, w, h)
    ctx.set_source(radial(x + w * 0.5, y + h * 0.55, max(w, h) * 0.7, [(0, (64, 74, 110)), (1, (16, 18, 32))]))
    ctx.fill()
    if mouth:
        mx, my = x + w * 0.78, y + h * 0.55
        m = min(w, h)
        ctx.set_source(radial(mx, my, h * 0.5, [(0, (255, 250, 220), 0.6), (1, (255, 250, 220), 0)]))
        circle(ctx, mx, my, h * 0.5)
        ctx.fill()
        ctx.new_path()
        for k in range(18):
            a = 2 * math.pi * k / 18
            rr = 1 + 0.12 * math.sin(5 * a + 1) + g.uniform(-0.05, 0.05)
            ctx.line_to(mx + m * 0.17 * rr * math.cos(a), my + m * 0.24 * rr * math.sin(a))
        ctx.close_path()
        ctx.set_source(radial(mx, my, m * 0.24, [(0, (255, 252, 230)), (0.7, (200, 230, 170)), (1, (120, 170, 110))]))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(max(h * 0.008, 1.5))
        ctx.stroke()
    # Stalactites and stalagmites.
    for top in (True, False):
        ctx.new_path()
        edge = y if top else y + h
        ctx.move_to(x, edge)
        n = int(w / (h * 0.08)) + 2
        for k in range(n + 1):
            px = x + w * k / n
            depth = h * g.uniform(0.05, 0.2) * (1 if k % 2 else 0.4)
            ctx.line_to(px, edge + (depth if top else -depth * 0.6))
        ctx.line_to(x + w, edge)
        ctx.close_path()
        source(ctx, (34, 36, 54))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(max(h * 0.006, 1.2))
        ctx.stroke()
    ground = y + h * 0.86
    ctx.rectangle(x, ground, w, h)
    ctx.set_source(linear(0, ground, 0, y + h, [(0, (60, 64, 90)), (1, (30, 32, 46))]))
    ctx.fill()
    # Crystals glowing.
    for k in range(7):
        cx = x + w * g.uniform(0.03, 0.97)
        cy = ground + h * g.uniform(0.0, 0.08) if k % 2 else y + h * g.uniform(0.3, 0.6)
        s = h * g.uniform(0.03, 0.05)
        c = [(90, 205, 255), (160, 120, 255), (90, 255, 210)][k % 3]
        ctx.set_source(radial(cx, cy - s, s * 5, [(0, c, 0.5), (1, c, 0)]))
        circle(ctx, cx, cy - s, s * 5)
        ctx.fill()
        for j, a in enumerate((-0.4, 0, 0.35)):
            worlds.crystal(ctx, cx + (j - 1) * s * 0.8, cy, s * (0.8 if j != 1 else 1.1), a, c)
    ctx.restore()
    return ground + h * 0.06


def forest(ctx, x, y, w, h, seed=3, light=True):
    g = rng(seed)
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    sky(ctx, x, y, w, h, (150, 200, 150), (230, 240, 190))
    # Far trees, then near ones; sized by the panel's smaller side.
    size = min(h, w * 0.8)
    for layer, (c, s0, ink) in enumerate((((150, 190, 140), 0.3, (110, 140, 110)), ((80, 145, 75), 0.42, INK))):
        n = int(w / (size * 0.22)) + 2
        for k in range(n):
            tx = x + (k + g.uniform(-0.3, 0.3)) / (n - 1) * w
            tree(ctx, tx, y + h * (0.64 + layer * 0.12), size * s0 * g.uniform(0.8, 1.2), c=c, ink=ink,
                 kind="pine" if (k + layer) % 3 == 0 else "round", trunk=col((100, 70, 45), 1.3 - layer * 0.3))
    if light:
        for k in range(4):
            lx = x + w * g.uniform(0.1, 0.9)
            ctx.move_to(lx, y)
            ctx.line_to(lx + w * 0.05, y)
            ctx.line_to(lx + w * 0.15, y + h)
            ctx.line_to(lx + w * 0.05, y + h)
            ctx.close_path()
            source(ctx, (255, 255, 220), 0.18)
            ctx.fill()
    ground = y + h * 0.8
    ctx.rectangle(x, ground, w, h)
    ctx.set_source(linear(0, ground, 0, y + h, [(0, (90, 140, 60)), (1, (60, 100, 40))]))
    ctx.fill()
    for k in range(5):
        mushroom(ctx, x + w * g.uniform(0.02, 0.98), ground + h * g.uniform(0.02, 0.15), h * g.uniform(0.05, 0.1),
                 cap=[(220, 60, 50), (240, 180, 80), (180, 90, 200)][k % 3])
    for k in range(int(w / 20)):
        fx = x + g.uniform(0, w)
        fy = ground + g.uniform(0, h * 0.2)
        worlds.leaf(ctx, fx, fy, h * 0.03, g.uniform(-2.5, -0.6), (110, 180, 70))
    ctx.restore()
    return ground + h * 0.08


def desert(ctx, x, y, w, h, seed=4, big=True):
    g = rng(seed)
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    sky(ctx, x, y, w, h, (250, 170, 110), (255, 230, 170))
    sx, sy = x + w * 0.2, y + h * 0.25
    ctx.set_source(radial(sx, sy, h * 0.3, [(0, (255, 255, 220), 0.9), (1, (255, 240, 200), 0)]))
    circle(ctx, sx, sy, h * 0.3)
    ctx.fill()
    circle(ctx, sx, sy, h * 0.08)
    source(ctx, (255, 245, 200))
    ctx.fill()
    base = y + h * 0.7
    _hills(ctx, x, y, w, h, base - h * 0.05, h * 0.05, 3, (230, 180, 120), g, top_c=(245, 205, 140))
    pyramid(ctx, x + w * 0.62, base, h * (0.9 if big else 0.5))
    pyramid(ctx, x + w * 0.3, base + h * 0.02, h * 0.35, lit=(235, 195, 125), shade=(185, 140, 85))
    _hills(ctx, x, y, w, h, base + h * 0.08, h * 0.06, 3, (225, 175, 105), g, top_c=(245, 210, 140))
    palm(ctx, x + w * 0.08, base + h * 0.14, h * 0.28)
    palm(ctx, x + w * 0.93, base + h * 0.16, h * 0.22)
    ctx.restore()
    return base + h * 0.2


SCENES = {1: village, 2: cave, 3: forest, 4: desert}
