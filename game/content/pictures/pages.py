"""Whole-view pictures: the four board backgrounds, the menu background
with its map of the four worlds, the splash screen, the loading screen's
background and the title logo. Drawn at 4:3 (the views are 4:3 on screen)
and stretched to a power-of-two size when saved."""

import math
import os
import sys

from PIL import Image

from common import (INK, circle, col, ellipse, fill_stroke, fill_texture, linear, mix, paint_image, radial,
                    render, rng, rounded_rect, soft_star, source, star, text, texture_image, title_text,
                    value_noise)
import characters
import scenes
import ui
import worlds

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import layout  # noqa: E402

W, H = 1024, 768


def view_mapper(centre):
    """World (x, z) to pixels of a 1024 x 768 picture covering the view
    centred at `centre` (the backgrounds reach 0.05 past the view)."""
    cx, cz = centre
    hw, hh = layout.VIEW_W / 2 + 0.05, layout.VIEW_H / 2 + 0.05
    return lambda x, z: ((x - (cx - hw)) / (2 * hw) * W, ((cz + hh) - z) / (2 * hh) * H)


# ---- board backgrounds ----

GROUNDS = {
    1: [(0, (84, 140, 52)), (0.5, (112, 172, 66)), (1, (150, 200, 90))],
    2: [(0, (34, 38, 56)), (0.5, (52, 58, 82)), (1, (78, 86, 114))],
    3: [(0, (52, 84, 38)), (0.45, (74, 116, 52)), (0.7, (96, 110, 60)), (1, (120, 140, 80))],
    4: [(0, (200, 160, 100)), (0.5, (226, 192, 130)), (1, (244, 218, 160))],
}


def board_background(world):
    p = worlds.pal(world)
    to_px = view_mapper(layout.BOARD)
    fx0, fy0 = to_px(0.32, -0.32)
    fx1, fy1 = to_px(7.68, -5.44)
    cw, ch = (fx1 - fx0) / 23, (fy1 - fy0) / 16
    g = rng(700 + world)

    def draw(ctx, w, h):
        # The frame round the field.
        frame = {1: worlds.wood(31, (150, 100, 56)), 2: worlds.stone(32, (62, 64, 86), 40, 1.4),
                 3: worlds.wood(33, (100, 70, 44)), 4: worlds.stone(34, (206, 160, 96), 32, 0.9)}[world]
        ctx.rectangle(0, 0, w, h)
        fill_texture(ctx, frame, scale=1.5)
        # The field: ground with a faint chequer and grid so cells read.
        noise = value_noise(512, 512, 64, 710 + world, octaves=5)
        ground = texture_image(noise, GROUNDS[world])
        ctx.rectangle(fx0, fy0, fx1 - fx0, fy1 - fy0)
        fill_texture(ctx, ground, scale=2.0)
        for i in range(23):
            for j in range(16):
                if (i + j) % 2:
                    ctx.rectangle(fx0 + i * cw, fy0 + j * ch, cw, ch)
        source(ctx, (0, 0, 0), 0.05 if world != 2 else 0.09)
        ctx.fill()
        _field_details(ctx, world, g, fx0, fy0, fx1, fy1)
        for i in range(24):
            ctx.move_to(fx0 + i * cw, fy0)
            ctx.line_to(fx0 + i * cw, fy1)
        for j in range(17):
            ctx.move_to(fx0, fy0 + j * ch)
            ctx.line_to(fx1, fy0 + j * ch)
        source(ctx, (255, 255, 255) if world != 4 else (120, 80, 40), 0.1)
        ctx.set_line_width(1.5)
        ctx.stroke()
        # Shadow inside the field's rim, then the rim itself.
        for k in range(10):
            ctx.rectangle(fx0 + k, fy0 + k, fx1 - fx0 - 2 * k, fy1 - fy0 - 2 * k)
            source(ctx, (0, 0, 0), 0.05)
            ctx.set_line_width(2)
            ctx.stroke()
        rounded_rect(ctx, fx0 - 6, fy0 - 6, fx1 - fx0 + 12, fy1 - fy0 + 12, 10)
        source(ctx, INK)
        ctx.set_line_width(7)
        ctx.stroke()
        rounded_rect(ctx, fx0 - 12, fy0 - 12, fx1 - fx0 + 24, fy1 - fy0 + 24, 16)
        source(ctx, col(p["light"], 1.1), 0.7)
        ctx.set_line_width(3)
        ctx.stroke()
        _frame_details(ctx, world, g, w, h, fx0, fy0, fx1, fy1)
        # The bottom row behind the buttons and the collectible bar.
        by0 = fy1 + 16
        rounded_rect(ctx, 6, by0, w - 12, h - by0 - 4, 14)
        source(ctx, (0, 0, 0), 0.28)
        ctx.fill()
    return render(W, H, draw)


def _field_details(ctx, world, g, x0, y0, x1, y1):
    """Sparse, faint ground details (kept low so cells stand out)."""
    for _ in range(70):
        x, y = g.uniform(x0 + 10, x1 - 10), g.uniform(y0 + 10, y1 - 10)
        if world == 1:
            for k in range(3):
                ctx.move_to(x + k * 3 - 3, y)
                ctx.line_to(x + k * 4 - 5, y - 7)
            source(ctx, (60, 110, 40), 0.5)
            ctx.set_line_width(1.5)
            ctx.stroke()
        elif world == 2:
            worlds.glow_dot(ctx, x, y, g.uniform(1.2, 2.5), (90, 160, 220))
        elif world == 3:
            worlds.leaf(ctx, x, y, g.uniform(8, 14), g.uniform(0, 6.3), (120, 110, 50))
        else:
            ctx.move_to(x - 8, y)
            ctx.curve_to(x - 3, y - 3, x + 3, y + 3, x + 8, y)
            source(ctx, (180, 140, 80), 0.5)
            ctx.set_line_width(1.5)
            ctx.stroke()


def _frame_details(ctx, world, g, w, h, x0, y0, x1, y1):
    if world == 1:
        for x in range(30, w, 120):
            for y in (y0 / 2, ):
                circle(ctx, x, y, 4)
                fill_stroke(ctx, (200, 200, 210), INK, 1.5)
        for y in range(60, int(y1), 120):
            for x in (x0 / 2, (x1 + w) / 2):
                circle(ctx, x, y, 4)
                fill_stroke(ctx, (200, 200, 210), INK, 1.5)
    elif world == 2:
        for x, y in ((x0 / 2, y0 / 2), (w - x0 / 2, y0 / 2), (x0 / 2, y1), (w - x0 / 2, y1)):
            for k, a in enumerate((-0.4, 0, 0.4)):
                worlds.crystal(ctx, x + (k - 1) * 8, y + 10, 8 if k != 1 else 11, a, (90, 205, 255))
        for k in range(14):
            x = g.uniform(x0, x1)
            worlds.glow_dot(ctx, x, y0 / 2, 2.5, (120, 220, 255))
    elif world == 3:
        for k in range(60):
            t = k / 60
            x = x0 + (x1 - x0) * t
            worlds.leaf(ctx, x, y0 / 2 + 6 * math.sin(k), 16, k * 0.9, (90, 160, 60) if k % 3 else (130, 180, 70))
        for k in range(40):
            t = k / 40
            for x in (x0 / 2, (x1 + w) / 2):
                worlds.leaf(ctx, x + 4 * math.sin(k), y0 + (y1 - y0) * t, 14, k * 1.3, (90, 160, 60))
    else:
        n = 22
        for k in range(n):
            x = x0 + (x1 - x0) * (k + 0.5) / n
            worlds.glyph(ctx, x, y0 / 2, 26, k % 5, (120, 76, 36), 3.5)
        for k in range(14):
            y = y0 + (y1 - y0) * (k + 0.5) / 14
            for x in (x0 / 2, (x1 + w) / 2):
                worlds.glyph(ctx, x, y, 24, (k + 2) % 5, (120, 76, 36), 3.5)


# ---- the menu ----

def _map_area(ctx, world, x0, y0, x1, y1, g):
    """One world's land on the map, seen from above."""
    ctx.save()
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    ctx.clip()
    stops = {1: [(0, (120, 180, 80)), (1, (160, 205, 110))], 2: [(0, (60, 62, 84)), (1, (96, 100, 126))],
             3: [(0, (60, 110, 50)), (1, (96, 140, 70))], 4: [(0, (220, 180, 110)), (1, (245, 215, 150))]}[world]
    noise = value_noise(256, 256, 48, 720 + world, octaves=4)
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    fill_texture(ctx, texture_image(noise, stops), scale=1.2)
    w, h = x1 - x0, y1 - y0
    if world == 1:
        for k in range(9):
            hx, hy = x0 + g.uniform(0.05, 0.95) * w, y0 + g.uniform(0.05, 0.95) * h
            # Little roofs from above.
            ctx.rectangle(hx - 12, hy - 9, 24, 18)
            ctx.set_source(linear(hx - 12, 0, hx + 12, 0, [(0, (240, 200, 110)), (0.5, (240, 200, 110)),
                                                           (0.5, (200, 150, 70)), (1, (200, 150, 70))]))
            ctx.fill_preserve()
            source(ctx, INK, 0.6)
            ctx.set_line_width(1.5)
            ctx.stroke()
        for k in range(14):
            tx, ty = x0 + g.uniform(0, 1) * w, y0 + g.uniform(0, 1) * h
            circle(ctx, tx, ty, g.uniform(7, 11))
            fill_stroke(ctx, (80, 150, 60), (50, 90, 40), 1.5)
    elif world == 2:
        for k in range(16):
            rx, ry = x0 + g.uniform(0, 1) * w, y0 + g.uniform(0, 1) * h
            ctx.new_path()
            for j in range(7):
                a = j * 2 * math.pi / 7
                rr = g.uniform(8, 16)
                ctx.line_to(rx + rr * math.cos(a), ry + rr * math.sin(a))
            ctx.close_path()
            ctx.set_source(linear(rx - 16, ry - 16, rx + 16, ry + 16, [(0, (130, 134, 160)), (1, (60, 62, 84))]))
            ctx.fill_preserve()
            source(ctx, (30, 30, 44))
            ctx.set_line_width(1.5)
            ctx.stroke()
        for k in range(12):
            worlds.glow_dot(ctx, x0 + g.uniform(0, 1) * w, y0 + g.uniform(0, 1) * h, 3.5,
                            [(90, 205, 255), (160, 120, 255)][k % 2])
    elif world == 3:
        for k in range(40):
            tx, ty = x0 + g.uniform(-0.05, 1.05) * w, y0 + g.uniform(-0.05, 1.05) * h
            r = g.uniform(10, 18)
            circle(ctx, tx, ty, r)
            ctx.set_source(radial(tx - r * 0.3, ty - r * 0.3, r * 1.3, [(0, (120, 180, 80)), (1, (40, 90, 40))]))
            ctx.fill_preserve()
            source(ctx, (30, 60, 30), 0.7)
            ctx.set_line_width(1.5)
            ctx.stroke()
    else:
        for k in range(10):
            ctx.move_to(x0, y0 + h * (k + 0.5) / 10)
            for j in range(9):
                ctx.curve_to(x0 + w * (j + 0.3) / 8, y0 + h * (k + 0.3) / 10, x0 + w * (j + 0.7) / 8,
                             y0 + h * (k + 0.7) / 10, x0 + w * (j + 1) / 8, y0 + h * (k + 0.5) / 10)
        source(ctx, (200, 150, 90), 0.35)
        ctx.set_line_width(2)
        ctx.stroke()
        for k in range(5):
            px, py = x0 + g.uniform(0.1, 0.9) * w, y0 + g.uniform(0.1, 0.9) * h
            s = g.uniform(16, 26)
            for j, c in enumerate(((245, 210, 140), (215, 170, 100), (190, 140, 80), (230, 190, 120))):
                ctx.move_to(px, py)
                a0 = j * math.pi / 2
                ctx.line_to(px + s * math.cos(a0 - math.pi / 4) * 1.4, py + s * math.sin(a0 - math.pi / 4) * 1.4)
                ctx.line_to(px + s * math.cos(a0 + math.pi / 4) * 1.4, py + s * math.sin(a0 + math.pi / 4) * 1.4)
                ctx.close_path()
                source(ctx, c)
                ctx.fill()
    ctx.restore()


def menu_background(palette):
    to_px = view_mapper(layout.MENU)
    g = rng(730)

    def px_rect(rect):
        x0, z0, x1, z1 = rect
        a, b = to_px(x0, z1), to_px(x1, z0)
        return a[0], a[1], b[0], b[1]

    def draw(ctx, w, h):
        # A warm sky with soft light and a few clouds.
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(linear(0, 0, 0, h, [(0, (120, 190, 240)), (1, (250, 230, 190))]))
        ctx.fill()
        for k in range(7):
            scenes.cloud_puff(ctx, g.uniform(0, w), g.uniform(0, h), g.uniform(40, 80), a=0.35)
        # The map: a parchment sheet holding the four lands.
        mx0, my0, mx1, my1 = px_rect(layout.MAP_AREA)
        rounded_rect(ctx, mx0 - 18, my0 - 14, mx1 - mx0 + 36, my1 - my0 + 28, 18)
        source(ctx, (0, 0, 0), 0.3)
        ctx.fill()
        rounded_rect(ctx, mx0 - 22, my0 - 18, mx1 - mx0 + 36, my1 - my0 + 28, 18)
        ctx.set_source(linear(0, my0, 0, my1, [(0, (250, 236, 200)), (1, (226, 200, 150))]))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        for k, area in enumerate(layout.WORLD_AREAS, start=1):
            _map_area(ctx, k, *px_rect(area), g)
        # Borders between the lands: a winding river and a road.
        cx = to_px(layout.WORLD_AREAS[0][2], 0)[0]
        cy = to_px(0, layout.WORLD_AREAS[0][1])[1]
        ctx.move_to(cx, my0)
        ctx.curve_to(cx - 12, my0 + 100, cx + 12, my1 - 100, cx, my1)
        ctx.move_to(mx0, cy)
        ctx.curve_to(mx0 + 150, cy - 10, mx1 - 150, cy + 10, mx1, cy)
        source(ctx, (250, 236, 200))
        ctx.set_line_width(8)
        ctx.stroke()
        ctx.rectangle(mx0, my0, mx1 - mx0, my1 - my0)
        source(ctx, INK)
        ctx.set_line_width(4)
        ctx.stroke()
        # The title over the top right.
        title_text(ctx, "Plinkwood", 688, 84, 50, fit_width=250, top=(255, 240, 130), bottom=(250, 130, 40), bend=0.12)
        # The settings: a wooden board with the players, the sliders and the colour bar.
        sx0, sy0, sx1, sy1 = 562, 100, 1016, 760
        rounded_rect(ctx, sx0 + 6, sy0 + 8, sx1 - sx0, sy1 - sy0, 22)
        source(ctx, (0, 0, 0), 0.3)
        ctx.fill()
        rounded_rect(ctx, sx0, sy0, sx1 - sx0, sy1 - sy0, 22)
        fill_texture(ctx, worlds.wood(741, (176, 120, 66)), scale=1.4)
        rounded_rect(ctx, sx0, sy0, sx1 - sx0, sy1 - sy0, 22)
        source(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        rounded_rect(ctx, sx0 + 12, sy0 + 12, sx1 - sx0 - 24, sy1 - sy0 - 24, 14)
        source(ctx, (255, 230, 170), 0.5)
        ctx.set_line_width(2.5)
        ctx.stroke()
        # A bay for the sliders with their signs.
        ax, _ = to_px(layout.SOUND_X, 0)
        bx, _ = to_px(layout.MUSIC_X, 0)
        _, ty = to_px(0, layout.SLIDER_Z1 + 0.35)
        _, by = to_px(0, layout.SLIDER_Z0 - 0.15)
        rounded_rect(ctx, ax - 22, ty - 10, bx - ax + 44, by - ty + 20, 16)
        source(ctx, (60, 36, 20), 0.45)
        ctx.fill()
        sy = to_px(0, layout.SLIDER_Z1 + 0.2)[1]
        _speaker(ctx, ax, sy, 16)
        ui.note(ctx, bx, sy, 22, (255, 240, 200))
        # A bay for the colour bar with its words.
        c0x, c0y = to_px(layout.COLOR_X0, layout.COLOR_Z + 0.2)
        c1x, c1y = to_px(layout.COLOR_X1, layout.COLOR_Z - 0.42)
        rounded_rect(ctx, c0x - 16, c0y - 6, c1x - c0x + 32, c1y - c0y + 6, 14)
        source(ctx, (60, 36, 20), 0.45)
        ctx.fill()
        text(ctx, "Ball colour", (c0x + c1x) / 2, c1y - 12, 22, fill=(255, 240, 200))
        # The shelf of the menu's buttons along the bottom left.
        rounded_rect(ctx, 26, 612, 532, 140, 20)
        source(ctx, (0, 0, 0), 0.25)
        ctx.fill()
        rounded_rect(ctx, 22, 606, 532, 140, 20)
        fill_texture(ctx, worlds.wood(742, (170, 116, 64)), scale=1.4)
        rounded_rect(ctx, 22, 606, 532, 140, 20)
        source(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke()
        # The traveller and the old guide by the title.
        characters.creature(ctx, 604, 160, 26, "hero", mood="grin", arms="wave", lw=2.5)
        characters.creature(ctx, 660, 168, 20, "elder", mood="happy", lw=2)
    return render(W, H, draw)


def _speaker(ctx, x, y, s):
    ctx.move_to(x - s * 0.7, y - s * 0.3)
    ctx.line_to(x - s * 0.3, y - s * 0.3)
    ctx.line_to(x + s * 0.1, y - s * 0.7)
    ctx.line_to(x + s * 0.1, y + s * 0.7)
    ctx.line_to(x - s * 0.3, y + s * 0.3)
    ctx.line_to(x - s * 0.7, y + s * 0.3)
    ctx.close_path()
    source(ctx, (255, 240, 200))
    ctx.fill()
    for r in (0.4, 0.75):
        ctx.arc(x + s * 0.1, y, s * r, -0.7, 0.7)
        ctx.new_sub_path()
    ctx.set_line_width(s * 0.14)
    ctx.stroke()


# ---- splash, loading background, logo ----

def logo(w=1024, h=256):
    def draw(ctx, cw, ch):
        title_text(ctx, "Plinkwood", cw / 2, ch * 0.72, 178, top=(255, 245, 150), bottom=(250, 120, 40), bend=0.1,
                   spacing=0.02, fit_width=cw * 0.84)
        for x, y, r in ((0.07, 0.3, 22), (0.93, 0.25, 26), (0.88, 0.82, 14), (0.12, 0.85, 12)):
            soft_star(ctx, cw * x, ch * y, r, r * 0.4, 5)
            fill_stroke(ctx, (255, 240, 120), INK, 4)
    return render(w, h, draw)


def splash():
    g = rng(760)

    def draw(ctx, w, h):
        # A dusk sky over the whole journey: village in front, the cave's
        # hill, the forest and, far off, the pyramid.
        scenes.sky(ctx, 0, 0, w, h, (70, 90, 170), (255, 190, 130))
        for _ in range(30):
            circle(ctx, g.uniform(0, w), g.uniform(0, h * 0.3), g.uniform(0.8, 2))
            source(ctx, (255, 255, 230), 0.8)
            ctx.fill()
        ctx.set_source(radial(w * 0.75, h * 0.5, h * 0.4, [(0, (255, 230, 170), 0.9), (1, (255, 200, 150), 0)]))
        ctx.paint()
        scenes.pyramid(ctx, w * 0.84, h * 0.56, h * 0.36, lit=(238, 186, 150), shade=(186, 136, 126))
        # The hill with the cave mouth glowing blue.
        ctx.move_to(w * 0.28, h * 0.62)
        ctx.curve_to(w * 0.38, h * 0.2, w * 0.6, h * 0.2, w * 0.7, h * 0.62)
        ctx.close_path()
        ctx.set_source(linear(0, h * 0.25, 0, h * 0.6, [(0, (130, 118, 160)), (1, (84, 82, 124))]))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.set_source(radial(w * 0.49, h * 0.42, h * 0.12, [(0, (150, 230, 255), 0.8), (1, (150, 230, 255), 0)]))
        circle(ctx, w * 0.49, h * 0.42, h * 0.12)
        ctx.fill()
        ctx.move_to(w * 0.455, h * 0.47)
        ctx.curve_to(w * 0.455, h * 0.36, w * 0.525, h * 0.36, w * 0.525, h * 0.47)
        ctx.close_path()
        ctx.set_source(radial(w * 0.49, h * 0.44, h * 0.07, [(0, (200, 245, 255)), (1, (40, 60, 110))]))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(3)
        ctx.stroke()
        for k, a in enumerate((-0.4, 0, 0.4)):
            worlds.crystal(ctx, w * (0.47 + 0.02 * k), h * 0.47, 7 + 3 * (k == 1), a, (90, 205, 255))
        # Forest band, low enough to leave the cave mouth in sight.
        for k in range(16):
            scenes.tree(ctx, w * (0.02 + k * 0.065) + g.uniform(-10, 10), h * 0.68, h * g.uniform(0.09, 0.13),
                        c=(70, 120, 80), kind="pine" if k % 3 == 0 else "round", ink=(40, 50, 40))
        # The village and the meadow.
        scenes._hills(ctx, 0, 0, w, h, h * 0.68, h * 0.04, 5, (100, 160, 70), g, top_c=(140, 190, 90))
        for k, (x, s) in enumerate(((0.1, 0.16), (0.27, 0.13), (0.86, 0.15))):
            scenes.house(ctx, w * x, h * 0.72 + k % 2 * 8, h * s, glow=True)
        ctx.rectangle(0, h * 0.74, w, h * 0.26)
        ctx.set_source(linear(0, h * 0.74, 0, h, [(0, (110, 170, 70)), (1, (60, 120, 50))]))
        ctx.fill()
        # The path winding off to the horizon.
        ctx.move_to(w * 0.38, h)
        ctx.curve_to(w * 0.45, h * 0.85, w * 0.6, h * 0.8, w * 0.54, h * 0.6)
        ctx.line_to(w * 0.55, h * 0.6)
        ctx.curve_to(w * 0.64, h * 0.8, w * 0.58, h * 0.88, w * 0.62, h)
        ctx.close_path()
        ctx.set_source(linear(0, h * 0.6, 0, h, [(0, (200, 170, 130)), (1, (240, 215, 160))]))
        ctx.fill()
        for _ in range(120):
            x, y = g.uniform(0, w), g.uniform(h * 0.76, h)
            circle(ctx, x, y, g.uniform(1.5, 3))
            source(ctx, [(255, 255, 255), (255, 220, 90), (240, 110, 120)][int(g.integers(0, 3))])
            ctx.fill()
        # Glowing lights floating over the land.
        for _ in range(14):
            x, y = g.uniform(0.05, 0.95) * w, g.uniform(0.35, 0.7) * h
            ctx.set_source(radial(x, y, 16, [(0, (255, 255, 220), 0.95), (0.3, (255, 230, 140), 0.6),
                                             (1, (255, 200, 100), 0)]))
            circle(ctx, x, y, 16)
            ctx.fill()
        # The six players and the traveller in front.
        for k, kind in enumerate(characters.PLAYERS):
            x = w * (0.08 + 0.135 * k) if k < 3 else w * (0.245 + 0.135 * k)
            characters.creature(ctx, x, h * 0.86 + (k % 2) * 12, 42, kind, mood="grin" if k % 2 else "happy",
                                arms="up" if k in (0, 5) else None)
        characters.creature(ctx, w * 0.5, h * 0.83, 64, "hero", mood="grin", arms="wave")
        # The title on a soft glow, the corners a little darker.
        ctx.set_source(radial(w / 2, h * 0.16, w * 0.45, [(0, (255, 240, 200), 0.55), (1, (255, 240, 200), 0)]))
        ctx.paint()
        logo_img = logo(1024, 256)
        paint_image(ctx, logo_img, w * 0.06, h * 0.03, w * 0.88)
        ctx.set_source(radial(w / 2, h / 2, w * 0.75, [(0.6, (0, 0, 0), 0), (1, (0, 0, 0), 0.35)]))
        ctx.paint()
        text(ctx, "Press any key to begin", w / 2, h * 0.985, 24, fill=(255, 255, 255), outline=INK, outline_w=5)
    return render(W, H, draw)


def loading_background():
    g = rng(770)

    def draw(ctx, w, h):
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(radial(w / 2, h * 0.45, w * 0.7, [(0, (255, 236, 190)), (0.5, (140, 200, 240)),
                                                         (1, (60, 110, 190))]))
        ctx.fill()
        for k in range(24):
            a = k * 2 * math.pi / 24
            ctx.move_to(w / 2, h * 0.45)
            ctx.line_to(w / 2 + w * math.cos(a - 0.05), h * 0.45 + w * math.sin(a - 0.05))
            ctx.line_to(w / 2 + w * math.cos(a + 0.05), h * 0.45 + w * math.sin(a + 0.05))
            ctx.close_path()
        source(ctx, (255, 255, 255), 0.12)
        ctx.fill()
        scenes._hills(ctx, 0, 0, w, h, h * 0.8, h * 0.05, 5, (90, 160, 70), g, top_c=(140, 200, 90))
        scenes._hills(ctx, 0, 0, w, h, h * 0.9, h * 0.03, 4, (70, 130, 50), g, top_c=(110, 170, 70))
        for k in range(6):
            scenes.tree(ctx, w * (0.05 + 0.18 * k) + g.uniform(-20, 20), h * 0.8, h * 0.12, c=(80, 150, 70))
    return render(W, H, draw)
