"""The help pages: each teaches what its level brings in, with a small
drawing of the situation (cells in the world's look, the ball, the arrow of
its path) and a sentence or two. The number of a page is the overall
number of the level it opens (0 and 150 are the welcome and the keys, 149
the end of the game).

Pages are drawn at 1024 x 768. The bottom-right corner (the last 19 % of
the width, 25 % of the height) stays clear for the player's portrait."""

import math

from common import (INK, circle, col, fill_stroke, linear, mix, paragraph, radial, render, rng, rounded_rect,
                    soft_star, source, text, title_text, arrow)
import characters
import scenes
import ui
import worlds

W, H = 1024, 768
CLEAR_X, CLEAR_Y = int(W * 0.79), int(H * 0.73)  # the portrait's corner

WORLD_INK = {1: (130, 80, 40), 2: (60, 90, 150), 3: (60, 110, 50), 4: (170, 110, 30)}
# Title lettering per world: top and bottom of its gradient.
TITLE = {1: ((255, 236, 120), (250, 140, 40)), 2: ((210, 245, 255), (60, 150, 240)),
         3: ((225, 255, 160), (80, 170, 50)), 4: ((255, 245, 170), (225, 160, 30))}


# ---- the small board drawings ----

def draw_cell(ctx, world, ch, x, y, s):
    """One cell of a drawing: ch as in the level files (C: a closed exit,
    T: a timed light already taken)."""
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(s / 256, s / 256)
    if ch == "#":
        worlds.block(ctx, world, 1 + (int(x + y) // 7) % 3)
    elif ch == "\\":
        ctx.translate(256, 0)
        ctx.scale(-1, 1)
        worlds.deflector(ctx, world)
    elif ch == "/":
        worlds.deflector(ctx, world)
    elif ch == "%":
        worlds.breakable(ctx, world)
    elif ch == "x":
        worlds.forbidden(ctx, world, 1 + (int(x) // 5) % 3)
    elif ch in "AB":
        worlds.teleport_cell(ctx, world if world != 4 else 3)
    elif ch == "o":
        worlds.collectible_glow(ctx, world, 256, worlds.COLLECT_TINT[world])
    elif ch in "tT":
        if ch == "T":
            ctx.push_group()
        worlds.timed(ctx, world)
        if ch == "T":
            ctx.pop_group_to_source()
            ctx.paint_with_alpha(0.4)
    elif ch == "!":
        worlds.deadly(ctx, world)
    elif ch in "eEdD":
        worlds.critter(ctx, world, armoured=ch in "ED", deadly_=ch in "dD")
    elif ch in "01234?":
        worlds.mystery_cell(ctx, world)
    elif ch == "@":
        worlds.exit_cell(ctx, world, True)
    elif ch == "C":
        worlds.exit_cell(ctx, world, False)
    ctx.restore()


def board(ctx, world, x, y, s, grid, ball=None, paths=(), ghosts=(), marks=(), crosses=()):
    """A piece of board: grid rows of cell letters, cells s pixels wide
    from (x, y). ball: (column, row); paths: lists of (column, row) points
    (cell centres at whole numbers); ghosts: (column, row, '/' or '\\')
    dashed deflectors to be placed; marks: (column, row) rings; crosses:
    (column, row) red crosses."""
    rows, cols = len(grid), len(grid[0])
    ground = {1: (118, 176, 70), 2: (54, 60, 84), 3: (76, 120, 54), 4: (230, 196, 134)}[world]
    rounded_rect(ctx, x - 8, y - 8, cols * s + 16, rows * s + 16, 14)
    fill_stroke(ctx, col(ground, 0.7), INK, 5)
    ctx.rectangle(x, y, cols * s, rows * s)
    source(ctx, ground)
    ctx.fill()
    for j in range(rows):
        for i in range(cols):
            if (i + j) % 2:
                ctx.rectangle(x + i * s, y + j * s, s, s)
    source(ctx, (0, 0, 0), 0.06)
    ctx.fill()
    for i in range(cols + 1):
        ctx.move_to(x + i * s, y)
        ctx.line_to(x + i * s, y + rows * s)
    for j in range(rows + 1):
        ctx.move_to(x, y + j * s)
        ctx.line_to(x + cols * s, y + j * s)
    source(ctx, (255, 255, 255) if world != 4 else (140, 100, 50), 0.18)
    ctx.set_line_width(1.5)
    ctx.stroke()
    for j, row in enumerate(grid):
        for i, ch in enumerate(row):
            if ch != ".":
                draw_cell(ctx, world, ch, x + i * s, y + j * s, s)

    def centre(c, r):
        return x + (c + 0.5) * s, y + (r + 0.5) * s

    for c, r, kind in ghosts:
        ctx.save()
        ctx.push_group()
        draw_cell(ctx, world, kind, x + c * s, y + r * s, s)
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(0.55)
        ctx.restore()
        rounded_rect(ctx, x + c * s + 3, y + r * s + 3, s - 6, s - 6, s * 0.2)
        source(ctx, (255, 255, 255))
        ctx.set_line_width(3)
        ctx.set_dash([8, 6])
        ctx.stroke()
        ctx.set_dash([])
    for path in paths:
        pts = [centre(c, r) for c, r in path]
        arrow(ctx, pts, (255, 255, 255), max(s * 0.09, 4), head=s * 0.34, outline=INK)
    for c, r in marks:
        cx, cy = centre(c, r)
        circle(ctx, cx, cy, s * 0.58)
        source(ctx, (255, 230, 80))
        ctx.set_line_width(5)
        ctx.stroke()
    for c, r in crosses:
        cx, cy = centre(c, r)
        for d in (1, -1):
            ctx.move_to(cx - s * 0.35, cy - s * 0.35 * d)
            ctx.line_to(cx + s * 0.35, cy + s * 0.35 * d)
        source(ctx, INK)
        ctx.set_line_width(s * 0.16)
        ctx.stroke()
        for d in (1, -1):
            ctx.move_to(cx - s * 0.35, cy - s * 0.35 * d)
            ctx.line_to(cx + s * 0.35, cy + s * 0.35 * d)
        source(ctx, (235, 60, 50))
        ctx.set_line_width(s * 0.09)
        ctx.stroke()
    if ball:
        ball_at(ctx, *centre(*ball), s * 0.36)


def ball_at(ctx, x, y, r, c=(255, 150, 60)):
    circle(ctx, x + r * 0.15, y + r * 0.25, r)
    source(ctx, (0, 0, 0), 0.3)
    ctx.fill()
    circle(ctx, x, y, r)
    ctx.set_source(radial(x, y, r, [(0, col(c, 1.5)), (0.6, c), (1, col(c, 0.6))], fx=x - r * 0.35, fy=y - r * 0.4))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(max(r * 0.12, 2))
    ctx.stroke()


def step_label(ctx, x, y, s):
    circle(ctx, x, y, 20)
    fill_stroke(ctx, (255, 220, 90), INK, 4)
    text(ctx, s, x, y + 9, 26, fill=INK)


# ---- page frame ----

def page(ctx, world, title, accent=None):
    accent = accent or WORLD_INK.get(world, (130, 80, 40))
    rounded_rect(ctx, 14, 16, W - 22, H - 24, 36)
    source(ctx, (0, 0, 0), 0.35)
    ctx.fill()
    rounded_rect(ctx, 8, 8, W - 22, H - 24, 36)
    ctx.set_source(linear(0, 0, 0, H, [(0, (255, 250, 234)), (1, (242, 226, 190))]))
    ctx.fill_preserve()
    source(ctx, INK)
    ctx.set_line_width(7)
    ctx.stroke()
    rounded_rect(ctx, 22, 22, W - 50, H - 52, 26)
    source(ctx, accent, 0.7)
    ctx.set_line_width(4)
    ctx.set_dash([16, 10])
    ctx.stroke()
    ctx.set_dash([])
    if title:
        top, bottom = TITLE.get(world, TITLE[1])
        title_text(ctx, title, W * 0.5, 100, 60, top=top, bottom=bottom, bend=0.04, fit_width=W - 120)
    text(ctx, "Click to go on", 40, H - 40, 22, fill=col(accent, 0.9), align="left", bold=True)


def words(ctx, s, x, y, width, size=29):
    return paragraph(ctx, s, x, y, width, size, fill=INK, leading=1.32)


def tip(ctx, s, x, y, width, world):
    lines_y = paragraph(ctx, s, x + 70, y, width - 80, 24, fill=INK, leading=1.3)
    rounded_rect(ctx, x, y - 6, width, lines_y - y + 22, 16)
    source(ctx, WORLD_INK.get(world, (130, 80, 40)), 0.15)
    ctx.fill()
    soft_star(ctx, x + 34, y + 26, 22, 10, 5)
    fill_stroke(ctx, (255, 220, 90), INK, 3)
    paragraph(ctx, s, x + 70, y, width - 80, 24, fill=INK, leading=1.3)


def button_icon(ctx, name, x, y, s):
    ctx.save()
    ctx.translate(x, y)
    ui.board_button(ctx, s, s, name)
    ctx.restore()


# ---- the pages ----

def page_welcome(ctx, w, h):
    page(ctx, 1, "Welcome to Plinkwood!")
    characters.creature(ctx, 160, 300, 80, "elder", mood="grin", arms="wave")
    y = words(ctx, "The ball rolls through four worlds, and you guide it. In every level:", 290, 150, 690, 30)
    items = [("o", "Collect every glowing light."), ("C", "Until then the exit stays locked."),
             ("@", "Then it opens: roll in, level done!"), ("!", "Never let it touch a deadly cell.")]
    for k, (ch, s) in enumerate(items):
        yy = y + 20 + k * 84
        rounded_rect(ctx, 300, yy, 72, 72, 12)
        fill_stroke(ctx, (118, 176, 70), INK, 3)
        draw_cell(ctx, 1, ch, 304, yy + 4, 64)
        text(ctx, s, 394, yy + 46, 28, fill=INK, align="left", bold=k == 0)
    tip(ctx, "You never push the ball: you set deflectors in its way.", 40, 600, 740, 1)


def page_keys(ctx, w, h):
    page(ctx, 1, "Keys and buttons")
    keys = [("Space", "pause"), ("F1", "this help"), ("R", "start the level again"),
            ("=  \u2212", "next / previous level"), ("2", "a second ball, mirrored"), ("Esc", "back to the menu")]
    for k, (key, s) in enumerate(keys):
        y = 160 + k * 62
        kw = 40 + 22 * len(key)
        rounded_rect(ctx, 60, y, kw, 48, 10)
        ctx.set_source(linear(0, y, 0, y + 48, [(0, (255, 255, 255)), (1, (200, 200, 210))]))
        ctx.fill_preserve()
        source(ctx, INK)
        ctx.set_line_width(4)
        ctx.stroke()
        text(ctx, key, 60 + kw / 2, y + 34, 26, fill=INK)
        text(ctx, s, 60 + kw + 20, y + 34, 26, fill=INK, align="left", bold=False)
    # The mouse.
    mx, my = 620, 170
    rounded_rect(ctx, mx, my, 90, 130, 44)
    fill_stroke(ctx, (250, 250, 250), INK, 5)
    ctx.move_to(mx + 45, my)
    ctx.line_to(mx + 45, my + 55)
    ctx.move_to(mx, my + 55)
    ctx.line_to(mx + 90, my + 55)
    source(ctx, INK)
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.save()
    rounded_rect(ctx, mx + 3, my + 3, 84, 124, 41)
    ctx.clip()
    ctx.rectangle(mx + 4, my + 4, 39, 49)
    source(ctx, (120, 200, 90), 0.8)
    ctx.fill()
    ctx.rectangle(mx + 47, my + 4, 39, 49)
    source(ctx, (250, 170, 60), 0.8)
    ctx.fill()
    ctx.restore()
    paragraph(ctx, "Left click: place a deflector, or use the tool you picked.", 730, 160, 250, 24, fill=INK)
    paragraph(ctx, "Right click: flip the deflector \\ or /, or put the tool down.", 730, 260, 250, 24, fill=INK)
    # Cells that take no deflector (they first appear with this page).
    rounded_rect(ctx, 616, 380, 84, 84, 12)
    fill_stroke(ctx, (118, 176, 70), INK, 3)
    draw_cell(ctx, 1, "x", 622, 386, 72)
    paragraph(ctx, "Cells with a dashed cross take no deflector, but the ball rolls over them.", 716, 376, 270, 24,
              fill=INK)
    names = [("btn_tomenu", "menu"), ("btn_help", "help"), ("pause", "pause"), ("restart", "restart"),
             ("btn_undo", "undo"), ("btn_remove", "remove"), ("btn_rotate", "turn")]
    for k, (n, s) in enumerate(names):
        x = 56 + k * 104
        button_icon(ctx, n, x, 560, 80)
        text(ctx, s, x + 40, 670, 22, fill=INK)


def page_end(ctx, w, h):
    # A night sky for the fireworks, the village celebrating below.
    rounded_rect(ctx, 8, 8, W - 22, H - 24, 36)
    ctx.save()
    ctx.clip()
    scenes.village(ctx, 0, 0, W, H, seed=149, time="night", houses=4, horizon=0.66)
    ctx.restore()
    rounded_rect(ctx, 8, 8, W - 22, H - 24, 36)
    source(ctx, INK)
    ctx.set_line_width(7)
    ctx.stroke()
    title_text(ctx, "Congratulations!", W / 2, 130, 92, top=(255, 250, 160), bottom=(255, 150, 40), bend=0.08)
    rounded_rect(ctx, 150, 166, W - 300, 150, 24)
    source(ctx, (255, 250, 235), 0.9)
    ctx.fill()
    paragraph(ctx, "You brought every light home and finished all four worlds of Plinkwood. "
              "The festival can begin!", 180, 182, W - 360, 30, fill=INK, align="center", bold=True)
    for k, kind in enumerate(characters.PLAYERS):
        characters.creature(ctx, 110 + k * 115, 650 - (k % 2) * 20, 40, kind, mood="grin", arms="up")
    characters.creature(ctx, 500, 470, 60, "hero", mood="grin", arms="up")
    for k in range(5):
        soft_star(ctx, 440 + k * 30, 390 - 20 * math.sin(k), 10, 4, 5)
        fill_stroke(ctx, (255, 230, 110), INK, 2)


# Each level page: title, world, drawings, words and a tip.

def lesson(title, world, text_, drawings, tip_=None, text_y=150):
    def draw(ctx, w, h):
        page(ctx, world, title)
        for d in drawings:
            d(ctx)
        y = words(ctx, text_, 560, text_y, 420)
        if tip_:
            tip(ctx, tip_, 40, 590, 740, world)
    return draw


def B(world, x, y, s, grid, **kw):
    return lambda ctx: board(ctx, world, x, y, s, grid, **kw)


def L(s, x, y, size=24):
    return lambda ctx: text(ctx, s, x, y, size, fill=INK)


def S(n, x, y):
    return lambda ctx: step_label(ctx, x, y, n)


def BTN(name, x, y, s=80):
    return lambda ctx: button_icon(ctx, name, x, y, s)


def page_two(ctx, w, h):
    """Level 2: the page lies over the board, so the ring marks the very cell
    where a click places the first deflector."""
    page(ctx, 1, None)
    # Where the board's cells fall on this page (it covers x 0.4 .. 7.6,
    # z -0.3 .. -5.7 of the board).
    def at(i, j):
        x, z = 0.32 * i + 0.16, -(0.32 * j + 0.16)
        return (x - 0.4) / 7.2 * W, (-0.3 - z) / 5.4 * H
    s = 0.32 / 7.2 * W
    (bx, by), (tx, ty), (ox, oy), (ex, ey) = at(9, 1), at(9, 12), at(14, 12), at(19, 12)
    # Lanes of the board under the ball's way, so the light and exit show.
    for lx, ly, lw, lh in ((bx - s / 2, by - s / 2, s, ty - by + s), (tx - s / 2, ty - s / 2, ex - tx + s, s)):
        rounded_rect(ctx, lx - 4, ly - 4, lw + 8, lh + 8, 12)
        fill_stroke(ctx, (118, 176, 70), INK, 4)
    arrow(ctx, [(bx, by + 20), (tx, ty - s * 0.6)], (255, 255, 255), 6, head=24, outline=INK)
    arrow(ctx, [(tx + s * 0.6, ty), (ox - s * 0.7, oy)], (255, 255, 255), 6, head=24, outline=INK)
    draw_cell(ctx, 1, "o", ox - s / 2, oy - s / 2, s)
    draw_cell(ctx, 1, "C", ex - s / 2, ey - s / 2, s)
    ball_at(ctx, bx, by + 4, s * 0.36)
    ctx.save()
    ctx.push_group()
    draw_cell(ctx, 1, "\\", tx - s / 2, ty - s / 2, s)
    ctx.pop_group_to_source()
    ctx.paint_with_alpha(0.6)
    ctx.restore()
    for r, a in ((s * 0.75, 1.0), (s * 0.95, 0.5)):
        circle(ctx, tx, ty, r)
        source(ctx, (255, 200, 40), a)
        ctx.set_line_width(6)
        ctx.stroke()
    text(ctx, "click here!", tx, ty + s * 1.35, 26, fill=(200, 80, 30), outline=(255, 250, 234), outline_w=6)
    title_text(ctx, "Place a deflector", 700, 100, 54, top=TITLE[1][0], bottom=TITLE[1][1], bend=0.04)
    paragraph(ctx, "Click an empty cell to put a deflector there. When the ball reaches the middle of that "
              "cell, it turns.", 470, 150, 500, 29, fill=INK, leading=1.32)
    paragraph(ctx, "Try it now: click the ring. This page closes and your deflector is already in place, "
              "sending the ball to the light and on to the exit.", 470, 320, 500, 26, fill=INK, leading=1.3)


PAGES = {
    0: page_welcome,
    1: lesson("It rolls by itself", 1,
              "The ball rolls on its own: you cannot push it. Here it rolls straight down, takes the glowing "
              "light, and the exit opens. Watch it roll in!",
              [B(1, 150, 150, 78, ["...", "...", ".o.", "...", ".@."], ball=(1, 0), paths=[[(1, 0.4), (1, 3.6)]])],
              "The bar at the bottom of the board shows how many lights are left."),
    2: page_two,
    3: lesson("Flip it!", 1,
              "A right click flips the deflector you are about to place. \\ sends a falling ball to the right, "
              "/ sends it to the left. The shadow under the cursor shows which one you get.",
              [B(1, 50, 170, 74, ["...", "...", ".\\."], ball=(1, 0), paths=[[(1, 0.4), (1, 2), (2.6, 2)]]),
               B(1, 310, 170, 74, ["...", "...", "./."], ball=(1, 0), paths=[[(1, 0.4), (1, 2), (-0.6, 2)]]),
               L("left click", 161, 430), L("right click first", 421, 430)],
              "The ball only turns when it is right in the middle of a deflector's cell."),
    4: lesson("Blocks bounce", 1,
              "Blocks and the walls round the board send the ball straight back the way it came. "
              "Use them: a bounce can bring the ball back to a deflector you placed.",
              [B(1, 60, 200, 80, ["./...#", "......", "......"], ball=(2, 0),
                 paths=[[(2.3, -0.12), (4.4, -0.12)], [(4.4, 0.14), (1, 0.14), (1, 2.4)]])],
              "A ball that hits a block at once turns round: think two moves ahead."),
    17: lesson("Cracked blocks", 1,
               "A cracked block breaks when the ball hits it. The ball still bounces back this time, "
               "but the next time the way is open.",
               [S("1", 60, 190), B(1, 90, 190, 70, [".....", "....%"], ball=(0, 1),
                                    paths=[[(0.3, 0.88), (3.4, 0.88)], [(3.4, 1.14), (0.7, 1.14)]]),
                S("2", 60, 400), B(1, 90, 400, 70, [".....", "....."], ball=(0, 1), paths=[[(0.3, 1), (4.6, 1)]]),
                lambda ctx: (rounded_rect(ctx, 90 + 4 * 70 + 6, 400 + 70 + 6, 58, 58, 10),
                             source(ctx, INK, 0.4), ctx.set_dash([6, 5]), ctx.set_line_width(3), ctx.stroke(),
                             ctx.set_dash([]))],
               "A cracked block can keep the ball in play until you are ready for it."),
    28: lesson("The hourglass light", 1,
               "A light with an hourglass counts only for five seconds. If the ball has not reached the open "
               "exit by then, it lights up again and must be taken once more.",
               [B(1, 60, 190, 76, [".....", ".t..@", "....."], ball=(0, 1),
                  paths=[[(0.3, 1), (3.5, 1)]]),
                L("5 seconds to reach the exit!", 250, 470, 26)],
               "Take the hourglass light last, close to the exit."),
    31: lesson("Mystery cells", 1,
               "A ? cell hides a surprise. Once the ball has rolled over it, it turns into something: a block, "
               "a deflector, a light... or a deadly cell!",
               [S("1", 60, 190), B(1, 90, 190, 66, ["......"], ball=(0, 0), paths=[[(0.3, 0), (5.5, 0)]]),
                lambda ctx: draw_cell(ctx, 1, "?", 90 + 2 * 66, 190, 66),
                S("2", 60, 360), B(1, 90, 360, 66, ["..!..."], ball=(4, 0), paths=[[(3.7, 0), (2.6, 0)]]),
                lambda ctx: (board_cross(ctx, 90 + 2 * 66, 360, 66))],
               "Careful before the ball crosses a mystery cell a second time."),
    32: lesson("Take it away", 2,
               "In the cave, deflectors already lie in the ball's way. Click the eraser button at the bottom "
               "right, then click a deflector to take it away. A right click puts the tool down.",
               [BTN("btn_remove", 80, 170, 96),
                B(2, 200, 160, 64, [".....", ".....", "..\\.#", ".....", "..@.."], ball=(2, 0),
                  paths=[[(2, 0.4), (2, 3.4)]], crosses=[(2, 2)])],
               "The undo button takes back the last deflector you placed."),
    33: lesson("Critters", 2,
               "A critter stops the ball: it bounces back. But the hit turns the critter into a light you can "
               "collect.",
               [S("1", 60, 190), B(2, 90, 190, 70, [".....", "....e"], ball=(0, 1),
                                    paths=[[(0.3, 0.88), (3.4, 0.88)], [(3.4, 1.14), (0.7, 1.14)]]),
                S("2", 60, 400), B(2, 90, 400, 70, [".....", "....o"], ball=(1, 1), paths=[[(1.3, 1), (3.5, 1)]])],
               "Every critter counts as a light still to collect."),
    66: lesson("A turning surprise", 2,
               "This ? cell becomes a deflector once the ball has crossed it. The next time the ball comes "
               "by, it will be turned!",
               [S("1", 60, 190), B(2, 90, 190, 66, ["......", "......"], ball=(0, 0),
                                    paths=[[(0.3, 0), (5.5, 0)]]),
                lambda ctx: draw_cell(ctx, 2, "?", 90 + 3 * 66, 190, 66),
                S("2", 60, 390), B(2, 90, 390, 66, ["...\\..", "......"], ball=(0, 0),
                                    paths=[[(0.3, 0), (3, 0), (3, 1.5)]])],
               "Plan for the deflector it leaves behind."),
    67: lesson("Turn it round", 3,
               "In the forest you can turn deflectors. Click the turning button, then click a deflector: "
               "\\ becomes / and the ball goes the other way.",
               [BTN("btn_rotate", 80, 170, 96),
                B(3, 200, 160, 64, [".....", ".....", "o./.!"], ball=(2, 0),
                  paths=[[(2, 0.4), (2, 2), (0.4, 2)]])],
               "Turning a deflector is often quicker than removing it."),
    68: lesson("Armoured critters", 3,
               "Armoured critters need two hits. The first knocks the armour off; the second turns the critter "
               "into a light.",
               [S("1", 60, 200), B(3, 90, 170, 64, ["E"]), S("2", 200, 200), B(3, 230, 170, 64, ["e"]),
                S("3", 340, 200), B(3, 370, 170, 64, ["o"]),
                lambda ctx: (arrow(ctx, [(162, 202), (198, 202)], (255, 255, 255), 5, 16, outline=INK),
                             arrow(ctx, [(302, 202), (338, 202)], (255, 255, 255), 5, 16, outline=INK)),
                B(3, 90, 330, 64, ["#....E"], ball=(2, 0),
                  paths=[[(2.3, -0.12), (4.4, -0.12)], [(4.4, 0.14), (0.6, 0.14)]])],
               "A ball going back and forth between a block and a critter hits it again and again."),
    71: lesson("Red critters", 3,
               "Red critters are dangerous: a hit turns one into a deadly cell, and armoured red critters "
               "take two hits. Make sure the ball never has to cross what they leave behind.",
               [S("1", 60, 200), B(3, 90, 170, 64, ["D"]), S("2", 200, 200), B(3, 230, 170, 64, ["d"]),
                S("3", 340, 200), B(3, 370, 170, 64, ["!"]),
                lambda ctx: (arrow(ctx, [(162, 202), (198, 202)], (255, 255, 255), 5, 16, outline=INK),
                             arrow(ctx, [(302, 202), (338, 202)], (255, 255, 255), 5, 16, outline=INK)),
                B(3, 90, 330, 64, ["A.....", "......", "....B."], ball=(0, 2),
                  paths=[[(0, 1.6), (0, 0.3)], [(4, 1.7), (4, -0.3)]])],
               "Teleport pads: a ball that reaches the middle of one comes out of the other.", text_y=150),
    89: lesson("A hidden light", 3,
               "Some ? cells hold a light. Once the ball has crossed one, a new light appears there, and the "
               "exit stays shut until the ball comes back for it.",
               [S("1", 60, 190), B(3, 90, 190, 66, ["......"], ball=(0, 0), paths=[[(0.3, 0), (5.5, 0)]]),
                lambda ctx: draw_cell(ctx, 3, "?", 90 + 2 * 66, 190, 66),
                S("2", 60, 360), B(3, 90, 360, 66, ["..o..C"], ball=(4, 0), paths=[[(3.7, 0), (2.5, 0)]])],
               "Count the lights on the bar: a hidden one adds to it."),
    91: lesson("Every tool", 4,
               "In the pyramid every tool is yours: place and flip, remove, turn and undo. Pick the one that "
               "needs the fewest clicks.",
               [BTN("btn_remove", 70, 180, 80), BTN("btn_rotate", 170, 180, 80), BTN("btn_undo", 270, 180, 80),
                L("remove", 110, 290), L("turn", 210, 290), L("undo", 310, 290),
                B(4, 90, 330, 64, ["x.x..x", "..\\..\\", "x....@"], ball=(2, 0),
                  paths=[[(2, 0.4), (2, 1), (5, 1), (5, 1.6)]], crosses=[])],
               "Nothing can be placed on the decorated cells, but the ball rolls over them."),
    118: lesson("A slanted surprise", 4,
                "This ? cell becomes a / deflector once the ball has crossed it. When the ball passes again, "
                "it will be turned: use it!",
                [S("1", 60, 190), B(4, 90, 190, 66, ["......", "......"], ball=(0, 1),
                                     paths=[[(0.3, 1), (5.5, 1)]]),
                 lambda ctx: draw_cell(ctx, 4, "?", 90 + 3 * 66, 190 + 66, 66),
                 S("2", 60, 390), B(4, 90, 390, 66, ["......", ".../.."], ball=(0, 1),
                                     paths=[[(0.3, 1), (3, 1), (3, -0.4)]])],
                "A / turns a ball coming from the left upwards."),
    123: lesson("Bonus: turning only", 4,
                "A bonus level! Here every click turns a deflector round. Find the right turns to gather all "
                "the lights.",
                [B(4, 90, 200, 66, [".....", ".\\.\\.", ".....", ".../."], ball=(1, 0),
                   paths=[[(1, 0.4), (1, 1), (2.5, 1)]])],
                "Turn a deflector again to put it back."),
    124: lesson("Bonus: deflectors only", 4,
                "Another bonus level! No tool buttons here: place and flip deflectors, and think before you "
                "click, since there is no undo.",
                [B(4, 90, 200, 66, [".....", ".x...", "o...x", "....@"], ball=(2, 0),
                   paths=[[(2, 0.4), (2, 2), (0.4, 2)]], ghosts=[(2, 2, "/")])],
                "The walls can bounce the ball back to you."),
    125: lesson("Bonus: removing only", 4,
                "The last bonus level! Here a click only takes deflectors away. Clear a way for the ball to "
                "every light and then the exit.",
                [B(4, 90, 200, 66, [".....", "./.\\.", ".o...", "...@."], ball=(1, 0),
                   paths=[[(1, 0.4), (1, 2.6)]], crosses=[(1, 1)])],
                "After this, one last step brings the lights home."),
    149: page_end,
    150: page_keys,
}


def board_cross(ctx, x, y, s):
    """Marks a deadly cell as the one the mystery cell became."""
    text(ctx, "became", x + s / 2, y + s + 26, 20, fill=(200, 50, 40))


def help_page(n):
    return render(W, H, PAGES[n])
