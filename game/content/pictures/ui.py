"""The game's buttons, panels and markers: the five atlases of layout.py
(btns, btn_menu, heroes, magic, screen), the message texts, the loading
label, the mouse cursor and tool markers, the map's marks, the success
picture, the palette of ball colours and the balls' skins."""

import math
import os
import sys

from PIL import Image

from common import (CREAM, INK, arrow, circle, col, ellipse, fill_stroke, linear, mix, radial, render,
                    rounded_rect, shadow, soft_star, source, star, text, title_text)
import characters
import worlds

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import layout  # noqa: E402

GREEN = (110, 200, 70)
BLUE = (80, 160, 240)
RED = (230, 80, 60)
ORANGE = (250, 160, 50)
WOOD = (190, 130, 70)


# ---- plates and lettering ----

def plate(ctx, x, y, w, h, c, r=None, lw=None):
    """A raised, glossy button plate."""
    r = h * 0.32 if r is None else r
    lw = lw or max(h * 0.06, 2)
    rounded_rect(ctx, x + lw * 0.6, y + lw * 1.4, w - lw, h - lw, r)
    source(ctx, (0, 0, 0), 0.3)
    ctx.fill()
    rounded_rect(ctx, x + lw / 2, y + lw / 2, w - lw * 1.5, h - lw * 1.5, r)
    ctx.set_source(linear(0, y, 0, y + h, [(0, col(c, 1.35)), (0.5, c), (1, col(c, 0.72))]))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(lw)
    ctx.stroke()
    # Gloss on the upper half.
    rounded_rect(ctx, x + lw * 2, y + lw * 1.6, w - lw * 4.5, (h - lw * 3) * 0.42, r * 0.7)
    ctx.set_source(linear(0, y, 0, y + h * 0.5, [(0, (255, 255, 255), 0.55), (1, (255, 255, 255), 0.08)]))
    ctx.fill()


def label(ctx, s, cx, cy, size, fill=(255, 255, 255), outline=INK, width=None):
    """Bold outlined lettering centred on (cx, cy)."""
    text(ctx, s, cx, cy + size * 0.36, size, fill=fill, outline=outline, outline_w=size * 0.2,
         fit_width=width)


def in_region(atlas, region, draw, design=None):
    """Draws into a region of an atlas image: draw(ctx, w, h) on a canvas of
    the design size (the shape the region has on screen), then fitted."""
    l, t, r, b = region
    size = (r - l, b - t)
    design = design or size
    img = render(design[0], design[1], draw)
    if img.size != size:
        img = img.resize(size, Image.LANCZOS)
    atlas.alpha_composite(img, (l, t))


def screen_shape(w_units, h_units, height_px):
    return (int(round(height_px * w_units / h_units)), height_px)


# ---- board button icons (in 128 units) ----

def icon_house(ctx):
    ctx.move_to(24, 62)
    ctx.line_to(64, 26)
    ctx.line_to(104, 62)
    ctx.line_to(94, 62)
    ctx.line_to(94, 100)
    ctx.line_to(34, 100)
    ctx.line_to(34, 62)
    ctx.close_path()
    fill_stroke(ctx, (255, 236, 200), INK, 6)
    ctx.move_to(18, 64)
    ctx.line_to(64, 22)
    ctx.line_to(110, 64)
    source(ctx, INK)
    ctx.set_line_width(14)
    ctx.stroke()
    ctx.move_to(18, 64)
    ctx.line_to(64, 22)
    ctx.line_to(110, 64)
    source(ctx, (220, 80, 60))
    ctx.set_line_width(7)
    ctx.stroke()
    rounded_rect(ctx, 54, 70, 20, 30, 4)
    fill_stroke(ctx, (150, 90, 50), INK, 4)


def icon_help(ctx):
    circle(ctx, 64, 64, 40)
    fill_stroke(ctx, (255, 255, 255), INK, 6)
    text(ctx, "?", 64, 88, 64, fill=(60, 130, 230), outline=INK, outline_w=5)


def icon_pause(ctx):
    for x in (40, 72):
        rounded_rect(ctx, x, 30, 18, 68, 6)
        fill_stroke(ctx, (255, 255, 255), INK, 6)


def circular_arrow(ctx, cx, cy, r, a0, a1, c, width=12):
    """An arc from a0 to a1 (radians, clockwise on screen) with a head."""
    ctx.new_path()
    pts = [(cx + r * math.cos(a0 + (a1 - a0) * k / 24), cy + r * math.sin(a0 + (a1 - a0) * k / 24))
           for k in range(25)]
    arrow(ctx, pts, c, width, head=width * 2.1, outline=INK)


def icon_restart(ctx):
    circular_arrow(ctx, 64, 66, 34, -math.pi * 0.35, math.pi * 1.35, (255, 255, 255), 12)


def icon_undo(ctx):
    # Down from the right, over the top and back down on the left.
    pts = [(94, 100)] + [(64 + 30 * math.cos(math.pi * k / 18), 68 - 30 * math.sin(math.pi * k / 18))
                         for k in range(0, 19)] + [(34, 86)]
    arrow(ctx, pts, (255, 255, 255), 12, head=26, outline=INK)


def icon_deflector(ctx, cx, cy, length, c=(200, 140, 80)):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(-math.pi / 4)
    rounded_rect(ctx, -length / 2, -8, length, 16, 8)
    fill_stroke(ctx, c, INK, 5)
    ctx.restore()


def icon_remove(ctx):
    icon_deflector(ctx, 58, 64, 92)
    # An eraser coming down on it and a red cross.
    ctx.save()
    ctx.translate(88, 84)
    ctx.rotate(math.pi / 4)
    rounded_rect(ctx, -14, -26, 28, 52, 6)
    fill_stroke(ctx, (250, 150, 170), INK, 5)
    ctx.rectangle(-14, 4, 28, 22)
    fill_stroke(ctx, (90, 140, 230), INK, 5)
    ctx.restore()
    for d in (1, -1):
        ctx.move_to(30, 64 - 26 * d)
        ctx.line_to(82, 64 + 26 * d)
    source(ctx, INK)
    ctx.set_line_width(15)
    ctx.stroke()
    for d in (1, -1):
        ctx.move_to(30, 64 - 26 * d)
        ctx.line_to(82, 64 + 26 * d)
    source(ctx, (235, 60, 50))
    ctx.set_line_width(8)
    ctx.stroke()


def icon_rotate(ctx):
    icon_deflector(ctx, 64, 64, 60)
    circular_arrow(ctx, 64, 64, 38, math.pi * 1.05, math.pi * 1.85, (255, 255, 255), 10)
    circular_arrow(ctx, 64, 64, 38, math.pi * 0.05, math.pi * 0.85, (255, 255, 255), 10)


def icon_newgame(ctx):
    circle(ctx, 60, 70, 34)
    ctx.set_source(radial(60, 70, 34, [(0, (255, 250, 230)), (1, (250, 150, 60))], fx=48, fy=56))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(5)
    ctx.stroke()
    soft_star(ctx, 96, 36, 24, 10, 5)
    fill_stroke(ctx, (255, 225, 80), INK, 4)
    text(ctx, "NEW", 60, 119, 26, fill=(255, 255, 255), outline=INK, outline_w=6)


BOARD_ICONS = {
    "btn_tomenu": (icon_house, (120, 180, 90)),
    "btn_help": (icon_help, (90, 160, 230)),
    "pause": (icon_pause, (240, 180, 60)),
    "restart": (icon_restart, (230, 110, 80)),
    "btn_undo": (icon_undo, (160, 120, 220)),
    "btn_remove": (icon_remove, (240, 200, 150)),
    "btn_rotate": (icon_rotate, (90, 200, 190)),
    "newgame": (icon_newgame, (250, 210, 120)),
}


def board_button(ctx, w, h, name):
    draw, c = BOARD_ICONS[name]
    ctx.scale(w / 128, h / 128)
    plate(ctx, 6, 6, 116, 116, c, r=30, lw=5)
    draw(ctx)


def btns():
    a = layout.ATLASES["btns.png"]
    img = Image.new("RGBA", a["size"], (0, 0, 0, 0))
    for name, region in a["regions"].items():
        in_region(img, region, lambda ctx, w, h, n=name: board_button(ctx, w, h, n))
    return img


# ---- menu buttons, plates and portraits ----

def text_button(ctx, w, h, s, c, size=0.5):
    plate(ctx, 4, 4, w - 8, h - 8, c)
    label(ctx, s, w / 2, h / 2 - 2, h * size, width=w * 0.8)


def name_plate(ctx, w, h, name):
    plate(ctx, 3, 3, w - 6, h - 6, (246, 240, 228), r=h * 0.3, lw=4)
    text(ctx, name, w / 2, h * 0.66, h * 0.46, fill=INK, fit_width=w * 0.8)


def header(ctx, w, h, s):
    """A wooden sign."""
    for x in (w * 0.2, w * 0.8):
        ctx.rectangle(x - 5, 0, 10, h * 0.3)
        fill_stroke(ctx, (110, 70, 40), INK, 3)
    rounded_rect(ctx, 6, h * 0.18, w - 12, h * 0.74, h * 0.16)
    ctx.set_source(linear(0, 0, 0, h, [(0, (210, 150, 90)), (1, (150, 96, 52))]))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(5)
    ctx.stroke()
    for y in (h * 0.42, h * 0.66):
        ctx.move_to(14, y)
        ctx.line_to(w - 14, y)
    source(ctx, (120, 76, 40), 0.5)
    ctx.set_line_width(3)
    ctx.stroke()
    label(ctx, s, w / 2, h * 0.55, h * 0.42, fill=(255, 236, 170), width=w * 0.85)


def white_ball(ctx, w, h):
    r = w * 0.42
    circle(ctx, w / 2, h / 2, r)
    ctx.set_source(radial(w / 2, h / 2, r, [(0, (255, 255, 255)), (0.6, (232, 232, 232)), (1, (150, 150, 150))],
                          fx=w / 2 - r * 0.35, fy=h / 2 - r * 0.4))
    ctx.fill_preserve()
    source(ctx, (50, 50, 56))
    ctx.set_line_width(w * 0.05)
    ctx.stroke()
    ellipse(ctx, w / 2 - r * 0.35, h / 2 - r * 0.45, r * 0.25, r * 0.15, -0.6)
    source(ctx, (255, 255, 255), 0.9)
    ctx.fill()


def portrait_badge(ctx, w, h, kind):
    c = w / 2
    circle(ctx, c, c, c - 8)
    ctx.set_source(radial(c, c, c, [(0, (255, 255, 255)), (1, (200, 200, 204))]))
    ctx.fill_preserve()
    source(ctx, (60, 60, 66))
    ctx.set_line_width(7)
    ctx.stroke()
    ctx.save()
    circle(ctx, c, c, c - 11)
    ctx.clip()
    characters.portrait(ctx, c, c + 14, c * 0.5, kind)
    ctx.restore()


def btn_menu():
    a = layout.ATLASES["btn_menu.png"]
    R = a["regions"]
    img = Image.new("RGBA", a["size"], (0, 0, 0, 0))
    in_region(img, R["play"], lambda ctx, w, h: text_button(ctx, w, h, "Play", GREEN, 0.55))
    in_region(img, R["continue"], lambda ctx, w, h: text_button(ctx, w, h, "Continue", BLUE, 0.42))
    in_region(img, R["exit"], lambda ctx, w, h: text_button(ctx, w, h, "Exit", RED, 0.46))
    in_region(img, R["users"], lambda ctx, w, h: header(ctx, w, h, "Players"), design=(333, 128))
    for name, s, c in (("ok", "OK", GREEN), ("cancel", "Cancel", RED), ("proceed", "Proceed", BLUE)):
        in_region(img, R[name], lambda ctx, w, h, s=s, c=c: text_button(ctx, w, h, s, c, 0.46), design=(329, 128))
    for n, name in enumerate(characters.NAMES, start=1):
        in_region(img, R["user%d" % n], lambda ctx, w, h, s=name: name_plate(ctx, w, h, s))
    in_region(img, R["userball"], white_ball)
    for n, kind in enumerate(characters.PLAYERS, start=1):
        in_region(img, R["userhelp%d" % n], lambda ctx, w, h, k=kind: portrait_badge(ctx, w, h, k))
    return img


# ---- heroes.png: hints, sliders, the colour bar ----

def speech(ctx, x, y, w, h, tail_x, lines, size):
    rounded_rect(ctx, x, y, w, h, h * 0.3)
    fill_stroke(ctx, (255, 255, 250), INK, 3)
    ctx.move_to(tail_x, y + h * 0.55)
    ctx.line_to(x - 10, y + h * 0.8)
    ctx.line_to(tail_x, y + h * 0.8)
    fill_stroke(ctx, (255, 255, 250), None)
    ctx.move_to(x + 1, y + h * 0.52)
    ctx.line_to(x - 10, y + h * 0.8)
    ctx.line_to(x + 1, y + h * 0.78)
    source(ctx, INK)
    ctx.set_line_width(3)
    ctx.stroke()
    n = len(lines)
    for i, line in enumerate(lines):
        ly = y + h / 2 + (i - (n - 1) / 2) * size * 1.1 + size * 0.36
        text(ctx, line, x + w / 2, ly, size, fill=INK, fit_width=w - 12)


def hero_band(ctx, w, h, lines, mood="happy", size=16):
    characters.creature(ctx, 26, 36, 18, "elder", mood=mood, feet=False, lw=2)
    speech(ctx, 56, 2, w - 58, h - 4, 64, lines, size)


def wedge_track(ctx, w, h, c, icon):
    """A slider's track lying along x (left is the bottom on screen): a
    wedge widening towards the loud end."""
    m = h * 0.5
    ctx.move_to(14, m + 4)
    ctx.line_to(w - 20, m + h * 0.3)
    ctx.arc(w - 20, m, h * 0.3, math.pi / 2, -math.pi / 2)
    ctx.line_to(14, m - 4)
    ctx.arc_negative(14, m, 4, -math.pi / 2, math.pi / 2)
    ctx.close_path()
    ctx.set_source(linear(0, 0, w, 0, [(0, col(c, 0.7)), (1, col(c, 1.25))]))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(4)
    ctx.stroke()
    for k in range(1, 10):
        x = 14 + (w - 34) * k / 10
        ctx.move_to(x, m - 3)
        ctx.line_to(x, m + 3)
    source(ctx, (255, 255, 255), 0.6)
    ctx.set_line_width(3)
    ctx.stroke()


def colour_band(ctx, w, h, palette):
    n = len(palette)
    for i, c in enumerate(palette):
        x0, x1 = w * i / n, w * (i + 1) / n
        ctx.rectangle(x0, 6, x1 - x0 + 0.5, h - 12)
        source(ctx, c)
        ctx.fill()
    ctx.rectangle(0, 6, w, h - 12)
    source(ctx, INK)
    ctx.set_line_width(5)
    ctx.stroke()
    ctx.rectangle(0, 8, w, (h - 16) * 0.35)
    source(ctx, (255, 255, 255), 0.25)
    ctx.fill()


def knob(ctx, w, h, c, icon=None):
    circle(ctx, w / 2, h / 2, w * 0.4)
    ctx.set_source(radial(w / 2, h / 2, w * 0.4, [(0, col(c, 1.5)), (0.7, c), (1, col(c, 0.65))],
                          fx=w * 0.38, fy=h * 0.36))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(w * 0.06)
    ctx.stroke()
    if icon == "sound":
        ctx.move_to(w * 0.3, h * 0.42)
        ctx.line_to(w * 0.4, h * 0.42)
        ctx.line_to(w * 0.52, h * 0.3)
        ctx.line_to(w * 0.52, h * 0.7)
        ctx.line_to(w * 0.4, h * 0.58)
        ctx.line_to(w * 0.3, h * 0.58)
        ctx.close_path()
        source(ctx, INK)
        ctx.fill()
        ctx.arc(w * 0.52, h * 0.5, w * 0.14, -0.8, 0.8)
        ctx.set_line_width(w * 0.05)
        ctx.stroke()
    elif icon == "music":
        note(ctx, w * 0.5, h * 0.5, w * 0.42, INK)


def note(ctx, x, y, s, c):
    ellipse(ctx, x - s * 0.22, y + s * 0.28, s * 0.17, s * 0.12, -0.4)
    ellipse(ctx, x + s * 0.3, y + s * 0.18, s * 0.17, s * 0.12, -0.4)
    source(ctx, c)
    ctx.fill()
    ctx.move_to(x - s * 0.07, y + s * 0.27)
    ctx.line_to(x - s * 0.07, y - s * 0.4)
    ctx.line_to(x + s * 0.45, y - s * 0.5)
    ctx.line_to(x + s * 0.45, y + s * 0.17)
    ctx.set_line_width(s * 0.08)
    ctx.stroke()


def white_marker(ctx, w, h):
    """The colour marker: white (the game colours it), a ring round it."""
    circle(ctx, w / 2, h / 2, w * 0.4)
    ctx.set_source(radial(w / 2, h / 2, w * 0.4, [(0, (255, 255, 255)), (0.75, (235, 235, 235)),
                                                  (1, (170, 170, 170))], fx=w * 0.38, fy=h * 0.36))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(w * 0.07)
    ctx.stroke()
    circle(ctx, w / 2, h / 2, w * 0.47)
    source(ctx, (255, 255, 255))
    ctx.set_line_width(w * 0.05)
    ctx.stroke()


def heroes(palette):
    a = layout.ATLASES["heroes.png"]
    R = a["regions"]
    img = Image.new("RGBA", a["size"], (0, 0, 0, 0))
    in_region(img, R["hero_players"], lambda ctx, w, h: hero_band(ctx, w, h, ["Choose your player"], size=19))
    in_region(img, R["hero_newgame"], lambda ctx, w, h: hero_band(ctx, w, h, ["Start a new game?",
                                                                              "Your progress will be lost"],
                                                                      mood="worried", size=16))
    in_region(img, R["hero_color"], lambda ctx, w, h: hero_band(ctx, w, h, ["Pick your ball colour"], size=19))
    track = screen_shape(2.1, 0.2, 64)
    in_region(img, R["sound"], lambda ctx, w, h: wedge_track(ctx, w, h, (90, 200, 160), "sound"), design=track)
    in_region(img, R["music"], lambda ctx, w, h: wedge_track(ctx, w, h, (240, 150, 90), "music"), design=track)
    in_region(img, R["color"], lambda ctx, w, h: colour_band(ctx, w, h, palette), design=(640, 64))
    in_region(img, R["svol"], lambda ctx, w, h: knob(ctx, w, h, (90, 200, 160), "sound"))
    in_region(img, R["mvol"], lambda ctx, w, h: knob(ctx, w, h, (240, 150, 90), "music"))
    in_region(img, R["col"], white_marker)
    return img


# ---- magic.png: the collectible bar ----

def bar_frame(ctx, w, h):
    rounded_rect(ctx, 3, 3, w - 6, h - 6, h * 0.45)
    ctx.set_source(linear(0, 0, 0, h, [(0, (250, 220, 140)), (0.5, (200, 140, 60)), (1, (130, 80, 30))]))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(4)
    ctx.stroke()
    # The slot the groove sits in (2 % .. 98 % of the length, 28 % .. 72 % deep).
    rounded_rect(ctx, w * 0.018, h * 0.26, w * 0.966, h * 0.48, h * 0.24)
    fill_stroke(ctx, (40, 26, 16), INK, 3)
    for x in (w * 0.009, w * 0.991):
        circle(ctx, x + (8 if x < w / 2 else -8), h / 2, 4)
        fill_stroke(ctx, (255, 240, 180), INK, 1.5)


def bar_fill(ctx, w, h):
    rounded_rect(ctx, 1, 1, w - 2, h - 2, h * 0.45)
    ctx.set_source(linear(0, 0, 0, h, [(0, (255, 255, 220)), (0.4, (255, 210, 90)), (1, (220, 110, 30))]))
    ctx.fill()
    for k in range(12):
        x = w * (k + 0.5) / 12
        ctx.move_to(x - h * 0.6, h)
        ctx.line_to(x + h * 0.6, 0)
    source(ctx, (255, 255, 255), 0.25)
    ctx.set_line_width(h * 0.3)
    ctx.stroke()


def bar_groove(ctx, w, h):
    rounded_rect(ctx, 1, 1, w - 2, h - 2, h * 0.45)
    ctx.set_source(linear(0, 0, 0, h, [(0, (160, 160, 160)), (0.35, (255, 255, 255)), (1, (205, 205, 205))]))
    ctx.fill()


def magic():
    a = layout.ATLASES["magic.png"]
    R = a["regions"]
    img = Image.new("RGBA", a["size"], (0, 0, 0, 0))
    in_region(img, R["fon_magic"], bar_frame, design=screen_shape(4.21, 0.32, 64))
    in_region(img, R["magic"], bar_fill, design=screen_shape(4.04, 0.12, 32))
    in_region(img, R["magic_dno"], bar_groove, design=screen_shape(4.04, 0.14, 32))
    return img


def screen_buttons():
    a = layout.ATLASES["screen.png"]
    R = a["regions"]
    img = Image.new("RGBA", a["size"], (0, 0, 0, 0))
    design = screen_shape(1.25, 0.45, 92)

    def button(ctx, w, h, s, window):
        plate(ctx, 3, 3, w - 6, h - 6, (150, 170, 200), r=h * 0.3, lw=4)
        # A small screen picture before the words.
        x, y, sw, sh = 16, h * 0.3, h * 0.5, h * 0.36
        if window:
            rounded_rect(ctx, x, y, sw, sh, 3)
            fill_stroke(ctx, (220, 240, 255), INK, 3)
            ctx.rectangle(x, y, sw, sh * 0.25)
            fill_stroke(ctx, (80, 120, 200), INK, 2)
        else:
            rounded_rect(ctx, x - 3, y - 4, sw + 6, sh + 8, 3)
            fill_stroke(ctx, (220, 240, 255), INK, 3)
            for dx, dy in ((0, 0), (1, 0), (0, 1), (1, 1)):
                cx_, cy_ = x - 3 + dx * (sw + 6), y - 4 + dy * (sh + 8)
                ctx.move_to(cx_, cy_)
                ctx.line_to(cx_ + (8 if dx == 0 else -8), cy_ + (8 if dy == 0 else -8))
            source(ctx, INK)
            ctx.set_line_width(2.5)
            ctx.stroke()
        label(ctx, s, (x + sw + w) / 2 + 2, h / 2 - 1, h * 0.34, width=w - sw - 40)

    in_region(img, R["windowed"], lambda ctx, w, h: button(ctx, w, h, "Window", True), design=design)
    in_region(img, R["fullscr"], lambda ctx, w, h: button(ctx, w, h, "Full screen", False), design=design)
    return img


# ---- message texts ----

def message(title, line=None, accent=(255, 180, 60), w=512, h=256):
    def draw(ctx, cw, ch):
        rounded_rect(ctx, 14, 14, cw - 28, ch - 28, 40)
        ctx.set_source(linear(0, 0, 0, ch, [(0, (255, 250, 236), 0.96), (1, (240, 222, 186), 0.96)]))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(7)
        ctx.stroke()
        rounded_rect(ctx, 26, 26, cw - 52, ch - 52, 30)
        source(ctx, accent, 0.8)
        ctx.set_line_width(4)
        ctx.set_dash([14, 10])
        ctx.stroke()
        ctx.set_dash([])
        size = 74
        ty = ch * (0.5 if line is None else 0.44) + size * 0.3
        title_text(ctx, title, cw / 2, ty, size, top=col(accent, 1.5), bottom=accent, bend=0.06, fit_width=cw - 80)
        if line:
            text(ctx, line, cw / 2, ch * 0.76, 26, fill=INK, bold=True, fit_width=cw - 90)
    return shadow(render(w, h, draw), 6, (3, 5), 0.4)


MESSAGES = {
    "pause.png": ("Paused", "Take a breath. Proceed when you are ready", (120, 190, 250)),
    "gameover.png": ("Game over", "The ball was lost \u2014 try again", (240, 90, 70)),
    "welldone.png": ("Well done!", "Every light gathered, level complete", (120, 210, 90)),
    "newgame.png": ("New game?", "Start from the first level?", (250, 170, 60)),
    "change_scr.png": ("Switch screen mode?", "The game reloads its pictures", (170, 130, 240)),
    "nextlevel.png": ("On to the next world!", "A new land waits on the map", (250, 190, 60)),
}


def loading_label():
    def draw(ctx, w, h):
        title_text(ctx, "Loading\u2026", w / 2, h * 0.72, 70, top=(255, 255, 255), bottom=(150, 220, 255), bend=0.05)
    return render(512, 128, draw)


# ---- the cursor and the markers ----

def cursor():
    def draw(ctx, w, h):
        s = w / 64
        ctx.scale(s, s)
        pts = [(2, 2), (2, 44), (13, 34), (21, 52), (29, 48), (21, 31), (36, 31)]
        ctx.new_path()
        for p in pts:
            ctx.line_to(*p)
        ctx.close_path()
        ctx.set_source(linear(0, 0, 30, 50, [(0, (255, 255, 255)), (1, (255, 220, 150))]))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(3)
        ctx.set_line_join(0)
        ctx.stroke()
    return render(64, 64, draw)


def select_frame():
    def draw(ctx, w, h):
        s = w / 128
        ctx.scale(s, s)
        rounded_rect(ctx, 8, 8, 112, 112, 16)
        source(ctx, (255, 255, 255), 0.18)
        ctx.fill()
        for sx, sy in ((0, 0), (1, 0), (0, 1), (1, 1)):
            x = 6 if sx == 0 else 122
            y = 6 if sy == 0 else 122
            dx = 1 if sx == 0 else -1
            dy = 1 if sy == 0 else -1
            ctx.move_to(x, y + dy * 36)
            ctx.line_to(x, y + dy * 10)
            ctx.curve_to(x, y, x, y, x + dx * 10, y)
            ctx.line_to(x + dx * 36, y)
        source(ctx, (60, 60, 60))
        ctx.set_line_width(12)
        ctx.stroke_preserve()
        source(ctx, (255, 255, 255))
        ctx.set_line_width(6)
        ctx.stroke()
    return render(128, 128, draw)


def tool_marker(kind):
    """A tool's marker: its working point at a quarter of the picture from
    the top-left (the game puts it a quarter cell right of and below the
    mouse), the tool round it."""
    def draw(ctx, w, h):
        s = w / 128
        ctx.scale(s, s)
        if kind == "remove":
            ctx.save()
            ctx.translate(32, 32)
            ctx.rotate(-math.pi / 4)
            # The eraser's working corner at the origin.
            rounded_rect(ctx, -20, 0, 40, 78, 8)
            fill_stroke(ctx, (250, 150, 170), INK, 5)
            rounded_rect(ctx, -20, 40, 40, 38, 8)
            fill_stroke(ctx, (90, 140, 230), INK, 5)
            ctx.restore()
            circle(ctx, 32, 32, 6)
            fill_stroke(ctx, (235, 60, 50), INK, 3)
        else:
            ctx.new_path()
            for p in [(32, 32), (32, 68), (41, 60), (48, 75), (55, 72), (48, 57), (60, 57)]:
                ctx.line_to(*p)
            ctx.close_path()
            fill_stroke(ctx, (255, 255, 255), INK, 3)
            circle(ctx, 88, 88, 34)
            fill_stroke(ctx, (90, 200, 190), INK, 5)
            circular_arrow(ctx, 88, 88, 20, math.pi * 1.1, math.pi * 1.85, (255, 255, 255), 7)
            circular_arrow(ctx, 88, 88, 20, math.pi * 0.1, math.pi * 0.85, (255, 255, 255), 7)
    return render(128, 128, draw)


def pointman():
    """'You are here': the traveller beside a flag whose foot stands at the
    map point (near the bottom right of the picture)."""
    def draw(ctx, w, h):
        s = w / 128
        ctx.scale(s, s)
        ellipse(ctx, 104, 126, 12, 3)
        source(ctx, (0, 0, 0), 0.3)
        ctx.fill()
        ctx.move_to(104, 126)
        ctx.line_to(104, 14)
        source(ctx, INK)
        ctx.set_line_width(6)
        ctx.stroke()
        ctx.move_to(104, 14)
        ctx.line_to(104, 126)
        source(ctx, (220, 200, 170))
        ctx.set_line_width(2.5)
        ctx.stroke()
        ctx.move_to(102, 16)
        ctx.curve_to(88, 10, 76, 24, 60, 18)
        ctx.line_to(66, 32)
        ctx.line_to(58, 46)
        ctx.curve_to(76, 52, 88, 38, 102, 44)
        ctx.close_path()
        fill_stroke(ctx, (230, 60, 60), INK, 3.5)
        star(ctx, 82, 31, 8, 3.5, 5)
        source(ctx, (255, 230, 100))
        ctx.fill()
        characters.creature(ctx, 62, 94, 24, "hero", mood="grin", arms=None, lw=2.5)
    return render(128, 128, draw)


def map_point():
    def draw(ctx, w, h):
        c = w / 2
        circle(ctx, c, c, c * 0.8)
        ctx.set_source(radial(c, c, c * 0.8, [(0, (255, 255, 255)), (0.7, (235, 235, 235)), (1, (165, 165, 165))],
                              fx=c * 0.8, fy=c * 0.75))
        ctx.fill_preserve()
        source(ctx, (50, 50, 50))
        ctx.set_line_width(w * 0.08)
        ctx.stroke()
        circle(ctx, c, c, c * 0.35)
        source(ctx, (200, 200, 200))
        ctx.set_line_width(w * 0.05)
        ctx.stroke()
    return render(64, 64, draw)


def path_ribbon(w=256, h=64):
    """The map path, repeating along its length: light dashes with soft
    edges on black (the game takes brightness for opacity)."""
    def draw(ctx, cw, ch):
        ctx.set_source_rgb(0, 0, 0)
        ctx.paint()
        ctx.set_source(linear(0, 0, 0, ch, [(0, (0, 0, 0)), (0.3, (120, 100, 70)), (0.5, (170, 140, 100)),
                                            (0.7, (120, 100, 70)), (1, (0, 0, 0))]))
        ctx.rectangle(0, 0, cw, ch)
        ctx.fill()
        for k in range(2):
            x = k * cw / 2 + cw * 0.08
            rounded_rect(ctx, x, ch * 0.34, cw * 0.32, ch * 0.32, ch * 0.16)
            ctx.set_source(linear(0, ch * 0.34, 0, ch * 0.66, [(0, (255, 255, 240)), (1, (255, 220, 160))]))
            ctx.fill()
    return render(w, h, draw).convert("RGB")


def win_picture():
    def draw(ctx, w, h):
        c = w / 2
        for k in range(16):
            a = k * math.pi / 8
            ctx.move_to(c, c)
            ctx.line_to(c + c * math.cos(a - 0.1), c + c * math.sin(a - 0.1))
            ctx.line_to(c + c * math.cos(a + 0.1), c + c * math.sin(a + 0.1))
            ctx.close_path()
        ctx.set_source(radial(c, c, c, [(0, (255, 250, 200), 0.9), (1, (255, 220, 100), 0)]))
        ctx.fill()
        circle(ctx, c, c, c * 0.62)
        ctx.set_source(radial(c, c, c * 0.62, [(0, (255, 240, 160)), (1, (230, 150, 40))], fx=c * 0.8, fy=c * 0.75))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(8)
        ctx.stroke()
        circle(ctx, c, c, c * 0.52)
        source(ctx, (255, 250, 220))
        ctx.set_line_width(5)
        ctx.set_dash([10, 8])
        ctx.stroke()
        ctx.set_dash([])
        soft_star(ctx, c, c + 4, c * 0.42, c * 0.19, 5, -math.pi / 2, 0.25)
        ctx.set_source(linear(0, c * 0.6, 0, c * 1.4, [(0, (255, 255, 200)), (1, (250, 170, 30))]))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(7)
        ctx.stroke()
        ellipse(ctx, c - c * 0.12, c - c * 0.12, c * 0.1, c * 0.05, -0.6)
        source(ctx, (255, 255, 255), 0.9)
        ctx.fill()
        for k in range(5):
            a = k * 2 * math.pi / 5 + 0.6
            soft_star(ctx, c + c * 0.8 * math.cos(a), c + c * 0.8 * math.sin(a), c * 0.08, c * 0.03, 4)
            source(ctx, (255, 255, 255))
            ctx.fill()
    return render(256, 256, draw)


# ---- ball colours and skins ----

def palette():
    """The 100 ball colours: a few greys, a rainbow, pastels ending in white."""
    import colorsys
    out = []
    for i in range(5):
        v = 70 + i * 40
        out.append((v, v, v))
    for i in range(85):
        h = (i / 85) * 0.92
        s = 0.78 if i % 2 == 0 else 0.72
        v = 0.96 - 0.1 * math.sin(math.pi * h * 2) ** 2
        r, g, b = colorsys.hsv_to_rgb(h, s, v)
        out.append((int(r * 255), int(g * 255), int(b * 255)))
    for i in range(10):
        t = i / 9
        base = [(255, 200, 200), (255, 230, 190), (255, 250, 200), (210, 250, 210), (200, 230, 255),
                (225, 210, 255), (250, 215, 240), (240, 240, 240), (250, 250, 250), (255, 255, 255)][i]
        out.append(base)
    return out


def palette_bmp(colours):
    img = Image.new("RGB", (128, 2))
    for x in range(128):
        c = colours[min(x, len(colours) - 1)]
        img.putpixel((x, 0), c)
        img.putpixel((x, 1), c)
    return img


BALL_BASE, BALL_MARK = (244, 244, 244), (168, 168, 176)


def ball_skin(n, w=256, h=128):
    """A ball's skin (u around, v pole to pole), light so the colour the
    game gives the ball shows; a pattern of its own for each player."""
    def draw(ctx, cw, ch):
        source(ctx, BALL_BASE)
        ctx.paint()
        ctx.set_source(linear(0, 0, 0, ch, [(0, (200, 200, 200), 0.6), (0.25, (255, 255, 255), 0),
                                            (0.75, (255, 255, 255), 0), (1, (200, 200, 200), 0.6)]))
        ctx.paint()
        source(ctx, BALL_MARK)
        if n == 1:  # stripes
            for y in (0.3, 0.5, 0.7):
                ctx.rectangle(0, ch * y - 7, cw, 14)
            ctx.fill()
        elif n == 2:  # stars
            for k in range(10):
                for row, y in enumerate((0.36, 0.64)):
                    x = cw * (k + 0.5 * row) / 10 * 2 % cw
                    soft_star(ctx, x, ch * y, 11, 5, 5)
            ctx.fill()
        elif n == 3:  # swirl
            ctx.set_line_width(9)
            for arm in range(4):
                ctx.new_path()
                prev = 0
                for k in range(41):
                    v = 0.08 + 0.84 * k / 40
                    u = arm / 4 + v * 0.6
                    x = (u % 1) * cw
                    if k and x < prev:
                        ctx.stroke()
                    ctx.line_to(x, v * ch)
                    prev = x
                ctx.set_line_width(9)
                ctx.stroke()
        elif n == 4:  # spots, wider towards the poles
            import numpy as np
            g = np.random.default_rng(404)
            for k in range(22):
                u, v = g.uniform(0, 1), g.uniform(0.15, 0.85)
                r = 9
                stretch = 1 / max(math.sin(math.pi * v), 0.3)
                for du in (-1, 0, 1):
                    ellipse(ctx, (u + du) * cw, v * ch, min(r * stretch, 30), r)
                ctx.fill()
        elif n == 5:  # a smile on one side
            for x in (0.43, 0.57):
                ellipse(ctx, cw * x, ch * 0.4, 8, 13)
                ctx.fill()
            ctx.arc(cw * 0.5, ch * 0.46, 32, 0.35, math.pi - 0.35)
            ctx.set_line_width(8)
            ctx.stroke()
            for x in (0.1, 0.9):
                ctx.arc(cw * x, ch * 0.5, 10, 0, 2 * math.pi)
                ctx.fill()
        else:  # flowers round the middle
            for k in range(8):
                x = cw * (k + 0.5) / 8
                for j in range(5):
                    a = j * 2 * math.pi / 5
                    circle(ctx, x + 7 * math.cos(a) * 0.5, ch * 0.5 + 8 * math.sin(a), 5)
                ctx.fill()
                circle(ctx, x, ch * 0.5, 3)
                source(ctx, BALL_BASE)
                ctx.fill()
                source(ctx, BALL_MARK)
            for y in (0.25, 0.75):
                ctx.rectangle(0, ch * y - 3, cw, 6)
            ctx.fill()
    return render(w, h, draw).convert("RGB")


def sphere_skin(w=512, h=256):
    """The big loading-screen ball: a beach ball of six coloured gores
    between white caps, seen well from any side as it rolls."""
    colours = [(240, 80, 70), (255, 190, 60), (110, 200, 80), (70, 170, 240), (170, 110, 230), (255, 130, 180)]

    def draw(ctx, cw, ch):
        for k, c in enumerate(colours):
            x0 = cw * k / 6
            ctx.rectangle(x0, 0, cw / 6 + 1, ch)
            ctx.set_source(linear(x0, 0, x0 + cw / 6, 0, [(0, col(c, 1.2)), (0.5, c), (1, col(c, 0.85))]))
            ctx.fill()
            ctx.move_to(x0, 0)
            ctx.line_to(x0, ch)
            source(ctx, INK, 0.6)
            ctx.set_line_width(3)
            ctx.stroke()
            for v in (0.3, 0.5, 0.7):
                soft_star(ctx, x0 + cw / 12, ch * v, 9, 4, 5)
                source(ctx, (255, 255, 240), 0.85)
                ctx.fill()
        for y0, y1 in ((0, 0.09), (0.91, 1.0)):
            ctx.rectangle(0, ch * y0, cw, ch * (y1 - y0))
            source(ctx, (250, 248, 240))
            ctx.fill()
        for y in (0.09, 0.91):
            ctx.move_to(0, ch * y)
            ctx.line_to(cw, ch * y)
            source(ctx, INK, 0.7)
            ctx.set_line_width(3)
            ctx.stroke()
    return render(w, h, draw).convert("RGB")
