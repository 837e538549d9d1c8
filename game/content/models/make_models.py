"""Makes every model of Plinkwood: the level frame with its named parts, the
loading scene, the ball, the board tile, the weather, the message box, the map
of levels, the collect, teleport and exit effects, and per world the crash and
kill animations. Usage: make_models.py DATA_FOLDER
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools"))

import layout  # noqa: E402
from write3ds import IDENTITY, Scene, pitch, quat_axis_angle, quat_mul, yaw  # noqa: E402


def flat_quad(obj, x0, z0, x1, z1, y, uv=(0, 0, 1, 1), material=None):
    """A rectangle facing up (+y), corners relative to the object's origin."""
    ox, oy, oz = obj.origin
    u0, v0, u1, v1 = uv
    obj.quad([(x0 - ox, y - oy, z1 - oz), (x1 - ox, y - oy, z1 - oz), (x1 - ox, y - oy, z0 - oz),
              (x0 - ox, y - oy, z0 - oz)],
             [(u0, v0), (u1, v0), (u1, v1), (u0, v1)], material)


def along_z_quad(obj, x0, z0, x1, z1, y, uv, material=None):
    """A rectangle facing up whose picture runs along z: u from bottom to top."""
    ox, oy, oz = obj.origin
    u0, v0, u1, v1 = uv
    obj.quad([(x0 - ox, y - oy, z1 - oz), (x1 - ox, y - oy, z1 - oz), (x1 - ox, y - oy, z0 - oz),
              (x0 - ox, y - oy, z0 - oz)],
             [(u1, v0), (u1, v1), (u0, v1), (u0, v0)], material)


def centred(scene, name, x, y, z, w, d, material, uv=(0, 0, 1, 1)):
    o = scene.object(name, origin=(x, y, z))
    flat_quad(o, x - w / 2, z - d / 2, x + w / 2, z + d / 2, y, uv, material)
    return o


def materials_for(scene, pictures):
    """One material per picture, named after it."""
    for p in pictures:
        scene.material(p, texture=p)


# ---- the level frame ----

def level_model():
    s = Scene()
    parts = layout.level_parts()
    textured = {"menu.jpg", "btns.png", "btn_menu.png", "heroes.png", "magic.png", "screen.png", "help0.png",
                "comix001.jpg", "fireworks.jpg"}
    materials_for(s, sorted(textured))
    s.material("board", color=(0.2, 0.22, 0.25))
    for name, (picture, region, (x0, z0, x1, z1), y) in parts.items():
        origin = ((x0 + x1) / 2, y, (z0 + z1) / 2)
        if name == "magic":
            # Scaled along x by the game about its right end.
            origin = (layout.MAGIC_RIGHT, y, (z0 + z1) / 2)
        o = s.object(name, origin=origin)
        mat = picture if picture in textured else "board"
        uv = layout.uv(picture, region) if region else (0, 0, 1, 1)
        if name in ("sound", "music"):
            along_z_quad(o, x0, z0, x1, z1, y, uv, mat)
        else:
            flat_quad(o, x0, z0, x1, z1, y, uv, mat)
    for name, (picture, region, w, d, y) in layout.MOVED_PARTS.items():
        x, z = layout.MOVED_AT[name]
        # A part without a region shows a whole picture: the fireworks are
        # given one frame of their strip at a time, each a texture of its own.
        uv = layout.uv(picture, region) if region else (0, 0, 1, 1)
        centred(s, name, x, y, z, w, d, picture, uv)
    # "gfx": a marker the game may look up; it carries no geometry of note.
    centred(s, "gfx", 10, 0, 10, 0.01, 0.01, "board")
    return s


# ---- the loading scene: a ball rolls in over the title ----

def loading_model():
    bx, bz = layout.BOARD
    s = Scene(length=60)
    materials_for(s, ["loadfon.jpg", "sphere.jpg", "splash.jpg", "dwo.png", "loading.png"])
    hw, hh = layout.VIEW_W / 2 + 0.05, layout.VIEW_H / 2 + 0.05
    fon = centred(s, "fon", bx, 1.0, bz, 2 * hw, 2 * hh, "loadfon.jpg")
    splash = centred(s, "splash", bx, 1.2, bz, 2 * hw, 2 * hh, "splash.jpg")
    dwo = centred(s, "dwo", bx, 1.3, bz + 1.3, 5.6, 1.4, "dwo.png")
    loading = centred(s, "loading", bx, 1.3, bz - 2.2, 2.4, 0.6, "loading.png")
    sphere = s.object("sphere", origin=(bx, 1.25, bz - 0.6))
    add_sphere(sphere, 0.55, 20, 14, "sphere.jpg")
    back = s.node(fon.name)
    s.node(splash.name)
    # The title drops in and settles; the ball rolls in from the left, turning
    # as it goes, and comes to rest under it. The title hangs on the
    # background, so hiding the background takes it away too (positions
    # relative to the background's centre).
    n = s.node(dwo.name, parent=back)
    n.positions = [(0, (0, 0.3, 4.5)), (18, (0, 0.3, 1.1)), (24, (0, 0.3, 1.45)), (30, (0, 0.3, 1.3))]
    n = s.node(sphere.name)
    n.positions = [(0, (bx - 5.5, 1.25, bz - 0.6)), (40, (bx, 1.25, bz - 0.6)), (60, (bx, 1.25, bz - 0.6))]
    turn = 5.5 / 0.55  # radians rolled
    n.rotations = [(f, quat_axis_angle((0, 0, 1), -turn * min(f, 40) / 40)) for f in range(0, 41, 4)] + \
                  [(60, quat_axis_angle((0, 0, 1), -turn))]
    n = s.node(loading.name)
    n.scales = [(0, (0.01, 1, 0.01)), (10, (0.01, 1, 0.01)), (20, (1.15, 1, 1.15)), (26, (1, 1, 1))]
    return s


def add_sphere(obj, r, segments, rings, material, centre=(0, 0, 0)):
    cx, cy, cz = centre
    rows = []
    for j in range(rings + 1):
        a = math.pi * j / rings
        row = []
        for i in range(segments + 1):
            b = 2 * math.pi * i / segments
            p = (cx + r * math.sin(a) * math.cos(b), cy + r * math.cos(a), cz + r * math.sin(a) * math.sin(b))
            row.append(obj.vertex(p, (i / segments, j / rings)))
        rows.append(row)
    for j in range(rings):
        for i in range(segments):
            a, b, c, d = rows[j][i], rows[j][i + 1], rows[j + 1][i + 1], rows[j + 1][i]
            # Clockwise from outside: the sphere faces outwards.
            obj.face(a, d, c, material)
            obj.face(a, c, b, material)


def ball_model():
    s = Scene()
    s.material("ball", texture="ball1.png")
    o = s.object("ball")
    add_sphere(o, 0.125, 24, 16, "ball", centre=(0, 0.125, 0))
    return s


def tile_model():
    s = Scene()
    s.material("tile", color=(1, 1, 1))
    h = layout.CELL / 2
    o = s.object("tile")
    flat_quad(o, -h, -h, h, h, 0, material="tile")
    return s


# ---- weather over the map's four world areas ----

def cloud_model():
    s = Scene(length=100)
    materials_for(s, ["cloud.png", "lightnin.png", "flare.jpg"])
    for k, (x0, z0, x1, z1) in enumerate(layout.WORLD_AREAS, start=1):
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        sun = centred(s, "sun%d" % k, cx + 0.45, 0.25, cz + 0.45, 1.3, 1.3, "flare.jpg")
        cloud = centred(s, "cloud%d" % k, cx, 0.4, cz + 0.2, 1.7, 0.95, "cloud.png")
        lt = centred(s, "lt%d" % k, cx - 0.1, 0.35, cz - 0.45, 0.7, 0.9, "lightnin.png")
        s.node(sun.name)
        n = s.node(cloud.name)
        drift = 0.12 + 0.03 * k
        n.positions = [(0, (cx, 0.4, cz + 0.2)), (50, (cx + drift, 0.4, cz + 0.24)), (100, (cx, 0.4, cz + 0.2))]
        n = s.node(lt.name)
        # Mostly hidden (scaled to nothing); two flashes per loop, at
        # different moments in each area.
        at = (17 * k) % 60 + 10
        off, on = (0.01, 1, 0.01), (1, 1, 1)
        n.scales = [(0, off), (at, off), (at + 2, on), (at + 4, off), (at + 7, on), (at + 9, off), (100, off)]
    return s


def message_model():
    """The message box, made to hang in front of the camera: x right, y up,
    z away from it, two units ahead."""
    s = Scene()
    materials_for(s, ["pause.png", "btn_menu.png"])
    d = 2.0

    def facing(name, x0, y0, x1, y1, z, uv, material):
        o = s.object(name, origin=((x0 + x1) / 2, (y0 + y1) / 2, z))
        ox, oy, oz = o.origin
        u0, v0, u1, v1 = uv
        o.quad([(x0 - ox, y1 - oy, z - oz), (x1 - ox, y1 - oy, z - oz), (x1 - ox, y0 - oy, z - oz),
                (x0 - ox, y0 - oy, z - oz)], [(u0, v0), (u1, v0), (u1, v1), (u0, v1)], material)

    facing("message", -0.95, -0.3, 0.95, 0.65, d, (0, 0, 1, 1), "pause.png")
    for name, x in (("ok", -0.42), ("cancel", 0.42), ("proceed", 0.0)):
        facing(name, x - 0.36, -0.62, x + 0.36, -0.34, d - 0.01, layout.uv("btn_menu.png", name), "btn_menu.png")
    return s


# ---- the map of levels ----

def map_points():
    """(x, z) of every map point, level by level, plus one past the last.
    The path runs round the map: along the top areas left to right, then
    back along the bottom ones right to left. In each area it winds up and
    down in columns, starting at the end nearest to where the previous
    world's part stopped."""
    points = []
    for k, ((x0, z0, x1, z1), count) in enumerate(zip(layout.WORLD_AREAS, layout.WORLD_LEVELS)):
        per = 5
        cols = (count + per - 1) // per
        dx = (x1 - x0 - 0.3) / (cols - 1)
        dz = (z1 - z0 - 0.4) / (per - 1)
        top, bottom = z1 - 0.2, z0 + 0.2
        leftwards = k >= 2
        down = True if not points else abs(points[-1][1] - top) <= abs(points[-1][1] - bottom)
        for n in range(count):
            c, r = divmod(n, per)
            going_down = down if c % 2 == 0 else not down
            z = top - r * dz if going_down else bottom + r * dz
            x = x1 - 0.15 - c * dx if leftwards else x0 + 0.15 + c * dx
            points.append((x, z))
    last = points[-1]
    points.append((last[0] - 0.12, last[1] - 0.12))
    return points


def path_model():
    s = Scene()
    materials_for(s, ["path.jpg", "point.png"])
    pts = map_points()
    path = s.object("path", origin=(0, 0.005, 0))
    # A ribbon through the points, the picture repeating along it.
    w, u = 0.045, 0.0
    for (ax, az), (bx, bz) in zip(pts, pts[1:]):
        lx, lz = bx - ax, bz - az
        length = math.hypot(lx, lz)
        nx, nz = -lz / length * w, lx / length * w
        u1 = u + length / 0.3
        a = path.vertex((ax + nx, 0, az + nz), (u, 0))
        b = path.vertex((bx + nx, 0, bz + nz), (u1, 0))
        c = path.vertex((bx - nx, 0, bz - nz), (u1, 1))
        d = path.vertex((ax - nx, 0, az - nz), (u, 1))
        # a, b on the segment's left and c, d on its right: clockwise seen
        # from above whichever way the segment runs.
        path.face(a, b, c, "path.jpg")
        path.face(a, c, d, "path.jpg")
        u = u1
    for i, (x, z) in enumerate(pts, start=1):
        name = "point0%d" % i if i < 10 else "point%d" % i
        centred(s, name, x, 0.01, z, 0.15, 0.15, "point.png")
    return s


# ---- effects ----

def burst(obj, r, material, arms=8):
    """A flat star of `arms` points around the origin, facing up."""
    ox, oy, oz = obj.origin
    centre = obj.vertex((0, 0, 0), (0.5, 0.5))
    ring = []
    for k in range(arms * 2):
        a = math.pi * k / arms
        rr = r if k % 2 == 0 else r * 0.45
        ring.append(obj.vertex((rr * math.cos(a), 0, rr * math.sin(a)),
                               (0.5 + 0.5 * math.cos(a) * rr / r, 0.5 - 0.5 * math.sin(a) * rr / r)))
    for k in range(len(ring)):
        # Counter-clockwise in (x, z) angle is clockwise seen from above.
        obj.face(centre, ring[(k + 1) % len(ring)], ring[k], material)


def get_model():
    s = Scene(length=20)
    s.material("get.jpg", texture="get.jpg")
    o = s.object("get")
    burst(o, 0.3, "get.jpg")
    flat_quad(o, -0.22, -0.22, 0.22, 0.22, 0.002, material="get.jpg")
    n = s.node("get")
    n.scales = [(0, (0.2, 1, 0.2)), (6, (1.3, 1, 1.3)), (20, (2.2, 1, 2.2))]
    n.rotations = [(0, IDENTITY), (10, yaw(90)), (20, yaw(180))]
    return s


def exit_model():
    """The exit opening: six petals turn outwards around a glowing disc."""
    s = Scene(length=36)
    s.material("get.jpg", texture="get.jpg")
    core = s.object("exit")
    burst(core, 0.22, "get.jpg", arms=12)
    ex = s.node("exit")
    ex.scales = [(0, (0.05, 1, 0.05)), (24, (1, 1, 1)), (30, (1.25, 1, 1.25)), (36, (1, 1, 1))]
    ex.rotations = [(0, IDENTITY), (18, yaw(120)), (36, yaw(240))]
    for k in range(6):
        a = 2 * math.pi * k / 6
        name = "petal%d" % (k + 1)
        p = s.object(name)
        # A petal: a narrow kite pointing out along its own +x.
        i = [p.vertex((0, 0.01, 0), (0, 0.5)), p.vertex((0.1, 0.01, 0.05), (0.4, 0)),
             p.vertex((0.2, 0.01, 0), (1, 0.5)), p.vertex((0.1, 0.01, -0.05), (0.4, 1))]
        p.face(i[0], i[1], i[2], "get.jpg")
        p.face(i[0], i[2], i[3], "get.jpg")
        n = s.node(name, parent=ex)
        turn = yaw(-math.degrees(a))
        n.rotations = [(0, turn), (36, quat_mul(yaw(90), turn))]
        n.positions = [(0, (0, 0, 0)), (36, (0.06 * math.cos(a), 0, 0.06 * math.sin(a)))]
        n.scales = [(0, (0.2, 1, 0.2)), (20, (1, 1, 1)), (36, (1.2, 1, 1.2))]
    return s


def crash_model(world):
    """Shards of the breakable block fly out, spin and shrink away."""
    s = Scene(length=24)
    s.material("crash.png", texture="crash.png")
    root = s.object("crash")
    flat_quad(root, -0.001, -0.001, 0.001, 0.001, 0, material="crash.png")
    rn = s.node("crash")
    count = [6, 8, 7, 9][world - 1]
    for k in range(count):
        a = 2 * math.pi * (k + 0.3 * world) / count
        name = "shard%d" % (k + 1)
        o = s.object(name)
        r = 0.07 + 0.02 * ((k * 7 + world) % 3)
        i = [o.vertex((0, 0.02, r), ((k % 3) / 3, 0)), o.vertex((r, 0.02, -r * 0.6), ((k % 3 + 1) / 3, 0.4)),
             o.vertex((-r * 0.8, 0.02, -r * 0.5), ((k % 3) / 3, 0.8))]
        o.face(i[0], i[1], i[2], "crash.png")
        n = s.node(name, parent=rn)
        far = 0.45 + 0.1 * (k % 2)
        n.positions = [(0, (0.05 * math.cos(a), 0, 0.05 * math.sin(a))),
                       (12, (far * 0.7 * math.cos(a), 0.1, far * 0.7 * math.sin(a))),
                       (24, (far * math.cos(a), 0, far * math.sin(a)))]
        n.rotations = [(0, IDENTITY), (8, yaw(120)), (16, quat_mul(pitch(40), yaw(240))), (24, yaw(350))]
        n.scales = [(0, (1, 1, 1)), (16, (0.8, 0.8, 0.8)), (24, (0.05, 0.05, 0.05))]
    return s


def kill_model(world):
    """A ring of sparks spreads from the struck enemy and fades away."""
    s = Scene(length=20)
    s.material("puff.png", texture="puff.png")
    ring = s.object("kill")
    burst(ring, 0.2, "puff.png", arms=6 + world)
    rn = s.node("kill")
    rn.scales = [(0, (0.3, 1, 0.3)), (8, (1.4, 1, 1.4)), (20, (0.05, 1, 0.05))]
    rn.rotations = [(0, IDENTITY), (20, yaw(-150))]
    for k in range(4):
        a = math.pi / 4 + k * math.pi / 2
        name = "spark%d" % (k + 1)
        o = s.object(name)
        burst(o, 0.06, "puff.png", arms=4)
        n = s.node(name, parent=rn)
        n.positions = [(0, (0, 0.01, 0)), (20, (0.3 * math.cos(a), 0.01, 0.3 * math.sin(a)))]
    return s


def main():
    data = sys.argv[1]
    content = os.path.join(data, "content")
    os.makedirs(content, exist_ok=True)
    models = {
        "level.3DS": level_model(),
        "loading.3ds": loading_model(),
        "ball.3ds": ball_model(),
        "tile.3ds": tile_model(),
        "cloud.3ds": cloud_model(),
        "message.3ds": message_model(),
        "path.3ds": path_model(),
        "get_anim.3ds": get_model(),
        "exit_anim.3ds": exit_model(),
    }
    for world in range(1, 5):
        models["gfx%d/crash_anim.3ds" % world] = crash_model(world)
        models["gfx%d/kill_anim.3ds" % world] = kill_model(world)
    for name, scene in models.items():
        path = os.path.join(content, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        scene.save(path)


if __name__ == "__main__":
    main()
