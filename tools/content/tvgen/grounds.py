"""Each level's ground: what stays flat (roads, the route, everything placed), the features that
give it shape (a hill to climb, terraces, river beds, ponds and channels under the water), and the
paint (roads, field plots). Levels on soft ground get the finer map that wheel ruts need."""
from .ground import Ground, ROAD, SOIL

# Samples per side: soft ground needs about two samples a metre for a tyre-wide rut.
SOFT_RES, FIRM_RES = 513, 257

BIG = {"barn", "house", "silo", "shed", "machine", "stall", "tyre_change"}


def soft(L):
    """Field levels and wet ground take ruts."""
    return L.trolley_kind is None or L.wet


def water_depth(w, l):
    """How deep the bed under a water surface lies: wide water is deeper."""
    return min(2.2, 0.9 + 0.06 * min(w, l))


def water_rect(p):
    """(x, z, width, length, heading) of a "water" prop tuple."""
    kind, x, z = p[0], p[1], p[2]
    h = p[3] if len(p) > 3 and isinstance(p[3], (int, float)) else 0.0
    sc = p[4] if len(p) > 4 and p[4] else [1.0, 1.0, 1.0]
    return x, z, sc[0], sc[2], h


def water_surface(p):
    """Where a water prop's surface sits once the ground under it is dug: a little below the banks."""
    x, z, w, l, h = water_rect(p)
    return -0.25 * water_depth(w, l)


def _hill_farm(g, L):
    # The silo stands on a flat-topped hill; the road climbs its south face at 8 degrees.
    rise = 4.0
    g.hill(-26.0, 28.5, 26.0, 66.0, rise, (28.5, 14.0, 14.0, 14.0))
    g.road([(0.0, -2.0), (0.0, 40.0)], 7.0)


def _terraces(g, L):
    # Two terraces up the slope with steep banks, and the track climbing gently through them.
    h1, h2 = 1.2, 2.4
    g.terraces([(28.5, 30.5, 20.0, 30.0, h1), (68.5, 70.5, 60.0, 70.0, h2 - h1), (104.0, 110.0, 104.0, 110.0, -h2)],
               road_x=0.0, road_half=4.0)
    g.road([(0.0, 20.0), (0.0, 72.0)], 6.0)


FEATURES = {
    "Trolley5": _hill_farm,
    "Rotavator3": _terraces,
    "Cultivator3": _terraces,
}


def shape(L, corner, size):
    res = SOFT_RES if soft(L) else FIRM_RES
    g = Ground(L.name, corner, size, res, res - 1, seed=L.index)
    sx, sz, _ = L.start
    g.keep_disc(sx, sz, 10.0)
    g.keep_line([(sx, sz)] + [(p[0], p[1]) for p in L.route], 7.0)
    for pts, w in L.roads:
        g.keep_line(pts, w + 4.0)
        g.road(pts, w)
    for p in L.props:
        if p[0] == "water":
            x, z, w, l, h = water_rect(p)
            g.dig(x, z, w, l, water_depth(w, l), min(3.5, min(w, l) / 2.5), h)
            g.keep_rect(x, z, w + 6.0, l + 6.0, h)
        else:
            g.keep_disc(p[1], p[2], 8.0 if p[0] in BIG else 4.0)
    for p in L.soil:
        g.keep_rect(p[0], p[1], p[2] + 6.0, p[3] + 6.0, p[4])
        g.plot(p[0], p[1], p[2], p[3], p[4], SOIL)
    for p in L.field_patches:
        g.keep_disc(p[0], p[1], 4.0)
    for x, z, _ in list(L.arrows) + list(L.lamps):
        g.keep_disc(x, z, 3.0)
    goal = L.goal
    g.keep_rect(goal["x"], goal["z"], goal["w"] + 8.0, goal["l"] + 8.0, goal.get("heading", 0.0))
    if "unload_area" in goal:
        u = goal["unload_area"]
        g.keep_rect(u["x"], u["z"], u["w"] + 8.0, u["l"] + 8.0, u.get("heading", 0.0))
    if "arrow" in goal:
        g.keep_disc(goal["arrow"][0], goal["arrow"][1], 4.0)
    if L.implement:
        g.keep_disc(L.implement[1], L.implement[2], 6.0)
    for x, z, h in getattr(L, "tyre_areas", ()):
        g.keep_rect(x, z, 14.0, 14.0, h)
    if L.crash:
        g.keep_line([(sx, sz)] + [(p[0], p[1]) for p in L.crash], 7.0)
    feature = FEATURES.get(L.name)
    if feature:
        feature(g, L)
    return g
