"""Writes 3D Studio (.3ds) model files: meshes with texture coordinates and
per-face materials, materials with a diffuse colour and a texture, and a
keyframer with named nodes, dummies, pivots and position, rotation and scale
tracks.

Models are described in the game's own space: x to the right, y up, z away
from the viewer (a left-handed space whose front faces wind clockwise as
seen). The file keeps its own convention, z up: the writer swaps y and z and
reverses every face's winding, so that a loader applying the usual y/z swap
gets back exactly what was described.

A model is built as a Scene of Objects (meshes) and Nodes (the keyframer
hierarchy); Scene.save writes the file. Everything is plain data, so a second
run writes identical bytes.
"""

import math
import struct


# ---- chunks ----

def chunk(cid, data=b"", children=()):
    body = data + b"".join(children)
    return struct.pack("<HI", cid, 6 + len(body)) + body


def cstr(text):
    return text.encode("latin-1") + b"\0"


def floats(*values):
    return struct.pack("<%df" % len(values), *values)


def to_file(v):
    """A point or direction of the game's space in the file's space."""
    return (v[0], v[2], v[1])


# ---- quaternions (w, x, y, z) in the game's space ----

def quat_axis_angle(axis, angle):
    x, y, z = axis
    n = math.sqrt(x * x + y * y + z * z)
    s = math.sin(angle / 2) / n
    return (math.cos(angle / 2), x * s, y * s, z * s)


def quat_mul(a, b):
    """a·b as the engine multiplies them: matrix(a·b) = matrix(a)·matrix(b)."""
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    # (w1·w2 − u⋅v, w1·v + w2·u + v×u) with u the vector of a, v of b.
    cx = by * az - bz * ay
    cy = bz * ax - bx * az
    cz = bx * ay - by * ax
    return (aw * bw - (ax * bx + ay * by + az * bz),
            aw * bx + bw * ax + cx,
            aw * by + bw * ay + cy,
            aw * bz + bw * az + cz)


def quat_conj(q):
    return (q[0], -q[1], -q[2], -q[3])


def yaw(degrees):
    """A turn about the up axis by the engine's yaw convention."""
    return quat_axis_angle((0, 1, 0), math.radians(degrees))


def pitch(degrees):
    return quat_axis_angle((1, 0, 0), math.radians(degrees))


def roll(degrees):
    return quat_axis_angle((0, 0, 1), math.radians(degrees))


IDENTITY = (1.0, 0.0, 0.0, 0.0)


# ---- the model ----

class Material:
    def __init__(self, name, color=(1, 1, 1), texture=None):
        self.name = name
        self.color = color
        self.texture = texture

    def chunk(self):
        parts = [chunk(0xA000, cstr(self.name)),
                 chunk(0xA020, children=[chunk(0x0010, floats(*self.color))])]
        if self.texture:
            parts.append(chunk(0xA200, children=[chunk(0xA300, cstr(self.texture))]))
        return chunk(0xAFFF, children=parts)


class Object:
    """A mesh object. Vertices are in the game's space, relative to `origin`
    (the object's pivot point, where its transform puts it); faces are
    clockwise as seen from the side they face."""

    def __init__(self, name, origin=(0, 0, 0)):
        self.name = name
        self.origin = origin
        self.vertices = []
        self.uvs = []
        self.faces = []  # (a, b, c, material name or None)

    def vertex(self, p, uv=(0, 0)):
        self.vertices.append(tuple(p))
        self.uvs.append(tuple(uv))
        return len(self.vertices) - 1

    def face(self, a, b, c, material=None):
        self.faces.append((a, b, c, material))

    def quad(self, corners, uvs=((0, 0), (1, 0), (1, 1), (0, 1)), material=None):
        """Four corners going clockwise as seen from the front; uv (0, 0) is
        the picture's top left."""
        i = [self.vertex(p, uv) for p, uv in zip(corners, uvs)]
        self.face(i[0], i[1], i[2], material)
        self.face(i[0], i[2], i[3], material)

    def chunk(self):
        ox, oy, oz = self.origin
        # 3D Studio keeps vertices in world space and the object's transform
        # beside them; this writer's objects are only ever translated.
        pts = [to_file((x + ox, y + oy, z + oz)) for x, y, z in self.vertices]
        data = struct.pack("<H", len(pts)) + b"".join(floats(*p) for p in pts)
        parts = [chunk(0x4110, data)]
        # The reader flips v (v' = 1 − v) and the pictures are stored top row
        # first, so v is written as 1 − v to keep (0, 0) at the top left.
        uv = struct.pack("<H", len(self.uvs)) + b"".join(floats(u, 1 - v) for u, v in self.uvs)
        parts.append(chunk(0x4140, uv))
        faces = struct.pack("<H", len(self.faces))
        # The file's y/z swap mirrors space: the winding reverses with it.
        faces += b"".join(struct.pack("<4H", a, c, b, 0) for a, b, c, _ in self.faces)
        groups = {}
        for n, f in enumerate(self.faces):
            if f[3]:
                groups.setdefault(f[3], []).append(n)
        subs = [chunk(0x4130, cstr(m) + struct.pack("<H", len(ix)) + struct.pack("<%dH" % len(ix), *ix))
                for m, ix in groups.items()]
        parts.append(chunk(0x4120, faces, subs))
        t = to_file(self.origin)
        parts.append(chunk(0x4160, floats(1, 0, 0, 0, 1, 0, 0, 0, 1, *t)))
        return chunk(0x4000, cstr(self.name), [chunk(0x4100, children=parts)])


class Node:
    """A keyframer node: an object placed in the hierarchy, or a dummy
    (`dummy` set: an empty entity named `name`). Keys are lists of
    (frame, value) in the game's space, positions relative to the parent;
    rotations are absolute quaternions (the writer stores the steps between
    them, as the format wants)."""

    def __init__(self, name, parent=None, dummy=False, pivot=(0, 0, 0)):
        self.name = name
        self.parent = parent
        self.dummy = dummy
        self.pivot = pivot
        self.positions = []
        self.rotations = []
        self.scales = []
        self.id = None

    def chunk(self):
        parent_id = self.parent.id if self.parent else 0xFFFF
        node_name = "$$$DUMMY" if self.dummy else self.name
        parts = [chunk(0xB030, struct.pack("<H", self.id)),
                 chunk(0xB010, cstr(node_name) + struct.pack("<3H", 0x4000, 0, parent_id))]
        if self.dummy:
            parts.append(chunk(0xB011, cstr(self.name)))
        parts.append(chunk(0xB013, floats(*to_file(self.pivot))))
        if self.positions:
            parts.append(track(0xB020, [(f, floats(*to_file(p))) for f, p in self.positions]))
        if self.rotations:
            keys, previous = [], IDENTITY
            for f, q in self.rotations:
                step = quat_mul(q, quat_conj(previous))
                previous = q
                keys.append((f, rotation_key(step)))
            parts.append(track(0xB021, keys))
        if self.scales:
            parts.append(track(0xB022, [(f, floats(*to_file(s))) for f, s in self.scales]))
        return chunk(0xB002, children=parts)


def rotation_key(q):
    """A step rotation as angle and axis in the file's space: the space is
    mirrored, so the angle changes sign."""
    w, x, y, z = q
    if w < 0:
        w, x, y, z = -w, -x, -y, -z
    s = math.sqrt(x * x + y * y + z * z)
    if s < 1e-9:
        return floats(0, 0, 0, 0)
    angle = 2 * math.atan2(s, w)
    axis = to_file((x / s, y / s, z / s))
    return floats(-angle, *axis)


def track(cid, keys):
    data = struct.pack("<H8sHH", 0, b"\0" * 8, len(keys), 0)
    for frame, value in keys:
        data += struct.pack("<iH", frame, 0) + value
    return chunk(cid, data)


class Scene:
    def __init__(self, length=0):
        self.materials = []
        self.objects = []
        self.nodes = []
        self.length = length

    def material(self, *args, **kw):
        m = Material(*args, **kw)
        self.materials.append(m)
        return m

    def object(self, *args, **kw):
        o = Object(*args, **kw)
        self.objects.append(o)
        return o

    def node(self, *args, **kw):
        n = Node(*args, **kw)
        self.nodes.append(n)
        return n

    def bytes(self):
        editor = chunk(0x3D3D, children=[m.chunk() for m in self.materials] + [o.chunk() for o in self.objects])
        parts = [editor]
        if self.nodes:
            for i, n in enumerate(self.nodes):
                n.id = i
            frames = chunk(0xB00A, struct.pack("<H", 5) + cstr("") + struct.pack("<HH", self.length, 0))
            parts.append(chunk(0xB000, children=[frames] + [n.chunk() for n in self.nodes]))
        return chunk(0x4D4D, children=parts)

    def save(self, path):
        with open(path, "wb") as f:
            f.write(self.bytes())
