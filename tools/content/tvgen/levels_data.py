"""The twenty levels as data. Coordinates are metres on the ground (x right, z forward); headings in
degrees (0 = +z, 90 = +x). A route point is (x, z, gear): gear 1-4 forwards, negative backwards."""
from .level import Level


def fence_line(x0, z0, x1, z1, step=4.0, kind="fence"):
    """Fence sections from (x0, z0) to (x1, z1)."""
    import math
    from .core import heading_of
    n = max(1, int(round(math.hypot(x1 - x0, z1 - z0) / step)))
    h = heading_of(x1 - x0, z1 - z0) - 90.0
    out = []
    for i in range(n):
        t = (i + 0.5) / n
        out.append((kind, x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, h))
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
    return levels


def field_levels():
    return []


def all_levels():
    return trolley_levels() + field_levels()
