"""The round creatures of Plinkwood: the six players (Winky, Takita, Swirl,
Burry, McBad, Nashiki), the traveller of the comic pages and the old guide.
One function draws them all; a kind adds its own features."""

import math

from common import INK, circle, col, ellipse, fill_stroke, linear, mix, radial, source

PLAYERS = ["winky", "takita", "swirl", "burry", "mcbad", "nashiki"]
NAMES = ["Winky", "Takita", "Swirl", "Burry", "McBad", "Nashiki"]

# Colours of the creatures where they are drawn in colour (the comic pages,
# the help pages); the portraits of the menu are light grey for tinting.
COLOURS = {
    "hero": (255, 150, 50),
    "winky": (250, 200, 60),
    "takita": (240, 110, 150),
    "swirl": (110, 170, 250),
    "burry": (170, 120, 80),
    "mcbad": (120, 200, 110),
    "nashiki": (190, 130, 230),
    "elder": (150, 170, 200),
    "villager": (240, 180, 120),
}


def _body_path(ctx, x, y, r, fuzzy):
    if not fuzzy:
        circle(ctx, x, y, r)
        return
    ctx.new_sub_path()
    n = 90
    for k in range(n + 1):
        a = 2 * math.pi * k / n
        rr = r * (1 + 0.055 * math.sin(16 * a) + 0.02 * math.sin(7 * a + 1))
        ctx.line_to(x + rr * math.cos(a), y + rr * math.sin(a))
    ctx.close_path()


def creature(ctx, x, y, r, kind="hero", mood="happy", look=(0.0, 0.0), body=None, feet=True, lw=None,
             ink=INK, squash=1.0, arms=None, blink=False):
    """A round creature centred at (x, y) of radius r. mood: happy, grin,
    surprised, worried, determined, sleepy, proud. arms: None, 'up', 'wave'
    or 'point'."""
    body = body or COLOURS.get(kind, COLOURS["hero"])
    lw = lw or max(r * 0.07, 1.2)
    dark = col(body, 0.62)
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(1 / squash ** 0.5, squash)
    ctx.translate(-x, -y)
    # Shadow on the ground.
    if feet:
        ctx.save()
        ellipse(ctx, x, y + r * 1.05, r * 0.85, r * 0.16)
        source(ctx, (0, 0, 0), 0.22)
        ctx.fill()
        ctx.restore()
        for sx in (-1, 1):
            ellipse(ctx, x + sx * r * 0.42, y + r * 0.93, r * 0.3, r * 0.17)
            fill_stroke(ctx, dark, ink, lw)
    if arms:
        _arms(ctx, x, y, r, arms, body, ink, lw)
    # Body with light from the upper left.
    _body_path(ctx, x, y, r, kind == "burry")
    ctx.set_source(radial(x, y, r * 1.05, [(0, col(body, 1.35)), (0.55, body), (1, col(body, 0.72))],
                          fx=x - r * 0.35, fy=y - r * 0.4))
    ctx.fill_preserve()
    source(ctx, ink)
    ctx.set_line_width(lw)
    ctx.stroke()
    # Shine.
    ellipse(ctx, x - r * 0.42, y - r * 0.5, r * 0.22, r * 0.13, -0.6)
    source(ctx, (255, 255, 255), 0.7)
    ctx.fill()
    _features(ctx, x, y, r, kind, body, ink, lw)
    _face(ctx, x, y, r, kind, mood, look, ink, lw, blink)
    ctx.restore()


def _arms(ctx, x, y, r, arms, body, ink, lw):
    dark = col(body, 0.8)
    pose = {"up": [(-1, -0.9), (1, -0.9)], "wave": [(-1, 0.7), (1, -1.0)],
            "point": [(-1, 0.7), (1, -0.15)], "down": [(-1, 0.9), (1, 0.9)]}[arms]
    for sx, ang in pose:
        a = ang if sx > 0 else math.pi - ang
        bx, by = x + sx * r * 0.85, y + r * 0.15
        ex, ey = bx + math.cos(a) * r * 0.55, by + math.sin(a) * r * 0.55
        ctx.move_to(bx, by)
        ctx.line_to(ex, ey)
        source(ctx, ink)
        ctx.set_line_width(r * 0.2)
        ctx.stroke()
        ctx.move_to(bx, by)
        ctx.line_to(ex, ey)
        source(ctx, dark)
        ctx.set_line_width(r * 0.2 - 2 * lw)
        ctx.stroke()
        circle(ctx, ex, ey, r * 0.14)
        fill_stroke(ctx, dark, ink, lw)


def _features(ctx, x, y, r, kind, body, ink, lw):
    if kind == "hero":
        # A travelling scarf round the bottom of the face.
        ctx.move_to(x - r * 0.78, y + r * 0.5)
        ctx.curve_to(x - r * 0.3, y + r * 0.78, x + r * 0.3, y + r * 0.78, x + r * 0.78, y + r * 0.5)
        ctx.line_to(x + r * 0.7, y + r * 0.72)
        ctx.curve_to(x + r * 0.3, y + r * 0.95, x - r * 0.3, y + r * 0.95, x - r * 0.7, y + r * 0.72)
        ctx.close_path()
        fill_stroke(ctx, (220, 50, 60), ink, lw)
        ctx.move_to(x + r * 0.55, y + r * 0.75)
        ctx.curve_to(x + r * 0.8, y + r * 1.0, x + r * 1.1, y + r * 0.95, x + r * 1.3, y + r * 1.1)
        ctx.line_to(x + r * 1.2, y + r * 0.8)
        ctx.curve_to(x + r * 1.0, y + r * 0.75, x + r * 0.85, y + r * 0.7, x + r * 0.7, y + r * 0.6)
        ctx.close_path()
        fill_stroke(ctx, (200, 40, 50), ink, lw)
        # A little sprout of hair.
        ctx.move_to(x - r * 0.05, y - r * 0.98)
        ctx.curve_to(x - r * 0.1, y - r * 1.35, x + r * 0.25, y - r * 1.4, x + r * 0.3, y - r * 1.2)
        source(ctx, ink)
        ctx.set_line_width(lw * 1.4)
        ctx.stroke()
    elif kind == "winky":
        for dx in (-0.18, 0.0, 0.18):
            ctx.move_to(x + dx * r, y - r * 0.97)
            ctx.curve_to(x + dx * r * 1.5, y - r * 1.3, x + dx * r * 2.5 + r * 0.1, y - r * 1.3,
                         x + dx * r * 2.5 + r * 0.18, y - r * 1.18)
            source(ctx, ink)
            ctx.set_line_width(lw * 1.3)
            ctx.stroke()
    elif kind == "takita":
        # A big bow on top.
        bx, by = x + r * 0.35, y - r * 0.88
        for sx in (-1, 1):
            ctx.move_to(bx, by)
            ctx.curve_to(bx + sx * r * 0.25, by - r * 0.45, bx + sx * r * 0.6, by - r * 0.2, bx + sx * r * 0.55,
                         by + r * 0.05)
            ctx.curve_to(bx + sx * r * 0.45, by + r * 0.25, bx + sx * r * 0.15, by + r * 0.1, bx, by)
            fill_stroke(ctx, mix(body, (255, 255, 255), 0.45), ink, lw)
        circle(ctx, bx, by, r * 0.11)
        fill_stroke(ctx, mix(body, (255, 255, 255), 0.25), ink, lw)
    elif kind == "swirl":
        # A spiral on the forehead and a curly antenna.
        ctx.new_path()
        for k in range(60):
            t = k / 59
            a = t * 4.2 * math.pi
            rr = r * 0.2 * t
            ctx.line_to(x + r * 0.05 + rr * math.cos(a), y - r * 0.62 + rr * math.sin(a))
        source(ctx, col(body, 0.55))
        ctx.set_line_width(lw * 0.9)
        ctx.stroke()
        ctx.move_to(x - r * 0.2, y - r * 0.97)
        ctx.curve_to(x - r * 0.4, y - r * 1.5, x + r * 0.2, y - r * 1.6, x + r * 0.1, y - r * 1.3)
        ctx.curve_to(x + r * 0.05, y - r * 1.2, x - r * 0.1, y - r * 1.3, x - r * 0.02, y - r * 1.38)
        source(ctx, ink)
        ctx.set_line_width(lw * 1.2)
        ctx.stroke()
    elif kind == "burry":
        # Bushy brows.
        for sx in (-1, 1):
            ellipse(ctx, x + sx * r * 0.33, y - r * 0.5, r * 0.2, r * 0.08, sx * 0.25)
            fill_stroke(ctx, col(body, 0.5), None)
    elif kind == "mcbad":
        # A cap pulled to one side.
        ctx.move_to(x - r * 0.75, y - r * 0.58)
        ctx.curve_to(x - r * 0.6, y - r * 1.15, x + r * 0.6, y - r * 1.15, x + r * 0.75, y - r * 0.58)
        ctx.close_path()
        fill_stroke(ctx, col(body, 0.55), ink, lw)
        ctx.move_to(x + r * 0.3, y - r * 0.62)
        ctx.curve_to(x + r * 0.8, y - r * 0.72, x + r * 1.2, y - r * 0.62, x + r * 1.25, y - r * 0.5)
        ctx.curve_to(x + r * 1.0, y - r * 0.45, x + r * 0.6, y - r * 0.5, x + r * 0.3, y - r * 0.55)
        ctx.close_path()
        fill_stroke(ctx, col(body, 0.45), ink, lw)
        circle(ctx, x, y - r * 1.02, r * 0.07)
        fill_stroke(ctx, col(body, 0.45), ink, lw * 0.8)
    elif kind == "nashiki":
        # A sprouting leaf.
        ctx.move_to(x, y - r * 0.98)
        ctx.curve_to(x - r * 0.02, y - r * 1.15, x + r * 0.05, y - r * 1.25, x + r * 0.12, y - r * 1.3)
        source(ctx, ink)
        ctx.set_line_width(lw * 1.2)
        ctx.stroke()
        for sx, ang in ((1, -0.5), (-1, 0.4)):
            ctx.save()
            ctx.translate(x + r * 0.1, y - r * 1.28)
            ctx.rotate(ang if sx > 0 else math.pi + ang)
            ctx.move_to(0, 0)
            ctx.curve_to(r * 0.15, -r * 0.22, r * 0.45, -r * 0.18, r * 0.55, 0)
            ctx.curve_to(r * 0.4, r * 0.15, r * 0.15, r * 0.15, 0, 0)
            fill_stroke(ctx, mix(body, (120, 210, 100), 0.5), ink, lw)
            ctx.restore()
    elif kind == "elder":
        # A pointed hat and a white moustache.
        ctx.move_to(x - r * 0.85, y - r * 0.55)
        ctx.curve_to(x - r * 0.4, y - r * 0.75, x + r * 0.4, y - r * 0.75, x + r * 0.85, y - r * 0.55)
        ctx.curve_to(x + r * 0.5, y - r * 0.85, x + r * 0.4, y - r * 1.4, x + r * 0.55, y - r * 1.75)
        ctx.curve_to(x + r * 0.05, y - r * 1.5, x - r * 0.35, y - r * 1.0, x - r * 0.85, y - r * 0.55)
        ctx.close_path()
        fill_stroke(ctx, (110, 80, 170), ink, lw)
        circle(ctx, x + r * 0.55, y - r * 1.75, r * 0.1)
        fill_stroke(ctx, (255, 220, 90), ink, lw * 0.8)
        ctx.move_to(x - r * 0.78, y - r * 0.6)
        ctx.curve_to(x - r * 0.2, y - r * 0.72, x + r * 0.2, y - r * 0.72, x + r * 0.78, y - r * 0.6)
        source(ctx, (255, 220, 90))
        ctx.set_line_width(lw * 1.6)
        ctx.stroke()
    elif kind == "villager":
        # A straw hat.
        ellipse(ctx, x, y - r * 0.72, r * 0.95, r * 0.2)
        fill_stroke(ctx, (235, 200, 110), ink, lw)
        ctx.move_to(x - r * 0.5, y - r * 0.75)
        ctx.curve_to(x - r * 0.45, y - r * 1.2, x + r * 0.45, y - r * 1.2, x + r * 0.5, y - r * 0.75)
        ctx.close_path()
        fill_stroke(ctx, (245, 215, 130), ink, lw)
        ctx.rectangle(x - r * 0.48, y - r * 0.88, r * 0.96, r * 0.1)
        source(ctx, (200, 70, 60))
        ctx.fill()


def _eye(ctx, ex, ey, r, look, ink, lw, closed=False, sleepy=False, angry=0):
    if closed:
        ctx.move_to(ex - r * 0.17, ey + r * 0.02)
        ctx.curve_to(ex - r * 0.1, ey - r * 0.1, ex + r * 0.1, ey - r * 0.1, ex + r * 0.17, ey + r * 0.02)
        source(ctx, ink)
        ctx.set_line_width(lw * 1.3)
        ctx.stroke()
        return
    ellipse(ctx, ex, ey, r * 0.17, r * 0.22)
    fill_stroke(ctx, (255, 255, 255), ink, lw * 0.8)
    px, py = ex + look[0] * r * 0.07, ey + r * 0.03 + look[1] * r * 0.08
    circle(ctx, px, py, r * 0.1)
    source(ctx, (30, 20, 20))
    ctx.fill()
    circle(ctx, px - r * 0.035, py - r * 0.045, r * 0.035)
    source(ctx, (255, 255, 255))
    ctx.fill()
    if sleepy:
        ctx.save()
        ellipse(ctx, ex, ey, r * 0.17, r * 0.22)
        ctx.clip()
        ctx.rectangle(ex - r * 0.2, ey - r * 0.3, r * 0.4, r * 0.29)
        source(ctx, (200, 190, 200))
        ctx.fill()
        ctx.restore()
        ctx.move_to(ex - r * 0.17, ey - r * 0.01)
        ctx.line_to(ex + r * 0.17, ey - r * 0.01)
        source(ctx, ink)
        ctx.set_line_width(lw)
        ctx.stroke()
    if angry:
        ctx.move_to(ex - r * 0.2, ey - r * 0.25 - angry * r * 0.08)
        ctx.line_to(ex + r * 0.2, ey - r * 0.25 + angry * r * 0.08)
        source(ctx, ink)
        ctx.set_line_width(lw * 1.6)
        ctx.stroke()


def _face(ctx, x, y, r, kind, mood, look, ink, lw, blink):
    ey = y - r * 0.15
    sleepy = kind == "nashiki" or mood == "sleepy"
    angry_l = angry_r = 0
    if kind == "mcbad" or mood == "determined":
        angry_l, angry_r = 1, -1
    _eye(ctx, x - r * 0.33, ey, r, look, ink, lw, closed=blink, sleepy=sleepy, angry=angry_l)
    _eye(ctx, x + r * 0.33, ey, r, look, ink, lw, closed=blink or kind == "winky", sleepy=sleepy, angry=angry_r)
    # Cheeks.
    for sx in (-1, 1):
        ellipse(ctx, x + sx * r * 0.58, y + r * 0.18, r * 0.13, r * 0.08)
        source(ctx, (255, 110, 110), 0.45)
        ctx.fill()
    my = y + r * 0.3
    source(ctx, ink)
    ctx.set_line_width(lw * 1.2)
    if mood in ("grin", "proud") or kind == "winky":
        ctx.move_to(x - r * 0.28, my - r * 0.04)
        ctx.curve_to(x - r * 0.15, my + r * 0.3, x + r * 0.15, my + r * 0.3, x + r * 0.28, my - r * 0.04)
        ctx.close_path()
        fill_stroke(ctx, (150, 40, 50), ink, lw)
        ellipse(ctx, x, my + r * 0.12, r * 0.1, r * 0.05)
        source(ctx, (255, 120, 120))
        ctx.fill()
    elif mood == "surprised":
        ellipse(ctx, x, my + r * 0.05, r * 0.09, r * 0.12)
        fill_stroke(ctx, (150, 40, 50), ink, lw)
    elif mood == "worried":
        ctx.move_to(x - r * 0.2, my + r * 0.08)
        ctx.curve_to(x - r * 0.1, my - r * 0.02, x + r * 0.1, my + r * 0.12, x + r * 0.2, my + r * 0.02)
        ctx.stroke()
    elif kind == "mcbad":
        ctx.move_to(x - r * 0.2, my + r * 0.02)
        ctx.curve_to(x - r * 0.05, my + r * 0.08, x + r * 0.12, my + r * 0.06, x + r * 0.25, my - r * 0.06)
        ctx.stroke()
    else:
        ctx.move_to(x - r * 0.22, my)
        ctx.curve_to(x - r * 0.1, my + r * 0.16, x + r * 0.1, my + r * 0.16, x + r * 0.22, my)
        ctx.stroke()


def portrait(ctx, x, y, r, kind):
    """A player's portrait in light greys, for the game to tint."""
    creature(ctx, x, y, r, kind, mood="happy", body=(238, 238, 238), ink=(60, 60, 66))
