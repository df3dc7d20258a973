"""The twenty levels as data. Coordinates are metres on the ground (x right, z forward); headings in
degrees (0 = +z, 90 = +x). A route point is (x, z, gear): gear 1-4 forwards, negative backwards."""
import math

from .level import Level


def fence_line(x0, z0, x1, z1, step=6.0, kind="fence"):
    """Fence sections from (x0, z0) to (x1, z1)."""
    from .core import heading_of
    n = max(1, int(round(math.hypot(x1 - x0, z1 - z0) / step)))
    h = heading_of(x1 - x0, z1 - z0) - 90.0
    out = []
    for i in range(n):
        t = (i + 0.5) / n
        out.append((kind, x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, h))
    return out


def bay(x, z, heading, width, depth, kind="bale_stack"):
    """Three walls of stacked bales around a bay of `width` x `depth` metres, its opening at (x, z)
    facing `heading`; the bay runs back from the opening."""
    from .core import local_to_world
    out = []
    back = heading + 180.0
    t = 1.2  # wall thickness
    for side in (-1, 1):
        cx, cz = local_to_world((x, z), back, side * (width / 2 + t / 2), depth / 2)
        out.append((kind, cx, cz, back + 90.0, [depth / 6.0, 1.0, 1.0]))
    cx, cz = local_to_world((x, z), back, 0.0, depth + t / 2)
    out.append((kind, cx, cz, back, [(width + 2 * t) / 6.0, 1.0, 1.0]))
    return out


def row(kind, x0, z0, x1, z1, n, jitter=0.0):
    out = []
    for i in range(n):
        t = i / max(1, n - 1)
        out.append((kind, x0 + (x1 - x0) * t + (jitter if i % 2 else -jitter), z0 + (z1 - z0) * t, 17.0 * i))
    return out


def trolley_levels():
    levels = []
    # 1. First haul: a straight farm road to the barn.
    props = [("barn", 0.0, 64.0, 0.0), ("silo", 14.0, 70.0), ("house", -20.0, 58.0, 20.0)]
    props += fence_line(-11.0, -40.0, -11.0, 50.0) + fence_line(11.0, -40.0, 11.0, 50.0)
    props += [("bush", -7.0, -18.0), ("bush", 7.5, -2.0), ("bush", -7.5, 14.0), ("bush", 8.0, 30.0),
              ("bush", -8.0, 36.0, 40.0), ("tree_round", 6.8, -5.0), ("tree_round", -18.0, -10.0),
              ("tree_round", 20.0, 10.0), ("tree_pine", -22.0, 25.0), ("tree_pine", 24.0, 40.0),
              ("tree_round", -30.0, 45.0), ("hay_bale", 16.0, -25.0, 30.0), ("hay_bale", 17.5, -22.5, 10.0)]
    levels.append(Level(
        2, "Trolley1", "A", "Level 1  First haul", "Tow the trolley down the farm road to the barn.",
        start=(0.0, -30.0, 0.0), route=[(0.0, 49.0, 3)],
        goal=dict(kind="trolley", x=0.0, z=42.0, w=9.0, l=10.0),
        road=[(0.0, -42.0), (0.0, 58.0)], road_width=6.5, props=props,
        arrows=[(0.0, -12.0, 0.0), (0.0, 20.0, 0.0)],
        crash=[(9.0, 3.0, 2)], limit=40.0))

    # 2. Orchard lane: gentle S-bends between fruit trees, into the shed.
    lane = [(0.0, -40.0), (0.0, -18.0), (10.0, 4.0), (10.0, 24.0), (0.0, 46.0), (0.0, 80.0)]
    props = [("shed", 0.0, 88.0, 0.0), ("house", 18.0, 92.0, -10.0), ("silo", -14.0, 95.0)]
    for side in (-1, 1):
        props += row("tree_fruit", side * 8.0, -36.0, side * 8.0, -20.0, 3)
        props += row("tree_fruit", 10.0 + side * 8.5, 2.0, 10.0 + side * 8.5, 26.0, 4)
        props += row("tree_fruit", side * 8.0, 48.0, side * 8.0, 70.0, 4)
    props += [("tree_fruit", -9.0, -6.0), ("tree_fruit", 19.0, -8.0), ("tree_fruit", -1.5, 26.0),
              ("tree_fruit", 20.5, 38.0), ("bush", 4.0, -28.0), ("bush", -4.5, 60.0), ("trough", 6.5, 66.0, 90.0)]
    levels.append(Level(
        3, "Trolley2", "B", "Level 2  Orchard lane", "Follow the lane through the orchard into the shed.",
        start=(0.0, -34.0, 0.0), route=[(0.0, -18.0, 2), (10.0, 4.0, 2), (10.0, 24.0, 2), (0.0, 46.0, 2),
                                        (0.0, 86.0, 2)],
        goal=dict(kind="trolley", x=0.0, z=78.0, w=8.0, l=10.0), trolley_kind="four",
        road=lane, road_width=6.0, props=props, arrows=[(0.0, -26.0, 0.0), (10.0, 14.0, 0.0), (0.0, 58.0, 0.0)],
        limit=60.0))

    # 3. Village market: a street between houses, parked carts to weave past, unload at the stall.
    props = []
    for i, z in enumerate((-30.0, -18.0, -6.0, 6.0, 18.0, 30.0, 42.0)):
        props.append(("house", -14.0, z, 90.0 + (i % 2) * 180.0))
        props.append(("house", 14.0, z + 6.0, -90.0 + (i % 2) * 180.0))
    props += [("cart", -3.2, -8.0, 5.0), ("cart", 3.2, 10.0, -8.0), ("cart", -3.2, 28.0, 0.0),
              ("stall", 6.5, 58.0, -90.0), ("stall", -6.5, 64.0, 90.0), ("trough", -6.0, 46.0, 90.0),
              ("lamp_post", 6.2, -20.0, -90.0), ("lamp_post", -6.2, 40.0, 90.0), ("bush", 6.0, 34.0)]
    levels.append(Level(
        4, "Trolley3", "C", "Level 3  Village market", "Weave past the carts and unload at the market stall.",
        start=(0.0, -40.0, 0.0), route=[(1.8, -14.0, 2), (1.8, -2.0, 2), (-1.8, 4.0, 2), (-1.8, 16.0, 2),
                                        (1.8, 22.0, 2), (1.8, 34.0, 2), (0.0, 40.0, 2), (0.0, 70.0, 2)],
        goal=dict(kind="unload", x=0.0, z=60.0, w=6.0, l=8.0),
        road=[(0.0, -48.0), (0.0, 80.0)], road_width=9.0, props=props,
        arrows=[(0.0, -30.0, 0.0), (0.0, 48.0, 0.0)], limit=60.0))

    # 4. River bridge: a narrow railed bridge over the river, into the yard.
    deck_w = 4.5
    props = [("water", 0.0, 26.0, 0.0, [220.0, 1.0, 12.0]),
             ("ramp", 0.0, 15.0, 0.0, [deck_w, 0.9, 10.0], 0.45), ("block", 0.0, 26.0, 0.0, [deck_w, 0.3, 12.4], 0.75),
             ("ramp", 0.0, 37.0, 180.0, [deck_w, 0.9, 10.0], 0.45)]
    slope = math.degrees(math.atan2(0.9, 10.0))
    for side in (-1, 1):
        x = side * (deck_w / 2 + 0.15)
        props.append(("fence", x, 15.0, [0.0, 90.0, -slope], [10.0 / 6.0, 1.0, 1.0], 0.45))
        props.append(("fence", x, 26.0, 90.0, [12.4 / 6.0, 1.0, 1.0], 0.9))
        props.append(("fence", x, 37.0, [0.0, 90.0, slope], [10.0 / 6.0, 1.0, 1.0], 0.45))
    props += [("barn", 16.0, 78.0, -90.0), ("house", -16.0, 80.0, 90.0), ("machine", 12.0, 60.0, 0.0),
              ("tree_round", -10.0, 8.0), ("tree_round", 9.0, 5.0), ("tree_pine", -20.0, 44.0),
              ("tree_pine", 22.0, 46.0), ("rock", 6.0, 18.0), ("rock", -7.0, 34.0), ("bush", -6.0, -8.0)]
    levels.append(Level(
        5, "Trolley4", "D", "Level 4  River bridge", "Keep straight over the narrow bridge and on to the yard.",
        start=(0.0, -26.0, 0.0), route=[(0.0, 6.0, 2), (0.0, 48.0, 2), (0.0, 76.0, 2)],
        goal=dict(kind="trolley", x=0.0, z=68.0, w=10.0, l=10.0),
        roads=[([(0.0, -36.0), (0.0, 10.0)], 6.0), ([(0.0, 42.0), (0.0, 84.0)], 6.0)], props=props,
        arrows=[(0.0, -6.0, 0.0)], limit=60.0))

    # 5. Hill farm: an 8 degree climb to the silo; only first gear pulls the load up.
    rise, ramp_len = 4.0, 28.5
    # The hill itself is the level's ground (grounds.py): its top stands `rise` up from z = ramp_len.
    props = [("silo", 9.0, 60.0, 0.0, None, rise), ("silo", 15.0, 56.0, 0.0, None, rise),
             ("barn", -11.0, 60.0, 20.0, None, rise), ("trough", 7.0, 40.0, 0.0, None, rise),
             ("tree_pine", -14.0, 38.0, 0.0, None, rise), ("tree_pine", 16.0, 36.0, 0.0, None, rise),
             ("tree_round", -12.0, -10.0), ("tree_round", 11.0, -18.0), ("rock", -6.0, 2.0), ("rock", 6.5, -6.0),
             ("bush", -5.0, -20.0), ("hay_bale", 8.0, 30.0, 30.0, None, rise)]
    props += fence_line(-9.0, -40.0, -9.0, -2.0) + fence_line(9.0, -40.0, 9.0, -2.0)
    levels.append(Level(
        6, "Trolley5", "E", "Level 5  Hill farm", "Climb to the silo. Pick gear 1 before the slope!",
        start=(0.0, -32.0, 0.0), route=[(0.0, -6.0, 2), (0.0, 30.0, 1), (0.0, 53.0, 1)],
        goal=dict(kind="trolley", x=0.0, z=45.0, w=9.0, l=10.0, y=rise),
        road=[(0.0, -42.0), (0.0, 0.5)], road_width=6.0, props=props, arrows=[(0.0, -14.0, 0.0)], limit=75.0))

    # 6. Dusk delivery: a winding fenced road as the sun goes down.
    wind = [(0.0, -50.0), (0.0, -22.0), (16.0, 0.0), (16.0, 22.0), (-4.0, 46.0), (-4.0, 66.0), (10.0, 86.0),
            (10.0, 100.0)]
    props = [("barn", 10.0, 122.0, 0.0), ("house", -12.0, 118.0, 15.0), ("silo", 26.0, 126.0)]
    props += winding_fences(wind, 5.4)
    props += [("tree_round", -10.0, -30.0), ("tree_round", 14.0, -36.0), ("tree_pine", 30.0, 10.0),
              ("tree_pine", -14.0, 20.0), ("tree_round", 8.0, 40.0), ("tree_round", -18.0, 60.0),
              ("tree_pine", 22.0, 66.0), ("hay_bale", -12.0, 88.0, 20.0), ("bush", 26.0, 90.0)]
    levels.append(Level(
        17, "Trolley6", "P", "Level 6  Dusk delivery", "Bring the load to the barn as the sun sets. Mind the fences.",
        start=(0.0, -44.0, 0.0), route=[(0.0, -22.0, 3), (16.0, 0.0, 2), (16.0, 22.0, 2), (-4.0, 46.0, 2),
                                        (-4.0, 66.0, 2), (10.0, 86.0, 2), (10.0, 108.0, 2)],
        goal=dict(kind="trolley", x=10.0, z=101.0, w=9.0, l=10.0), time="dusk",
        road=wind + [(10.0, 112.0)], road_width=6.5, props=props,
        arrows=[(0.0, -32.0, 0.0), (16.0, 10.0, 0.0), (-4.0, 56.0, 0.0)], limit=75.0))

    # 7. Cane yard: swing round in front of the bales, then back the trolley into the bay.
    props = bay(0.0, 0.0, 0.0, 4.8, 8.0)
    props += [("bale_stack", -14.0, -6.0, 0.0), ("bale_stack", -14.0, -4.8, 0.0, None, 0.0),
              ("bale_stack", 14.0, -6.0, 0.0), ("bale_stack", 22.0, 12.0, 90.0), ("bale_stack", 22.0, 20.0, 90.0),
              ("bale_stack", -22.0, 30.0, 90.0), ("machine", 12.0, 34.0, 180.0), ("shed", -16.0, 48.0, 0.0),
              ("hay_bale", 7.0, -3.0, 20.0), ("hay_bale", -6.0, -9.0, 70.0), ("tree_round", -30.0, -12.0),
              ("tree_round", 30.0, -14.0)]
    levels.append(Level(
        18, "Trolley7", "Q", "Level 7  Cane yard", "Swing round, then back the trolley into the bay in REVERSE.",
        start=(-44.0, 6.0, 90.0), route=[(-14.0, 6.0, 2), (-5.0, 8.0, 1), (0.0, 15.0, 1), (0.0, 34.0, 1),
                                         (0.0, 14.0, -1), (0.0, -4.5, -1)],
        goal=dict(kind="unload", x=0.0, z=-5.0, w=4.0, l=5.0),
        roads=[([(-54.0, 6.0), (-10.0, 6.0), (0.0, 16.0), (0.0, 40.0)], 7.0)], props=props,
        arrows=[(-30.0, 6.0, 90.0), (0.0, 26.0, 0.0)], limit=90.0))

    # 8. Flood plain: soft wet ground; go round the pond, not through it.
    plain = [(0.0, -46.0), (0.0, -14.0), (24.0, 8.0), (26.0, 44.0), (4.0, 66.0), (0.0, 96.0)]
    props = [("water", 0.0, 26.0, 0.0, [30.0, 1.0, 34.0]), ("water", -12.0, 26.0, 0.0, [14.0, 1.0, 22.0]),
             ("water", 8.0, 48.0, 20.0, [12.0, 1.0, 10.0]), ("water", -30.0, 0.0, 40.0, [16.0, 1.0, 10.0])]
    props += [("tree_round", -22.0, 30.0), ("tree_round", 12.0, 6.0), ("tree_pine", 40.0, 20.0),
              ("tree_round", 40.0, 50.0), ("tree_pine", -20.0, 60.0), ("rock", 14.0, -6.0), ("rock", 36.0, 30.0),
              ("rock", 15.0, 62.0), ("bush", -8.0, -20.0), ("bush", 34.0, 0.0), ("bush", 8.0, 80.0),
              ("house", -16.0, 104.0, 30.0), ("shed", 14.0, 108.0, 0.0), ("trough", -6.0, 84.0, 90.0)]
    levels.append(Level(
        19, "Trolley8", "R", "Level 8  Flood plain", "The ground is soft. Go round the pond to the far side.",
        start=(0.0, -40.0, 0.0), route=[(0.0, -14.0, 2), (24.0, 8.0, 2), (26.0, 44.0, 2), (4.0, 66.0, 2),
                                        (0.0, 98.0, 2)],
        goal=dict(kind="trolley", x=0.0, z=90.0, w=10.0, l=10.0), trolley_kind="four", grass="#5f8a3e",
        roads=[(plain, 5.0)], props=props, soil=[(18.0, -2.0, 14.0, 26.0, 40.0), (26.0, 26.0, 12.0, 30.0, 3.0),
                                                  (14.0, 56.0, 12.0, 22.0, -45.0), (0.0, 80.0, 10.0, 24.0, 0.0)],
        arrows=[(0.0, -28.0, 0.0), (25.0, 26.0, 3.0)], limit=80.0, wet=True))

    # 9. Night run: a long road by lamp light to the depot, guide arrows on.
    night = [(0.0, -70.0), (0.0, -30.0), (30.0, -4.0), (30.0, 40.0), (0.0, 70.0), (0.0, 104.0)]
    lamps = []
    for (x0, z0), (x1, z1) in zip(night, night[1:]):
        L = math.hypot(x1 - x0, z1 - z0)
        n = int(L // 18)
        ux, uz = (x1 - x0) / L, (z1 - z0) / L
        for k in range(1, n + 1):
            t = k * L / (n + 1)
            side = 1 if k % 2 else -1
            lamps.append((x0 + ux * t + uz * 5.2 * side, z0 + uz * t - ux * 5.2 * side, 0.0 if side > 0 else 180.0))
    props = [("shed", 0.0, 118.0, 0.0), ("shed", 12.0, 118.0, 0.0), ("house", -16.0, 116.0, 20.0),
             ("machine", 16.0, 100.0, 0.0), ("tree_pine", -12.0, -40.0), ("tree_pine", 14.0, -50.0),
             ("tree_round", 44.0, 10.0), ("tree_round", 16.0, 16.0), ("tree_pine", -14.0, 50.0),
             ("tree_round", 46.0, 50.0), ("rock", -8.0, 86.0), ("fence", 8.0, 92.0, 0.0), ("fence", 12.0, 92.0, 0.0)]
    levels.append(Level(
        20, "Trolley9", "S", "Level 9  Night run", "A long way in the dark. Follow the arrows to the depot.",
        start=(0.0, -64.0, 0.0), route=[(0.0, -30.0, 3), (30.0, -4.0, 2), (30.0, 40.0, 3), (0.0, 70.0, 2),
                                        (0.0, 110.0, 2)],
        goal=dict(kind="trolley", x=0.0, z=102.0, w=9.0, l=10.0), time="night",
        road=night + [(0.0, 116.0)], road_width=6.5, props=props, lamps=lamps,
        arrows=[(0.0, -50.0, 0.0), (0.0, -36.0, 0.0), (15.0, -17.0, 49.0), (30.0, 10.0, 0.0), (30.0, 28.0, 0.0),
                (15.0, 55.0, -45.0), (0.0, 84.0, 0.0)], limit=80.0))

    # 10. Grain terminal: two narrow gates, a ramp onto the terminal, a reverse into the loading bay.
    top = 1.0
    gate_x = -12.0
    props = [("ramp", gate_x, 4.0, 0.0, [7.0, top, 8.0], top / 2, "#9d998f"),
             ("block", 0.0, 39.0, 0.0, [64.0, top, 62.0], top / 2, "#a8a398")]
    for x in (-34.0, -30.0, -26.0, -22.0, -18.0):
        props.append(("wall", x, -20.0, 0.0))
    for x in (-6.0, -2.0, 2.0, 6.0, 10.0):
        props.append(("wall", x, -20.0, 0.0))
    for x in (-28.0, -24.0, -20.0):
        props.append(("wall", x, 18.0, 0.0, None, top))
    props.append(("wall", -4.0, 18.0, 0.0, None, top))
    props += [(k, x, z, h, sc, top) for k, x, z, h, sc in bay(14.0, 28.0, 0.0, 4.6, 8.0)]
    props += [("silo", -22.0, 56.0, 0.0, None, top), ("silo", -14.0, 60.0, 0.0, None, top),
              ("silo", -6.0, 62.0, 0.0, None, top), ("machine", 26.0, 56.0, 180.0, None, top),
              ("shed", 24.0, 12.0, 0.0, None, top), ("cart", 4.0, 52.0, 90.0, None, top),
              ("tree_round", -30.0, -40.0), ("tree_round", 8.0, -36.0), ("tree_pine", 20.0, -10.0)]
    levels.append(Level(
        21, "Trolley10", "T", "Level 10  Grain terminal",
        "Through both gates, up the ramp, then back the trolley into the bay.",
        start=(gate_x, -44.0, 0.0), route=[(gate_x, 24.0, 1), (-6.0, 31.0, 1), (4.0, 32.0, 1), (10.0, 35.0, 1),
                                           (14.0, 42.0, 1), (14.0, 58.0, 1), (14.0, 38.0, -1), (14.0, 22.5, -1)],
        goal=dict(kind="unload", x=14.0, z=23.0, w=4.0, l=5.0, y=top),
        roads=[([(gate_x, -54.0), (gate_x, 0.0)], 6.0)], props=props,
        arrows=[(gate_x, -30.0, 0.0)], limit=110.0))
    return levels


def winding_fences(points, offset, trim=3.5):
    """Fences on both sides of a road, each straight piece shortened where the road bends."""
    out = []
    for i in range(len(points) - 1):
        (x0, z0), (x1, z1) = points[i], points[i + 1]
        L = math.hypot(x1 - x0, z1 - z0)
        ux, uz = (x1 - x0) / L, (z1 - z0) / L
        nx, nz = uz, -ux
        a = trim if i > 0 else 0.0
        b = trim if i < len(points) - 2 else 0.0
        for side in (-1, 1):
            sx0, sz0 = x0 + ux * a + nx * side * offset, z0 + uz * a + nz * side * offset
            sx1, sz1 = x1 - ux * b + nx * side * offset, z1 - uz * b + nz * side * offset
            out += fence_line(sx0, sz0, sx1, sz1)
    return out


def _grid(x0, z0, cols, rows, dx, dz, y=0.0):
    return [(x0 + c * dx, z0 + r * dz, y) for r in range(rows) for c in range(cols)]


def field_layout(n, m, implement):
    """Field level n (1-5) of a series; m = 1 or -1 mirrors it left to right. Back up to the
    implement standing by the start, work the field's patches, bring the implement to the unloading
    area, which reveals the parking area, and park. Route points may carry a tag: "hitch" (the leg
    ends when the hitch shows the implement's buttons), "work" (lower and switch on there), "raise"
    (raise and switch off there), "cage" (fit cage wheels there)."""
    from .field import field_grid, work_route, PATCH_W, PATCH_L
    X = lambda x: m * x  # noqa: E731

    def pts(lst):
        out = []
        for p in lst:
            q = (X(p[0]), p[1]) + tuple(p[2:])
            out.append(q)
        return out

    def props_m(lst):
        out = []
        for p in lst:
            q = list(p)
            q[1] = X(q[1])
            if len(q) > 3 and isinstance(q[3], (int, float)):
                q[3] = m * q[3]
            out.append(tuple(q))
        return out

    def field_soil(x0, z0, strips, rows, y=0.0):
        w, l = strips * PATCH_W + 5.0, rows * PATCH_L + 5.0
        return (x0 + (strips - 1) * PATCH_W / 2, z0 + (rows - 1) * PATCH_L / 2, w, l, 0.0, y)

    def hitch(ix, iz, side):
        """Pull up in front of the implement facing away from it, then back onto it."""
        return [(ix + side, iz + 10.0, 1), (ix, iz + 16.0, 1), (ix, iz + 20.0, 1), (ix, iz - 2.0, -1, "hitch")]

    kw = {}
    tyres = []
    if n == 1:
        # A small flat field, everything in sight.
        start = (X(0.0), -30.0, 0.0)
        imp = (-5.0, -24.0, 0.0)
        grid = (-8.4, 10.0, 8, 3)
        route = [(1.0, -27.0, 1), (0.0, -20.0, 1), (-5.0, -10.0, 1), (-5.0, -4.0, 1), (-5.0, -26.0, -1, "hitch"),
                 (-4.0, -14.0, 1), (-2.4, -4.0, 1)]
        route += work_route(*grid)
        route += [(6.0, -2.0, 1), (14.0, -2.0, 1), (20.0, 8.0, 2), (20.0, 20.0, 1), (20.0, 30.0, 2),
                  (15.0, 40.0, 2), (4.0, 48.0, 1), (0.0, 55.0, 1)]
        props = [("shed", 0.0, 66.0, 0.0), ("tree_round", -22.0, 10.0), ("tree_round", 28.0, 30.0),
                 ("tree_pine", -20.0, 44.0), ("hay_bale", -16.0, -14.0, 30.0), ("bush", 24.0, -8.0),
                 ("trough", -12.0, 52.0, 90.0)]
        goal = dict(kind="park", x=0.0, z=54.0, w=7.0, l=8.0, arrow=(9.0, 40.0),
                    unload_area=dict(x=20.0, z=20.0, w=6.0, l=8.0))
        road = [([(0.0, -40.0), (0.0, -20.0), (-3.0, -8.0)], 5.0), ([(20.0, 8.0), (20.0, 30.0), (4.0, 48.0),
                                                                   (0.0, 60.0)], 5.0)]
        limit = 200.0
    elif n == 2:
        # A larger field behind a gate; the tyre-change area on the way.
        start = (X(0.0), -42.0, 0.0)
        imp = (-6.0, -36.0, 0.0)
        grid = (-2.4, 17.0, 8, 5)
        route = [(1.0, -38.0, 1), (-1.0, -30.0, 1), (-6.0, -22.0, 1), (-6.0, -16.0, 1), (-6.0, -38.0, -1, "hitch"),
                 (-5.0, -26.0, 1), (2.0, -20.0, 1), (9.0, -15.0, 1, "cage"), (3.0, -6.0, 1, "gate"), (3.6, 4.0, 1)]
        route += work_route(*grid)
        route += [(6.0, 5.0, 1), (0.0, 6.0, 1), (-8.0, 12.0, 2), (-14.0, 28.0, 2), (-20.0, 38.0, 1),
                  (-22.0, 45.0, 1), (-22.0, 54.0, 1), (-22.0, 63.0, 1)]
        props = [("fence", x, 0.0, 0.0) for x in (-27.0, -21.0, -15.0, -9.0, 9.0, 15.0, 21.0, 27.0)]
        kw["gates"] = [(0.0, 0.0, 0.0)]  # shut until opened from the panel
        props += [("barn", -26.0, 78.0, 0.0), ("tree_round", 28.0, 52.0),
                  ("tree_pine", 30.0, 12.0), ("tree_round", -32.0, 16.0), ("rock", 14.0, -32.0),
                  ("bush", -14.0, -22.0), ("hay_bale", 24.0, -6.0, 10.0)]
        tyres = [(9.0, -16.0, 0.0)]
        goal = dict(kind="park", x=-22.0, z=62.0, w=7.0, l=8.0, arrow=(-10.0, 44.0),
                    unload_area=dict(x=-22.0, z=45.0, w=6.0, l=8.0))
        road = [([(0.0, -52.0), (0.0, -20.0), (9.0, -15.0), (4.0, 0.0)], 5.5),
                ([(-8.0, 12.0), (-14.0, 30.0), (-20.0, 46.0), (-22.0, 70.0)], 5.5)]
        limit = 260.0
    elif n == 3:
        # A terraced field on a slope: work the lowest terrace, then up two terraces to the top.
        start = (X(0.0), -34.0, 0.0)
        imp = (-5.0, -28.0, 0.0)
        h1, h2 = 1.2, 2.4
        grid = (-8.4, 0.0, 8, 3)
        route = [(1.0, -30.0, 1), (0.0, -24.0, 1), (-5.0, -16.0, 1), (-5.0, -10.0, 1), (-5.0, -30.0, -1, "hitch"),
                 (-4.0, -18.0, 1), (-2.4, -12.0, 1)]
        route += work_route(*grid)
        route += [(5.0, -11.0, 1), (10.0, -6.0, 1), (10.0, 8.0, 1), (3.0, 16.0, 1), (0.0, 22.0, 1),
                  (0.0, 33.0, 1), (0.0, 52.0, 1), (0.0, 71.0, 1), (6.0, 74.0, 1), (12.0, 79.0, 1),
                  (12.0, 85.0, 1), (6.0, 88.0, 1), (0.0, 86.0, 1)]
        soil_extra = [(0.0, 42.0, 30.0, 18.0, 0.0, h1), (0.0, 78.0, 30.0, 14.0, 0.0, h2)]
        # The terraces (h1 from z = 30, h2 from z = 70, the track climbing through) are the ground.
        props = [("shed", -12.0, 94.0, 0.0, None, h2), ("tree_pine", 16.0, 94.0, 0.0, None, h2),
                 ("tree_round", -17.0, 54.0, 0.0, None, h1), ("tree_round", 17.0, 36.0, 0.0, None, h1),
                 ("tree_round", -20.0, -6.0), ("rock", 16.0, -16.0), ("bush", -14.0, -24.0)]
        goal = dict(kind="park", x=0.0, z=84.0, w=7.0, l=8.0, y=h2, arrow=(6.0, 72.0),
                    unload_area=dict(x=12.0, z=79.0, w=6.0, l=8.0, y=h2))
        road = [([(0.0, -44.0), (0.0, -20.0), (-3.0, -14.0)], 6.0), ([(10.0, -6.0), (10.0, 8.0), (0.0, 20.0)], 6.0)]
        limit = 240.0
        kw["extra_soil"] = soil_extra
    elif n == 4:
        # A field between irrigation channels and trees; cross where the channels stop.
        start = (X(-20.0), -36.0, 0.0)
        imp = (-26.0, -30.0, 0.0)
        grid = (-10.8, 8.5, 10, 3)  # thirty patches, wider than the first fields
        route = [(-20.0, -30.0, 1), (-21.0, -24.0, 1), (-26.0, -18.0, 1), (-26.0, -14.0, 1),
                 (-26.0, -32.0, -1, "hitch"), (-25.0, -25.0, 1), (-20.0, -18.5, 1, "cage"), (-20.0, -6.0, 1),
                 (-16.0, 2.0, 1), (-15.5, 16.0, 1), (-13.0, 23.0, 1), (-9.0, 27.0, 1)]
        route += work_route(*grid, first_up=False)
        route += [(3.0, 30.0, 1), (10.0, 34.0, 1), (11.0, 40.0, 1), (12.0, 47.0, 1), (12.0, 53.0, 1),
                  (12.0, 61.0, 1)]
        props = [("water", -48.0, -10.0, 0.0, [48.0, 1.0, 3.0]), ("water", 18.0, -10.0, 0.0, [68.0, 1.0, 3.0]),
                 ("water", -34.0, 38.0, 0.0, [76.0, 1.0, 3.0]), ("water", 36.0, 38.0, 0.0, [36.0, 1.0, 3.0])]
        props += [("tree_round", x, -16.0) for x in (-38.0, -30.0, -8.0, 2.0, 12.0, 30.0)]
        props += [("tree_round", x, 44.0) for x in (-30.0, -16.0, -4.0, 26.0, 40.0)]
        props += [("shed", 12.0, 74.0, 0.0), ("silo", 28.0, 66.0), ("bush", 26.0, 12.0), ("rock", -30.0, 14.0)]
        tyres = [(-20.0, -19.0, 0.0)]
        goal = dict(kind="park", x=12.0, z=60.0, w=7.0, l=8.0, arrow=(20.0, 52.0),
                    unload_area=dict(x=12.0, z=47.0, w=6.0, l=8.0))
        road = [([(-20.0, -46.0), (-20.0, -6.0), (-16.0, 2.0), (-15.5, 16.0)], 5.0),
                ([(3.0, 30.0), (11.0, 36.0), (12.0, 68.0)], 5.0)]
        limit = 220.0
    else:
        # A big field at dusk, eighty patches, the longest way round.
        start = (X(-38.0), -44.0, 0.0)
        imp = (-32.0, -38.0, 0.0)
        grid = (-10.8, -10.0, 10, 8)
        route = [(-37.0, -40.0, 1), (-36.0, -32.0, 1), (-32.0, -26.0, 1), (-32.0, -22.0, 1),
                 (-32.0, -40.0, -1, "hitch"), (-31.0, -30.0, 1), (-24.0, -24.0, 1, "cage"), (-14.0, -20.0, 1),
                 (-9.6, -17.0, 1)]
        route += work_route(*grid)
        route += [(8.0, 36.0, 1), (16.0, 36.0, 2), (30.0, 30.0, 2), (38.0, 16.0, 1), (38.0, 6.0, 1), (38.0, -4.0, 1),
                  (38.0, -12.0, 1), (33.0, -14.0, 1), (30.0, -6.0, 1), (33.0, 6.0, 1), (38.0, 12.0, 1),
                  (38.0, 19.0, 1)]
        props = [("tree_pine", x, 60.0) for x in (-40.0, -24.0, -8.0, 8.0, 24.0, 40.0)]
        props += [("tree_round", -50.0, z) for z in (-30.0, -6.0, 18.0, 42.0)]
        props += [("barn", 50.0, 2.0, -90.0), ("silo", 52.0, 22.0),
                  ("hay_bale", 30.0, -32.0, 20.0), ("hay_bale", 32.0, -30.0, 60.0), ("machine", -20.0, -44.0, 90.0)]
        # The rack stands west of the pad, away from the way on to the field.
        tyres = [(-24.0, -24.0, 180.0)]
        goal = dict(kind="park", x=38.0, z=18.0, w=7.0, l=8.0, arrow=(30.0, 34.0),
                    unload_area=dict(x=38.0, z=-4.0, w=6.0, l=8.0))
        road = [([(-38.0, -54.0), (-38.0, -34.0), (-24.0, -24.0), (-14.0, -20.0)], 5.5),
                ([(16.0, 36.0), (30.0, 30.0), (38.0, 16.0), (38.0, -10.0)], 5.5)]
        limit = 330.0
        if implement == "cultivator":
            # The cultivator's big field is worked at night: yard lamps round the field and by the
            # barn, clear of the turns and the way out; the head lamps are lit from the start.
            kw["time"] = "night"
            kw["lamps"] = [(-17.0, 2.0, 90.0), (-17.0, 20.0, 90.0), (17.0, 2.0, -90.0), (17.0, 20.0, -90.0),
                           (44.0, -12.0, -90.0), (44.0, 24.0, -90.0), (-44.0, -36.0, 90.0)]
        else:
            kw["time"] = "dusk"
    if implement == "cultivator":
        drop, add = CULTIVATOR_SCENERY[n]
        props = [p for p in props if p[0] not in drop] + add
    soil = [field_soil(*grid)] + kw.pop("extra_soil", [])
    patches = field_grid(*grid)
    g = dict(goal)
    g["x"] = X(g["x"])
    if "arrow" in g:
        g["arrow"] = (X(g["arrow"][0]), g["arrow"][1])
    if "unload_area" in g:
        g["unload_area"] = dict(g["unload_area"], x=X(g["unload_area"]["x"]))
    # Patches and soil are mirrored about their own centres: x of a strip's centre flips with the level.
    return dict(start=start, route=pts(route), soil=[(X(a), b) + tuple(r) for a, b, *r in soil],
                field_patches=[(X(a), b) + tuple(r) for a, b, *r in patches], props=props_m(props), goal=g,
                implement=(implement, X(imp[0]), imp[1], imp[2]),
                roads=[([(X(x), z) for x, z in pl], w) for pl, w in road], limit=limit,
                tyre_areas=[(X(x), z, h if m > 0 else h + 180.0) for x, z, h in tyres],
                **dict(kw, lamps=[(X(x), z, m * h) for x, z, h in kw.get("lamps", [])],
                       gates=[(X(x), z, h) for x, z, h in kw.get("gates", [])]))


# The cultivator comes to the same ground after the harvest: bales, carts and machines where the
# rotavator's levels have trees and bushes (the fences, channels and terraces stay: they are the
# way). Per level: the prop kinds taken away and the props put in, in the unmirrored frame, each
# clear of the route, the roads, the field and the areas.
_DECOR = ("tree_round", "tree_pine", "bush", "rock", "hay_bale", "trough", "shed", "barn")
CULTIVATOR_SCENERY = {
    1: (_DECOR, [("shed", 0.0, 66.0, 0.0), ("bale_stack", -20.0, 6.0, 90.0), ("bale_stack", -21.0, 20.0, 80.0),
                 ("machine", 24.0, -6.0, 90.0), ("silo", -19.0, 46.0), ("hay_bale", 22.0, 44.0, 70.0),
                 ("hay_bale", -14.0, -20.0, 30.0), ("tree_pine", -22.0, 60.0)]),
    2: (_DECOR, [("barn", -26.0, 78.0, 0.0), ("bale_stack", 26.0, 50.0, 0.0), ("machine", 28.0, 14.0, 180.0),
                 ("silo", -32.0, 18.0), ("hay_bale", 14.0, -32.0, 40.0), ("cart", -16.0, -24.0, 110.0),
                 ("tree_round", 30.0, 62.0)]),
    3: (("rock", "bush"), [("machine", 16.0, -16.0, 0.0), ("bale_stack", -18.0, -8.0, 90.0)]),
    4: (("rock", "bush"), [("cart", 26.0, 12.0, 30.0), ("bale_stack", -30.0, 14.0, 90.0)]),
    5: (("hay_bale",), [("bale_stack", -48.0, 6.0, 90.0), ("cart", -46.0, 30.0, 0.0), ("bale_stack", 20.0, 50.0, 0.0),
                        ("bale_stack", 30.0, -32.0, 20.0)]),
}

FIELD_TITLES = ["Small field", "Behind the gate", "Terraces", "Channels", "Big field"]
FIELD_BRIEFS = ["Hitch the rotavator, work the small field, unload it and park.",
                "Fit cage wheels on the way, work the field behind the gate, unload and park.",
                "Work the lowest terrace, then climb to the unloading area at the top.",
                "Work the field between the channels; cross where they stop.",
                "Work the big field at dusk, unload and park by the barn."]


def field_levels():
    levels = []
    for series, implement, first, letters, m in (("Rotavator", "rotavator", 7, "FGHIJ", 1),
                                                   ("Cultivator", "cultivator", 12, "KLMNO", -1)):
        for n in range(1, 6):
            d = field_layout(n, m, implement)
            brief = FIELD_BRIEFS[n - 1].replace("rotavator", implement)
            if d.get("time") == "night":
                brief = brief.replace("at dusk", "by lamp light")
            levels.append(Level(first + n - 1, "%s%d" % (series, n), letters[n - 1],
                                "%s %d  %s" % (series, n, FIELD_TITLES[n - 1]), brief, trolley_kind=None, **d))
    return levels


def all_levels():
    return trolley_levels() + field_levels()
