"""The tractor rig prefab: one driven body on four wheel colliders with the drivetrain set, and the
eighteen models as child objects, each a low-poly tractor of its own with every per-model object."""
from .core import obj, comp, mesh, ref, vec
from .models import MODELS
from . import voice, field

# Shared running gear: every model rides on these colliders, so the visual wheels stay close to them.
REAR_Z, FRONT_Z = -0.95, 1.35
REAR_X, FRONT_X = 0.86, 0.78
REAR_R, FRONT_R = 0.75, 0.45
REAR_W, FRONT_W = 0.42, 0.24
HITCH = (0.0, 0.62, -1.95)      # where a trolley's drawbar meets the tractor, tractor coordinates
BODY_BOX = dict(center=[0, 1.35, 0.25], size=[2.1, 1.7, 4.2])

# Gear: (torque per rear wheel at full throttle, cap in km/h). Low gears pull hard, high gears run.
GEARS = [("Gareone", 2600, 8), ("Garetwo", 2200, 15), ("Garethree", 1800, 22), ("Garefour", 1500, 30)]

DARK = "#34363a"
BLACK = "#1e1f22"
RUBBER = "Rubber"

LAMP_OFF = "LampOff"
LAMP_ON = "Lamp"
TAIL_OFF, TAIL_ON = "#6e201b", "#e0392c+#c82418"
BRAKE_OFF, BRAKE_ON = "#5c1813", "#ff3a26+#ff2a14"


def _pair(name, lamps, off_mat, on_mat, lit=False):
    """A lamp group of one model as its dark and its lit object."""
    def group(state, mat, active):
        kids = [mesh("Lamp%d" % i, "box", p, s, mat, shadows=False) for i, (p, s) in enumerate(lamps)]
        return obj(name + state, active=active, children=kids)
    return [group("Off", off_mat, not lit), group("On", on_mat, lit)]


def _wheel_visual(m, side, rear):
    """A visual wheel pivot that MeshRotater puts on its collider every frame."""
    look = m.look
    sign = -1 if side == "L" else 1
    pivot = ("WheelB" if rear else "WheelF") + side
    collider = ("BLWC" if side == "L" else "BRWC") if rear else ("FLWC" if side == "L" else "FRWC")
    roll = [0, 0, 90]
    if rear:
        r, w = REAR_R, REAR_W
        tyre = obj(m.wheels + ("TyreLeft" if side == "L" else "TyreRight"), children=[
            mesh("Tyre", "cylinder:14", [0, 0, 0], [2 * r, w, 2 * r], RUBBER, rot=roll),
            mesh("Rim", "cylinder:10", [sign * 0.01, 0, 0], [1.25 * r, w + 0.02, 1.25 * r], look["rim"], rot=roll),
            mesh("Hub", "cylinder:6", [sign * 0.03, 0, 0], [0.36, w + 0.06, 0.36], DARK, rot=roll),
            mesh("Lug", "box", [0, r - 0.04, 0], [w + 0.01, 0.1, 0.16], RUBBER),
        ])
        cage = obj(m.wheels + ("CageWheelLeft" if side == "L" else "CageWheelRight"), active=False, children=[
            mesh("Ring", "cylinder:12", [sign * 0.05, 0, 0], [2 * r + 0.04, 0.36, 2 * r + 0.04], "#70747a", rot=roll),
            mesh("Disc", "cylinder:8", [sign * 0.06, 0, 0], [1.1 * r, 0.4, 1.1 * r], DARK, rot=roll),
            mesh("Bar", "box", [sign * 0.05, 0, 0], [0.4, 2 * r + 0.1, 0.08], "#70747a"),
        ])
        kids = [tyre, cage]
    else:
        r, w = FRONT_R, FRONT_W
        kids = [
            mesh("Tyre", "cylinder:12", [0, 0, 0], [2 * r, w, 2 * r], RUBBER, rot=roll),
            mesh("Rim", "cylinder:8", [sign * 0.01, 0, 0], [1.15 * r, w + 0.02, 1.15 * r], look["rim"], rot=roll),
            mesh("Lug", "box", [0, r - 0.03, 0], [w + 0.01, 0.07, 0.1], RUBBER),
        ]
    x = (REAR_X if rear else FRONT_X) * sign
    z = REAR_Z if rear else FRONT_Z
    return obj(pivot, pos=[x, r, z], comps=[comp("MeshRotater", targetwheel=ref("Wheels/" + collider))],
               children=kids)


def model_body(m, with_wheels=True):
    """Every part of one model that shows and hides with it, in tractor coordinates."""
    L = m.look
    s = L["scale"]
    blen, bh = L["bonnet"]
    blen *= s
    bh *= s
    body, trim = L["body"], L["trim"]
    z0 = -0.35                       # bonnet's back end, at the dashboard
    zf = z0 + blen                   # bonnet's front
    yb = 0.95                        # bonnet's underside
    top = yb + bh
    parts = [
        mesh("Engine", "box", [0, 0.78, (z0 + zf) / 2 + 0.05], [0.56 * s, 0.42, blen + 0.2], DARK),
        mesh("Bonnet", "box", [0, yb + bh / 2, (z0 + zf) / 2], [0.8 * s, bh, blen], body),
        mesh("BonnetTop", "box", [0, top + 0.03, (z0 + zf) / 2 - 0.05], [0.62 * s, 0.06, blen - 0.1], body),
        mesh("Grille", "box", [0, yb + bh * 0.45, zf + 0.03], [0.7 * s, bh * 0.8, 0.06], BLACK),
        mesh("Dash", "box", [0, 1.42, -0.55], [0.72 * s, 0.5, 0.42], body),
        mesh("Column", "cylinder:6", [0, 1.72, -0.72], [0.07, 0.5, 0.07], DARK, rot=[-30, 0, 0]),
        mesh("SteeringWheel", "cylinder:10", [0, 1.93, -0.86], [0.42, 0.04, 0.42], BLACK, rot=[-30, 0, 0]),
        mesh("Floor", "box", [0, 1.08, -1.0], [1.2, 0.08, 1.0], DARK),
        mesh("Seat", "box", [0, 1.38, -1.1], [0.5, 0.12, 0.46], BLACK),
        mesh("SeatBack", "box", [0, 1.64, -1.34], [0.5, 0.46, 0.1], BLACK),
        mesh("Axle", "cylinder:8", [0, REAR_R, REAR_Z], [0.32, 1.45, 0.32], DARK, rot=[0, 0, 90]),
        mesh("Drawbar", "box", [0, 0.6, -1.72], [0.14, 0.08, 0.5], DARK),
    ]
    if L["stripe"]:
        parts.append(mesh("Stripe", "box", [0, yb + bh * 0.68, (z0 + zf) / 2], [0.8 * s + 0.02, 0.08, blen * 0.92], trim))
    # Rear mudguards over the big wheels.
    for side, sx in (("L", -1), ("R", 1)):
        gx = sx * REAR_X
        if L["guards"] == "flat":
            parts.append(mesh("Guard" + side, "box", [gx, 1.62, REAR_Z - 0.05], [0.52, 0.06, 1.35], body))
            parts.append(mesh("GuardSkirt" + side, "box", [gx + sx * 0.25, 1.38, REAR_Z - 0.05], [0.04, 0.5, 1.1], body))
        else:
            parts.append(mesh("Guard" + side, "box", [gx, 1.62, REAR_Z], [0.5, 0.06, 0.8], body))
            parts.append(mesh("GuardFront" + side, "box", [gx, 1.44, REAR_Z + 0.6], [0.5, 0.06, 0.55], body, rot=[-40, 0, 0]))
            parts.append(mesh("GuardBack" + side, "box", [gx, 1.44, REAR_Z - 0.6], [0.5, 0.06, 0.55], body, rot=[40, 0, 0]))
    # Exhaust and air intake.
    if L["exhaust"] == "cab":
        ex = (0.56, -0.52, 1.1, 1.6)
    else:
        ex = ((0.24 if L["exhaust"] == "right" else -0.24) * s, zf - 0.4, top, 0.9)
    parts.append(mesh("Exhaust", "cylinder:8", [ex[0], ex[2] + ex[3] / 2, ex[1]], [0.09, ex[3], 0.09], BLACK))
    parts.append(mesh("ExhaustCap", "cylinder:8", [ex[0], ex[2] + ex[3] + 0.03, ex[1]], [0.13, 0.06, 0.13], DARK))
    parts.append(mesh("AirIntake", "cylinder:8", [-ex[0] if L["exhaust"] != "cab" else -0.2, top + 0.18, zf - 0.55],
                      [0.14, 0.36, 0.14], trim if L["stripe"] else DARK))
    # Cab, canopy or roll bar.
    cab = L["cab"]
    if cab == "cab":
        zf_c, zb_c = -0.45, -1.6
        for i, (px, pz) in enumerate(((-0.62, zf_c), (0.62, zf_c), (-0.62, zb_c), (0.62, zb_c))):
            parts.append(mesh("Pillar%d" % i, "box", [px, 1.9, pz], [0.08, 1.6, 0.08], BLACK))
        parts.append(mesh("Roof", "box", [0, 2.74, (zf_c + zb_c) / 2], [1.42, 0.14, 1.32], body))
        parts.append(mesh("RoofTrim", "box", [0, 2.64, (zf_c + zb_c) / 2], [1.36, 0.06, 1.26], trim))
        parts.append(mesh("GlassFront", "box", [0, 2.0, zf_c], [1.16, 1.2, 0.03], "Glass", shadows=False))
        parts.append(mesh("GlassBack", "box", [0, 2.0, zb_c], [1.16, 1.2, 0.03], "Glass", shadows=False))
        parts.append(mesh("GlassLeft", "box", [-0.62, 2.0, (zf_c + zb_c) / 2], [0.03, 1.2, 1.07], "Glass", shadows=False))
        parts.append(mesh("GlassRight", "box", [0.62, 2.0, (zf_c + zb_c) / 2], [0.03, 1.2, 1.07], "Glass", shadows=False))
    elif cab == "canopy":
        for i, (px, pz) in enumerate(((-0.58, -0.55), (0.58, -0.55), (-0.58, -1.5), (0.58, -1.5))):
            parts.append(mesh("Post%d" % i, "box", [px, 1.85, pz], [0.06, 1.5, 0.06], BLACK))
        parts.append(mesh("Canopy", "box", [0, 2.64, -1.02], [1.5, 0.08, 1.45], trim))
        parts.append(mesh("CanopyEdge", "box", [0, 2.58, -1.02], [1.56, 0.06, 1.5], body))
    elif cab == "rops":
        for i, px in enumerate((-0.56, 0.56)):
            parts.append(mesh("Bar%d" % i, "box", [px, 1.8, -1.5], [0.08, 1.45, 0.08], BLACK))
        parts.append(mesh("BarTop", "box", [0, 2.5, -1.5], [1.2, 0.08, 0.08], BLACK))
    # Lamps: head lamps in the grille, tail, brake and reversing lamps on the back of the guards.
    hy = yb + bh * 0.72
    head = [([sx * 0.25 * s, hy, zf + 0.065], [0.16, 0.12, 0.04]) for sx in (-1, 1)]
    rz = REAR_Z - 0.7
    tail = [([sx * 1.0, 1.5, rz], [0.1, 0.12, 0.05]) for sx in (-1, 1)]
    brake = [([sx * 0.84, 1.5, rz], [0.12, 0.12, 0.05]) for sx in (-1, 1)]
    rev = [([sx * 0.67, 1.5, rz], [0.1, 0.1, 0.05]) for sx in (-1, 1)]
    lamps = (_pair(m.lights + "HeadLights", head, LAMP_OFF, LAMP_ON)
             + _pair(m.lights + "BackLights", tail, TAIL_OFF, TAIL_ON)
             + _pair(m.lights + "ReverseLights", rev, LAMP_OFF, LAMP_ON)
             + _pair(m.brake + "Lights", brake, BRAKE_OFF, BRAKE_ON))
    # Three-point linkage.
    hyd = obj(m.hydraulics, children=[
        mesh("LowerLinkL", "box", [-0.36, 0.55, -1.65], [0.07, 0.07, 0.75], DARK, rot=[-8, 8, 0]),
        mesh("LowerLinkR", "box", [0.36, 0.55, -1.65], [0.07, 0.07, 0.75], DARK, rot=[-8, -8, 0]),
        mesh("TopLink", "box", [0, 1.1, -1.55], [0.07, 0.07, 0.55], trim, rot=[-12, 0, 0]),
    ])
    children = [obj("Body", children=parts)] + lamps + [hyd]
    if with_wheels:
        children += [_wheel_visual(m, "L", True), _wheel_visual(m, "R", True),
                     _wheel_visual(m, "L", False), _wheel_visual(m, "R", False)]
    return children


def front_joint(m):
    """The model's front axle and weights: shown and hidden with the model."""
    L = m.look
    s = L["scale"]
    zf = -0.35 + L["bonnet"][0] * s
    kids = [mesh("FrontAxle", "box", [0, FRONT_R, FRONT_Z], [1.36, 0.14, 0.16], DARK),
            mesh("Pivot", "box", [0, FRONT_R + 0.16, FRONT_Z], [0.3, 0.3, 0.3], DARK)]
    if L["weights"]:
        kids.append(mesh("Weights", "box", [0, 0.72, zf + 0.22], [0.74 * s, 0.38, 0.34], "#2b2c30"))
        kids.append(mesh("WeightBar", "box", [0, 0.95, zf + 0.22], [0.8 * s, 0.08, 0.38], L["trim"]))
    else:
        kids.append(mesh("Bumper", "box", [0, 0.7, zf + 0.1], [0.6 * s, 0.18, 0.14], DARK))
    return kids


# Engine loops: every model has a diesel of its own.
ENGINE_CLIP = [i + 1 for i in range(len(MODELS))]


def _per_model(fields, stem_attr, suffixes, path_of):
    for m in MODELS:
        for sfx in suffixes:
            name = getattr(m, stem_attr) + sfx
            fields[name] = ref(path_of(m, name))


# Ruts behind the rear tyres: off here, switched on by the levels on soft ground. The first model's
# tyre gives the width; every model's rear tyre is the same size.
RUT = dict(widthMultiplier=0.6, intensityDivide=60.0, updateTexture=True)


def _rut_makers(wheels):
    first = MODELS[0]
    for w in wheels:
        if w["name"] in ("BLWC", "BRWC"):
            side = "WheelBL/%sTyreLeft" if w["name"] == "BLWC" else "WheelBR/%sTyreRight"
            tyre = "Models/%s/%s/Tyre" % (first.obj, side % first.wheels)
            w["components"].append(comp("LB_Wheel_Deformer", enabled=False, WheelMesh=ref(tyre), **RUT))


def tractor_rig():
    wheels = []
    for name, x, z, r, rear in (("BLWC", -REAR_X, REAR_Z, REAR_R, True), ("BRWC", REAR_X, REAR_Z, REAR_R, True),
                                ("FLWC", -FRONT_X, FRONT_Z, FRONT_R, False), ("FRWC", FRONT_X, FRONT_Z, FRONT_R, False)):
        wheels.append(obj(name, pos=[x, r, z], comps=[comp(
            "WheelCollider", radius=r, mass=150.0 if rear else 40.0, suspensionDistance=0.25,
            suspensionTravel=0.15, friction=0.95 if rear else 0.9, rollingResistance=0.03)]))

    _rut_makers(wheels)

    models = []
    for m in MODELS:
        kids = model_body(m)
        models.append(obj(m.obj, active=m.index == 0, comps=[comp(
            "AudioSource", clip="engine%d" % ENGINE_CLIP[m.index], loop=True, volume=0.8, playOnAwake=True,
            spatial=True, minDistance=14.0, maxDistance=160.0, pitch=voice.IDLE_PITCH),
            voice.model_engine(m, "Models/" + m.obj)], children=kids))
        models.append(obj(m.joint, active=m.index == 0, children=front_joint(m)))

    def model_path(m, name):
        return "Models/%s/%s" % (m.obj, name)

    comps = [
        comp("Rigidbody", mass=3000.0, drag=0.02, angularDrag=0.3, interpolate=True),
        comp("BoxCollider", center=BODY_BOX["center"], size=BODY_BOX["size"], friction=0.5),
        comp("Centermass", com=[0, 0.62, -0.2]),
    ]
    for i, (gear, torque, cap) in enumerate(GEARS):
        comps.append(comp(gear, enabled=(i == 0), BLWC=ref("Wheels/BLWC"), BRWC=ref("Wheels/BRWC"),
                          speed=float(torque), maxSpeed=float(cap)))
    # After the gears, so below its cap the hand throttle's own pull is what the rear wheels get.
    comps.append(comp("HandRace", BLWC=ref("Wheels/BLWC"), BRWC=ref("Wheels/BRWC"), maxSpeed=5.0, speed=2600.0))
    comps.append(comp("Steering", FLWC=ref("Wheels/FLWC"), FRWC=ref("Wheels/FRWC"), steeringangle=32.0))
    brakes = dict(BLWC=ref("Wheels/BLWC"), BRWC=ref("Wheels/BRWC"))
    _per_model(brakes, "brake", ["LightsOff", "LightsOn"], model_path)
    brakes["brake"] = 5000.0
    comps.append(comp("Brakes", **brakes))
    head = dict(HeadLightsall=ref("Lamps/HeadLightsall"),
                HeadLightsHighBeem=ref("Lamps/HeadLightsall/HighBeem"),
                HeadLightsLowBeem=ref("Lamps/HeadLightsall/LowBeem"))
    _per_model(head, "lights", ["HeadLightsOff", "HeadLightsOn"], model_path)
    comps.append(comp("HeadLights", **head))
    back = dict(BackLight=ref("Lamps/BackLight"))
    _per_model(back, "lights", ["BackLightsOff", "BackLightsOn"], model_path)
    comps.append(comp("BackLights", **back))
    rev = {}
    _per_model(rev, "lights", ["ReverseLightsOff", "ReverseLightsOn"], model_path)
    comps.append(comp("ReverseLights", **rev))
    sel = {}
    for m in MODELS:
        sel[m.obj] = ref("Models/" + m.obj)
        sel[m.joint] = ref("Models/" + m.joint)
    comps.append(comp("TractorSelection", **sel))
    comps.append(comp("Collutionfailed"))
    comps += field.rig_components()

    lamps = obj("Lamps", children=[
        obj("HeadLightsall", active=False, children=[
            obj("LowBeem", pos=[0, 1.55, 2.15], rot=[7, 0, 0], comps=[comp(
                "Light", type="Spot", color="#fff1d6", intensity=1.8, range=38.0, spotAngle=75.0, shadows=False)]),
            obj("HighBeem", pos=[0, 1.6, 2.15], rot=[3, 0, 0], active=False, comps=[comp(
                "Light", type="Spot", color="#fff6e4", intensity=2.4, range=75.0, spotAngle=42.0, shadows=False)]),
        ]),
        obj("BackLight", pos=[0, 1.45, -1.95], active=False, comps=[comp(
            "Light", type="Point", color="#ff3020", intensity=1.2, range=5.0, shadows=False)]),
    ])
    children = [
        obj("Wheels", children=wheels),
        obj("Models", children=models),
        lamps,
        obj("DriverView", pos=[0, 2.2, 0.95]),
        obj("Hitch", pos=list(HITCH)),
    ] + field.rig_children()
    return obj("Tractor", tag="Player", comps=comps, children=children)
