"""The application icon: the first player's ball, in its default colour and
striped skin, resting on a crate of the village board, drawn once large and
scaled down to each size the desktop asks for."""

from PIL import Image

from common import INK, circle, col, linear, mix, radial, render, shadow
import ui
import worlds

SIZES = (48, 64, 128, 256)
FIRST_COLOUR = 10  # profile 1's ball colour, an index into ui.palette()


def _ball(ctx, cx, cy, r, colour):
    """The ball lit from the upper left as the board's light falls: the skin's
    light base and darker stripes, both tinted by the player's colour."""
    base = mix(colour, (255, 255, 255), 0.05)
    mark = col(colour, 0.72)
    ctx.save()
    circle(ctx, cx, cy, r)
    ctx.clip()
    ctx.set_source(radial(cx, cy, r, [(0, base), (1, base)]))
    ctx.paint()
    # Three bands round the ball, bent as a sphere turned a little towards
    # the viewer shows them.
    ctx.set_source(radial(cx, cy, r, [(0, mark), (1, mark)]))
    for k in (-1, 0, 1):
        y = cy + k * r * 0.42
        bend = r * 0.22 * (1 - abs(k) * 0.3)
        half = r * 0.11
        ctx.move_to(cx - r * 1.1, y - half)
        ctx.curve_to(cx - r * 0.4, y - half + bend, cx + r * 0.4, y - half + bend, cx + r * 1.1, y - half)
        ctx.line_to(cx + r * 1.1, y + half)
        ctx.curve_to(cx + r * 0.4, y + half + bend, cx - r * 0.4, y + half + bend, cx - r * 1.1, y + half)
        ctx.close_path()
    ctx.fill()
    # Shading: dark towards the lower right, a highlight up left.
    ctx.set_source(radial(cx, cy, r * 1.05, [(0, (0, 0, 0), 0), (0.55, (0, 0, 0), 0.05), (1, (0, 0, 0), 0.55)],
                          fx=cx - r * 0.35, fy=cy - r * 0.4))
    ctx.paint()
    ctx.set_source(radial(cx - r * 0.38, cy - r * 0.42, r * 0.5,
                          [(0, (255, 255, 255), 0.95), (0.35, (255, 255, 255), 0.45), (1, (255, 255, 255), 0)]))
    ctx.paint()
    ctx.restore()
    circle(ctx, cx, cy, r)
    ctx.set_source(linear(cx, cy - r, cx, cy + r, [(0, col(INK, 1.3)), (1, INK)]))
    ctx.set_line_width(r * 0.07)
    ctx.stroke()


def icon_picture(colour, px=512):
    """The icon at px x px (the crate in 256 units, the ball over it)."""
    def tile(ctx, w, h):
        ctx.scale(w / 256, h / 256)
        worlds.block(ctx, 1, 1)

    def ball(ctx, w, h):
        ctx.scale(w / 256, h / 256)
        _ball(ctx, 144, 110, 82, colour)

    img = render(px, px, tile)
    ball_layer = shadow(render(px, px, ball), radius=px // 40, offset=(px // 40, px // 22), opacity=0.55)
    return Image.alpha_composite(img, ball_layer)


def icons():
    """(size, picture) for every size, each scaled from the one large drawing."""
    big = icon_picture(ui.palette()[FIRST_COLOUR])
    return [(s, big.resize((s, s), Image.LANCZOS)) for s in SIZES]
