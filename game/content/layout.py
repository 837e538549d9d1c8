"""Where everything of Plinkwood's scene is, shared by the model and picture
generators: the three views, the named parts of the level model with their
places and the picture regions (atlases) their faces show.

Space: x to the right, y up (towards the camera), z up on the screen. The
camera looks straight down; each view is VIEW_W x VIEW_H units. Picture
regions are in pixels, (left, top, right, bottom), of the named picture.
"""

VIEW_W, VIEW_H = 7.963, 5.972

# Centres (x, z) of the views the camera shows.
BOARD = (4.0, -3.0)
MENU = (4.0, 3.0)
COMIC = (-4.0, -3.0)

CELL = 0.32

# ---- picture atlases: sizes and regions ----

ATLASES = {
    # Board buttons and the menu's new-game button, 128 x 128 each.
    "btns.png": {
        "size": (512, 256),
        "regions": {
            "btn_tomenu": (0, 0, 128, 128),
            "btn_help": (128, 0, 256, 128),
            "pause": (256, 0, 384, 128),
            "restart": (384, 0, 512, 128),
            "btn_undo": (0, 128, 128, 256),
            "btn_remove": (128, 128, 256, 256),
            "btn_rotate": (256, 128, 384, 256),
            "newgame": (384, 128, 512, 256),
        },
    },
    # Menu and message buttons, the profiles' name plates, the ball icon the
    # game colours, and the six characters' portraits (coloured too).
    "btn_menu.png": {
        "size": (1024, 1024),
        "regions": {
            "play": (0, 0, 384, 160),
            "continue": (384, 0, 768, 160),
            "exit": (768, 0, 1024, 128),
            "users": (768, 128, 1024, 256),
            "ok": (0, 160, 256, 288),
            "cancel": (256, 160, 512, 288),
            "proceed": (512, 160, 768, 288),
            "user1": (0, 288, 320, 368),
            "user2": (320, 288, 640, 368),
            "user3": (640, 288, 960, 368),
            "user4": (0, 368, 320, 448),
            "user5": (320, 368, 640, 448),
            "user6": (640, 368, 960, 448),
            "userball": (960, 288, 1024, 352),
            "userhelp1": (0, 512, 256, 768),
            "userhelp2": (256, 512, 512, 768),
            "userhelp3": (512, 512, 768, 768),
            "userhelp4": (768, 512, 1024, 768),
            "userhelp5": (0, 768, 256, 1024),
            "userhelp6": (256, 768, 512, 1024),
        },
    },
    # Eight bands of 256 x 64. The "hero" part shows band 0 and the game
    # scrolls the picture by whole bands: band 0 while the mouse is on a
    # profile, 1 on new game, 2 on the colour bar, 7 (left empty) otherwise.
    # A second copy of the picture dresses the volume sliders and the colour
    # bar with bands 3 to 6.
    "heroes.png": {
        "size": (256, 512),
        "regions": {
            "hero_players": (0, 0, 256, 64),
            "hero_newgame": (0, 64, 256, 128),
            "hero_color": (0, 128, 256, 192),
            "sound": (0, 192, 256, 256),  # the sound slider's track, lying along u
            "music": (0, 256, 256, 320),  # the music slider's track
            "color": (0, 320, 256, 384),  # the colour bar: the palette's colours left to right
            "svol": (0, 384, 64, 448),  # slider knobs and the colour marker
            "mvol": (64, 384, 128, 448),
            "col": (128, 384, 192, 448),
            "hero_none": (0, 448, 256, 512),
        },
    },
    # The collectible bar: its frame, the filling and the groove under it
    # (white, the game colours it).
    "magic.png": {
        "size": (256, 64),
        "regions": {
            "fon_magic": (0, 0, 256, 32),
            "magic": (0, 32, 256, 48),
            "magic_dno": (0, 48, 256, 64),
        },
    },
    # Both screen-mode buttons of the menu, from the level model's material.
    "screen.png": {
        "size": (256, 128),
        "regions": {
            "windowed": (0, 0, 256, 64),
            "fullscr": (0, 64, 256, 128),
        },
    },
}


def uv(picture, region):
    """The region's corners as texture coordinates (u0, v0, u1, v1), v
    counted from the top."""
    a = ATLASES[picture]
    w, h = a["size"]
    l, t, r, b = a["regions"][region]
    return (l / w, t / h, r / w, b / h)


# ---- the level model's parts ----
# name: (picture, region or None for the whole picture, (x0, z0, x1, z1), y)
# Rectangles in world units; y is the height above the board.

BUTTON = 0.46
_bz0, _bz1 = -5.962, -5.962 + BUTTON  # the bottom row of the board view


def _row(x0, names, step=0.52):
    return {n: (x0 + i * step, _bz0, x0 + i * step + BUTTON, _bz1) for i, n in enumerate(names)}


_left = _row(0.08, ["btn_tomenu", "btn_help", "pause", "restart", "btn_undo"])
_right = _row(7.0, ["btn_remove", "btn_rotate"], step=0.48)

# The collectible bar: "magic" is anchored at its right end (x 6.875) and
# reaches 4.04 units to the left at the game's scale 18, so the part itself
# is 4.04 / 18 units long. The bar marker sits at z -5.75.
MAGIC_RIGHT = 6.875
MAGIC_LEN = 4.04 / 18
BAR_Z = -5.75

# The volume sliders: the game maps a pick at z to (z - 0.6) / 2, so the
# tracks run from z 0.6 to 2.6 at x 4.58 (sound) and 4.805 (music). The
# colour bar maps x 5.4 .. 7.4 to 0 .. 100 at z 0.986.
SLIDER_Z0, SLIDER_Z1 = 0.6, 2.6
SOUND_X, MUSIC_X = 4.58, 4.805
COLOR_X0, COLOR_X1, COLOR_Z = 5.4, 7.4, 0.986

# Profiles: a header and six name plates with a ball icon each, to the right.
USERS_X0, USERS_X1 = 5.55, 7.85
PLATE_H = 0.46


def _plates():
    parts = {"users": ("btn_menu.png", "users", (USERS_X0 + 0.5, 4.55, USERS_X1 - 0.5, 5.05), 0.02)}
    for n in range(1, 7):
        z1 = 4.45 - (n - 1) * 0.52
        parts["user%d" % n] = ("btn_menu.png", "user%d" % n, (USERS_X0 + 0.5, z1 - PLATE_H, USERS_X1, z1), 0.02)
        parts["userball%d" % n] = ("btn_menu.png", "userball", (USERS_X0, z1 - PLATE_H, USERS_X0 + PLATE_H, z1), 0.03)
    return parts


def level_parts():
    bx, bz = BOARD
    mx, mz = MENU
    cx, cz = COMIC
    hw, hh = VIEW_W / 2 + 0.05, VIEW_H / 2 + 0.05
    parts = {
        # Backgrounds reach a little past the views' edges.
        "bgr": ("gfx1/bgr.jpg", None, (bx - hw, bz - hh, bx + hw, bz + hh), -0.05),
        "menu_fon": ("menu.jpg", None, (mx - hw, mz - hh, mx + hw, mz + hh), -0.05),
        # Pages shown over the board view and on the comic view.
        "help": ("help0.png", None, (bx - 3.6, bz - 2.7, bx + 3.6, bz + 2.7), 0.5),
        "comix": ("comix001.jpg", None, (cx - 3.7, cz - 2.78, cx + 3.7, cz + 2.78), 0.0),
        "continue": ("btn_menu.png", "continue", (cx + 2.0, cz - 2.95, cx + 3.75, cz - 2.22), 0.02),
        # The board's bottom row: buttons either side of the collectible bar.
        "fon_magic": ("magic.png", "fon_magic", (2.75, BAR_Z - 0.16, 6.96, BAR_Z + 0.16), 0.02),
        "magic_dno": ("magic.png", "magic_dno", (2.835, BAR_Z - 0.07, MAGIC_RIGHT, BAR_Z + 0.07), 0.025),
        "magic": ("magic.png", "magic", (MAGIC_RIGHT - MAGIC_LEN, BAR_Z - 0.06, MAGIC_RIGHT, BAR_Z + 0.06), 0.03),
        # The menu: play, new game and exit along the bottom left.
        "play": ("btn_menu.png", "play", (0.35, 0.25, 2.35, 1.08), 0.02),
        "newgame": ("btns.png", "newgame", (2.55, 0.3, 3.28, 1.03), 0.02),
        "exit": ("btn_menu.png", "exit", (3.45, 0.3, 4.2, 0.67), 0.02),
        # Sliders and the colour bar (knobs are placed by the game).
        "sound": ("heroes.png", "sound", (SOUND_X - 0.1, SLIDER_Z0 - 0.05, SOUND_X + 0.1, SLIDER_Z1 + 0.05), 0.02),
        "music": ("heroes.png", "music", (MUSIC_X - 0.1, SLIDER_Z0 - 0.05, MUSIC_X + 0.1, SLIDER_Z1 + 0.05), 0.02),
        "color": ("heroes.png", "color", (COLOR_X0, COLOR_Z - 0.1, COLOR_X1, COLOR_Z + 0.1), 0.02),
        "windowed": ("screen.png", "windowed", (6.65, 5.45, 7.9, 5.9), 0.02),
        "fullscr": ("screen.png", "fullscr", (6.65, 5.45, 7.9, 5.9), 0.02),
    }
    parts.update(_plates())
    for name, rect in list(_left.items()) + list(_right.items()):
        parts[name] = ("btns.png", name, rect, 0.04)
    for n in range(1, 7):
        # The player's picture in the corner of a help page, over it.
        parts["userhelp%d" % n] = ("btn_menu.png", "userhelp%d" % n, (bx + 2.2, bz - 2.65, bx + 3.55, bz - 1.3), 0.55)
    return parts


# Parts the game moves itself: centred on their own origin, as
# (picture, region, width, depth, y). The game puts them at a point.
MOVED_PARTS = {
    "svol": ("heroes.png", "svol", 0.26, 0.26, 0.03),
    "mvol": ("heroes.png", "mvol", 0.26, 0.26, 0.03),
    "col": ("heroes.png", "col", 0.26, 0.26, 0.03),
    # The hero picture: the game puts its origin 1 left of and 0.7 below the
    # mouse; the picture sits around it.
    "hero": ("heroes.png", "hero_players", 1.8, 0.45, 0.0),
    # Fireworks over a help page: the game shows one frame of the strip at a
    # time, each frame a picture of its own.
    "fw": ("fireworks.jpg", None, 1.6, 1.6, 0.0),
}

# Where the game's own initial placement puts the moved parts in the model.
MOVED_AT = {
    "svol": (SOUND_X, 1.6),
    "mvol": (MUSIC_X, 1.6),
    "col": ((COLOR_X0 + COLOR_X1) / 2, COLOR_Z),
    "hero": (10, 10),
    "fw": (10, 10),
}

# The map of levels on the menu: four world areas, each holding its world's
# part of the path, which runs round the map clockwise. (x0, z0, x1, z1)
MAP_AREA = (0.25, 1.3, 4.3, 5.85)
WORLD_AREAS = [
    (0.25, 3.58, 2.275, 5.85),  # village, top left
    (2.275, 3.58, 4.3, 5.85),   # cave, top right
    (2.275, 1.3, 4.3, 3.58),    # forest, bottom right
    (0.25, 1.3, 2.275, 3.58),   # pyramid, bottom left
]

# Per world: how many levels it has (the shipped levels) and so how many map
# points fall in its area; the last point (one past the last level) follows
# the last world's.
WORLD_LEVELS = [31, 35, 24, 35]
