"""Scenery prefabs: cheap low-poly shapes. Obstacles carry their collider on the root, tagged
"GameOver", so touching one with the tractor fails the level."""
from .core import obj, comp, mesh

import math

GO = "GameOver"


def merged(cell=40.0):
    """Still scenery drawn as one mesh per material in each square of `cell` metres: a level's
    props are a few hundred small parts, and a draw costs a software rasteriser more than their
    triangles do."""
    return comp("MeshMerge", cellSize=cell)


def gable_roof(width, depth, wall_h, angle, roof_mat, gable_mat, overhang=0.4, thick=0.22):
    """Two roof panels meeting at a ridge along z over walls `width` wide, and the two gable
    triangles that close the ends."""
    hw = width / 2
    rise = hw * math.tan(math.radians(angle))
    length = hw / math.cos(math.radians(angle)) + overhang
    cx = hw / 2 - overhang * math.cos(math.radians(angle)) / 2
    cy = wall_h + rise / 2 - overhang * math.sin(math.radians(angle)) / 2 + thick / 2
    parts = [mesh("RoofL", "box", [-cx, cy, 0], [length, thick, depth + 2 * overhang], roof_mat, rot=[0, 0, angle]),
             mesh("RoofR", "box", [cx, cy, 0], [length, thick, depth + 2 * overhang], roof_mat, rot=[0, 0, -angle]),
             mesh("RidgeCap", "box", [0, wall_h + rise + thick * 0.6, 0], [0.35, 0.16, depth + 2 * overhang], roof_mat)]
    for end, z in (("Front", -depth / 2 + 0.1), ("Back", depth / 2 - 0.1)):
        parts.append(mesh("Gable%sL" % end, "wedge", [-hw / 2, wall_h + rise / 2, z], [0.2, rise, hw], gable_mat,
                          rot=[0, 90, 0]))
        parts.append(mesh("Gable%sR" % end, "wedge", [hw / 2, wall_h + rise / 2, z], [0.2, rise, hw], gable_mat,
                          rot=[0, -90, 0]))
    return parts


def tree_round():
    return obj("TreeRound", tag=GO, comps=[comp("CapsuleCollider", radius=0.4, height=5.0, center=[0, 2.5, 0])],
               children=[mesh("Trunk", "cylinder:7", [0, 1.4, 0], [0.5, 2.8, 0.5], "Bark"),
                         mesh("Crown", "sphere:8", [0, 3.9, 0], [3.6, 3.2, 3.6], "Leaves"),
                         mesh("Crown2", "sphere:7", [0.6, 4.9, 0.3], [2.2, 2.0, 2.2], "LeavesLight")])


def tree_pine():
    return obj("TreePine", tag=GO, comps=[comp("CapsuleCollider", radius=0.35, height=5.0, center=[0, 2.5, 0])],
               children=[mesh("Trunk", "cylinder:6", [0, 0.9, 0], [0.45, 1.8, 0.45], "Bark"),
                         mesh("Low", "cone:7", [0, 2.8, 0], [3.4, 3.4, 3.4], "GrassDark"),
                         mesh("High", "cone:7", [0, 4.8, 0], [2.4, 2.8, 2.4], "Leaves")])


def tree_fruit():
    return obj("TreeFruit", tag=GO, comps=[comp("CapsuleCollider", radius=0.3, height=3.5, center=[0, 1.75, 0])],
               children=[mesh("Trunk", "cylinder:6", [0, 0.8, 0], [0.35, 1.6, 0.35], "Bark"),
                         mesh("Crown", "sphere:8", [0, 2.4, 0], [2.6, 2.0, 2.6], "LeavesLight"),
                         mesh("Fruit1", "box", [0.7, 2.1, 0.8], [0.22, 0.22, 0.22], "#e0452e"),
                         mesh("Fruit2", "box", [-0.8, 2.5, -0.4], [0.22, 0.22, 0.22], "#e0452e"),
                         mesh("Fruit3", "box", [0.2, 2.0, -1.0], [0.22, 0.22, 0.22], "#f0a020")])


def bush():
    return obj("Bush", children=[mesh("A", "sphere:7", [0, 0.5, 0], [1.6, 1.1, 1.4], "Leaves"),
                                 mesh("B", "sphere:6", [0.6, 0.45, 0.2], [1.0, 0.8, 1.0], "LeavesLight")])


def rock():
    return obj("Rock", tag=GO, comps=[comp("SphereCollider", radius=0.75, center=[0, 0.35, 0])],
               children=[mesh("Stone", "sphere:6", [0, 0.35, 0], [1.7, 1.1, 1.4], "Stone", rot=[10, 30, 5]),
                         mesh("Chip", "sphere:5", [0.7, 0.15, 0.4], [0.7, 0.5, 0.6], "Gravel")])


def fence():
    """A 6 m board fence section along x."""
    return obj("Fence", tag=GO, comps=[comp("BoxCollider", size=[6.0, 1.3, 0.3], center=[0, 0.65, 0])],
               children=[mesh("PostA", "box", [-2.95, 0.65, 0], [0.16, 1.3, 0.16], "Wood"),
                         mesh("PostB", "box", [2.95, 0.65, 0], [0.16, 1.3, 0.16], "Wood"),
                         mesh("Boards", "box", [0, 0.85, 0], [6.0, 0.55, 0.06], "#e8e2d2")])


def wall():
    """A 4 m stone wall section along x."""
    return obj("Wall", tag=GO, comps=[comp("BoxCollider", size=[4.0, 1.1, 0.6], center=[0, 0.55, 0])],
               children=[mesh("Stones", "box", [0, 0.5, 0], [4.0, 1.0, 0.6], "Stone"),
                         mesh("Cap", "box", [0, 1.04, 0], [4.05, 0.1, 0.66], "Concrete")])


def barn():
    """A red barn 12 m wide (x) and 10 m deep (z), its doors facing -z."""
    roof = "#5b5e66"
    return obj("Barn", tag=GO, comps=[comp("BoxCollider", size=[12.0, 6.0, 10.0], center=[0, 3.0, 0])], children=[
        mesh("Walls", "box", [0, 2.75, 0], [12.0, 5.5, 10.0], "BarnRed"),
    ] + gable_roof(12.0, 10.0, 5.5, 32.0, roof, "BarnRed") + [
        mesh("Door", "box", [0, 2.2, -5.02], [5.0, 4.4, 0.06], "#7a2a22"),
        mesh("DoorX1", "box", [0, 2.2, -5.06], [5.6, 0.22, 0.04], "White", rot=[0, 0, 40]),
        mesh("DoorX2", "box", [0, 2.2, -5.06], [5.6, 0.22, 0.04], "White", rot=[0, 0, -40]),
        mesh("DoorFrame", "box", [0, 4.45, -5.04], [5.4, 0.2, 0.06], "White"),
    ])


def shed():
    """An open shed: a roof on four posts, 9 m wide (x) and 8 m deep (z); drive in under it."""
    posts = []
    for i, (x, z) in enumerate(((-4.4, -3.8), (4.4, -3.8), (-4.4, 3.8), (4.4, 3.8))):
        posts.append(obj("Post%d" % i, tag=GO, pos=[x, 0, z], comps=[comp(
            "BoxCollider", size=[0.3, 4.2, 0.3], center=[0, 2.1, 0])], children=[
            mesh("Beam", "box", [0, 2.1, 0], [0.3, 4.2, 0.3], "Wood")]))
    return obj("Shed", children=posts + [
        mesh("Roof", "box", [0, 4.35, 0], [9.6, 0.2, 8.6], "#6f7278", rot=[4, 0, 0]),
        mesh("Back", "box", [0, 2.1, 4.0], [9.0, 4.2, 0.15], "Wood"),
        obj("BackWall", tag=GO, pos=[0, 0, 4.0], comps=[comp("BoxCollider", size=[9.0, 4.2, 0.3], center=[0, 2.1, 0])]),
    ])


def silo():
    return obj("Silo", tag=GO, comps=[comp("CapsuleCollider", radius=2.6, height=12.0, center=[0, 6.0, 0])], children=[
        mesh("Tank", "cylinder:14", [0, 5.0, 0], [5.2, 10.0, 5.2], "Metal"),
        mesh("Band", "cylinder:14", [0, 3.0, 0], [5.3, 0.3, 5.3], "#c9cdd2"),
        mesh("Top", "cone:14", [0, 11.0, 0], [5.4, 2.0, 5.4], "#b8bcc2"),
        mesh("Ladder", "box", [0, 5.0, -2.66], [0.5, 10.0, 0.06], "#4b4e54"),
    ])


def hay_bale():
    """A round bale lying on its side (axis x)."""
    return obj("HayBale", tag=GO, comps=[comp("BoxCollider", size=[1.2, 1.4, 1.4], center=[0, 0.7, 0])], children=[
        mesh("Bale", "cylinder:12", [0, 0.7, 0], [1.45, 1.2, 1.45], "Hay", rot=[0, 0, 90]),
        mesh("Wrap", "cylinder:12", [0, 0.7, 0], [1.47, 0.1, 1.47], "#c79a48", rot=[0, 0, 90])])


def bale_stack():
    """Square bales stacked 3 long, 2 high (6 m x 2.4 m x 1.2 m)."""
    kids = []
    for i in range(3):
        for j in range(2):
            kids.append(mesh("B%d%d" % (i, j), "box", [-2.0 + 2.0 * i, 0.6 + 1.2 * j, 0], [1.95, 1.15, 1.2],
                             "Hay" if (i + j) % 2 == 0 else "#d6ae5c"))
    return obj("BaleStack", tag=GO, comps=[comp("BoxCollider", size=[6.0, 2.4, 1.2], center=[0, 1.2, 0])],
               children=kids)


def cart():
    """A parked wooden hand cart (along z)."""
    return obj("Cart", tag=GO, comps=[comp("BoxCollider", size=[1.6, 1.2, 2.6], center=[0, 0.6, 0])], children=[
        mesh("Bed", "box", [0, 0.75, 0], [1.5, 0.5, 2.2], "Wood"),
        mesh("WheelL", "cylinder:10", [-0.85, 0.45, 0], [0.9, 0.12, 0.9], "#5a4028", rot=[0, 0, 90]),
        mesh("WheelR", "cylinder:10", [0.85, 0.45, 0], [0.9, 0.12, 0.9], "#5a4028", rot=[0, 0, 90]),
        mesh("Shaft", "box", [0, 0.55, 1.6], [0.9, 0.08, 1.2], "Wood"),
        mesh("Load", "box", [0, 1.15, -0.2], [1.2, 0.4, 1.4], "#d9843b"),
    ])


def machine():
    """A parked farm machine (a small combine-like block, 3 m x 3.4 m x 6 m along z)."""
    return obj("Machine", tag=GO, comps=[comp("BoxCollider", size=[3.0, 3.4, 6.0], center=[0, 1.7, 0])], children=[
        mesh("Body", "box", [0, 1.9, 0], [2.8, 2.4, 4.6], "PaintYellow"),
        mesh("Cab", "box", [0, 3.4, 1.4], [1.6, 1.2, 1.4], "Glass"),
        mesh("CabRoof", "box", [0, 4.05, 1.4], [1.8, 0.1, 1.6], "White"),
        mesh("Header", "box", [0, 0.6, 2.9], [3.2, 0.7, 0.8], "#5f6268"),
        mesh("WheelL", "cylinder:12", [-1.35, 0.8, 1.0], [1.6, 0.5, 1.6], "Rubber", rot=[0, 0, 90]),
        mesh("WheelR", "cylinder:12", [1.35, 0.8, 1.0], [1.6, 0.5, 1.6], "Rubber", rot=[0, 0, 90]),
        mesh("BackL", "cylinder:10", [-1.3, 0.5, -1.8], [1.0, 0.4, 1.0], "Rubber", rot=[0, 0, 90]),
        mesh("BackR", "cylinder:10", [1.3, 0.5, -1.8], [1.0, 0.4, 1.0], "Rubber", rot=[0, 0, 90]),
    ])


def trough():
    return obj("Trough", tag=GO, comps=[comp("BoxCollider", size=[2.6, 0.8, 0.9], center=[0, 0.4, 0])], children=[
        mesh("Tub", "box", [0, 0.4, 0], [2.6, 0.8, 0.9], "Metal"),
        mesh("Water", "box", [0, 0.78, 0], [2.4, 0.04, 0.7], "Water", shadows=False)])


def stall():
    """A market stall, 4 m wide along x, its counter facing -z."""
    return obj("Stall", tag=GO, comps=[comp("BoxCollider", size=[4.0, 1.1, 1.6], center=[0, 0.55, 0])], children=[
        mesh("Counter", "box", [0, 0.5, 0], [4.0, 1.0, 1.4], "Wood"),
        mesh("Goods1", "box", [-1.2, 1.12, -0.2], [1.0, 0.25, 0.8], "#e0452e"),
        mesh("Goods2", "box", [0.1, 1.12, -0.2], [1.0, 0.25, 0.8], "#f0a020"),
        mesh("Goods3", "box", [1.3, 1.12, -0.2], [1.0, 0.25, 0.8], "#7cb342"),
        mesh("PoleL", "box", [-1.9, 1.5, 0.6], [0.1, 3.0, 0.1], "Wood"),
        mesh("PoleR", "box", [1.9, 1.5, 0.6], [0.1, 3.0, 0.1], "Wood"),
        mesh("Awning", "box", [0, 2.9, 0], [4.4, 0.08, 2.2], "#d63c30", rot=[-14, 0, 0]),
        mesh("Stripe", "box", [0, 2.95, 0], [1.4, 0.09, 2.22], "White", rot=[-14, 0, 0]),
    ])


def house():
    """A farmhouse 8 m x 7 m, its door facing -z."""
    return obj("House", tag=GO, comps=[comp("BoxCollider", size=[8.0, 5.0, 7.0], center=[0, 2.5, 0])], children=[
        mesh("Walls", "box", [0, 2.0, 0], [8.0, 4.0, 7.0], "#efe6d2"),
    ] + gable_roof(8.0, 7.0, 4.0, 36.0, "Brick", "#efe6d2") + [
        mesh("Door", "box", [0, 1.1, -3.52], [1.1, 2.2, 0.05], "#6d4a2e"),
        mesh("WinL", "box", [-2.5, 2.2, -3.52], [1.2, 1.0, 0.05], "Glass"),
        mesh("WinR", "box", [2.5, 2.2, -3.52], [1.2, 1.0, 0.05], "Glass"),
        mesh("Chimney", "box", [2.4, 5.6, 1.5], [0.6, 1.4, 0.6], "Brick"),
    ])


def lamp_post():
    return obj("LampPost", tag=GO, comps=[comp("CapsuleCollider", radius=0.15, height=4.5, center=[0, 2.25, 0])],
               children=[mesh("Pole", "cylinder:6", [0, 2.3, 0], [0.16, 4.6, 0.16], "#3c3f44"),
                         mesh("Arm", "box", [0, 4.55, 0.4], [0.1, 0.1, 0.9], "#3c3f44"),
                         mesh("Lamp", "box", [0, 4.45, 0.8], [0.35, 0.15, 0.35], "Lamp", shadows=False),
                         obj("Light", pos=[0, 4.3, 0.8], comps=[comp(
                             "Light", type="Point", color="#ffd9a0", intensity=1.6, range=14.0, shadows=False)])])


def water(size=(10.0, 20.0)):
    """Water on the ground, a failing obstacle: drive into it and the level is lost."""
    return obj("Water", tag=GO, comps=[comp("BoxCollider", size=[1.0, 0.6, 1.0], center=[0, 0.3, 0])],
               children=[mesh("Surface", "box", [0, 0.05, 0], [1.0, 0.1, 1.0], "Water", shadows=False)])


def ramp():
    """A 1 m cube wedge, low at -z; scale it to size. Wheels run up its sloped top."""
    return obj("Ramp", comps=[comp("MeshCollider", mesh="wedge", size=[1, 1, 1])],
               children=[mesh("Surface", "wedge", [0, 0, 0], [1, 1, 1], "Road")])


def block():
    """A 1 m cube of ground to drive on (bridge deck, plateau); scale it to size."""
    return obj("Block", comps=[comp("BoxCollider", size=[1, 1, 1], center=[0, 0, 0])],
               children=[mesh("Surface", "box", [0, 0, 0], [1, 1, 1], "Road")])


def ground_arrow():
    """An arrow painted on the ground, pointing along +z."""
    return obj("GroundArrow", children=[
        mesh("Shaft", "box", [0, 0.03, -0.6], [0.5, 0.04, 1.6], "Arrow", shadows=False),
        mesh("Head", "cone:3", [0, 0.03, 0.6], [1.4, 0.04, 1.2], "Arrow", rot=[0, 0, 0], shadows=False)])


def edge_hedge():
    """A 12 m hedge on an earth bank along x: the level's edge. Its collider reaches well below the
    ground and above the hedge, so nothing rolls, climbs or digs past it. Not an obstacle that
    fails the level: it only holds the player in."""
    kids = [mesh("Bank", "box", [0, 0.3, 0], [12.4, 1.2, 3.4], "#6f5538", shadows=False),
            mesh("Hedge", "box", [0, 1.5, 0], [12.2, 1.3, 1.6], "GrassDark")]
    for i, x in enumerate((-4.0, 0.5, 4.5)):
        kids.append(mesh("Tuft%d" % i, "sphere:5", [x, 2.1, 0.1 * (i - 1)], [2.4, 1.3, 1.9], "Leaves"))
    return obj("EdgeHedge", comps=[comp("BoxCollider", size=[12.0, 9.0, 3.0], center=[0, -1.5, 0])], children=kids)


PREFABS = {
    "tree_round": tree_round, "tree_pine": tree_pine, "tree_fruit": tree_fruit, "bush": bush, "rock": rock,
    "fence": fence, "wall": wall, "barn": barn, "shed": shed, "silo": silo, "hay_bale": hay_bale,
    "bale_stack": bale_stack, "cart": cart, "machine": machine, "trough": trough, "stall": stall, "house": house,
    "lamp_post": lamp_post, "water": water, "ramp": ramp, "block": block, "ground_arrow": ground_arrow,
    "edge_hedge": edge_hedge,
}
