"""Field work: the rotavator and cultivator prefabs, field patches, the tyre-change area, and the
pieces the tractor rig, the drive panel and a field level add for them. Kept apart from the rig and
panel builders so their own changes merge cleanly; those call in here."""
from .core import obj, comp, mesh, ref, bind, instance, vec
from .models import MODELS
from . import ui
from .ui import button, label, panel, rect, image

STEEL = "#4b4e54"
DARK = "#2e3034"
MARK = "#ffd54a+#ffb000"          # the hitch points a player backs up to
SOIL_WORKED = "#4a2f1c"
RIDGE = "#5e3d24"

# Where an implement's hitch pins sit on it (its body's frame: z towards the tractor) and how high.
PIN_Y, PIN_Z, PIN_X = 0.62, 0.85, 0.45
LIFT = 0.35                       # how far the hydraulics raise the working parts, m
PATCH_W, PATCH_L = 2.4, 5.0       # one strip about an implement wide, a few metres long
RUT_DIVIDE = 150.0                # the rear wheels' rut intensity divisor in a field

# ---------------------------------------------------------------------------------------------
# Implements.


def _lift_tracks(obj_name=""):
    """"Up" and "Down" states of the hydraulics: the working parts rise and settle in a second."""
    return [comp("Animator"),
            comp("AnimTrack", state="Up", path=obj_name, times=[0.0, 1.0], positions=[[0, 0, 0], [0, LIFT, 0]]),
            comp("AnimTrack", state="Down", path=obj_name, times=[0.0, 1.0], positions=[[0, LIFT, 0], [0, 0, 0]])]


def _hitch_parts(colour):
    """The linkage a hitch shows (PTO shaft, top link, lower links, lift rods) and the glowing points
    it hides, in the implement body's frame."""
    return [
        mesh("Cylinder092", "cylinder:8", [0, 0.8, PIN_Z - 0.2], [0.1, 0.7, 0.1], STEEL, rot=[80, 0, 0], active=False),
        mesh("Object037", "box", [0, 1.2, PIN_Z - 0.1], [0.08, 0.08, 0.7], colour, rot=[-10, 0, 0], active=False),
        mesh("Object043", "box", [-PIN_X, PIN_Y, PIN_Z + 0.15], [0.08, 0.08, 0.6], DARK, active=False),
        mesh("Object123", "box", [PIN_X, PIN_Y, PIN_Z + 0.15], [0.08, 0.08, 0.6], DARK, active=False),
        obj("LiftRods", active=False, children=[
            mesh("RodL", "box", [-PIN_X, 0.95, PIN_Z + 0.1], [0.05, 0.6, 0.05], DARK),
            mesh("RodR", "box", [PIN_X, 0.95, PIN_Z + 0.1], [0.05, 0.6, 0.05], DARK)]),
        mesh("PointLeft", "sphere", [-PIN_X, PIN_Y, PIN_Z], [0.26, 0.26, 0.26], MARK, shadows=False),
        mesh("PointRight", "sphere", [PIN_X, PIN_Y, PIN_Z], [0.26, 0.26, 0.26], MARK, shadows=False),
        mesh("PointTop", "sphere", [0, 1.2, PIN_Z - 0.3], [0.22, 0.22, 0.22], MARK, shadows=False),
    ]


def _pin(name, x):
    """The small volume whose name a tractor's hitch trigger recognises."""
    return obj(name, pos=[x, PIN_Y, PIN_Z], comps=[comp("BoxCollider", isTrigger=True, size=[0.4, 0.4, 0.4])])


def _hinge(anchor):
    # Carried, not trailed: it flexes a degree about the pins; pinned where it stands until hitched.
    return comp("HingeJoint", anchor=anchor, axis=[1, 0, 0], useLimits=True, minLimit=-1.0, maxLimit=1.0,
                solverIterations=8)


def _stand(width):
    return obj("Stand", children=[
        mesh("TrestleL", "box", [-width / 2 + 0.2, 0.2, -0.1], [0.2, 0.4, 1.0], "Wood"),
        mesh("TrestleR", "box", [width / 2 - 0.2, 0.2, -0.1], [0.2, 0.4, 1.0], "Wood")])


def rotavator():
    """A rotavator on its stand: the body carries the left hinge and, on a part of it, the right one;
    the hydraulics lift its hood, rotor and skids; the rotor spins and works the ground only when
    running, and reaches the ground only when lowered."""
    orange = "PaintOrange"
    blades = []
    for i, z in enumerate((-0.95, -0.55, -0.15, 0.25, 0.65, 1.0)):
        for k in range(3):
            blades.append(mesh("Blade%d_%d" % (i, k), "box", [0, 0, z], [0.07, 0.62, 0.05], "#7a7f88",
                               rot=[0, 0, 60 * k + 25 * i]))
    rotor_on = obj("RotorOn", active=False, children=[
        obj("Spinner", pos=[0, 0.3, -0.1], rot=[0, 90, 0], comps=[comp("RotavatorRotation", speed=12.0)], children=[
            mesh("Axle", "cylinder:10", [0, 0, 0], [0.26, 2.2, 0.26], STEEL, rot=[90, 0, 0])] + blades),
        mesh("Spray", "box", [0, 0.22, -0.8], [2.1, 0.18, 0.5], "#6b4a2e", shadows=False),
        obj("Work", tag="Rotavator", pos=[0, 0.15, -0.1], comps=[
            comp("BoxCollider", isTrigger=True, size=[2.2, 0.3, 1.0])]),
    ])
    rotor_off = obj("RotorOff", children=[
        mesh("Axle", "cylinder:10", [0, 0.3, -0.1], [0.26, 2.2, 0.26], STEEL, rot=[0, 0, 90])] + [
        mesh("Blade%d" % i, "box", [-0.95 + 0.38 * i, 0.3, -0.1], [0.05, 0.6, 0.07], "#7a7f88", rot=[35 * i, 0, 0])
        for i in range(6)])
    lift = obj("Lift", pos=[0, LIFT, 0], comps=_lift_tracks(), children=[
        mesh("Hood", "box", [0, 0.66, -0.1], [2.3, 0.1, 1.0], orange),
        mesh("HoodFront", "box", [0, 0.5, 0.38], [2.3, 0.35, 0.06], orange, rot=[20, 0, 0]),
        mesh("Flap", "box", [0, 0.38, -0.62], [2.3, 0.55, 0.05], orange, rot=[-18, 0, 0]),
        mesh("SkidL", "box", [-1.16, 0.32, -0.1], [0.06, 0.62, 1.05], STEEL),
        mesh("SkidR", "box", [1.16, 0.32, -0.1], [0.06, 0.62, 1.05], STEEL),
        mesh("Gearbox", "box", [0, 0.86, 0.12], [0.36, 0.34, 0.36], DARK),
        mesh("Tower", "box", [0, 1.0, 0.45], [0.7, 0.45, 0.1], orange),
        rotor_off, rotor_on,
    ])
    body = obj("Body", tag="Rotavator", comps=[
        comp("Rigidbody", mass=350.0, angularDrag=0.5, sleepThreshold=0.0),
        comp("BoxCollider", center=[0, 1.0, 0.15], size=[1.3, 0.36, 0.5]),
        _hinge([-PIN_X, PIN_Y, PIN_Z]),
    ], children=[
        obj("RightPin", pos=[PIN_X, PIN_Y, PIN_Z], comps=[_hinge([0, 0, 0])]),
        _pin("RotavatorLeft", -PIN_X), _pin("RotavatorRight", PIN_X),
        lift,
    ] + _hitch_parts(orange))
    return obj("Rotavator", comps=[comp("SettleOnGround")], children=[_stand(2.3), body])


def cultivator():
    """A cultivator on its stand: nine spring tines on a frame, one hinge at its right pin; lowered
    and switched on, its tines reach the soil."""
    blue = "PaintBlue"
    tines = []
    for i in range(9):
        x = -1.2 + 0.3 * i
        z = -0.35 if i % 2 else 0.05
        tines.append(mesh("Tine%d" % i, "box", [x, 0.42, z], [0.06, 0.7, 0.09], "#3c3f44", rot=[18, 0, 0]))
        tines.append(mesh("Shovel%d" % i, "box", [x, 0.07, z - 0.12], [0.12, 0.06, 0.18], "#9aa0a8", rot=[30, 0, 0]))
    working = obj("Working", active=False, children=[
        mesh("Dust", "box", [0, 0.12, -0.6], [2.5, 0.14, 0.45], "#7a5838", shadows=False),
        obj("Work", tag="Cultivator", pos=[0, 0.15, -0.15], comps=[
            comp("BoxCollider", isTrigger=True, size=[2.5, 0.3, 0.9])]),
    ])
    lift = obj("Lift", pos=[0, LIFT, 0], comps=_lift_tracks(), children=[
        mesh("BarFront", "box", [0, 0.8, 0.05], [2.7, 0.12, 0.12], blue),
        mesh("BarBack", "box", [0, 0.8, -0.35], [2.7, 0.12, 0.12], blue),
        mesh("Beam", "box", [0, 0.8, -0.15], [0.14, 0.12, 0.6], blue),
        mesh("Tower", "box", [0, 1.05, 0.3], [0.8, 0.5, 0.1], blue),
        mesh("WheelL", "cylinder:10", [-1.4, 0.25, -0.2], [0.5, 0.16, 0.5], "Rubber", rot=[0, 0, 90]),
        mesh("WheelR", "cylinder:10", [1.4, 0.25, -0.2], [0.5, 0.16, 0.5], "Rubber", rot=[0, 0, 90]),
        working,
    ] + tines)
    body = obj("Body", tag="Cultivator", comps=[
        comp("Rigidbody", mass=300.0, angularDrag=0.5, sleepThreshold=0.0),
        comp("BoxCollider", center=[0, 1.0, 0.2], size=[1.3, 0.36, 0.5]),
        _hinge([PIN_X, PIN_Y, PIN_Z]),
    ], children=[_pin("CultivatorRight", PIN_X), lift] + _hitch_parts(blue))
    return obj("Cultivator", comps=[comp("SettleOnGround")], children=[_stand(2.7), body])


# ---------------------------------------------------------------------------------------------
# Field patches: one strip, its grass (or stubble) over furrow ridges and a worked-soil mesh whose
# renderer the implement switches on.


def _patch(kind):
    rot = kind == "rotavator"
    grass_col, tuft_col = ("#6e9c3a", "#86b84a") if rot else ("#b59a4e", "#cdb468")
    tufts = []
    for i in range(6):
        x = -0.8 + 0.32 * (i % 6)
        z = -1.9 + 0.76 * i
        tufts.append(mesh("Tuft%d" % i, "cone:4", [x, 0.3, z], [0.5, 0.34 if rot else 0.24, 0.5], tuft_col,
                          shadows=False))
    grass = obj("Grass", children=[mesh("Mat", "box", [0, 0.08, 0], [PATCH_W, 0.16, PATCH_L], grass_col,
                                        shadows=False)] + tufts)
    ridges = obj("Ridges", children=[mesh("Ridge%d" % i, "box", [-0.9 + 0.6 * i, 0.05, 0], [0.3, 0.09, PATCH_L - 0.1],
                                          RIDGE, shadows=False) for i in range(4)])
    worked = obj("Worked", pos=[0, 0.03, 0], scale=[PATCH_W, 0.05, PATCH_L], comps=[
        comp("MeshRenderer", enabled=False, mesh="box", material=SOIL_WORKED, castShadows=False)])
    comps = [comp("BoxCollider", isTrigger=True, size=[PATCH_W, 0.5, PATCH_L], center=[0, 0.25, 0])]
    comps.append(comp("RGroundGrass", Grass=ref("Grass")) if rot else comp("PlantsUseless", Grass=ref("Grass")))
    comps += [comp("RotarCultivatorWorking", Tractor=ref("Worked")), comp("SettleOnGround")]
    return obj("Patch", comps=comps, children=[ridges, worked, grass])


def patch_rotavator():
    return _patch("rotavator")


def patch_cultivator():
    return _patch("cultivator")


# ---------------------------------------------------------------------------------------------
# The tyre-change area: a pad, a rack showing the wheel set that is not fitted, and the volume that
# shows the swap buttons while the tractor stands on the pad.


def tyre_change():
    cage = [mesh("CageA", "cylinder:12", [0, 0.85, -0.3], [1.6, 0.35, 1.6], "#70747a", rot=[90, 0, 0]),
            mesh("CageB", "cylinder:12", [0, 0.85, 0.3], [1.6, 0.35, 1.6], "#70747a", rot=[90, 0, 0]),
            mesh("SpokeA", "box", [0, 0.85, -0.3], [0.08, 1.5, 0.36], DARK),
            mesh("SpokeB", "box", [0, 0.85, 0.3], [0.08, 1.5, 0.36], DARK)]
    tyres = [mesh("TyreA", "cylinder:12", [0, 0.2, 0], [1.5, 0.4, 1.5], "Rubber"),
             mesh("TyreB", "cylinder:12", [0, 0.62, 0], [1.5, 0.4, 1.5], "Rubber"),
             mesh("TyreC", "cylinder:12", [0, 1.04, 0], [1.5, 0.4, 1.5], "Rubber")]
    return obj("TyreChange", comps=[comp("SettleOnGround"), comp("TyreChangeAreaIndicator",
                                                                   CageWheelTyres=ref("Rack/CageWheelTyres"),
                                                                   TractorTyres=ref("Rack/TractorTyres"))], children=[
        mesh("Pad", "box", [0, 0.03, 0], [9.0, 0.06, 9.0], "Concrete", shadows=False),
        mesh("StripeA", "box", [-4.3, 0.065, 0], [0.3, 0.02, 9.0], "PaintYellow", shadows=False),
        mesh("StripeB", "box", [4.3, 0.065, 0], [0.3, 0.02, 9.0], "PaintYellow", shadows=False),
        # Standing on the pad shows the swap buttons; the volume sits low so only the tractor's body
        # reaches it.
        obj("Area", pos=[0, 0, 0], comps=[comp("BoxCollider", isTrigger=True, size=[8.0, 3.0, 8.0], center=[0, 1.5, 0]),
                                         comp("CagewheelActivator")]),
        obj("Rack", pos=[6.2, 0, 0], rot=[0, 90, 0], children=[
            mesh("Frame", "box", [0, 1.0, 0], [4.6, 0.1, 0.5], "Wood"),
            mesh("PostL", "box", [-2.2, 0.5, 0], [0.12, 1.0, 0.12], "Wood"),
            mesh("PostR", "box", [2.2, 0.5, 0], [0.12, 1.0, 0.12], "Wood"),
            # The set that is not on the tractor stands here.
            obj("CageWheelTyres", pos=[-1.1, 0, 0], tag="Cagewheel", comps=[
                comp("BoxCollider", isTrigger=True, size=[1.8, 1.8, 1.0], center=[0, 0.9, 0]),
                comp("CagewheelTriggers")], children=cage),
            obj("TractorTyres", pos=[1.1, 0, 0], tag="Tyres", active=False, comps=[
                comp("BoxCollider", isTrigger=True, size=[1.8, 1.8, 1.6], center=[0, 0.9, 0]),
                comp("Tyrestriggers")], children=tyres),
            # A lamp over the rack lit while cage wheels stand in it; the sign turns to "tyres"
            # while road tyres stand in it.
            obj("RackVolume", comps=[comp("BoxCollider", isTrigger=True, size=[4.4, 2.0, 1.2], center=[0, 1.0, 0]),
                                     comp("CagewheelTriger", Cagewheel=ref("Rack/RackLamp")),
                                     comp("TyresActivator", TyreLeft=ref("Rack/SignTyres"),
                                          TyreRight=ref("Rack/SignTyresEdge"), CagewheelLeft=ref("Rack/SignCage"),
                                          CagewheelRight=ref("Rack/SignCageEdge"))]),
            mesh("RackLamp", "sphere", [0, 2.2, 0], [0.3, 0.3, 0.3], MARK, active=False, shadows=False),
            mesh("SignCage", "box", [0, 1.5, 0.2], [1.0, 0.5, 0.05], "#70747a"),
            mesh("SignCageEdge", "box", [0, 1.78, 0.2], [1.1, 0.06, 0.06], MARK, shadows=False),
            mesh("SignTyres", "box", [0, 1.5, 0.2], [1.0, 0.5, 0.05], "Rubber", active=False),
            mesh("SignTyresEdge", "box", [0, 1.78, 0.2], [1.1, 0.06, 0.06], "#8fd14f", active=False),
        ]),
        mesh("SignPost", "box", [0, 1.2, -4.4], [0.12, 2.4, 0.12], "Wood"),
        mesh("Sign", "box", [0, 2.3, -4.4], [1.6, 0.7, 0.06], "#2f6d9e"),
        mesh("SignWheel", "cylinder:10", [0, 2.3, -4.44], [0.5, 0.02, 0.5], "White", rot=[90, 0, 0]),
    ])


# A field gate: two stout posts (obstacles, like the fence) `width` apart across x; the gate
# shut across the way (its leaves and a barrier that ends the drive like the fence) until the
# player opens it from the panel while waiting in the approach volume in front (-z); then the
# barrier goes and each leaf swings on its hinge through the field side to lie back along the
# fence. A sign over the left post.

GATE_HINGE_Z = 0.175  # half the open leaves' offset from the fence line, so they clear the posts


def field_gate(width=12.4):
    h = width / 2
    span = h - 0.25
    posts, leaves = [], []
    for side, name in ((-1, "Left"), (1, "Right")):
        x = side * h
        posts.append(obj("Post" + name, pos=[x, 0, 0], tag="GameOver",
                         comps=[comp("BoxCollider", size=[0.4, 1.8, 0.4], center=[0, 0.9, 0])],
                         children=[mesh("Post", "box", [0, 0.9, 0], [0.34, 1.8, 0.34], "Wood"),
                                   mesh("Cap", "box", [0, 1.84, 0], [0.44, 0.08, 0.44], STEEL)]))
        # Shut, the leaf reaches from its post to the middle of the way; in the hinge's frame.
        sx = -side * (span / 2 + 0.2)
        z = -GATE_HINGE_Z
        bars = [mesh("Bar%d" % k, "box", [sx, 0.35 + 0.32 * k, z], [span, 0.08, 0.06], "#c9ccd1")
                for k in range(4)]
        bars += [mesh("Brace", "box", [sx, 0.83, z], [span * 1.03, 0.07, 0.05], "#c9ccd1", rot=[0, 0, -side * 12.0]),
                 mesh("End", "box", [-side * span, 0.83, z], [0.08, 1.0, 0.08], "#c9ccd1")]
        leaves.append(obj("Leaf" + name, pos=[x, 0, GATE_HINGE_Z], children=bars))
    kids = posts + leaves + [
        obj("Shut", tag="GameOver", comps=[comp("BoxCollider", size=[width - 0.4, 1.4, 0.3], center=[0, 0.7, 0])]),
        obj("Approach", pos=[0, 0, -5.0], comps=[
            comp("BoxCollider", isTrigger=True, size=[width, 3.0, 10.0], center=[0, 1.5, 0]),
            comp("FieldGate", barrier=ref("Shut"), leftLeaf=ref("LeafLeft"), rightLeaf=ref("LeafRight"))]),
        mesh("Sign", "box", [-h, 2.25, 0], [1.4, 0.5, 0.06], "#2f6d9e"),
        mesh("SignStripe", "box", [-h, 2.25, -0.04], [1.1, 0.08, 0.02], "White", shadows=False)]
    return obj("FieldGate", children=kids)


PREFABS = {"rotavator": rotavator, "cultivator": cultivator, "patch_rotavator": patch_rotavator,
           "patch_cultivator": patch_cultivator, "tyre_change": tyre_change, "field_gate": field_gate}

# ---------------------------------------------------------------------------------------------
# The tractor rig's part: the hitch and implement volumes, the shared hitch points and the three
# implement hydraulics, and the wheel swap of every model.

HITCH_AT = (0.0, 0.62, -2.0)


def rig_children():
    hyd = []
    for name, col in (("Dummy", "#5a5e66"), ("Rotavator", "PaintOrange"), ("Cultivator", "PaintBlue")):
        kids = [mesh("RamL", "cylinder:8", [-0.45, 1.05, -1.45], [0.12, 0.6, 0.12], col, rot=[-35, 0, 0]),
                mesh("RamR", "cylinder:8", [0.45, 1.05, -1.45], [0.12, 0.6, 0.12], col, rot=[-35, 0, 0])]
        if name != "Dummy":
            kids.append(mesh("Guard", "box", [0, 0.8, -1.95], [0.34, 0.2, 0.3], col))
        hyd.append(obj(name, active=False, children=kids))
    return [
        obj("ImplementHitch", pos=list(HITCH_AT), comps=[
            comp("BoxCollider", isTrigger=True, size=[1.6, 0.8, 0.7]),
            comp("Rotavatorconecting"), comp("RotavatorRightConection"), comp("CultivatorConecting"),
            comp("RotavatorHydrolics"), comp("CultivatorHydralicupdown"), comp("TrolleyAD"),
            comp("TralleyHydrolicsUpDown")]),
        obj("ImplementVolume", pos=[0, 1.0, -2.9], comps=[
            comp("BoxCollider", isTrigger=True, size=[2.4, 1.0, 1.6]),
            comp("HydralicsOnOff", HydrolicPoints=ref("HydrolicPoints"),
                 **{m.hydraulics: ref("Models/%s/%s" % (m.obj, m.hydraulics)) for m in MODELS}),
            comp("Rotavaotortriger"), comp("CultivatorTrigger")]),
        obj("HydrolicPoints", children=[
            mesh("PointL", "sphere", [-0.36, 0.5, -2.0], [0.14, 0.14, 0.14], "#c9a227"),
            mesh("PointR", "sphere", [0.36, 0.5, -2.0], [0.14, 0.14, 0.14], "#c9a227"),
            mesh("PointTop", "sphere", [0, 1.1, -1.82], [0.12, 0.12, 0.12], "#c9a227")]),
        obj("ImplementHydraulics", children=hyd),
    ]


def rig_components():
    wheels = {}
    for m in MODELS:
        for side, tyre, cage in (("L", "TyreLeft", "CageWheelLeft"), ("R", "TyreRight", "CageWheelRight")):
            base = "Models/%s/WheelB%s/" % (m.obj, side)
            wheels[m.wheels + tyre] = ref(base + m.wheels + tyre)
            wheels[m.wheels + cage] = ref(base + m.wheels + cage)
    # Field order is the behaviour's own (model by model: tyre left, tyre right, cage left, cage right).
    ordered = {}
    for m in MODELS:
        for sfx in ("TyreLeft", "TyreRight", "CageWheelLeft", "CageWheelRight"):
            ordered[m.wheels + sfx] = wheels[m.wheels + sfx]
    return [comp("Cagewheelonoff", **ordered)]


# ---------------------------------------------------------------------------------------------
# The drive panel's part: a row of implement buttons under the top bar, right side, each group
# hidden until revealed; the field meter at the top; the tyre swap pair.

IMPL = "Implement"
HYD = IMPL + "/Hydraulics"
HYD_UP, HYD_DOWN = HYD + "/Up", HYD + "/Down"
ROT = IMPL + "/RotavatorControls"
ROT_ON, ROT_OFF = ROT + "/On", ROT + "/Off"
ROTOR = ROT + "/Rotor"
ROTOR_START, ROTOR_STOP = ROTOR + "/Start", ROTOR + "/Stop"
CUL = IMPL + "/CultivatorControls"
CUL_ON, CUL_OFF = CUL + "/On", CUL + "/Off"
TROLLEY = IMPL + "/Trolley"
TROLLEY_UP, TROLLEY_DOWN = TROLLEY + "/Up", TROLLEY + "/Down"
TYRES = IMPL + "/TyreChange"
GATE = IMPL + "/OpenGate"
CAGE_ON, CAGE_OFF = TYRES + "/CageOn", TYRES + "/TyresOn"
METER = IMPL + "/Meter"
HINT = IMPL + "/Hint"

ROW_Y = -160
BTN = (104, ui.FINGER)  # a fingertip tall on a phone
# Right to left from the screen's right edge, in line with HOME and the gears above and below.
COL = (-70, -184, -298)


def _b(name, x, text, colour, key, handler_path, component, handler, active=None, icon_sprite=None):
    return button(name, "tr", (x, ROW_Y), BTN, color=colour, text=text, text_size=17, key=key,
                  icon_sprite=icon_sprite, icon_size=(30, 30),
                  on_click=[bind(handler_path, component, handler)], active=active)


def panel_part():
    hyd = panel("Hydraulics", [
        _b("Up", COL[0], "RAISE", "#3b5f8ae6", "U", HYD, "RCUpDown", "onpressedup", active=False, icon_sprite="ArrowUp"),
        _b("Down", COL[0], "LOWER", "#3b5f8ae6", "U", HYD, "RCUpDown", "onpresseddown", icon_sprite="ArrowDown"),
    ], active=False, comps=[comp("RCUpDown", Up=ref(HYD_UP), Down=ref(HYD_DOWN))])
    rotor = panel("Rotor", [
        _b("Start", COL[2], "ROTOR", "#2d6a35e6", "O", ROTOR, "RotavatorStartStop", "RotavatorOnPressed"),
        _b("Stop", COL[2], "STOP", "#8e3029e6", "O", ROTOR, "RotavatorStartStop", "RotavatorOffPressed", active=False),
    ], active=False, comps=[comp("RotavatorStartStop", RotavatorOnButton=ref(ROTOR_START),
                                 RotavatorOffButton=ref(ROTOR_STOP))])
    rot = panel("RotavatorControls", [
        _b("On", COL[1], "PTO ON", "#2d6a35e6", "I", ROT, "Rotavatoronoff", "Rotavatoron"),
        _b("Off", COL[1], "PTO OFF", "#8e3029e6", "I", ROT, "Rotavatoronoff", "Rotavatoroff", active=False),
        rotor,
    ], active=False, comps=[comp("Rotavatoronoff", Rotavator=ref(ROTOR), RotavatoronButton=ref(ROT_ON),
                                 Rotavatoroffbutton=ref(ROT_OFF), CultivatorOff=ref(CUL_OFF))])
    cul = panel("CultivatorControls", [
        _b("On", COL[1], "TINES IN", "#2d6a35e6", "I", CUL, "CultivatorOnOff", "Cultivatoron"),
        _b("Off", COL[1], "TINES OUT", "#8e3029e6", "I", CUL, "CultivatorOnOff", "Cultivatoroff", active=False),
    ], active=False, comps=[comp("CultivatorOnOff", CultivatoronButton=ref(CUL_ON), Cultivatoroffbutton=ref(CUL_OFF),
                                 RotavatorOff=ref(ROT_OFF))])
    trolley = panel("Trolley", [
        _b("Up", COL[0], "TIP", "#8a6a1be6", "U", TROLLEY, "TrollyeUpDown", "onpressedup", icon_sprite="ArrowUp"),
        _b("Down", COL[0], "SETTLE", "#8a6a1be6", "U", TROLLEY, "TrollyeUpDown", "onpresseddown", active=False,
           icon_sprite="ArrowDown"),
    ], active=False, comps=[comp("TrollyeUpDown", Up=ref(TROLLEY_UP), Down=ref(TROLLEY_DOWN))])
    tyres = panel("TyreChange", [
        button("CageOn", "mc", (-70, 150), (130, ui.FINGER), color="#3b5f8ae6", text="CAGE WHEELS", text_size=16,
               key="G"),
        button("TyresOn", "mc", (-70, 150), (130, ui.FINGER), color="#3b5f8ae6", text="ROAD TYRES", text_size=16,
               key="G", active=False),
    ], active=False)
    gate = button("OpenGate", "mc", (90, 150), (130, ui.FINGER), color="#2f6d9ee6", text="OPEN GATE", text_size=16,
                  key="J", active=False)
    meter = obj("Meter", active=False, comps=[rect("tc", (0, -130), (240, 40)),
                                              image("#1b2430c0", "RoundedRect", raycast=False),
                                              comp("FieldMeter", label=ref(METER + "/Label"), bar=ref(METER + "/Bar"),
                                                   barWidth=220.0)], children=[
        # The words above the bar, apart from it.
        obj("Bar", comps=[rect("ml", (10, -10), (0, 8), (0, 0.5)), image("#8fd14f", "Rect", raycast=False)]),
        label("Label", "FIELD 0%", 18, ui.INK, "mc", (0, 7), (240, 22)),
    ])
    # The step a field level is at, in one line under the meter; switched on by field levels.
    # Clear of the implement buttons to its right, and never in the way of a finger.
    hint = obj("Hint", active=False, comps=[rect("tc", (-40, -176), (560, 34)),
                                            image("#1b2430a0", "RoundedRect", raycast=False),
                                            comp("FieldGuide", enabled=False, hint=ref(HINT + "/Label"),
                                                 meter=ref(METER))], children=[
        label("Label", "", 18, "#fff6d8", "mc", (0, 0), (550, 30))])
    return panel(IMPL, [hyd, rot, cul, trolley, tyres, gate, meter, hint])


def panel_external(panel_path, tractor, complete):
    """Kit overrides: what the implement buttons reach on the tractor and the end card."""
    p = panel_path + "/"
    o = {}

    def add(path, component, fields):
        o.setdefault(p + path, {}).setdefault("components", {}).setdefault(component, {}).update(fields)

    shared = dict(DummyHydrolics=ref(tractor + "/ImplementHydraulics/Dummy"),
                  RotavatorHydralics=ref(tractor + "/ImplementHydraulics/Rotavator"),
                  CultivatorHydralics=ref(tractor + "/ImplementHydraulics/Cultivator"))
    add(ROT, "Rotavatoronoff", shared)
    add(CUL, "CultivatorOnOff", shared)
    add(CAGE_ON, "Button", {"onClick": [bind(tractor, "Cagewheelonoff", "cagewheelson")]})
    add(CAGE_OFF, "Button", {"onClick": [bind(tractor, "Cagewheelonoff", "Tyreson")]})
    add(METER, "FieldMeter", {"completeLabel": ref(complete + "/Card/Field")})
    o[tractor + "/ImplementVolume"] = {"components": {
        "Rotavaotortriger": {"Rotavator": ref(p + ROT)}, "CultivatorTrigger": {"Cultivator": ref(p + CUL)}}}
    return o


# ---------------------------------------------------------------------------------------------
# A field level's part: the implement, its patches, the tyre-change area, and the overrides that
# wire the kit's hitch and buttons to them.


def field_grid(x0, z0, strips, rows, y=0.0):
    """Patch centres: `strips` side by side along x from x0, `rows` end to end along z from z0."""
    return [(x0 + s * PATCH_W, z0 + r * PATCH_L, y) for s in range(strips) for r in range(rows)]


def level_objects(kind, at, patches, tyre_areas, gates=()):
    """`kind` "rotavator" or "cultivator"; `at` (x, z, heading); patches [(x, z, y)];
    tyre_areas and gates [(x, z, heading)]. Returns (objects, kit overrides by scene path)."""
    x, z, h = at
    name = kind.capitalize()
    objs = [instance(kind, name=name, pos=[x, 0, z], rot=[0, h, 0])]
    objs.append(obj("Patches", children=[instance("patch_" + kind, name="Patch%d" % i, pos=[px, py, pz])
                                         for i, (px, pz, py) in enumerate(patches)]))
    kit = "Kit/"
    drive = kit + "Canvas/DrivePanel/"
    body = name + "/Body/"
    o = {}
    hitch = {}
    parts = {k: ref(body + k) for k in ("Cylinder092", "Object037", "Object043", "Object123", "PointLeft",
                                        "PointRight", "PointTop")}
    if kind == "rotavator":
        hitch["Rotavatorconecting"] = dict(RotavatorLeft=ref(name + "/Body"), RotavatorUpDown=ref(body + "LiftRods"),
                                           RotavatorHydrolicsButtons=ref(drive + HYD), **parts)
        hitch["RotavatorRightConection"] = dict(RotavatorRight=ref(body + "RightPin"))
        hitch["RotavatorHydrolics"] = dict(Rotavatorbuttons=ref(drive + IMPL + "/Meter"))
        o[drive + ROTOR] = {"components": {"RotavatorStartStop": {
            "RotavatorOn": ref(body + "Lift/RotorOn"), "RotavatorOff": ref(body + "Lift/RotorOff")}}}
    else:
        hitch["CultivatorConecting"] = dict(CultivatorRight=ref(name + "/Body"), CultivatorUpDown=ref(body + "LiftRods"),
                                            CultivatorHydrolicsButtons=ref(drive + HYD), **parts)
        hitch["CultivatorHydralicupdown"] = dict(CultivatorHydrolicsButtons=ref(drive + IMPL + "/Meter"))
        o[drive + CUL] = {"components": {"CultivatorOnOff": {"Cultivator": ref(body + "Lift/Working")}}}
    o[kit + "Tractor/ImplementHitch"] = {"components": hitch}
    guide = dict(arrow=ref(kit + "Tractor/GuideArrow"), tractor=ref(kit + "Tractor"), implement=ref(name + "/Body"),
                 lowerButton=ref(drive + HYD_DOWN), unloadArea=ref("UnloadArea"),
                 parkingArea=ref("Tractor parking area"), implementName=kind)
    if kind == "rotavator":
        guide.update(switchOnButton=ref(drive + ROT_ON), startButton=ref(drive + ROTOR_START))
    else:
        guide.update(switchOnButton=ref(drive + CUL_ON))
    o[drive + HINT] = {"active": True, "enabled": {"FieldGuide": True}, "components": {"FieldGuide": guide}}
    # Working a field crosses the headlands again and again at working speed: shallower ruts there,
    # so the turns do not dig the tractor in.
    for w in ("BLWC", "BRWC"):
        o[kit + "Tractor/Wheels/" + w] = {"components": {"LB_Wheel_Deformer": {"intensityDivide": RUT_DIVIDE}}}
    o[drive + HYD] = {"components": {"RCUpDown": {"Hydralics": ref(body + "Lift")}}}
    for i, (tx, tz, th) in enumerate(tyre_areas):
        area = "TyreChange%d" % i
        objs.append(instance("tyre_change", name=area, pos=[tx, 0, tz], rot=[0, th, 0], overrides={
            "Area": {"components": {"CagewheelActivator": {
                "CageWheels": ref(drive + TYRES), "CagewheelON": ref(drive + CAGE_ON),
                "CagewheelOFF": ref(drive + CAGE_OFF)}}},
}))
    for i, (gx, gz, gh) in enumerate(gates):
        objs.append(instance("field_gate", name="FieldGate%d" % i, pos=[gx, 0, gz], rot=[0, gh, 0], overrides={
            "Approach": {"components": {"FieldGate": {"openButton": ref(drive + GATE)}}}}))
    if gates:
        guide.update(gateButton=ref(drive + GATE), gate=ref("FieldGate0/Approach"))
        o[drive + GATE] = {"components": {"Button": {"onClick": [
            bind("FieldGate%d/Approach" % i, "FieldGate", "openGate") for i in range(len(gates))]}}}
    if tyre_areas:
        guide["cageButton"] = ref(drive + CAGE_ON)
        # Every area's buttons and indicators answer the one pair of buttons.
        on = [bind("Kit/Tractor", "Cagewheelonoff", "cagewheelson")]
        off = [bind("Kit/Tractor", "Cagewheelonoff", "Tyreson")]
        for i in range(len(tyre_areas)):
            area = "TyreChange%d" % i
            on += [bind(area + "/Area", "CagewheelActivator", "CagewheelONpressed"),
                   bind(area, "TyreChangeAreaIndicator", "CageWheelOn")]
            off += [bind(area + "/Area", "CagewheelActivator", "CagewheelOFFpressed"),
                    bind(area, "TyreChangeAreaIndicator", "TyresOn")]
        o[drive + CAGE_ON] = {"components": {"Button": {"onClick": on}}}
        o[drive + CAGE_OFF] = {"components": {"Button": {"onClick": off}}}
    return objs, o


# ---------------------------------------------------------------------------------------------
# The bot's work through a field: passes over the boundaries between pairs of strips (the
# implement overlaps both), in an order whose turns stay wide enough for the tractor, with a
# semicircle beyond each end.

TURN_POINTS = 5


def _turn(xa, xb, z, outward):
    """Waypoints of a semicircle from (xa, z) to (xb, z) bulging `outward` (+1 north, -1 south)."""
    import math
    cx, r = (xa + xb) / 2, abs(xb - xa) / 2
    pts = []
    for k in range(1, TURN_POINTS + 1):
        a = math.pi * k / (TURN_POINTS + 1)
        sx = 1 if xa < xb else -1
        pts.append((cx - sx * r * math.cos(a), z + outward * r * math.sin(a)))
    return pts


def work_route(x0, z0, strips, rows, gear=1, first_up=True):
    """(x, z, gear, tag) waypoints working the grid of field_grid(x0, z0, strips, rows): tagged
    "work" where the first pass starts and "raise" where the last one ends. The first pass runs
    north (+z) unless `first_up` is false."""
    passes = [x0 + PATCH_W * (2 * k + 0.5) for k in range(strips // 2)]
    p = len(passes)
    order = {4: [1, 3, 0, 2], 5: [0, 2, 4, 1, 3], 6: [0, 2, 4, 1, 3, 5]}[p]
    lo = z0 - PATCH_L / 2 - 3.5             # the tractor's end of a pass, south side
    hi = z0 + PATCH_L * (rows - 0.5) + 3.5  # and north side, past the strip by the implement's reach
    out = []
    for i, k in enumerate(order):
        x = passes[k]
        up = (i % 2 == 0) == first_up
        a, b = (lo, hi) if up else (hi, lo)
        out.append((x, a, gear, "work" if i == 0 else None))
        out.append((x, b, gear, "raise" if i == p - 1 else None))
        if i + 1 < p:
            for tx, tz in _turn(x, passes[order[i + 1]], b, 1 if up else -1):
                out.append((tx, tz, gear, None))
    return out


def bot_taps(kind, route, drive="Kit/Canvas/DrivePanel/"):
    """The bot's route fields for a field level: which waypoint ends when the hitch shows the
    hydraulics, and what it taps where."""
    ends, tap_at, taps = [], [], []
    on = [HYD_DOWN, ROT_ON, ROTOR_START] if kind == "rotavator" else [HYD_DOWN, CUL_ON]
    off = [HYD_UP, ROTOR_STOP] if kind == "rotavator" else [HYD_UP, CUL_OFF]
    for i, p in enumerate(route):
        tag = p[3] if len(p) > 3 else None
        ends.append(ref(drive + HYD) if tag == "hitch" else None)
        for path in {"work": on, "raise": off, "cage": [CAGE_ON], "gate": [GATE]}.get(tag, []):
            tap_at.append(i)
            taps.append(ref(drive + path))
    return dict(endWhenShown=ends, tapAt=tap_at, taps=taps)


# ---------------------------------------------------------------------------------------------
# The trolley's hydraulics: the load tips back and the tailgate latch opens; revealed by the hitch
# when the trolley's drawbar meets it, in the levels that unload.


def trolley_tipping(loads, tip, gate_y, gate_z):
    """For a trolley prefab: the components for its "Body" (an animator whose "Up" tips each load
    (path, position) back by a quarter turn and "Down" settles it) and the children to add: the two
    drawbar volumes a tractor's hitch recognises (off unless a level switches them on) and the
    tailgate latch the tipping lifts."""
    comps = [comp("Animator")]
    for path, (x, y, z) in loads:
        up = [x, y + 0.35, z - 0.45]
        comps.append(comp("AnimTrack", state="Up", path=path, times=[0.0, 1.2], positions=[[x, y, z], up],
                          rotations=[[0, 0, 0], [-24, 0, 0]]))
        comps.append(comp("AnimTrack", state="Down", path=path, times=[0.0, 1.2], positions=[up, [x, y, z]],
                          rotations=[[-24, 0, 0], [0, 0, 0]]))
    body_children = [mesh("GateLatch", "box", [0, gate_y + 0.36, gate_z - 0.06], [0.5, 0.08, 0.06], MARK,
                          shadows=False)]
    drawbar = [obj(n, pos=list(tip), active=False, comps=[comp("BoxCollider", isTrigger=True, size=[0.4, 0.4, 0.4])])
               for n in ("Connect_Trigger", "Trailer")]
    return comps, body_children, drawbar


def trolley_level_overrides(drive="Kit/Canvas/DrivePanel/"):
    """(trolley instance overrides, kit overrides by scene path) for a level that unloads."""
    inst = {"Connect_Trigger": {"active": True}, "Trailer": {"active": True}}
    o = {"Kit/Tractor/ImplementHitch": {"components": {
        "TrolleyAD": {"TralleyHydrolicsButtons": ref(drive + TROLLEY)},
        "TralleyHydrolicsUpDown": {"Hydrolicbuttons": ref(drive + TROLLEY)}}},
        drive + TROLLEY: {"components": {"TrollyeUpDown": {
            "Trolley": ref("Trolley/Body"), "BackDoordummy": ref("Trolley/Body/GateLatch"),
            "BackDoor": ref("Trolley/Tailgate")}}}}
    return inst, o
