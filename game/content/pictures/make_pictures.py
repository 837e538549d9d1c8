"""Makes every picture of Plinkwood into DATA_FOLDER/content, and the
application icon in its sizes into DATA_FOLDER/icons.

Usage: make_pictures.py DATA_FOLDER [NAME_PART ...]
With name parts, only the pictures whose file names contain one of them are
made (handy while drawing). Every picture is drawn from code with fixed
seeds: a second run writes the same bytes."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from common import grey, on_black, save_bmp, save_jpg, save_png  # noqa: E402
import comics  # noqa: E402
import effects  # noqa: E402
import helppages  # noqa: E402
import icon  # noqa: E402
import pages  # noqa: E402
import ui  # noqa: E402
import worlds  # noqa: E402

HELP_PAGES = [0, 1, 2, 3, 4, 17, 28, 31, 32, 33, 66, 67, 68, 71, 89, 91, 118, 123, 124, 125, 149, 150]
COMIC_PAGES = [1, 5, 21, 28, 31, 32, 47, 66, 67, 70, 90, 91, 111, 123]
SQUARE = (1024, 1024)  # 4:3 views stretched to a power of two


def world_jobs(world):
    """(file, maker) of one world's pictures, under gfx<world>/."""
    d = "gfx%d/" % world
    cell = worlds.cell_image
    jobs = [
        ("bgr.jpg", lambda: ("jpg", pages.board_background(world), SQUARE)),
        ("bounce1.png", lambda: cell(worlds.block, 64, world, 1)),
        ("bounce2.png", lambda: cell(worlds.block, 64, world, 2)),
        ("bounce3.png", lambda: cell(worlds.block, 64, world, 3)),
        ("bounce_45.png", lambda: cell(worlds.deflector, 64, world)),
        ("crash.png", lambda: cell(worlds.breakable, 64, world)),
        ("hole.png", lambda: cell(worlds.exit_cell, 64, world, True)),
        ("holeC.png", lambda: cell(worlds.exit_cell, 64, world, False)),
        ("teleport.png", lambda: cell(worlds.teleport_cell, 64, world)),
        ("unknown.png", lambda: cell(worlds.mystery_cell, 64, world)),
        ("kill_1.png", lambda: cell(worlds.deadly, 64, world)),
        ("enemy_4.png", lambda: cell(worlds.timed, 64, world)),
        ("disable1.png", lambda: cell(worlds.forbidden, 64, world, 1)),
        ("disable2.png", lambda: cell(worlds.forbidden, 64, world, 2)),
        ("disable3.png", lambda: cell(worlds.forbidden, 64, world, 3)),
        ("puff.png", lambda: cell(worlds.puff, 64, world)),
        ("enemy_1.jpg", lambda: collectible(world)),
    ]
    for name, armoured, deadly in (("enemy_2", False, False), ("enemy_3", True, False),
                                   ("kill_2", False, True), ("kill_3", True, True)):
        jobs.append((name + ".png", lambda a=armoured, k=deadly: critter_picture(world, a, k)))
    return [(d + name, make) for name, make in jobs]


def collectible(world):
    from common import render
    img = render(128, 128, lambda ctx, w, h: worlds.collectible_glow(ctx, world, w))
    # Grey, so the world's brush gives it its colour.
    return on_black(grey(img))


def critter_picture(world, armoured, deadly):
    """Worlds 3 and 4 animate enemies: five 32 x 32 frames left to right in
    a 256 x 32 strip. Worlds 1 and 2 show one 64 x 64 picture."""
    from PIL import Image
    if world <= 2:
        return worlds.cell_image(lambda ctx: worlds.critter(ctx, world, armoured, deadly), 64)
    strip = Image.new("RGBA", (256, 32), (0, 0, 0, 0))
    for f in range(5):
        frame = worlds.cell_image(lambda ctx, f=f: worlds.critter(ctx, world, armoured, deadly, f), 32)
        strip.alpha_composite(frame, (f * 32, 0))
    return strip


def common_jobs(palette):
    jobs = [
        ("color.bmp", lambda: ("bmp", ui.palette_bmp(palette))),
        ("loading.png", ui.loading_label),
        ("loadfon.jpg", lambda: ("jpg", pages.loading_background(), SQUARE)),
        ("splash.jpg", lambda: ("jpg", pages.splash(), SQUARE)),
        ("dwo.png", lambda: pages.logo(1024, 256)),
        ("sphere.jpg", lambda: ("jpg", ui.sphere_skin())),
        ("btns.png", ui.btns),
        ("btn_menu.png", ui.btn_menu),
        ("heroes.png", lambda: ui.heroes(palette)),
        ("magic.png", ui.magic),
        ("screen.png", ui.screen_buttons),
        ("fireworks.jpg", lambda: ("jpg", effects.fireworks())),
        ("flare.jpg", lambda: ("jpg", effects.flare())),
        ("corona.jpg", lambda: ("jpg", effects.corona())),
        ("get.jpg", lambda: ("jpg", effects.get_burst())),
        ("cloud.png", effects.cloud),
        ("lightnin.png", effects.lightning),
        ("select.png", ui.select_frame),
        ("cursor.png", ui.cursor),
        ("undo.png", lambda: ui.tool_marker("remove")),
        ("rotate.png", lambda: ui.tool_marker("rotate")),
        ("pointman.png", ui.pointman),
        ("point.png", ui.map_point),
        ("path.jpg", lambda: ("jpg", ui.path_ribbon())),
        ("win.png", ui.win_picture),
        ("menu.jpg", lambda: ("jpg", pages.menu_background(palette), SQUARE)),
    ]
    for name, (title, line, accent) in ui.MESSAGES.items():
        jobs.append((name, lambda t=title, s=line, a=accent: ui.message(t, s, a)))
    for n in range(1, 7):
        jobs.append(("ball%d.png" % n, lambda n=n: ui.ball_skin(n)))
    for n in HELP_PAGES:
        jobs.append(("help%d.png" % n, lambda n=n: ("png256", helppages.help_page(n), SQUARE)))
    for n in COMIC_PAGES:
        jobs.append(("comix%03d.jpg" % n, lambda n=n: ("jpg", comics.comic_page(n), SQUARE)))
    return jobs


def icon_jobs():
    """The icon in every size (one drawing scaled down, made once)."""
    made = {}

    def size(s):
        if not made:
            made.update(icon.icons())
        return made[s]
    return [("icons/plinkwood-%d.png" % s, lambda s=s: size(s)) for s in icon.SIZES]


def write(path, result):
    """A maker returns a picture, or (kind, picture[, size])."""
    if not isinstance(result, tuple):
        result = ("png", result)
    kind, img, *rest = result
    size = rest[0] if rest else None
    if kind == "bmp":
        save_bmp(img, path)
    elif kind == "jpg" or path.endswith(".jpg"):
        save_jpg(img, path, size, 85)
    elif kind == "png256":
        save_png(img, path, size, colours=256)
    else:
        save_png(img, path, size)


def main():
    data = sys.argv[1]
    wanted = sys.argv[2:]
    palette = ui.palette()
    jobs = common_jobs(palette)
    for world in range(1, 5):
        jobs += world_jobs(world)
    jobs = [("content/" + name, make) for name, make in jobs] + icon_jobs()
    count = 0
    for name, make in jobs:
        if wanted and not any(w in name for w in wanted):
            continue
        result = make()
        if result is not None:
            write(os.path.join(data, name), result)
        count += 1
    print("%d pictures written to %s" % (count, data))


if __name__ == "__main__":
    main()
