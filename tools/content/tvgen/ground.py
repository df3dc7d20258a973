"""Authored ground for a level: a height map shaped by the level's features (hills, valleys,
terraces, river beds with banks, ponds) and a ground-layer map painted with its roads and field
plots. Everything a level places stands where the ground is flat at height 0 unless a feature
says otherwise, so scenery, goals and routes keep their heights.

Coordinates are world metres (x right, z forward); heights are metres above world 0."""
import hashlib
import math
import os

from . import tmap

GRASS, SOIL, WORKED, ROAD = 0, 1, 2, 3


def smooth(t):
    t = 0.0 if t < 0.0 else 1.0 if t > 1.0 else t
    return t * t * (3.0 - 2.0 * t)


def _lattice(ix, iz, seed):
    h = (ix * 374761393 + iz * 668265263 + seed * 2246822519) & 0xffffffff
    h = ((h ^ (h >> 13)) * 1274126177) & 0xffffffff
    h ^= h >> 16
    return (h & 0xffff) / 65535.0 * 2.0 - 1.0


def noise(x, z, seed=0):
    """Smooth value noise in -1...1 with features about one unit apart."""
    ix, iz = math.floor(x), math.floor(z)
    u, v = smooth(x - ix), smooth(z - iz)
    a, b = _lattice(ix, iz, seed), _lattice(ix + 1, iz, seed)
    c, d = _lattice(ix, iz + 1, seed), _lattice(ix + 1, iz + 1, seed)
    top = a + (b - a) * u
    return top + (c + (d - c) * u - top) * v


def seg_dist(px, pz, ax, az, bx, bz):
    dx, dz = bx - ax, bz - az
    ll = dx * dx + dz * dz
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / ll))
    ex, ez = ax + dx * t - px, az + dz * t - pz
    return math.sqrt(ex * ex + ez * ez)


def rect_dist(px, pz, cx, cz, w, l, heading):
    """Distance outside a rectangle (negative inside), w along its x, l along its z, turned by heading."""
    h = math.radians(heading)
    dx, dz = px - cx, pz - cz
    lx = dx * math.cos(h) - dz * math.sin(h)
    lz = dx * math.sin(h) + dz * math.cos(h)
    qx, qz = abs(lx) - w / 2, abs(lz) - l / 2
    outside = math.hypot(max(qx, 0.0), max(qz, 0.0))
    return outside + min(max(qx, qz), 0.0)


def _bilinear(grid, u, v):
    i = max(0, min(int(u), len(grid[0]) - 2))
    j = max(0, min(int(v), len(grid) - 2))
    fu, fv = u - i, v - j
    a, b, c, d = grid[j][i], grid[j][i + 1], grid[j + 1][i], grid[j + 1][i + 1]
    return (a + (b - a) * fu) * (1 - fv) + (c + (d - c) * fu) * fv


class Ground:
    """The ground of one level. `corner` is the terrain's (x, z) corner, `size` its side in metres."""

    def __init__(self, name, corner, size, res, alpha_res, bottom=-6.0, height=30.0, edge_hill=9.0,
                 edge_width=45.0, hilliness=1.5, seed=1):
        self.name = name
        self.x0, self.z0 = corner
        self.size, self.res, self.alpha_res = size, res, alpha_res
        self.bottom, self.height = bottom, height
        self.edge_hill, self.edge_width = edge_hill, edge_width
        self.hilliness, self.seed = hilliness, seed
        self.keep = []       # ("seg", ax, az, bx, bz, half) | ("disc", x, z, r) | ("rect", cx, cz, w, l, h)
        self.shapes = []     # callables (x, z) -> metres, added to the design height
        self.digs = []       # (cx, cz, w, l, heading, depth, bank)
        self.roads = []      # (points, width)
        self.plots = []      # (cx, cz, w, l, heading, layer)
        self._natural = None
        self._keep = None
        self._memo = {}
        # Everything the maps are made from, so an unchanged ground need not be made again.
        self.recipe = [("ground", name, corner, size, res, alpha_res, bottom, height, edge_hill, edge_width,
                        hilliness, seed)]

    # ---- what stays flat --------------------------------------------------------------------
    def keep_line(self, points, width):
        for (ax, az), (bx, bz) in zip(points, points[1:]):
            self.keep.append(("seg", ax, az, bx, bz, width / 2))

    def keep_disc(self, x, z, r):
        self.keep.append(("disc", x, z, r))

    def keep_rect(self, cx, cz, w, l, heading=0.0):
        self.keep.append(("rect", cx, cz, w, l, heading))

    # ---- features ---------------------------------------------------------------------------
    def hill(self, x0, z0, x1, z1, rise, faces):
        """A flat-topped hill over the rectangle, `rise` metres up, its faces (south, north, west,
        east) that many metres long, each a straight slope rounded at its foot and brow."""
        self.recipe.append(("hill", x0, z0, x1, z1, rise, tuple(faces)))
        s, n, w, e = faces

        def face(t, length):
            if length <= 0:
                return 1.0 if t >= 0 else 0.0
            r = min(2.0, length / 4)  # rounding at the foot and the brow
            u = t + length
            if u <= -r:
                return 0.0
            if u >= length + r:
                return 1.0
            # Straight between the roundings; the roundings are quadratic, so the slope is continuous.
            k = 1.0 / length
            if u < r:
                return k * (u + r) ** 2 / (4 * r)
            if u > length - r:
                v = length + r - u
                return 1.0 - k * v * v / (4 * r)
            return k * u

        def shape(x, z):
            fz = min(face(z - z0, s), face(z1 - z, n))
            fx = min(face(x - x0, w), face(x1 - x, e))
            return rise * min(fx, fz)
        self.shapes.append(shape)

    def terraces(self, steps, road_x, road_half, blend=1.5):
        """Level ground rising in steps along z: each step (bank_start, bank_end, ramp_start,
        ramp_end, rise). Away from the road the bank is steep (bank_start...bank_end); along the road
        (|x - road_x| < road_half) the ground climbs gently (ramp_start...ramp_end)."""
        self.recipe.append(("terraces", repr(steps), road_x, road_half, blend))

        def ramp(z, a, b):
            return smooth((z - a) / (b - a)) if b > a else (1.0 if z >= a else 0.0)

        def lin(z, a, b):
            return 0.0 if z <= a else 1.0 if z >= b else (z - a) / (b - a)

        def shape(x, z):
            t = smooth((abs(x - road_x) - road_half) / blend)
            h = 0.0
            for bank_a, bank_b, ramp_a, ramp_b, rise in steps:
                h += rise * (t * ramp(z, bank_a, bank_b) + (1 - t) * lin(z, ramp_a, ramp_b))
            return h
        self.shapes.append(shape)

    def dig(self, cx, cz, w, l, depth, bank, heading=0.0):
        """A hollow (river bed, pond, channel) under the rectangle: the ground falls from the
        rectangle's edge to `depth` below over `bank` metres inside it."""
        self.digs.append((cx, cz, w, l, heading, depth, bank))

    # ---- paint ------------------------------------------------------------------------------
    def road(self, points, width):
        self.roads.append((list(points), width))

    def plot(self, cx, cz, w, l, heading=0.0, layer=SOIL):
        self.plots.append((cx, cz, w, l, heading, layer))

    # ---- heights ----------------------------------------------------------------------------
    def _keep_grid(self):
        """How freely (0...1) the ground may roll, on a 4 m grid: not at all near anything kept."""
        coarse = 4.0
        n = int(self.size / coarse) + 2
        reach = 30.0  # past this from everything kept the ground rolls freely
        dist = [[reach] * n for _ in range(n)]
        # Each kept thing only lowers the distance of the cells it can reach.
        for k in self.keep:
            if k[0] == "seg":
                lo_x, hi_x = min(k[1], k[3]) - k[5], max(k[1], k[3]) + k[5]
                lo_z, hi_z = min(k[2], k[4]) - k[5], max(k[2], k[4]) + k[5]
                d = lambda x, z, k=k: seg_dist(x, z, k[1], k[2], k[3], k[4]) - k[5]  # noqa: E731
            elif k[0] == "disc":
                lo_x, hi_x, lo_z, hi_z = k[1] - k[3], k[1] + k[3], k[2] - k[3], k[2] + k[3]
                d = lambda x, z, k=k: math.hypot(x - k[1], z - k[2]) - k[3]  # noqa: E731
            else:
                r = math.hypot(k[3], k[4]) / 2
                lo_x, hi_x, lo_z, hi_z = k[1] - r, k[1] + r, k[2] - r, k[2] + r
                d = lambda x, z, k=k: rect_dist(x, z, k[1], k[2], k[3], k[4], k[5])  # noqa: E731
            i0 = max(0, int((lo_x - reach - self.x0) / coarse))
            i1 = min(n - 1, int((hi_x + reach - self.x0) / coarse) + 1)
            j0 = max(0, int((lo_z - reach - self.z0) / coarse))
            j1 = min(n - 1, int((hi_z + reach - self.z0) / coarse) + 1)
            for j in range(j0, j1 + 1):
                row, z = dist[j], self.z0 + j * coarse
                for i in range(i0, i1 + 1):
                    v = d(self.x0 + i * coarse, z)
                    if v < row[i]:
                        row[i] = v
        return [[smooth((v - 4.0) / 26.0) for v in row] for row in dist], coarse

    FINE = 2.0  # metres between the nodes of the ground's own rolls

    def _node(self, i, j):
        """The ground's own rolls and the hills at its edges at node (i, j) of the 2 m grid."""
        if self._keep is None:
            self._keep = self._keep_grid()
        keep, coarse = self._keep
        x, z = self.x0 + i * self.FINE, self.z0 + j * self.FINE
        wild = _bilinear(keep, i * self.FINE / coarse, j * self.FINE / coarse)
        h = 0.0
        if wild > 0 and self.hilliness > 0:
            nz = noise(x / 38.0, z / 38.0, self.seed) * 0.7 + noise(x / 13.0, z / 13.0, self.seed + 7) * 0.3
            h += wild * self.hilliness * (0.5 + 0.5 * nz)
        edge = min(x - self.x0, self.x0 + self.size - x, z - self.z0, self.z0 + self.size - z)
        if self.edge_width > 0 and edge < self.edge_width:
            rise = smooth(1.0 - edge / self.edge_width)
            h += self.edge_hill * rise * (0.75 + 0.25 * noise(x / 30.0, z / 30.0, self.seed + 3))
        return h

    def _nodes(self):
        """The whole 2 m grid of _node, for making the map."""
        if self._natural is None:
            m = int(self.size / self.FINE) + 2
            self._natural = [[self._node(i, j) for i in range(m)] for j in range(m)]
        return self._natural

    def _natural_at(self, x, z):
        u, v = (x - self.x0) / self.FINE, (z - self.z0) / self.FINE
        if self._natural is not None:
            return _bilinear(self._natural, u, v)
        # A few points (hedges, poses) without making the whole grid: the same nodes, on demand.
        m = int(self.size / self.FINE) + 2
        i, j = max(0, min(int(u), m - 2)), max(0, min(int(v), m - 2))
        corners = {}
        for dj in (0, 1):
            for di in (0, 1):
                key = (i + di, j + dj)
                if key not in self._memo:
                    self._memo[key] = self._node(*key)
                corners[(di, dj)] = self._memo[key]
        fu, fv = u - i, v - j
        a, b, c, d = corners[(0, 0)], corners[(1, 0)], corners[(0, 1)], corners[(1, 1)]
        return (a + (b - a) * fu) * (1 - fv) + (c + (d - c) * fu) * fv

    def height_at(self, x, z):
        """The ground's height in metres at a world point, as the map holds it (before rounding)."""
        h = self._natural_at(x, z)
        for s in self.shapes:
            h += s(x, z)
        for cx, cz, w, l, hd, depth, bank in self.digs:
            d = rect_dist(x, z, cx, cz, w, l, hd)
            if d < 0:
                h -= depth * smooth(-d / bank)
        return h

    def normalised(self, y):
        return (y - self.bottom) / self.height

    def height_map(self, recipe=None):
        self._nodes()
        step = self.size / (self.res - 1)
        rows = []
        for r in range(self.res):
            z = self.z0 + r * step
            row = []
            for c in range(self.res):
                v = self.normalised(self.height_at(self.x0 + c * step, z))
                row.append(int(round(min(1.0, max(0.0, v)) * 65535)))
            rows.append(row)
        return tmap.heights(rows, recipe)

    # ---- ground layers ----------------------------------------------------------------------
    def ground_map(self, recipe=None):
        n = self.alpha_res
        texel = self.size / n
        # Weights per texel for layers 1 and 3 (soil, road); grass takes what is left.
        soil = [bytearray(n) for _ in range(n)]
        road = [bytearray(n) for _ in range(n)]
        worked = [bytearray(n) for _ in range(n)]

        def stamp(target, x0, z0, x1, z1, dist):
            i0, i1 = max(0, int((x0 - self.x0) / texel) - 1), min(n - 1, int((x1 - self.x0) / texel) + 1)
            j0, j1 = max(0, int((z0 - self.z0) / texel) - 1), min(n - 1, int((z1 - self.z0) / texel) + 1)
            for j in range(j0, j1 + 1):
                z = self.z0 + (j + 0.5) * texel
                row = target[j]
                for i in range(i0, i1 + 1):
                    d = dist(self.x0 + (i + 0.5) * texel, z)
                    if d < 0.5 * texel:
                        # A soft edge one texel wide.
                        w = int(round(255 * min(1.0, 0.5 - d / texel)))
                        if w > row[i]:
                            row[i] = w

        for cx, cz, w, l, hd, layer in self.plots:
            r = math.hypot(w, l) / 2 + 1
            target = worked if layer == WORKED else soil
            stamp(target, cx - r, cz - r, cx + r, cz + r, lambda x, z: rect_dist(x, z, cx, cz, w, l, hd))
        # Banks of hollows show bare soil.
        for cx, cz, w, l, hd, depth, bank in self.digs:
            r = math.hypot(w, l) / 2 + 1
            stamp(soil, cx - r, cz - r, cx + r, cz + r, lambda x, z: rect_dist(x, z, cx, cz, w, l, hd) + 0.5)
        for points, width in self.roads:
            half = width / 2
            for (ax, az), (bx, bz) in zip(points, points[1:]):
                stamp(road, min(ax, bx) - half - 1, min(az, bz) - half - 1, max(ax, bx) + half + 1,
                      max(az, bz) + half + 1, lambda x, z: seg_dist(x, z, ax, az, bx, bz) - half)
        rows = []
        for j in range(n):
            row = bytearray(4 * n)
            s, rd, wk = soil[j], road[j], worked[j]
            for i in range(n):
                r_ = rd[i]
                left = 255 - r_
                wk_ = min(wk[i], left)
                left -= wk_
                s_ = min(s[i], left)
                row[4 * i] = left - s_
                row[4 * i + 1] = s_
                row[4 * i + 2] = wk_
                row[4 * i + 3] = r_
            rows.append(bytes(row))
        return tmap.ground(rows, 4, recipe)

    # ---- scene ------------------------------------------------------------------------------
    def recipe_hash(self):
        """Changes with anything that goes into the maps: this level's recipe and the generator's code."""
        h = hashlib.sha256()
        here = os.path.dirname(os.path.abspath(__file__))
        for f in ("ground.py", "tmap.py"):
            with open(os.path.join(here, f), "rb") as src:
                h.update(src.read())
        h.update(repr((self.recipe, self.keep, self.digs, self.roads, self.plots)).encode())
        return h.hexdigest()

    def files(self):
        """Content path -> map. The maps are made only when asked (tmap.Lazy), since most runs find
        them current by their recipe."""
        base = "terrain/" + self.name.lower()
        key = self.recipe_hash()
        return {base + "_height.tmap": tmap.Lazy(key, self.height_map),
                base + "_ground.tmap": tmap.Lazy(key, self.ground_map)}

    def terrain_fields(self):
        base = "terrain/" + self.name.lower()
        return dict(size=[self.size, self.height, self.size], heightmapResolution=self.res,
                    alphamapResolution=self.alpha_res, alphaLayers=4, baseHeight=self.normalised(0.0),
                    edgeHillHeight=self.edge_hill / self.height, edgeHillWidth=self.edge_width, noiseHeight=0.0,
                    heightmap=base + "_height.tmap", alphamap=base + "_ground.tmap")

    def position(self):
        return [self.x0, self.bottom, self.z0]
