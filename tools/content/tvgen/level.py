"""A level scene from a compact description: terrain, light, roads, scenery, goal, trolley and the
level kit with this level's poses, end-panel letter and bot route."""
import math

from .core import obj, comp, mesh, ref, instance, vec, heading_of, local_to_world, forward
from . import kit, panels, goals, tractor, trolley, grounds, field
from .scenery import merged
from .models import MODELS

ENVIRONMENTS = {
    "day": dict(env=dict(skyTop="#5d9bd8", skyHorizon="#e9f1f6", groundColor="#7d9a5a", fog=True,
                         fogColor="#dfe8ee", fogStart=90.0, fogEnd=460.0, ambientSky="#8a97ab",
                         ambientGround="#5a5040", ambientIntensity=1.0),
                sun=dict(color="#fff4e0", intensity=1.15), sun_rot=[48, 35, 0]),
    "dusk": dict(env=dict(skyTop="#3f4f82", skyHorizon="#f29a58", groundColor="#5e6a44", fog=True,
                          fogColor="#d88f62", fogStart=60.0, fogEnd=330.0, ambientSky="#6a6288",
                          ambientGround="#4a3a30", ambientIntensity=0.8),
                 sun=dict(color="#ffae66", intensity=0.95), sun_rot=[13, 250, 0]),
    "night": dict(env=dict(skyTop="#070c1c", skyHorizon="#1b2946", groundColor="#1a2418", fog=True,
                           fogColor="#141d31", fogStart=30.0, fogEnd=220.0, ambientSky="#3a4a70",
                           ambientGround="#1c1c22", ambientIntensity=0.45),
                  sun=dict(color="#8ea6e0", intensity=0.22), sun_rot=[40, 120, 0]),
}

GRASS = {"day": "#78a848", "dusk": "#6c9040", "night": "#4d6e36", "wet": "#6a8a44"}


def look_rotation(frm, to):
    dx, dy, dz = to[0] - frm[0], to[1] - frm[1], to[2] - frm[2]
    return [math.degrees(math.atan2(-dy, math.hypot(dx, dz))), heading_of(dx, dz), 0]


SERIES_LAST = {21: "Series complete: all ten trolley levels are done!",
               11: "Series complete: all five rotavator fields are done!",
               16: "Series complete: all five cultivator fields are done!"}


class Level:
    def __init__(self, index, name, letter, title, brief, start, route, goal, trolley_kind="two", time="day",
                 road=(), road_width=6.0, props=(), arrows=(), lamps=(), size=260.0, hills=0.35, extra=(),
                 crash=None, field_patches=(), soil=(), implement=None, limit=90.0, grass=None, night_lamps=False,
                 arrive=2.5, roads=None, wet=False, tyre_areas=(), gates=()):
        self.index, self.name, self.letter, self.title, self.brief = index, name, letter, title, brief
        self.start, self.route, self.goal = start, route, goal
        self.trolley_kind = trolley_kind
        self.time = time
        self.roads = roads if roads is not None else ([(list(road), road_width)] if road else [])
        self.props, self.arrows, self.lamps = props, arrows, lamps
        self.size, self.hills = size, hills
        self.extra = extra
        self.crash = crash
        self.field_patches, self.soil, self.implement = field_patches, soil, implement
        self.limit = limit
        self.grass = grass or GRASS[time]
        self.night_lamps = night_lamps or time == "night"
        self.arrive = arrive
        self.wet = wet
        self.tyre_areas = tyre_areas
        self.gates = gates


def road_pieces(name, points, width, material="Road"):
    kids = []
    for i in range(len(points) - 1):
        (x0, z0), (x1, z1) = points[i], points[i + 1]
        length = math.hypot(x1 - x0, z1 - z0)
        kids.append(mesh("Seg%d" % i, "box", [(x0 + x1) / 2, 0.025, (z0 + z1) / 2], [width, 0.05, length], material,
                         rot=[0, heading_of(x1 - x0, z1 - z0), 0], shadows=False))
    for i in range(1, len(points) - 1):
        x, z = points[i]
        kids.append(mesh("Joint%d" % i, "cylinder:12", [x, 0.025, z], [width, 0.05, width], material, shadows=False))
    return obj(name, children=kids)


def prop(p, i):
    """(kind, x, z[, heading[, scale[, y[, material]]]]): a scenery prefab; the heading may be a whole
    rotation [pitch, heading, roll]; a material recolours its "Surface" (ramps and blocks)."""
    kind, x, z = p[0], p[1], p[2]
    h = p[3] if len(p) > 3 else 0.0
    scale = p[4] if len(p) > 4 else None
    # Water lies in the bed its level's ground digs under it.
    y = p[5] if len(p) > 5 else (grounds.water_surface(p) if kind == "water" else 0.0)
    pos = [x, y, z]
    overrides = None
    if len(p) > 6:
        overrides = {"Surface": {"components": {"MeshRenderer": {"material": p[6]}}}}
    rot = list(h) if isinstance(h, (list, tuple)) else [0, h, 0]
    return instance(kind, name="%s%d" % (kind, i), pos=pos, rot=rot, scale=scale, overrides=overrides)


def lamps_on_overrides():
    """Head lamps lit from the start (night levels): shared lights, button faces and every model."""
    d = kit.DRIVE + "/"
    o = {kit.TRACTOR + "/Lamps/HeadLightsall": {"active": True},
         d + panels.HEAD_ON: {"active": False}, d + panels.HEAD_OFF: {"active": True}, d + panels.BEAMS: {"active": True}}
    for m in MODELS:
        base = "%s/Models/%s/%s" % (kit.TRACTOR, m.obj, m.lights)
        o[base + "HeadLightsOff"] = {"active": False}
        o[base + "HeadLightsOn"] = {"active": True}
    return o


EDGE_SECTION = 12.0      # metres of one hedge section
APPROACH = 12.0          # how far inside the edge the test approaches start
FLOOR_DROP = 10.0        # how far below the lowest ground the off-map guard ends the drive
# Where a field level's guide arrow rides on the tractor (local x, y, z in metres).
FIELD_ARROW_POSITION = (-2.4, 1.5, 0.6)


def _terrain_rect(objects):
    """The terrain's corner (x, z), its size (x, z), its ground height and how wide its edge hills
    are, read from whichever object carries the Terrain."""
    for o in objects:
        for c in o.get("components", []):
            if c["type"] == "Terrain":
                f = c["fields"]
                x, y, z = (o.get("position", [0, 0, 0]) + [0, 0, 0])[:3]
                sx, sy, sz = f["size"]
                ground = y + sy * f.get("baseHeight", 0.0)
                return x, z, sx, sz, ground, f.get("edgeHillWidth", 20.0) if f.get("edgeHillHeight", 0) else 0.0
    raise ValueError("a level needs a terrain")


def edge_bounds(objects, watched, start, ground_at=lambda x, z: 0.0):
    """A ring of hedges at the foot of the terrain's edge hills, an off-map guard below the ground,
    and for each side two approach poses (facing the edge, and backing onto it) where a test can
    start a drive at that edge."""
    x0, z0, sx, sz, ground, hills = _terrain_rect(objects)
    inset = max(hills, 6.0)
    lo_x, hi_x, lo_z, hi_z = x0 + inset, x0 + sx - inset, z0 + inset, z0 + sz - inset
    sides = {  # name: (centre x, centre z, length, heading of the section, heading facing out)
        "North": ((lo_x + hi_x) / 2, hi_z, hi_x - lo_x, 0.0, 0.0),
        "South": ((lo_x + hi_x) / 2, lo_z, hi_x - lo_x, 0.0, 180.0),
        "East": (hi_x, (lo_z + hi_z) / 2, hi_z - lo_z, 90.0, 90.0),
        "West": (lo_x, (lo_z + hi_z) / 2, hi_z - lo_z, 90.0, 270.0),
    }
    walls, approach = [], []
    sx_, sz_ = start
    for name, (cx, cz, length, heading, out) in sides.items():
        n = max(1, int(math.ceil(length / EDGE_SECTION)))
        piece = length / n
        ux, uz = (1.0, 0.0) if heading == 0.0 else (0.0, 1.0)
        kids = []
        for i in range(n):
            t = -length / 2 + piece * (i + 0.5)
            hx, hz = cx + ux * t, cz + uz * t
            kids.append(instance("edge_hedge", name="Hedge%d" % i, pos=[hx, ground + ground_at(hx, hz), hz],
                                 rot=[0, heading, 0], scale=[piece / EDGE_SECTION, 1.0, 1.0]))
        walls.append(obj(name, children=kids))
        # Approaches in line with the start, where the ground between it and the edge is clear.
        fx, fz = (round(v) for v in forward(out))
        ax = sx_ if fx == 0 else cx - fx * APPROACH
        az = sz_ if fz == 0 else cz - fz * APPROACH
        ay = ground + ground_at(ax, az) + 0.03
        approach.append(obj(name, pos=[ax, ay, az], rot=[0, out, 0]))
        approach.append(obj(name + "Back", pos=[ax, ay, az], rot=[0, out + 180.0, 0]))
    guard = comp("OffMapGuard", watched=[ref(w) for w in watched], floorHeight=ground - FLOOR_DROP,
                 gameovercanvas=ref("Kit/" + kit.GAMEOVER), canvasdrive=ref("Kit/" + kit.DRIVE))
    return obj("Bounds", comps=[guard, merged()], children=walls + [obj("Approach", children=approach)])


def merge(overrides, path, value):
    """Adds `value` (an object override) under `path`, merging component fields with what is there."""
    cur = overrides.setdefault(path, {})
    for k, v in value.items():
        if k in ("components", "enabled"):
            comps = cur.setdefault(k, {})
            for c, f in v.items():
                if isinstance(f, dict):
                    comps.setdefault(c, {}).update(f)
                else:
                    comps[c] = f
        else:
            cur[k] = v


def build(L):
    E = ENVIRONMENTS[L.time]
    sx, sz, sh = L.start
    objects = [
        obj("Environment", comps=[comp("Environment", **E["env"])]),
        obj("Sun", rot=E["sun_rot"], comps=[comp("Light", type="Directional", shadows=True, **E["sun"])]),
    ]
    # The terrain covers everything placed with flat ground to spare; hills rise only beyond.
    xs = [sx] + [p[0] for p in L.route] + [p[1] for p in L.props] + [g["x"] for g in [L.goal]]
    zs = [sz] + [p[1] for p in L.route] + [p[2] for p in L.props] + [g["z"] for g in [L.goal]]
    for pts, _ in L.roads:
        xs += [p[0] for p in pts]
        zs += [p[1] for p in pts]
    span = max(max(xs) - min(xs), max(zs) - min(zs), 80.0)
    size = float(int(span + 2 * 75.0))
    cx0, cz0 = (max(xs) + min(xs)) / 2 - size / 2, (max(zs) + min(zs)) / 2 - size / 2
    L.ground = grounds.shape(L, (cx0, cz0), size)
    objects.append(obj("Ground", pos=L.ground.position(), comps=[
        comp("Terrain", layerColors=[L.grass, "#7a5a3c" if L.wet else "#8c6a44", "#6a4a30", "#c8b48a"],
             **L.ground.terrain_fields()),
        comp("TerrainCollider", friction=0.65 if L.wet else 0.9),
        # Ruts are painted with the worked-soil layer.
        comp("TerrainDeformer", terrainDeformationTextureNum=2)]))
    if L.props:
        objects.append(obj("Scenery", comps=[merged()], children=[prop(p, i) for i, p in enumerate(L.props)]))
    if L.arrows:
        objects.append(obj("Arrows", children=[instance("ground_arrow", name="Arrow%d" % i, pos=[x, 0.02, z],
                                                        rot=[0, h, 0]) for i, (x, z, h) in enumerate(L.arrows)]))
    if L.lamps:
        objects.append(obj("Lamps", children=[instance("lamp_post", name="LampPost%d" % i, pos=[x, 0, z],
                                                       rot=[0, h, 0]) for i, (x, z, h) in enumerate(L.lamps)]))
    objects += list(L.extra)

    # The goal.
    g = L.goal
    complete = ref("Kit/" + kit.COMPLETE)
    drive = ref("Kit/" + kit.DRIVE)
    if g["kind"] == "trolley":
        fields = dict(missioncomplete=complete, drive=drive)
        goal_name = "Goal"
    elif g["kind"] == "unload":
        fields = dict(missioncomplete=complete, drive=drive)
        goal_name = "UnloadArea"
    else:
        fields = dict(missioncomplete=complete, drive=drive)
        goal_name = "Tractor parking area"
    # With an implement to bring to the unloading area first, the way to the parking is hidden
    # until it gets there.
    hidden = False if (L.implement and "unload_area" in g) else None
    goal_obj = goals.place(g["kind"], goal_name, g["x"], g["z"], g.get("heading", 0.0), g["w"], g["l"], fields,
                           g.get("y", 0.0))
    if hidden is False:
        goal_obj["active"] = False
    objects.append(goal_obj)
    if g["kind"] == "park":
        # The way to the parking: an arrow that keeps turning towards it.
        px, pz = g.get("arrow", (g["x"], g["z"] - 12.0))
        objects.append(instance("ground_arrow", name="ParkingArrow", pos=[px, 2.2, pz], scale=1.6,
                                comps=[comp("ArrowLookAt")], active=hidden))
    if "unload_area" in g:
        u = g["unload_area"]
        objects.append(goals.place("unload", "UnloadArea", u["x"], u["z"], u.get("heading", 0.0), u["w"], u["l"], dict(
            missioncomplete=complete, drive=drive, ParkingDirection=ref("ParkingArrow"),
            ParkingArea=ref(goal_name), ArrowDirection=ref("ParkingArrow")), u.get("y", 0.0)))
    field_overrides = {}
    if L.implement:
        kind, ix, iz, ih = L.implement
        objs, field_overrides = field.level_objects(kind, (ix, iz, ih), L.field_patches, L.tyre_areas, L.gates)
        objects += objs

    # Trolley on the hitch.
    if L.trolley_kind:
        tip = trolley.TWO_TIP if L.trolley_kind == "two" else trolley.FOUR_TIP
        tx, tz = local_to_world((sx, sz), sh, 0.0, tractor.HITCH[2] - tip[2])
        t_over = {"": {"components": {"SpringJoint": {"connectedBody": ref("Kit/Tractor")}}}}
        if grounds.soft(L):
            wheels = trolley.RUT_WHEELS if L.trolley_kind == "four" else trolley.RUT_WHEELS[:2]
            t_over.update({w: {"enabled": {"LB_Wheel_Deformer": True}} for w in wheels})
        if g["kind"] == "unload":
            inst, trolley_overrides = field.trolley_level_overrides()
            t_over.update(inst)
            field_overrides.update(trolley_overrides)
        objects.append(instance("trolley_" + L.trolley_kind, name="Trolley", pos=[tx, 0.03, tz], rot=[0, sh, 0],
                                overrides=t_over))

    # The kit, posed for this level.
    o = {}
    o[kit.TRACTOR] = {"position": vec(sx, 0.03, sz), "rotation": vec(0, sh, 0)}
    if grounds.soft(L):
        for w in ("BLWC", "BRWC"):
            o[kit.TRACTOR + "/Wheels/" + w] = {"enabled": {"LB_Wheel_Deformer": True}}
    # The arrow follows the level's route (the bot's waypoints), then points at the goal.
    o[kit.TRACTOR + "/GuideArrow"] = {"components": {"RouteArrow": {
        "target": ref(goal_name), "waypoints": [vec(p[0], 0.0, p[1]) for p in L.route]}}}
    if L.implement:
        # Over the cab the close field camera puts it under the field meter and the hint: it rides
        # at the tractor's left shoulder instead, clear of the road ahead and of the panels.
        o[kit.TRACTOR + "/GuideArrow"]["position"] = vec(*FIELD_ARROW_POSITION)
    # Without a trolley behind it the tractor is followed more closely.
    dist, fy = (kit.FOLLOW_DISTANCE, kit.FOLLOW_HEIGHT) if L.trolley_kind else (9.0, 4.2)
    fx, fz = local_to_world((sx, sz), sh, 0.0, -dist)
    o[kit.FOLLOW] = {"position": vec(fx, fy, fz), "rotation": look_rotation((fx, fy, fz), (sx, 0.0, sz)),
                     "components": {"FallowCamera": {"car": ref("Kit/Tractor"), "distance": dist, "height": fy}}}
    # The showcase camera looks at the tractor from the front left, framing it above the model grid and
    # right of the title.
    cx, cz = local_to_world((sx, sz), sh, -6.4, 8.6)
    ax, az = local_to_world((sx, sz), sh, 2.2, -0.6)
    # It stands 10 m from its aim, the distance its finger turning keeps, so a first touch does not jump.
    dx, dy, dz = cx - ax, 3.0 - 0.2, cz - az
    n = math.sqrt(dx * dx + dy * dy + dz * dz)
    cx, cy, cz = ax + dx * 10.0 / n, 0.2 + dy * 10.0 / n, az + dz * 10.0 / n
    o[kit.SHOWCASE] = {"position": vec(cx, cy, cz), "rotation": look_rotation((cx, cy, cz), (ax, 0.2, az))}
    o[kit.SELECT + "/ShowcaseAim"] = {"position": vec(ax, 0.2, az)}
    ox, oz = local_to_world((sx, sz), sh, 9.0, -13.0)
    # The orbit pivot starts at the tractor; its camera's pose is kept relative to it.
    o[kit.ORBIT_PIVOT] = {"position": vec(sx, 0.03, sz)}
    o[kit.ORBIT] = {"position": vec(ox - sx, 8.0, oz - sz), "rotation": look_rotation((ox, 8.0, oz), (sx, 0.5, sz))}
    if L.trolley_kind:
        # The trolley's orbit joins the camera button's cycle; its pivot trails the trolley.
        tx, tz = local_to_world((sx, sz), sh, 0.0, tractor.HITCH[2] - (trolley.TWO_TIP if L.trolley_kind == "two"
                                                                       else trolley.FOUR_TIP)[2])
        px, pz = local_to_world((sx, sz), sh, -8.0, -16.0)
        o[kit.CAMERAS] = {"components": {"CameraOpareter": {
            "TralleyCamButton": ref("Kit/" + kit.DRIVE + "/" + panels.CAM_TROLLEY),
            "TralleyCamera": ref("Kit/" + kit.TROLLEY_ORBIT)}}}
        o[kit.TROLLEY_PIVOT] = {"position": vec(tx, 0.03, tz),
                                "components": {"OrbitCampossition": {"target": ref("Trolley")}}}
        o[kit.TROLLEY_ORBIT] = {"position": vec(px - tx, 8.0, pz - tz),
                                "rotation": look_rotation((px, 8.0, pz), (tx, 0.5, tz)),
                                "components": {"OrbitCamera": {"target": ref("Trolley")}}}
    sel = kit.SELECT + "/Header/"
    o[sel + "Title"] = {"components": {"Text": {"text": L.title}}}
    o[sel + "Brief"] = {"components": {"Text": {"text": L.brief}}}
    for panel_path in (kit.COMPLETE, kit.GAMEOVER):
        o[panel_path + "/Card/Level"] = {"components": {"Text": {"text": L.title}}}
    # The last level of a series says so (NEXT still goes where the scene table says); a field level
    # carries no load, so its card speaks of the field.
    if L.implement and L.index not in SERIES_LAST:
        o[kit.COMPLETE + "/Card/Subtitle"] = {"components": {"Text": {"text": "Well worked! The field is done."}}}
    if L.index in SERIES_LAST:
        o[kit.COMPLETE + "/Card/Subtitle"] = {"components": {"Text": {"text": SERIES_LAST[L.index]}}}
    flow = "Kit/" + kit.CANVAS
    for panel_path in (kit.COMPLETE, kit.GAMEOVER):
        for path, v in panels.end_external(panel_path, flow, L.letter).items():
            o[path] = v
    route = dict(waypoints=[vec(p[0], 0.0, p[1]) for p in L.route], gears=[p[2] for p in L.route],
                 arriveRadius=float(L.arrive))
    if L.trolley_kind:
        route["trailer"] = ref("Trolley")
    if L.implement:
        route.update(field.bot_taps(L.implement[0], L.route))
        route["lookAhead"] = 4.0
    o[kit.BOT] = {"components": {"BotRoute": route}}
    # RECOVER brings back what is coupled: the trolley from the start, the implement once hitched.
    carried = []
    if L.trolley_kind:
        carried.append(("Trolley", ref("Trolley", "SpringJoint")))
    if L.implement:
        body = L.implement[0].capitalize() + "/Body"
        carried.append((body, ref(body, "HingeJoint")))
    if carried:
        o[kit.DRIVE + "/" + panels.RECOVER] = {"components": {"Recovery": {
            "carried": [ref(p) for p, _ in carried], "couplings": [c for _, c in carried]}}}
    for path, v in field_overrides.items():
        merge(o, path[len("Kit/"):], v)
    if L.night_lamps:
        o.update(lamps_on_overrides())
    children = None
    if L.crash:
        # A second route that drives into an obstacle, for the tests of failing.
        d = "Kit/" + kit.DRIVE + "/"
        children = [obj("CrashRoute", comps=[comp(
            "BotRoute", vehicle=ref("Kit/Tractor"), accelerator=ref(d + panels.RACE),
            reverseAccelerator=ref(d + panels.REVERSE_RACE), brake=ref(d + panels.BRAKE),
            steerLeft=ref(d + panels.STEER_LEFT), steerRight=ref(d + panels.STEER_RIGHT),
            leverForward=ref(d + panels.LEVER_FWD), leverReverse=ref(d + panels.LEVER_REV),
            gearButtons=[ref(d + x) for x in panels.GEAR], waypoints=[vec(x, 0.0, z) for x, z, _ in L.crash],
            gears=[g_ for _, _, g_ in L.crash], namedOnly=True)])]
    objects.append(instance("level_kit", overrides=o))
    if children:
        objects += children
    objects.append(edge_bounds(objects, ["Kit/Tractor"] + (["Trolley"] if L.trolley_kind else []), (sx, sz),
                               L.ground.height_at))
    return {"name": L.name, "objects": objects}
