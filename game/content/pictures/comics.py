"""The comic pages: one small story told in panels across the game. The
festival lights of Plinkwood village are blown away; a little traveller
rolls out after them, through the Crystal Cave and the Whispering Forest to
the Golden Pyramid, and brings the Great Light home.

Pages are drawn at 1024 x 768; panels keep clear of the bottom-right corner
where the "Continue" button lies (x 75..100 %, y 88..100 %)."""

import math

from common import INK, circle, col, ellipse, fill_stroke, linear, paragraph, radial, render, rng, rounded_rect, \
    soft_star, source, text, title_text, wrap, font
import characters
import helppages
import scenes
import worlds

W, H = 1024, 768
M = 16                  # margin
BOTTOM = int(H * 0.86)  # panels end here; the caption strip lies under them


def layout_rects(kind):
    top, bot = M, BOTTOM
    full = W - 2 * M
    if kind == "3":
        mid = top + (bot - top) * 0.5
        half = (full - M) / 2
        return [(M, top, full, mid - top - M / 2), (M, mid + M / 2, half, bot - mid - M / 2),
                (M * 2 + half, mid + M / 2, half, bot - mid - M / 2)]
    if kind == "2":
        half = (full - M) / 2
        return [(M, top, half, bot - top), (M * 2 + half, top, half, bot - top)]
    if kind == "2h":
        mid = top + (bot - top) * 0.5
        return [(M, top, full, mid - top - M / 2), (M, mid + M / 2, full, bot - mid - M / 2)]
    raise ValueError(kind)


# ---- panel furniture ----

def bubble_size(ctx, s, width, size=24):
    lines = wrap(ctx, s, size, width - 30, bold=True)
    font(ctx, size, True)
    tw = max(ctx.text_extents(line).x_advance for line in lines) + 36
    return lines, tw, len(lines) * size * 1.25 + 22


def bubble(ctx, s, x, y, width, tail, size=24):
    """A speech bubble whose top-left is (x, y), its tail pointing at tail."""
    lines, tw, h = bubble_size(ctx, s, width, size)
    cx = x + tw / 2
    ctx.move_to(cx - 18, y + h - 4)
    ctx.line_to(*tail)
    ctx.line_to(cx + 10, y + h - 4)
    ctx.close_path()
    fill_stroke(ctx, (255, 255, 255), INK, 4)
    rounded_rect(ctx, x, y, tw, h, min(h / 2, 26))
    fill_stroke(ctx, (255, 255, 255), INK, 4)
    ctx.move_to(cx - 16, y + h - 4)
    ctx.line_to(cx + 8, y + h - 4)
    source(ctx, (255, 255, 255))
    ctx.set_line_width(6)
    ctx.stroke()
    for i, line in enumerate(lines):
        text(ctx, line, cx, y + 14 + size + i * size * 1.25 - 4, size, fill=INK)


def caption(ctx, s, x, y, width, size=21):
    lines = wrap(ctx, s, size, width - 24, bold=False)
    font(ctx, size, False)
    tw = max(ctx.text_extents(line).x_advance for line in lines) + 26
    h = len(lines) * size * 1.25 + 16
    rounded_rect(ctx, x, y, tw, h, 6)
    fill_stroke(ctx, (255, 236, 160), INK, 3)
    for i, line in enumerate(lines):
        text(ctx, line, x + 13, y + 8 + size + i * size * 1.25 - 3, size, fill=INK, align="left", bold=False)


def floating_lights(ctx, x, y, w, h, n, seed, tint=(255, 230, 140)):
    g = rng(seed)
    for _ in range(n):
        lx, ly = x + g.uniform(0.05, 0.95) * w, y + g.uniform(0.05, 0.6) * h
        r = g.uniform(10, 18)
        ctx.set_source(radial(lx, ly, r * 1.6, [(0, (255, 255, 240), 1), (0.35, tint, 0.8), (1, tint, 0)]))
        circle(ctx, lx, ly, r * 1.6)
        ctx.fill()


def wind(ctx, x, y, w, h):
    for k in range(5):
        yy = y + h * (0.15 + 0.12 * k)
        ctx.move_to(x + w * 0.05, yy)
        ctx.curve_to(x + w * 0.35, yy - 30, x + w * 0.55, yy + 30, x + w * 0.85, yy - 10)
        ctx.arc(x + w * 0.85, yy - 24, 14, math.pi / 2, -math.pi * 0.9)
    source(ctx, (255, 255, 255), 0.85)
    ctx.set_line_width(5)
    ctx.stroke()


def cell_at(ctx, world, ch, x, y, s):
    helppages.draw_cell(ctx, world, ch, x, y, s)


# ---- the story: pages of panels ----
# A panel: (scene, options, figures, extras, words)
#   scene: 'village', 'village_dusk', 'village_night', 'cave', 'cave_mouth',
#          'forest', 'desert', 'chamber'
#   figures: (kind, x, size, mood, arms) with x a fraction of the panel width
#   extras: functions (ctx, x, y, w, h, ground)
#   words: list of ('say', figure index, text) or ('cap', text)

def _village(ctx, x, y, w, h, **o):
    return scenes.village(ctx, x, y, w, h, seed=o.get("seed", 11), time=o.get("time", "day"),
                          houses=o.get("houses", 3))


def _chamber(ctx, x, y, w, h, **o):
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    ctx.rectangle(x, y, w, h)
    ctx.set_source(linear(0, y, 0, y + h, [(0, (120, 80, 40)), (1, (200, 150, 90))]))
    ctx.fill()
    # A frieze of glyphs over a row of stout columns.
    n = max(3, int(w / 150))
    ctx.rectangle(x, y + h * 0.1, w, h * 0.2)
    source(ctx, (150, 100, 50))
    ctx.fill()
    for k in range(n * 2):
        gx = x + w * (k + 0.5) / (n * 2)
        worlds.glyph(ctx, gx, y + h * 0.2, min(w / (n * 2), h * 0.2) * 0.7, k % 5, (255, 210, 110), 4)
    for k in range(n):
        bx = x + w * (k + 0.5) / n
        cw = w / n * 0.34
        ctx.rectangle(bx - cw / 2, y + h * 0.34, cw, h * 0.52)
        ctx.set_source(linear(bx - cw / 2, 0, bx + cw / 2, 0, [(0, (245, 210, 140)), (0.6, (215, 165, 95)),
                                                               (1, (160, 110, 55))]))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(3)
        ctx.stroke()
        for yy, hh in ((y + h * 0.3, h * 0.05), (y + h * 0.83, h * 0.04)):
            ctx.rectangle(bx - cw * 0.7, yy, cw * 1.4, hh)
            fill_stroke(ctx, (240, 190, 80), INK, 3)
        worlds.glyph(ctx, bx, y + h * 0.55, cw * 0.7, (k + 1) % 5, (130, 80, 30), 3)
    ground = y + h * 0.85
    ctx.rectangle(x, ground, w, h)
    ctx.set_source(linear(0, ground, 0, y + h, [(0, (220, 180, 110)), (1, (180, 140, 80))]))
    ctx.fill()
    if o.get("light"):
        lx, ly = x + w * 0.7, y + h * 0.45
        ctx.set_source(radial(lx, ly, h * 0.5, [(0, (255, 255, 240), 1), (0.2, (255, 230, 140), 0.8),
                                                (1, (255, 200, 100), 0)]))
        circle(ctx, lx, ly, h * 0.5)
        ctx.fill()
        soft_star(ctx, lx, ly, h * 0.12, h * 0.05, 8, 0, 0.3)
        source(ctx, (255, 255, 255))
        ctx.fill()
    ctx.restore()
    return ground + h * 0.07


SCENE_PAINTERS = {
    "village": lambda c, x, y, w, h, **o: _village(c, x, y, w, h, **o),
    "cave": lambda c, x, y, w, h, **o: scenes.cave(c, x, y, w, h, seed=o.get("seed", 21), mouth=o.get("mouth", False)),
    "forest": lambda c, x, y, w, h, **o: scenes.forest(c, x, y, w, h, seed=o.get("seed", 31)),
    "desert": lambda c, x, y, w, h, **o: scenes.desert(c, x, y, w, h, seed=o.get("seed", 41), big=o.get("big", True)),
    "chamber": _chamber,
}


def X_lights(n, seed, tint=(255, 230, 140)):
    return lambda ctx, x, y, w, h, g: floating_lights(ctx, x, y, w, h, n, seed, tint)


def X_wind(ctx, x, y, w, h, g):
    wind(ctx, x, y, w, h)


def X_cells(world, cells, s=64):
    """Board things standing in the scene: (letter, x fraction)."""
    def draw(ctx, x, y, w, h, g):
        for ch, fx in cells:
            ctx.save()
            cx = x + fx * w
            ellipse(ctx, cx, g + 4, s * 0.55, s * 0.14)
            source(ctx, (0, 0, 0), 0.25)
            ctx.fill()
            cell_at(ctx, world, ch, cx - s / 2, g - s * 0.9, s)
            ctx.restore()
    return draw


def X_fence(ctx, x, y, w, h, g):
    for k in range(7):
        px = x + w * (0.5 + k * 0.07)
        ctx.rectangle(px - 5, g - 70, 10, 70)
        fill_stroke(ctx, (200, 160, 110), INK, 2.5)
    for yy in (g - 55, g - 25):
        ctx.rectangle(x + w * 0.48, yy - 4, w * 0.46, 8)
        fill_stroke(ctx, (180, 140, 90), INK, 2.5)


PAGES = {
    1: ("3", [
        ("village", dict(time="dusk", houses=4), [("elder", 0.2, 30, "happy", None), ("villager", 0.32, 26, "grin", "up")],
         [X_lights(9, 101)], [("cap", "Plinkwood village, on the eve of the Light Festival...")]),
        ("village", dict(time="dusk", seed=12, houses=2), [("elder", 0.3, 46, "surprised", "up")],
         [X_wind, X_lights(5, 102)], [("say", 0, "Oh no! The wind has blown the festival lights away!")]),
        ("village", dict(time="dusk", seed=13, houses=1), [("hero", 0.4, 54, "determined", "up")], [],
         [("say", 0, "Leave it to me! I'll roll out and bring every light home!")]),
    ]),
    5: ("2", [
        ("village", dict(seed=14, houses=2), [("hero", 0.25, 46, "worried", None)],
         [X_cells(1, [("x", 0.62), ("x", 0.82)], 70)],
         [("cap", "Gardens and flower beds: nothing may be placed on them."),
          ("say", 0, "I can roll over them, but I can't build there.")]),
        ("village", dict(seed=15, houses=2), [("villager", 0.3, 50, "grin", "wave")], [X_fence],
         [("say", 0, "Mind my cabbages, little one!")]),
    ]),
    21: ("2", [
        ("village", dict(seed=16, houses=1), [("hero", 0.3, 46, "surprised", "up")],
         [X_cells(1, [("!", 0.7)], 90)], [("cap", "At the edge of the meadow grow thorn bushes."),
                                           ("say", 0, "Ouch! Those thorns would pop me!")]),
        ("village", dict(seed=17, houses=1), [("elder", 0.3, 44, "happy", "point")],
         [X_cells(1, [("!", 0.75)], 80)], [("say", 0, "Roll into one and you must start again. Steer round them!")]),
    ]),
    28: ("2", [
        ("village", dict(seed=18, houses=2), [("hero", 0.3, 46, "surprised", None)],
         [X_cells(1, [("t", 0.7)], 80)], [("cap", "Some lights carry an hourglass."),
                                           ("say", 0, "This light won't wait for me!")]),
        ("village", dict(seed=19, houses=1), [("hero", 0.55, 46, "determined", "point")],
         [X_cells(1, [("@", 0.85)], 80)], [("say", 0, "Five seconds! Quick, to the exit!")]),
    ]),
    31: ("3", [
        ("village", dict(seed=20, houses=1), [("hero", 0.3, 40, "happy", None)],
         [X_cells(1, [("?", 0.6)], 80)], [("cap", "At the end of the village stands a stone with a question mark.")]),
        ("village", dict(seed=21, houses=0), [("hero", 0.4, 46, "worried", None)],
         [X_cells(1, [("?", 0.75)], 70)], [("say", 0, "What will it turn into once I roll past?")]),
        ("cave", dict(mouth=True, seed=22), [("elder", 0.3, 40, "happy", "point")], [],
         [("say", 0, "Some lights flew into the Crystal Cave, over the hill!")]),
    ]),
    32: ("3", [
        ("cave", dict(mouth=True, seed=23), [("hero", 0.5, 36, "surprised", None)], [X_lights(4, 103, (140, 220, 255))],
         [("cap", "The Crystal Cave.")]),
        ("cave", dict(seed=24), [("hero", 0.35, 46, "happy", None)], [],
         [("say", 0, "So dark... but the crystals glow!")]),
        ("cave", dict(seed=25), [("hero", 0.3, 46, "determined", "point")], [X_cells(2, [("\\", 0.7)], 80)],
         [("say", 0, "Old deflectors everywhere! I'll take this one away.")]),
    ]),
    47: ("2", [
        ("cave", dict(seed=26), [("hero", 0.3, 46, "worried", None)], [X_cells(2, [("d", 0.72)], 80)],
         [("say", 0, "That red critter looks cross!")]),
        ("cave", dict(seed=27), [("elder", 0.3, 44, "happy", "point")], [X_cells(2, [("!", 0.75)], 80)],
         [("cap", "Hit a red critter and it leaves a deadly cell behind."), ("say", 0, "Think before you bump it!")]),
    ]),
    66: ("2", [
        ("cave", dict(mouth=True, seed=28), [("hero", 0.3, 46, "grin", "up")], [],
         [("say", 0, "Daylight! The way out of the cave!")]),
        ("cave", dict(seed=29), [("hero", 0.3, 44, "worried", None)], [X_cells(2, [("?", 0.7)], 80)],
         [("cap", "One last riddle guards the way: a stone that turns into a deflector.")]),
    ]),
    67: ("3", [
        ("forest", dict(seed=31), [("hero", 0.5, 36, "grin", None)], [X_lights(5, 104, (220, 255, 160))],
         [("cap", "The Whispering Forest.")]),
        ("forest", dict(seed=32), [("hero", 0.3, 46, "happy", None), ("nashiki", 0.7, 36, "happy", "wave")], [],
         [("say", 1, "Welcome! Here deflectors can be turned round.")]),
        ("forest", dict(seed=33), [("hero", 0.3, 46, "determined", "point")], [X_cells(3, [("/", 0.7)], 80)],
         [("say", 0, "Then I'll turn this one my way!")]),
    ]),
    70: ("2", [
        ("forest", dict(seed=34), [("hero", 0.3, 44, "surprised", None)], [X_cells(3, [("A", 0.72)], 90)],
         [("cap", "Rings of mushrooms grow in the clearings."), ("say", 0, "A magic ring?")]),
        ("forest", dict(seed=35), [("hero", 0.62, 44, "grin", "up")], [X_cells(3, [("A", 0.2), ("B", 0.8)], 80)],
         [("say", 0, "Roll into one... and pop out of the other!")]),
    ]),
    90: ("2", [
        ("forest", dict(seed=36), [("hero", 0.3, 44, "happy", None)], [X_lights(4, 105)],
         [("cap", "The lights flew on, out of the forest and over the sands...")]),
        ("desert", dict(seed=37, big=False), [("hero", 0.25, 44, "surprised", None)], [],
         [("say", 0, "A pyramid! The Great Light must be inside!")]),
    ]),
    91: ("3", [
        ("desert", dict(seed=42), [("hero", 0.2, 30, "happy", None)], [], [("cap", "The Golden Pyramid.")]),
        ("chamber", {}, [("hero", 0.3, 46, "surprised", None)], [],
         [("say", 0, "Glyphs everywhere... and gold!")]),
        ("chamber", {}, [("hero", 0.35, 46, "determined", "up")], [],
         [("say", 0, "Place, flip, remove, turn: I'll need every trick now!")]),
    ]),
    111: ("2", [
        ("chamber", {}, [("hero", 0.3, 44, "worried", None)], [X_cells(4, [("e", 0.6), ("D", 0.82)], 70)],
         [("cap", "Deep inside, golden scarabs guard the lights.")]),
        ("chamber", {}, [("hero", 0.4, 44, "determined", "point")], [X_lights(4, 106)],
         [("say", 0, "Almost there. I can feel the Great Light!")]),
    ]),
    123: ("3", [
        ("chamber", dict(light=True), [("hero", 0.25, 40, "surprised", "up")], [],
         [("cap", "The treasure chamber: the Great Light shines at last!")]),
        ("chamber", dict(light=True), [("hero", 0.3, 46, "grin", "up")], [],
         [("say", 0, "Three bonus rooms, then home!")]),
        ("village", dict(time="night", seed=43, houses=3), [("elder", 0.25, 34, "grin", "up"),
                                                            ("villager", 0.7, 30, "grin", "up")],
         [X_lights(8, 107)], [("say", 0, "The whole village is waiting!")]),
    ]),
}

CHAPTER = {1: "Chapter 1: The village", 32: "Chapter 2: The Crystal Cave", 67: "Chapter 3: The Whispering Forest",
           91: "Chapter 4: The Golden Pyramid"}


def draw_panel(ctx, rect, panel):
    scene, options, figures, extras, words = panel
    x, y, w, h = rect
    ctx.save()
    rounded_rect(ctx, x, y, w, h, 12)
    ctx.clip()
    ground = SCENE_PAINTERS[scene](ctx, x, y, w, h, **options)
    ground = min(ground, y + h - 12)
    for e in extras:
        e(ctx, x, y, w, h, ground)
    heads = []
    for kind, fx, size, mood, arms in figures:
        cx, cy = x + fx * w, ground - size * 1.05
        characters.creature(ctx, cx, cy, size, kind, mood=mood, arms=arms, lw=max(size * 0.07, 2))
        heads.append((cx, cy - size))
    for word in words:
        if word[0] == "cap":
            caption(ctx, word[1], x + 10, y + 10, min(w - 20, 520))
    for word in words:
        if word[0] == "say":
            hx, hy = heads[word[1]]
            bw = min(w * 0.62, 420)
            bx = min(max(hx - bw * 0.3, x + 12), x + w - bw - 12)
            has_cap = any(wd[0] == "cap" for wd in words)
            _, _, bh = bubble_size(ctx, word[2], bw)
            # Close above the speaker's head, under the caption if any.
            by = max(y + (78 if has_cap else 16), hy - bh - 70)
            bubble(ctx, word[2], bx, by, bw, (hx + 6, hy - 10))
    ctx.restore()
    rounded_rect(ctx, x, y, w, h, 12)
    source(ctx, INK)
    ctx.set_line_width(6)
    ctx.stroke()


def comic_page(n):
    kind, panels = PAGES[n]

    def draw(ctx, w, h):
        ctx.set_source(linear(0, 0, 0, h, [(0, (255, 248, 228)), (1, (240, 222, 186))]))
        ctx.paint()
        for rect, panel in zip(layout_rects(kind), panels):
            draw_panel(ctx, rect, panel)
        # The strip under the panels: the chapter on the left, clear on the right.
        name = CHAPTER.get(n)
        if name:
            text(ctx, name, M + 6, H - 40, 30, fill=(200, 110, 40), align="left", outline=INK, outline_w=0)
        else:
            for k in range(3):
                soft_star(ctx, M + 20 + k * 34, H - 50, 12, 5, 5)
                fill_stroke(ctx, (255, 210, 90), INK, 2)
    return render(W, H, draw)
