"""The two trolleys: a two-wheel tipping trolley pushed along by the throttle and a four-wheel
flatbed that helps itself along with a fixed torque. Each is coupled to the tractor by a spring
joint that the level sets (its connected body is the level's tractor)."""
from . import field
from .core import obj, comp, mesh, ref

WOOD = "#9c6b3c"
WOOD_DARK = "#7a5230"
STEEL = "#5d6168"
PAINT = "#2f6d9e"


def _wheel(name, x, z, r, w):
    sign = -1 if x < 0 else 1
    return obj(name, pos=[x, r, z], children=[
        mesh("Tyre", "cylinder:12", [0, 0, 0], [2 * r, w, 2 * r], "Rubber", rot=[0, 0, 90]),
        mesh("Rim", "cylinder:8", [sign * 0.01, 0, 0], [1.2 * r, w + 0.02, 1.2 * r], "#c9c9c2", rot=[0, 0, 90]),
        mesh("Lug", "box", [0, r - 0.03, 0], [w + 0.01, 0.07, 0.12], "Rubber"),
    ])


def _indicators(z, x):
    return [obj("IndicatorLeft", pos=[-x, 1.0, z], comps=[comp(
                "Light", type="Point", color="#ffa020", intensity=0.0, range=3.0, shadows=False)],
                children=[mesh("Lens", "box", [0, 0, 0], [0.12, 0.1, 0.04], "LampAmber", shadows=False)]),
            obj("IndicatorRight", pos=[x, 1.0, z], comps=[comp(
                "Light", type="Point", color="#ffa020", intensity=0.0, range=3.0, shadows=False)],
                children=[mesh("Lens", "box", [0, 0, 0], [0.12, 0.1, 0.04], "LampAmber", shadows=False)])]


# Drawbar tips in trolley coordinates: the level places the trolley so its tip sits on the hitch.
TWO_TIP = (0.0, 0.62, 2.85)
FOUR_TIP = (0.0, 0.62, 3.55)


# Ruts behind the trolley's tyres: off here, switched on by the levels on soft ground.
RUT = dict(widthMultiplier=0.75, intensityDivide=90.0, updateTexture=True)
RUT_WHEELS = ("TLWC", "TRWC", "TBLWC", "TBRWC")


def _rut_makers(colliders, tyre_of):
    for c in colliders:
        c["components"].append(comp("LB_Wheel_Deformer", enabled=False, WheelMesh=ref(tyre_of[c["name"]] + "/Tyre"),
                                    **RUT))


def trolley_two():
    r, w = 0.45, 0.3
    bed_y, half_len, half_w = 1.0, 1.55, 0.95
    wheels = [_wheel("WheelL", -1.02, -0.25, r, w), _wheel("WheelR", 1.02, -0.25, r, w)]
    colliders = [obj("TLWC", pos=[-1.02, r, -0.25], comps=[comp(
                     "WheelCollider", radius=r, mass=40.0, suspensionDistance=0.2, suspensionTravel=0.12)]),
                 obj("TRWC", pos=[1.02, r, -0.25], comps=[comp(
                     "WheelCollider", radius=r, mass=40.0, suspensionDistance=0.2, suspensionTravel=0.12)])]
    _rut_makers(colliders, {"TLWC": "WheelL", "TRWC": "WheelR"})
    body = [
        mesh("Bed", "box", [0, bed_y, 0], [2 * half_w, 0.12, 2 * half_len], WOOD_DARK),
        mesh("Chassis", "box", [0, bed_y - 0.16, 0], [0.9, 0.18, 2 * half_len - 0.2], STEEL),
        mesh("SideL", "box", [-half_w + 0.04, bed_y + 0.34, 0], [0.08, 0.56, 2 * half_len], WOOD),
        mesh("SideR", "box", [half_w - 0.04, bed_y + 0.34, 0], [0.08, 0.56, 2 * half_len], WOOD),
        mesh("Front", "box", [0, bed_y + 0.4, half_len - 0.04], [2 * half_w, 0.68, 0.08], PAINT),
        mesh("RailL", "box", [-half_w + 0.04, bed_y + 0.64, 0], [0.12, 0.06, 2 * half_len + 0.04], PAINT),
        mesh("RailR", "box", [half_w - 0.04, bed_y + 0.64, 0], [0.12, 0.06, 2 * half_len + 0.04], PAINT),
        mesh("Drawbar", "box", [0, 0.72, half_len + 0.65], [0.16, 0.12, 1.4], STEEL, rot=[8, 0, 0]),
        mesh("Eye", "cylinder:8", [0, TWO_TIP[1], TWO_TIP[2]], [0.18, 0.08, 0.18], STEEL),
        mesh("Axle", "box", [0, r, -0.25], [2.0, 0.12, 0.12], STEEL),
        mesh("MudguardL", "box", [-1.02, r * 2 + 0.08, -0.25], [0.36, 0.05, 1.1], PAINT),
        mesh("MudguardR", "box", [1.02, r * 2 + 0.08, -0.25], [0.36, 0.05, 1.1], PAINT),
        mesh("Load", "box", [0, bed_y + 0.42, -0.1], [1.6, 0.5, 2.5], "Hay"),
    ]
    unload = obj("Tailgate", tag="Trallyunload", pos=[0, bed_y + 0.34, -half_len + 0.05], comps=[
        comp("BoxCollider", size=[2 * half_w, 0.6, 0.1])], children=[
        mesh("Board", "box", [0, 0, 0], [2 * half_w, 0.6, 0.1], PAINT),
        mesh("Reflector", "box", [0.6, -0.18, -0.06], [0.18, 0.08, 0.02], "LampRed", shadows=False),
        mesh("Reflector2", "box", [-0.6, -0.18, -0.06], [0.18, 0.08, 0.02], "LampRed", shadows=False),
    ])
    comps = [
        comp("Rigidbody", mass=700.0, drag=0.02, angularDrag=0.2, interpolate=True),
        comp("BoxCollider", center=[0, bed_y + 0.2, 0], size=[2 * half_w, 0.55, 2 * half_len - 0.2], friction=0.5),
        comp("SpringJoint", anchor=list(TWO_TIP), spring=80000.0, damper=4000.0),
        comp("FlashLight", flashLights=[ref("IndicatorLeft"), ref("IndicatorRight")], isActive=True),
        comp("TraleeEngine", TLWC=ref("TLWC"), TRWC=ref("TRWC"), speed=250.0),
        # The throttle owns the wheels; the trailer body's creep stays off until a binding switches it
        # on, and then, coming last in the frame, it is what the wheels get.
        comp("Trailer", Wheel_Colliders=[ref("TLWC"), ref("TRWC")], Wheel_Transforms=[ref("WheelL"), ref("WheelR")],
             centerOfMass=[0, 0.95, -0.05], isActive=False),
    ]
    tip_comps, tip_body, drawbar = field.trolley_tipping([("Load", (0, bed_y + 0.42, -0.1))], TWO_TIP, bed_y,
                                                         -half_len + 0.05)
    children = colliders + wheels + [obj("Body", comps=tip_comps, children=body + tip_body), unload] + drawbar + \
        _indicators(-half_len - 0.02, 0.85)
    return obj("Trolley", tag="Trailer", comps=comps, children=children)


def trolley_four():
    r, w = 0.45, 0.3
    bed_y, half_len, half_w = 1.05, 2.2, 1.05
    axle = 1.25
    names = [("TLWC", "WheelFL", -1.0, axle), ("TRWC", "WheelFR", 1.0, axle),
             ("TBLWC", "WheelBL", -1.0, -axle), ("TBRWC", "WheelBR", 1.0, -axle)]
    colliders = [obj(c, pos=[x, r, z], comps=[comp(
        "WheelCollider", radius=r, mass=40.0, suspensionDistance=0.2, suspensionTravel=0.12, friction=0.75)])
        for c, _, x, z in names]
    wheels = [_wheel(v, x, z, r, w) for _, v, x, z in names]
    _rut_makers(colliders, {c: v for c, v, _, _ in names})
    body = [
        mesh("Bed", "box", [0, bed_y, 0], [2 * half_w, 0.12, 2 * half_len], WOOD_DARK),
        mesh("Chassis", "box", [0, bed_y - 0.17, 0], [1.0, 0.2, 2 * half_len - 0.3], STEEL),
        mesh("SideL", "box", [-half_w + 0.04, bed_y + 0.26, 0], [0.08, 0.4, 2 * half_len], "#b8462f"),
        mesh("SideR", "box", [half_w - 0.04, bed_y + 0.26, 0], [0.08, 0.4, 2 * half_len], "#b8462f"),
        mesh("Front", "box", [0, bed_y + 0.5, half_len - 0.04], [2 * half_w, 0.9, 0.08], "#b8462f"),
        mesh("Drawbar", "box", [0, 0.7, half_len + 0.68], [0.16, 0.12, 1.45], STEEL, rot=[6, 0, 0]),
        mesh("Eye", "cylinder:8", [0, FOUR_TIP[1], FOUR_TIP[2]], [0.18, 0.08, 0.18], STEEL),
        mesh("AxleF", "box", [0, r, axle], [2.0, 0.12, 0.12], STEEL),
        mesh("AxleB", "box", [0, r, -axle], [2.0, 0.12, 0.12], STEEL),
        mesh("Bale1", "cylinder:12", [-0.5, bed_y + 0.62, 0.9], [1.1, 1.0, 1.1], "Hay", rot=[0, 0, 90]),
        mesh("Bale2", "cylinder:12", [0.5, bed_y + 0.62, 0.9], [1.1, 1.0, 1.1], "Hay", rot=[0, 0, 90]),
        mesh("Bale3", "cylinder:12", [0, bed_y + 0.62, -0.6], [1.1, 1.6, 1.1], "Hay", rot=[0, 0, 90]),
    ]
    unload = obj("Tailgate", tag="Trallyunload", pos=[0, bed_y + 0.26, -half_len + 0.05], comps=[
        comp("BoxCollider", size=[2 * half_w, 0.45, 0.1])], children=[
        mesh("Board", "box", [0, 0, 0], [2 * half_w, 0.45, 0.1], "#b8462f"),
        mesh("Reflector", "box", [0.7, -0.12, -0.06], [0.18, 0.08, 0.02], "LampRed", shadows=False),
        mesh("Reflector2", "box", [-0.7, -0.12, -0.06], [0.18, 0.08, 0.02], "LampRed", shadows=False),
    ])
    comps = [
        comp("Rigidbody", mass=1100.0, drag=0.02, angularDrag=0.2, interpolate=True),
        comp("BoxCollider", center=[0, bed_y + 0.15, 0], size=[2 * half_w, 0.5, 2 * half_len - 0.2], friction=0.5),
        comp("SpringJoint", anchor=list(FOUR_TIP), spring=80000.0, damper=4000.0),
        comp("FlashLight", flashLights=[ref("IndicatorLeft"), ref("IndicatorRight")], isActive=True),
        comp("BigFourtyreTrolly", TLWC=ref("TLWC"), TRWC=ref("TRWC"), TBLWC=ref("TBLWC"), TBRWC=ref("TBRWC"),
             speed=20.0),
        # As on the small trolley: the fixed torque owns the wheels, the creep waits for a binding.
        comp("Trailer", Wheel_Colliders=[ref(c) for c, _, _, _ in names],
             Wheel_Transforms=[ref(v) for _, v, _, _ in names], centerOfMass=[0, 0.9, 0], isActive=False),
    ]
    tip_comps, tip_body, drawbar = field.trolley_tipping(
        [("Bale1", (-0.5, bed_y + 0.62, 0.9)), ("Bale2", (0.5, bed_y + 0.62, 0.9)), ("Bale3", (0, bed_y + 0.62, -0.6))],
        FOUR_TIP, bed_y, -half_len + 0.05)
    children = colliders + wheels + [obj("Body", comps=tip_comps, children=body + tip_body), unload] + drawbar + \
        _indicators(-half_len - 0.02, 0.95)
    return obj("Trolley", tag="Trailer", comps=comps, children=children)
