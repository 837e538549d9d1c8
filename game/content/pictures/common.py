"""Drawing helpers shared by every picture: cairo canvases turned into PIL
images, saving (PNG with or without alpha, palette PNG, JPEG, BMP), text,
shapes, gradients, value noise and soft shadows.

Every random choice goes through a numpy Generator made from a fixed seed,
so a second run writes the same bytes.
"""

import math
import os

import cairo
import numpy as np
from PIL import Image, ImageFilter

FONT_DIRS = ["/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation"]
SANS = "DejaVu Sans"
SERIF = "DejaVu Serif"
CONDENSED = "DejaVu Sans Condensed"

INK = (58, 36, 22)          # the outline colour of everything drawn
CREAM = (255, 246, 222)
GOLD = (255, 200, 70)


def rng(seed):
    return np.random.default_rng(seed)


# ---- canvases ----

def canvas(w, h):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return surface, ctx


def to_image(surface):
    """A cairo ARGB32 surface as an RGBA PIL image, alpha unpremultiplied."""
    surface.flush()
    w, h = surface.get_width(), surface.get_height()
    stride = surface.get_stride()
    buf = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride)[:, :w * 4].reshape(h, w, 4)
    b, g, r, a = [buf[:, :, i].astype(np.float32) for i in range(4)]
    safe = np.where(a > 0, a, 1)
    out = np.zeros((h, w, 4), np.uint8)
    for i, c in enumerate((r, g, b)):
        out[:, :, i] = np.clip(np.round(c * 255 / safe), 0, 255).astype(np.uint8)
    out[:, :, 3] = a.astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def to_surface(img):
    """An RGBA PIL image as a cairo surface (premultiplied), to paint with."""
    img = img.convert("RGBA")
    w, h = img.size
    a = np.asarray(img).astype(np.float32)
    alpha = a[:, :, 3:4] / 255
    pre = np.concatenate([a[:, :, :3] * alpha, a[:, :, 3:4]], axis=2)
    bgra = np.round(pre[:, :, [2, 1, 0, 3]]).astype(np.uint8)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    stride = surface.get_stride()
    data = np.zeros((h, stride), np.uint8)
    data[:, :w * 4] = bgra.reshape(h, w * 4)
    surface.get_data()[:] = data.tobytes()
    surface.mark_dirty()
    return surface


def paint_image(ctx, img, x=0, y=0, w=None, h=None, alpha=1.0):
    """Paints a PIL image with its top-left at (x, y), scaled to w x h."""
    s = to_surface(img)
    iw, ih = img.size
    ctx.save()
    ctx.translate(x, y)
    if w is not None:
        ctx.scale(w / iw, (h if h is not None else w * ih / iw) / ih)
    ctx.set_source_surface(s, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_GOOD)
    ctx.paint_with_alpha(alpha)
    ctx.restore()


def render(w, h, draw, *args, **kw):
    """Runs draw(ctx, w, h, ...) on a fresh canvas; returns the RGBA image."""
    surface, ctx = canvas(w, h)
    draw(ctx, w, h, *args, **kw)
    return to_image(surface)


# ---- saving ----

def _prepare(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)


def fit(img, size):
    if size and tuple(size) != img.size:
        img = img.resize(tuple(size), Image.LANCZOS)
    return img


def save_png(img, path, size=None, colours=None):
    """RGBA PNG; with `colours` a palette PNG of that many colours, one of
    them transparent: every pixel is then either solid or clear (a palette
    made from colours and alpha together would leave solid parts partly
    see-through)."""
    _prepare(path)
    img = fit(img.convert("RGBA"), size)
    if colours:
        clear = np.asarray(img)[:, :, 3] < 128
        back = Image.new("RGB", img.size, (0, 0, 0))
        back.paste(img, mask=img.split()[3])
        pal = back.quantize(colours - 1, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.FLOYDSTEINBERG)
        index = np.asarray(pal).copy()
        index[clear] = colours - 1
        out = Image.fromarray(index, "P")
        table = pal.getpalette()[:3 * (colours - 1)]
        table += [0, 0, 0] * (colours - len(table) // 3)
        out.putpalette(table)
        out.save(path, optimize=True, transparency=colours - 1)
        return
    img.save(path, optimize=True)


def save_jpg(img, path, size=None, quality=85):
    _prepare(path)
    img = fit(img, size)
    if img.mode == "RGBA":
        back = Image.new("RGB", img.size, (0, 0, 0))
        back.paste(img, mask=img.split()[3])
        img = back
    img.convert("RGB").save(path, quality=quality, optimize=True)


def save_bmp(img, path):
    _prepare(path)
    img.convert("RGB").save(path)


# ---- colour and paths ----

def col(c, k=1.0):
    """A colour scaled in brightness (k < 1 darker, k > 1 towards white)."""
    if k <= 1:
        return tuple(int(round(v * k)) for v in c[:3])
    t = min(k - 1, 1)
    return tuple(int(round(v + (255 - v) * t)) for v in c[:3])


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def source(ctx, c, a=1.0):
    if len(c) == 4:
        a = a * c[3] / 255
    ctx.set_source_rgba(c[0] / 255, c[1] / 255, c[2] / 255, a)


def fill_stroke(ctx, fill=None, line=None, width=2.0, alpha=1.0):
    if fill is not None:
        if isinstance(fill, cairo.Pattern):
            ctx.set_source(fill)
        else:
            source(ctx, fill, alpha)
        if line is not None:
            ctx.fill_preserve()
        else:
            ctx.fill()
    if line is not None:
        source(ctx, line, alpha)
        ctx.set_line_width(width)
        ctx.stroke()


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def circle(ctx, x, y, r):
    ctx.new_sub_path()
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.close_path()


def ellipse(ctx, x, y, rx, ry, angle=0.0):
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(angle)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.close_path()
    ctx.restore()


def star(ctx, x, y, r_out, r_in, points=5, rot=-math.pi / 2):
    ctx.new_sub_path()
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        a = rot + math.pi * k / points
        ctx.line_to(x + r * math.cos(a), y + r * math.sin(a))
    ctx.close_path()


def soft_star(ctx, x, y, r_out, r_in, points=5, rot=-math.pi / 2, round_k=0.35):
    """A star with rounded tips and valleys (curves between midpoints)."""
    pts = []
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        a = rot + math.pi * k / points
        pts.append((x + r * math.cos(a), y + r * math.sin(a)))
    n = len(pts)
    mids = [((pts[i][0] + pts[(i + 1) % n][0]) / 2, (pts[i][1] + pts[(i + 1) % n][1]) / 2) for i in range(n)]
    ctx.new_sub_path()
    ctx.move_to(*mids[-1])
    for i in range(n):
        px, py = pts[i]
        mx, my = mids[i]
        ax, ay = mids[i - 1]
        ctx.curve_to(ax + (px - ax) * (1 - round_k), ay + (py - ay) * (1 - round_k),
                     mx + (px - mx) * (1 - round_k), my + (py - my) * (1 - round_k), mx, my)
    ctx.close_path()


def linear(x0, y0, x1, y1, stops):
    g = cairo.LinearGradient(x0, y0, x1, y1)
    for t, c, *a in stops:
        g.add_color_stop_rgba(t, c[0] / 255, c[1] / 255, c[2] / 255, a[0] if a else 1.0)
    return g


def radial(x, y, r, stops, fx=None, fy=None, r0=0.0):
    g = cairo.RadialGradient(x if fx is None else fx, y if fy is None else fy, r0, x, y, r)
    for t, c, *a in stops:
        g.add_color_stop_rgba(t, c[0] / 255, c[1] / 255, c[2] / 255, a[0] if a else 1.0)
    return g


def glow(ctx, x, y, r, c, a=1.0):
    ctx.set_source(radial(x, y, r, [(0, c, a), (0.4, c, a * 0.45), (1, c, 0)]))
    circle(ctx, x, y, r)
    ctx.fill()


def arrow(ctx, pts, c, width, head=None, dash=None, outline=None):
    """A polyline with an arrow head at its last point."""
    head = head or width * 3
    ctx.save()
    (ax, ay), (bx, by) = pts[-2], pts[-1]
    a = math.atan2(by - ay, bx - ax)
    end = (bx - math.cos(a) * head * 0.7, by - math.sin(a) * head * 0.7)
    line = list(pts[:-1]) + [end]
    for pass_c, pass_w in ([(outline, width + 4)] if outline else []) + [(c, width)]:
        ctx.new_path()
        ctx.move_to(*line[0])
        for p in line[1:]:
            ctx.line_to(*p)
        source(ctx, pass_c)
        ctx.set_line_width(pass_w)
        if dash:
            ctx.set_dash(dash)
        ctx.stroke()
        ctx.set_dash([])
    for pass_c, grow in ([(outline, 2.5)] if outline else []) + [(c, 0)]:
        h = head + grow
        ctx.new_path()
        ctx.move_to(bx + math.cos(a) * grow * 0.5, by + math.sin(a) * grow * 0.5)
        ctx.line_to(bx - math.cos(a - 0.5) * h, by - math.sin(a - 0.5) * h)
        ctx.line_to(bx - math.cos(a + 0.5) * h, by - math.sin(a + 0.5) * h)
        ctx.close_path()
        source(ctx, pass_c)
        ctx.fill()
    ctx.restore()


# ---- text ----

def font(ctx, size, bold=True, family=SANS, italic=False):
    ctx.select_font_face(family, cairo.FONT_SLANT_ITALIC if italic else cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    fo = cairo.FontOptions()
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(fo)


def text_width(ctx, text):
    return ctx.text_extents(text).x_advance


def text(ctx, s, x, y, size, fill=INK, align="center", bold=True, family=SANS, outline=None, outline_w=0,
         italic=False, shadow=None, fit_width=None):
    """One line with its baseline at y; align left, center or right of x.
    fit_width shrinks the size so the line is no wider."""
    font(ctx, size, bold, family, italic)
    w = text_width(ctx, s)
    if fit_width and w > fit_width:
        size *= fit_width / w
        font(ctx, size, bold, family, italic)
        w = text_width(ctx, s)
    x0 = x - (w / 2 if align == "center" else w if align == "right" else 0)
    if shadow:
        ctx.move_to(x0 + size * 0.05, y + size * 0.07)
        ctx.text_path(s)
        source(ctx, shadow, 0.45)
        ctx.fill()
    ctx.move_to(x0, y)
    ctx.text_path(s)
    if outline is not None and outline_w:
        source(ctx, outline)
        ctx.set_line_width(outline_w)
        ctx.stroke_preserve()
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    else:
        source(ctx, fill)
    ctx.fill()
    return w


def wrap(ctx, s, size, width, bold=False, family=SANS):
    font(ctx, size, bold, family)
    lines = []
    for para in s.split("\n"):
        cur = ""
        for word in para.split(" "):
            t = (cur + " " + word).strip()
            if text_width(ctx, t) <= width or not cur:
                cur = t
            else:
                lines.append(cur)
                cur = word
        lines.append(cur)
    return lines


def paragraph(ctx, s, x, y, width, size, fill=INK, bold=False, leading=1.3, align="left", family=SANS):
    """Wrapped text from the top-left (x, y); returns the y under it."""
    lines = wrap(ctx, s, size, width, bold, family)
    for line in lines:
        y += size
        ax = x if align == "left" else x + width / 2
        text(ctx, line, ax, y, size, fill, align=align, bold=bold, family=family)
        y += size * (leading - 1)
    return y


def title_text(ctx, s, x, y, size, top=(255, 236, 120), bottom=(255, 150, 40), outline=INK, bend=0.0,
               family=SANS, spacing=0.0, tilt=0.0, fit_width=None):
    """Big friendly lettering: a thick dark outline, a light rim and a
    gradient fill, each letter lifted a little along an arc (bend).
    fit_width shrinks it to fit, outline included."""
    font(ctx, size, True, family)
    widths = [ctx.text_extents(ch).x_advance + spacing * size for ch in s]
    total = sum(widths) - spacing * size
    if fit_width and total + size * 0.2 > fit_width:
        size *= fit_width / (total + size * 0.2)
        font(ctx, size, True, family)
        widths = [ctx.text_extents(ch).x_advance + spacing * size for ch in s]
        total = sum(widths) - spacing * size
    cx = x - total / 2
    letters = []
    for i, ch in enumerate(s):
        t = (cx + widths[i] / 2 - x) / max(total / 2, 1)
        dy = bend * size * (t * t - 1)
        rot = tilt * t + bend * 0.35 * t
        letters.append((ch, cx, y + dy, rot, widths[i]))
        cx += widths[i]
    for passno in range(4):
        for ch, lx, ly, rot, w in letters:
            ctx.save()
            ctx.translate(lx + w / 2, ly)
            ctx.rotate(rot)
            ctx.move_to(-w / 2 + spacing * size / 2, 0)
            ctx.text_path(ch)
            if passno == 0:
                source(ctx, (0, 0, 0), 0.35)
                ctx.set_line_width(size * 0.2)
                ctx.translate(size * 0.04, size * 0.06)
                ctx.stroke()
            elif passno == 1:
                source(ctx, outline)
                ctx.set_line_width(size * 0.16)
                ctx.stroke()
            elif passno == 2:
                source(ctx, (255, 255, 255))
                ctx.set_line_width(size * 0.055)
                ctx.stroke()
            else:
                ctx.set_source(linear(0, -size * 0.75, 0, size * 0.05, [(0, top), (1, bottom)]))
                ctx.fill()
            ctx.new_path()
            ctx.restore()


# ---- noise ----

def value_noise(w, h, cells, seed, octaves=4, persistence=0.5):
    """Smooth fractal noise in 0..1, cells = the coarsest grid's size in
    pixels. Tiles horizontally and vertically."""
    g = rng(seed)
    total = np.zeros((h, w), np.float32)
    amp, norm = 1.0, 0.0
    for o in range(octaves):
        c = max(int(cells / (2 ** o)), 1)
        gw, gh = max(w // c, 1), max(h // c, 1)
        grid = g.random((gh, gw)).astype(np.float32)
        # Tile: pad with the first rows/columns, scale up bicubically, crop.
        big = np.pad(grid, ((0, 2), (0, 2)), mode="wrap")
        img = Image.fromarray(big, "F").resize(((gw + 2) * c, (gh + 2) * c), Image.BICUBIC)
        arr = np.asarray(img)[:h, :w]
        if arr.shape != (h, w):
            arr = np.resize(arr, (h, w))
        total += arr * amp
        norm += amp
        amp *= persistence
    total /= norm
    lo, hi = total.min(), total.max()
    return (total - lo) / max(hi - lo, 1e-6)


def colour_map(values, stops):
    """Maps 0..1 values through colour stops [(t, (r,g,b)), ...] to RGB."""
    ts = np.array([s[0] for s in stops], np.float32)
    out = np.zeros(values.shape + (3,), np.float32)
    for i in range(3):
        out[..., i] = np.interp(values, ts, np.array([s[1][i] for s in stops], np.float32))
    return out


def texture_image(values, stops, alpha=None):
    rgb = np.clip(colour_map(values, stops), 0, 255).astype(np.uint8)
    img = Image.fromarray(rgb, "RGB").convert("RGBA")
    if alpha is not None:
        img.putalpha(Image.fromarray(np.clip(alpha * 255, 0, 255).astype(np.uint8), "L"))
    return img


def texture_pattern(img):
    """A repeating cairo pattern of a PIL image."""
    p = cairo.SurfacePattern(to_surface(img))
    p.set_extend(cairo.EXTEND_REPEAT)
    p.set_filter(cairo.FILTER_GOOD)
    return p


def fill_texture(ctx, img, scale=1.0, offset=(0, 0), alpha=1.0):
    """Fills the current path with a repeating picture, then clears it."""
    p = texture_pattern(img)
    m = cairo.Matrix()
    m.translate(*offset)
    m.scale(1 / scale, 1 / scale)
    p.set_matrix(m)
    ctx.save()
    ctx.clip()
    ctx.set_source(p)
    ctx.paint_with_alpha(alpha)
    ctx.restore()


# ---- image effects ----

def blur(img, radius):
    return img.filter(ImageFilter.GaussianBlur(radius))


def shadow(img, radius=6, offset=(4, 6), opacity=0.45, colour=(0, 0, 0)):
    """img with a soft shadow of its own shape under it (same size)."""
    a = img.split()[3].point(lambda v: int(v * opacity))
    sh = Image.new("RGBA", img.size, colour + (0,))
    sh.putalpha(a)
    moved = Image.new("RGBA", img.size, colour + (0,))
    moved.paste(sh, offset)
    return Image.alpha_composite(blur(moved, radius), img)


def outer_glow(img, radius, colour, strength=1.0):
    a = img.split()[3].point(lambda v: min(255, int(v * strength)))
    g = Image.new("RGBA", img.size, colour + (0,))
    g.putalpha(a)
    g = blur(g, radius)
    return Image.alpha_composite(g, img)


def on_black(img):
    """An RGBA picture laid on black (for pictures drawn additively)."""
    back = Image.new("RGBA", img.size, (0, 0, 0, 255))
    return Image.alpha_composite(back, img).convert("RGB")


def grey(img):
    """Brightness only, keeping alpha: for pictures the game tints."""
    a = img.split()[3] if img.mode == "RGBA" else None
    g = img.convert("L").convert("RGBA")
    if a:
        g.putalpha(a)
    return g
