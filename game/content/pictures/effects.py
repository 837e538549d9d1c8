"""Light and weather: glows and bursts drawn on black (the game adds them to
what is under them), the fireworks strip, clouds and the lightning bolt."""

import math

from PIL import Image

from common import circle, col, on_black, radial, render, rng, soft_star, source


def flare(size=256):
    def draw(ctx, w, h):
        c = w / 2
        ctx.set_source(radial(c, c, c, [(0, (255, 255, 255)), (0.12, (255, 250, 235)), (0.35, (200, 190, 170)),
                                        (0.65, (80, 74, 66)), (1, (0, 0, 0))]))
        ctx.paint()
    return on_black(render(size, size, draw))


def corona(size=256):
    """The exit's glow: a bright core with rays of uneven length."""
    g = rng(501)

    def draw(ctx, w, h):
        c = w / 2
        ctx.set_source(radial(c, c, c, [(0, (255, 255, 255)), (0.2, (230, 225, 210)), (0.55, (70, 66, 60)),
                                        (1, (0, 0, 0))]))
        ctx.paint()
        for k in range(24):
            a = k * 2 * math.pi / 24 + g.uniform(-0.05, 0.05)
            length = c * (0.6 + 0.38 * g.random())
            wdt = 0.05 + 0.04 * g.random()
            ctx.move_to(c, c)
            ctx.line_to(c + length * math.cos(a - wdt), c + length * math.sin(a - wdt))
            ctx.line_to(c + length * math.cos(a + wdt), c + length * math.sin(a + wdt))
            ctx.close_path()
            ctx.set_source(radial(c, c, length, [(0, (255, 255, 255), 0.9), (0.5, (255, 255, 255), 0.35),
                                                 (1, (255, 255, 255), 0)]))
            ctx.fill()
    return on_black(render(size, size, draw))


def get_burst(size=256):
    """The collect burst: a white star and a ring of sparks fading out."""
    g = rng(502)

    def draw(ctx, w, h):
        c = w / 2
        ctx.set_source(radial(c, c, c, [(0, (255, 255, 255)), (0.25, (200, 200, 200)), (0.6, (50, 50, 50)),
                                        (1, (0, 0, 0))]))
        ctx.paint()
        soft_star(ctx, c, c, c * 0.9, c * 0.18, 8, 0, 0.15)
        ctx.set_source(radial(c, c, c * 0.9, [(0, (255, 255, 255), 1), (0.6, (255, 255, 255), 0.5),
                                              (1, (255, 255, 255), 0)]))
        ctx.fill()
        circle(ctx, c, c, c * 0.62)
        source(ctx, (255, 255, 255), 0.45)
        ctx.set_line_width(c * 0.05)
        ctx.stroke()
        for k in range(18):
            a = g.uniform(0, 2 * math.pi)
            r = c * g.uniform(0.45, 0.85)
            x, y = c + r * math.cos(a), c + r * math.sin(a)
            ctx.set_source(radial(x, y, c * 0.07, [(0, (255, 255, 255), 1), (1, (255, 255, 255), 0)]))
            circle(ctx, x, y, c * 0.07)
            ctx.fill()
    return on_black(render(size, size, draw))


def fireworks(frame_size=128, frames=8):
    """Frames of one burst stacked top to bottom: sparks fly out, trail and
    fade. White on black (the game colours it)."""
    g = rng(503)
    sparks = [(g.uniform(0, 2 * math.pi), g.uniform(0.7, 1.0)) for _ in range(46)]
    sheet = Image.new("RGB", (frame_size, frame_size * frames), (0, 0, 0))
    for f in range(frames):
        t = (f + 1) / frames
        reach = 1 - math.exp(-3.2 * t)
        fade = 1.0 if f < 3 else max(0.0, 1 - (f - 2) / 5.5)

        def draw(ctx, w, h):
            c = w / 2
            if f < 3:
                ctx.set_source(radial(c, c, c * 0.5 * (1 + f), [(0, (255, 255, 255), 1 - f * 0.3),
                                                                (1, (255, 255, 255), 0)]))
                ctx.paint()
            for a, speed in sparks:
                r = c * 0.92 * reach * speed
                r0 = max(r - c * 0.35 * (1 - t * 0.5), 0)
                sag = c * 0.12 * t * t
                x, y = c + r * math.cos(a), c + r * math.sin(a) + sag
                x0, y0 = c + r0 * math.cos(a), c + r0 * math.sin(a) + sag * 0.5
                ctx.move_to(x0, y0)
                ctx.line_to(x, y)
                source(ctx, (255, 255, 255), 0.45 * fade)
                ctx.set_line_width(2.2)
                ctx.stroke()
                ctx.set_source(radial(x, y, 5, [(0, (255, 255, 255), fade), (1, (255, 255, 255), 0)]))
                circle(ctx, x, y, 5)
                ctx.fill()
        sheet.paste(on_black(render(frame_size, frame_size, draw)), (0, f * frame_size))
    return sheet


def cloud(w=256, h=128):
    """A heavy rain cloud, lit from above, soft at the edges."""
    g = rng(504)
    puffs = [(0.2, 0.62, 0.2), (0.36, 0.45, 0.25), (0.55, 0.38, 0.28), (0.74, 0.5, 0.22), (0.86, 0.64, 0.15),
             (0.5, 0.66, 0.22), (0.3, 0.7, 0.18), (0.68, 0.7, 0.18)]

    def draw(ctx, cw, ch):
        for layer in range(3):
            for x, y, r in puffs:
                px, py, pr = x * cw, y * ch, r * cw * 0.52
                if layer == 0:
                    ctx.set_source(radial(px, py + pr * 0.2, pr * 1.25, [(0, (60, 64, 80), 0.55),
                                                                        (1, (60, 64, 80), 0)]))
                    circle(ctx, px, py + pr * 0.2, pr * 1.25)
                elif layer == 1:
                    ctx.set_source(radial(px, py, pr, [(0, (196, 202, 218)), (0.75, (150, 156, 176)),
                                                       (1, (110, 116, 136))], fx=px - pr * 0.2, fy=py - pr * 0.5))
                    circle(ctx, px, py, pr)
                else:
                    ctx.set_source(radial(px - pr * 0.2, py - pr * 0.45, pr * 0.6,
                                          [(0, (255, 255, 255), 0.75), (1, (255, 255, 255), 0)]))
                    circle(ctx, px - pr * 0.2, py - pr * 0.45, pr * 0.6)
                ctx.fill()
        # Rain streaks under it.
        for k in range(16):
            x = cw * g.uniform(0.22, 0.8)
            y = ch * g.uniform(0.8, 0.88)
            ctx.move_to(x, y)
            ctx.line_to(x - 4, y + ch * 0.1)
            source(ctx, (170, 190, 230), 0.55)
            ctx.set_line_width(2)
            ctx.stroke()
    return render(w, h, draw)


def lightning(w=128, h=128):
    """A yellow-white zigzag bolt with a glow, on nothing."""
    pts = [(0.62, 0.0), (0.38, 0.42), (0.56, 0.42), (0.3, 1.0), (0.78, 0.34), (0.56, 0.34), (0.8, 0.0)]

    def draw(ctx, cw, ch):
        for passno, (c, a, lw) in enumerate((((255, 240, 140), 0.25, 16), ((255, 230, 90), 1, 5),
                                             ((255, 255, 230), 1, 0))):
            ctx.new_path()
            for x, y in pts:
                ctx.line_to(x * cw, y * ch)
            ctx.close_path()
            if passno < 2:
                source(ctx, c, a)
                ctx.set_line_width(lw)
                ctx.stroke_preserve()
                source(ctx, (255, 210, 60), a)
                ctx.fill()
            else:
                ctx.set_source(radial(cw * 0.5, ch * 0.45, ch * 0.5, [(0, (255, 255, 255)), (1, (255, 220, 80))]))
                ctx.fill()
    img = render(w, h, draw)
    from common import outer_glow
    return outer_glow(img, 6, (255, 230, 120), 0.8)
