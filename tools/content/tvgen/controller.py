"""The controller driving rig: a tractor driven by the vehicle controller (automatic gears, all four
wheels driven, steering limited by speed) with its sounds, lights and cab steering wheel; its driving
screen with the three steering layouts; and a yard scene to drive it in."""
from .core import obj, comp, mesh, ref, bind, instance, vec
from . import ui, tractor, voice
from .ui import button, rect, image, relay
from .models import MODELS
from .level import ENVIRONMENTS, look_rotation, road_pieces

MODEL = MODELS[2]  # a closed cab, so the turning steering wheel is seen from the driver's camera

# Wheel colliders in the controller's order: front pair (steered) first, then the rear pair.
WHEELS = [("FLWC", -tractor.FRONT_X, tractor.FRONT_Z, tractor.FRONT_R, False),
          ("FRWC", tractor.FRONT_X, tractor.FRONT_Z, tractor.FRONT_R, False),
          ("BLWC", -tractor.REAR_X, tractor.REAR_Z, tractor.REAR_R, True),
          ("BRWC", tractor.REAR_X, tractor.REAR_Z, tractor.REAR_R, True)]

# A farm tractor's ladder: strong low gears, the top ones only for the road. Six gears over 30 mph,
# so a shift is heard every 5 mph.
GEARS_POWER = [1.0, 0.8, 0.62, 0.48, 0.36, 0.26]
LADDER_MPH = 30.0
ENGINE_CLIP = "engine19"  # a diesel of its own, none of the level models'

# Cab steering wheel: the column's top, in tractor coordinates.
STEERING_WHEEL_AT = [0, 1.93, -0.86]


def _visual_wheel(name, x, z, r, rear):
    m = MODEL
    roll = [0, 0, 90]
    sign = -1 if x < 0 else 1
    w = tractor.REAR_W if rear else tractor.FRONT_W
    kids = [mesh("Tyre", "cylinder:14", [0, 0, 0], [2 * r, w, 2 * r], tractor.RUBBER, rot=roll),
            mesh("Rim", "cylinder:10", [sign * 0.01, 0, 0], [1.2 * r, w + 0.02, 1.2 * r], m.look["rim"], rot=roll),
            mesh("Lug", "box", [0, r - 0.04, 0], [w + 0.01, 0.1, 0.14], tractor.RUBBER)]
    return obj(name, pos=[x, r, z], children=kids)


def _lamp_meshes(material, places, size):
    return [mesh("Lamp%d" % i, "box", p, size, material, shadows=False) for i, p in enumerate(places)]


HEAD_LAMPS = "Lamps/HeadLightsall"   # the rig's head lamp group


def controller_rig():
    m = MODEL
    rz = tractor.REAR_Z - 0.7
    brake_at = [[sx * 0.84, 1.5, rz] for sx in (-1, 1)]
    reverse_at = [[sx * 0.67, 1.5, rz] for sx in (-1, 1)]

    wheels = [obj(n, pos=[x, r, z], comps=[comp(
        "WheelCollider", radius=r, mass=150.0 if rear else 40.0, suspensionDistance=0.25, suspensionTravel=0.15,
        friction=0.95 if rear else 0.9, rollingResistance=0.03)]) for n, x, z, r, rear in WHEELS]
    visuals = [_visual_wheel("Wheel" + n[:2], x, z, r, rear) for n, x, z, r, rear in WHEELS]

    body = tractor.model_body(m, with_wheels=False)[0]
    body["children"] = [c for c in body["children"] if c["name"] != "SteeringWheel"]
    # The steering-wheel model: the controller tilts it towards the driver and turns it about its
    # column (its own z axis), so the rim lies across that axis.
    steering = obj("SteeringWheel", pos=STEERING_WHEEL_AT, rot=[55, 0, 0], children=[
        mesh("Rim", "cylinder:12", [0, 0, 0], [0.44, 0.04, 0.44], tractor.BLACK, rot=[90, 0, 0]),
        mesh("Spoke", "box", [0, 0, 0], [0.42, 0.05, 0.03], tractor.DARK),
        mesh("Knob", "cylinder:6", [0.17, 0, -0.04], [0.05, 0.08, 0.05], "#d8322a", rot=[90, 0, 0]),
    ])
    lamps = obj("Lamps", children=[
        obj("Redlightsnotflowing", children=_lamp_meshes(tractor.BRAKE_OFF, brake_at, [0.12, 0.12, 0.05])),
        obj("Redlightsflowing", active=False, children=_lamp_meshes(tractor.BRAKE_ON, brake_at, [0.12, 0.12, 0.05])),
        obj("ReverseLamps", children=_lamp_meshes(tractor.LAMP_OFF, reverse_at, [0.1, 0.1, 0.05])),
        obj("BrakeLightL", pos=[-0.84, 1.5, rz - 0.15], comps=[comp(
            "Light", type="Point", color="#ff2a14", intensity=0.0, range=6.0, shadows=False)]),
        obj("BrakeLightR", pos=[0.84, 1.5, rz - 0.15], comps=[comp(
            "Light", type="Point", color="#ff2a14", intensity=0.0, range=6.0, shadows=False)]),
        obj("ReverseLight", pos=[0, 1.4, rz - 0.2], rot=[15, 180, 0], comps=[comp(
            "Light", type="Spot", color="#f4f6ff", intensity=0.0, range=16.0, spotAngle=80.0, shadows=False)]),
        # Switched from the driving screen's LAMPS pair; dark until switched on (the night map starts lit).
        obj(HEAD_LAMPS.split("/")[1], active=False, children=[
            obj("HeadLight", pos=[0, 1.55, 2.15], rot=[7, 0, 0], comps=[comp(
                "Light", type="Spot", color="#fff1d6", intensity=1.4, range=34.0, spotAngle=70.0, shadows=False)]),
        ]),
    ])
    sounds = obj("Sounds", children=[
        obj("BackingUp", comps=[comp("AudioSource", clip="reversebeep", loop=True, volume=0.55,
                                     playOnAwake=False, spatial=True, minDistance=5.0, maxDistance=60.0)]),
        obj("Crash", comps=[comp("AudioSource", clip="crash", loop=False, volume=0.9, playOnAwake=False)]),
    ])
    comps = [
        # The engine's source comes first: the companion takes the object's first source for it.
        comp("AudioSource", clip=ENGINE_CLIP, loop=True, volume=1.0, playOnAwake=False, spatial=False,
             pitch=voice.IDLE_PITCH),
        # The companion plays the loop; this moves its note with the pedal.
        comp("TractorSound", sound=ref("", "AudioSource")),
        comp("Rigidbody", mass=3000.0, drag=0.1, angularDrag=0.3, interpolate=True),
        comp("BoxCollider", center=tractor.BODY_BOX["center"], size=tractor.BODY_BOX["size"], friction=0.5),
        comp("Centermass", com=[0, 0.62, -0.2]),
        comp("VehicleControllers", canControll=True,
             Wheel_Colliders=[ref("Wheels/" + w[0]) for w in WHEELS],
             Wheel_Transforms=[ref("WheelVisuals/Wheel" + w[0][:2]) for w in WHEELS],
             steeringWheel=ref("SteeringWheel"),
             Redlightsnotflowing=ref("Lamps/Redlightsnotflowing"), Redlightsflowing=ref("Lamps/Redlightsflowing"),
             enginePower=1400.0, brakePower=1400.0, gearsPower=GEARS_POWER, maxSteer=43.0, maxSpeed=24.0,
             numberOfGears=len(GEARS_POWER), GearShiftDelay=0.3, nextGearSpeed=LADDER_MPH,
             brakeLights=[ref("Lamps/BrakeLightL"), ref("Lamps/BrakeLightR")],
             reverseLights=[ref("Lamps/ReverseLight")]),
        comp("VehicleAudio", EngineSound=ENGINE_CLIP, gearShiftClip="gearshift", gearVolume=0.8,
             vehicleBackingUp=ref("Sounds/BackingUp"), crashVelocity=10.0, garageSceneName="Garage",
             crashSound=ref("Sounds/Crash")),
    ]
    children = [obj("Wheels", children=wheels), obj("WheelVisuals", children=visuals),
                obj("Model", children=[body] + tractor.front_joint(m)), steering, lamps, sounds,
                obj("DriverView", pos=[0, 2.2, 0.95]), voice.horn_source()]
    return obj("ControllerTractor", tag="Player", comps=comps, children=children)


# ---------------------------------------------------------------------------------------------
# Driving screen. Paths inside it, for scenes and the bot.
THROTTLE = "Throttle"
BRAKE = "Brake"
REVERSE = "Reverse"
REVERSE_FACE = "Reverse/Face"
WHEEL_GROUP = "SteeringWheel"
WHEEL = "SteeringWheel/Wheel"
ARROWS = "ArrowKeys"
LEFT = "ArrowKeys/SteerLeft"
RIGHT = "ArrowKeys/SteerRight"
SPEED = "Speed"
TILT_HINT = "TiltHint"
RECOVER = "Recover"
LAMPS_ON = "LampsOn"     # shown while the lamps are off: a tap lights them
LAMPS_OFF = "LampsOff"   # shown while they are lit


PAUSE = "Pause"


def pause_pages(screen_path):
    """The pause menu, its settings page and the question before leaving, for a canvas whose driving
    screen (at `screen_path`) carries the PauseMenu; they go after the screen, before the notice."""
    from . import panels, settings
    return [panels.pause_panel(screen_path),
            settings.place("Canvas/" + settings.PANEL, [bind(screen_path, "PauseMenu", "CloseSettings")]),
            panels.confirm_home(screen_path)]


def pause_overrides(screen_path):
    """Ties a placed driving screen's PauseMenu to the pages pause_pages put on its canvas."""
    from . import panels, settings
    return {"components": {"PauseMenu": {
        "pausePanel": ref("Canvas/" + panels.PAUSE_PANEL), "settingsPanel": ref("Canvas/" + settings.PANEL),
        "confirmHome": ref("Canvas/" + panels.CONFIRM_HOME), "drivePanel": ref(screen_path)}}}


def recover_button():
    """The controller's tractor back on its wheels; it is the scene's "Player", found at start."""
    return button(RECOVER, "tl", (180, -62), (100, 96), icon_sprite="ArrowUp", icon_size=(36, 36), text="RECOVER",
                  text_size=15, key="V", extra=[comp("Recovery")], on_click=[bind(RECOVER, "Recovery", "Recover")])


def drive_screen():
    """The controller's on-screen controls; the stored choice shows the wheel or the arrows."""
    me = ""

    def call(handler, arg=None):
        return bind(me, "InputSystem", handler, arg)

    wheel_group = obj(WHEEL_GROUP, comps=[ui.stretch(), comp(
        "SteeringWheel", UI_Element=ref(WHEEL, "Image"), maximumSteeringAngle=200.0, wheelReleasedSpeed=200.0)],
        # A dark disc under the pale wheel so it stays visible over sunlit sand.
        children=[obj("Backdrop", comps=[rect("bl", (190, 170), (270, 270)), image("#1b243070", "Circle", raycast=False)]),
                  obj("Wheel", comps=[rect("bl", (190, 170), (260, 260)), image("#e8e4d8", "Wheel")])])
    arrows = obj(ARROWS, active=False, comps=[ui.stretch()], children=[
        button("SteerLeft", "bl", (105, 125), (150, 150), icon_sprite="ArrowLeft", icon_size=(80, 80), key="A",
               click=False, extra=[comp("PointerEventRelay", pointerHeld=[call("Steer", False)],
                                        pointerUp=[call("SteerRelease")])]),
        button("SteerRight", "bl", (275, 125), (150, 150), icon_sprite="ArrowRight", icon_size=(80, 80), key="D",
               click=False, extra=[comp("PointerEventRelay", pointerHeld=[call("Steer", True)],
                                        pointerUp=[call("SteerRelease")])]),
    ])
    # Where the wheel would be: a phone leaning either way, so a player knows to tilt.
    tilt_hint = obj(TILT_HINT, active=False, comps=[rect("bl", (190, 170), (270, 200))], children=[
        obj("Backdrop", comps=[ui.stretch(), image("#1b243090", "RoundedRect", raycast=False)]),
        obj("Phone", rot=[0, 0, -18], comps=[rect("mc", (0, 22), (56, 96)), image(ui.INK, "RoundedRect", raycast=False)],
            children=[obj("Screen", comps=[rect("mc", (0, 0), (44, 74)), image("#2f6d9e", "Rect", raycast=False)])]),
        ui.icon("Left", "TurnLeft", ui.INK, (46, 46), (-88, 30)),
        ui.icon("Right", "TurnRight", ui.INK, (46, 46), (88, 30)),
        ui.label("Label", "TILT TO STEER", 22, ui.INK, "bc", (0, 26), (260, 30)),
    ])
    children = [
        wheel_group,
        arrows,
        tilt_hint,
        button("Throttle", "br", (-95, 150), (120, 230), color=ui.GO, sprite="Pedal", text="GO", text_size=28,
               text_pos=(0, -70), key="W", click=False,
               extra=[relay(down=[call("Throttle")], up=[call("ThrottleRelease")])]),
        button("Brake", "br", (-245, 120), (120, 170), color=ui.STOP, sprite="Pedal", text="BRAKE", text_size=22,
               text_pos=(0, -45), key="Space", click=False,
               extra=[relay(down=[call("Brake", True)], up=[call("Brake", False)])]),
        button("Reverse", "br", (-170, 345), (200, 96), color="#8a4f1be6", text="DIRECTION", text_size=18,
               text_pos=(20, 0), key="R", on_click=[call("ToggleReversing")], children=[
                   obj("Face", comps=[rect("ml", (40, 0), (52, 52)), image(ui.INK, "ArrowUp", raycast=False)])]),
        button("Home", "tr", (-70, -62), (100, 96), text="HOME", text_size=20, key="Escape"),
        button("Horn", "br", (-390, 100), (110, 96), icon_sprite="Trumpet", text="HORN", text_size=16, key="N",
               click=False, extra=[relay(down=[bind(me, "VehicleHorn", "HornOn"), bind(me, "HornTractor", "onpressed")],
                                         up=[bind(me, "VehicleHorn", "HornOff"), bind(me, "HornTractor", "notpressed")])]),
        button(LAMPS_ON, "tl", (70, -62), (100, 96), icon_sprite="Lamp", icon_color="#b9c0c8", text="LAMPS",
               text_size=16, key="L", on_click=[bind(me, "HeadLights", "HeadlightsMainON")]),
        button(LAMPS_OFF, "tl", (70, -62), (100, 96), color="#6b5a1ee6", icon_sprite="Lamp", icon_color="#ffd54a",
               text="LAMPS", text_size=16, key="L", active=False, on_click=[bind(me, "HeadLights", "HeadlightsMainOFF")]),
        recover_button(),
        # Right of RECOVER, clear of the map's task plate: the map and the yard stop like a level.
        button(PAUSE, "tl", (288, -62), (96, 96), icon_sprite="Pause", icon_size=(44, 44), text="PAUSE",
               text_size=16, key="P", on_click=[bind(me, "PauseMenu", "Pause")]),
        obj("HornBlast", active=False, comps=[rect("br", (-390, 100), (150, 136)), image("#ffd54a80", "Ring", raycast=False)]),
    ]
    comps = [ui.stretch(), comp(
        "InputSystem", reverseImage=ref(REVERSE_FACE, "Image"), reverseOffSprite="ArrowUp",
        reverseOnSprite="ArrowDown", steeringWheel=ref(WHEEL_GROUP, "SteeringWheel"), sWheel=ref(WHEEL_GROUP),
        arrowKeys=ref(ARROWS), tiltHint=ref(TILT_HINT), accelSensibility=10.0, accelSmooth=0.5),
        # The lamps it switches are the placed rig's: the scene (or the tractor it brings in) names them.
        comp("HeadLights", MainHeadLightsON=ref(LAMPS_ON), MainHeadLightsOFF=ref(LAMPS_OFF)),
        comp("PauseMenu")] + voice.horn_behaviours("HornBlast")
    return obj("DriveScreen", comps=comps, children=children)


# ---------------------------------------------------------------------------------------------
# A yard to drive the rig in: open ground, a few props to steer round, the follow camera.
RIG = "ControllerTractor"
SCREEN = "Canvas/DriveScreen"

# The bot's lap: out along the track, round the silo, then back up the last stretch.
ROUTE = [(0.0, 30.0, 1), (14.0, 52.0, 1), (34.0, 56.0, 1), (44.0, 36.0, 1), (30.0, 16.0, 1), (12.0, 12.0, 1),
         (12.0, 26.0, -1)]


def screen_overrides(screen_path, rig_path, flow_path):
    """A placed driving screen's ties to its rig and the flow: the pedal moves the engine's note,
    HOME asks before going home. Paths are the scene's."""
    me = screen_path
    return {
        THROTTLE: {"components": {"PointerEventRelay": {
            "pointerDown": [bind(me, "InputSystem", "Throttle"), bind(rig_path, "TractorSound", "OnRacePressed")],
            "pointerUp": [bind(me, "InputSystem", "ThrottleRelease"), bind(rig_path, "TractorSound", "NotRacePressed")]}}},
        "Home": {"components": {"Button": {"onClick": [bind(screen_path, "PauseMenu", "AskHome")]}}},
        "": {"components": {"HeadLights": {"HeadLightsall": ref(rig_path + "/" + HEAD_LAMPS)},
                            **pause_overrides(screen_path)["components"]}},
    }


def drive_yard():
    E = ENVIRONMENTS["day"]
    props = [("silo", 26.0, 36.0), ("barn", -24.0, 40.0, 90.0), ("hay_bale", -7.0, 44.0, 20.0),
             ("hay_bale", -8.5, 46.5, 70.0), ("tree_round", 56.0, 60.0), ("tree_pine", -12.0, 70.0),
             ("tree_round", 54.0, 10.0), ("fence", -8.0, 8.0, 0.0), ("fence", -8.0, 14.0, 0.0),
             ("shed", -18.0, 20.0, 90.0)]
    objects = [
        obj("Environment", comps=[comp("Environment", **E["env"])]),
        obj("Sun", rot=E["sun_rot"], comps=[comp("Light", type="Directional", shadows=True, **E["sun"])]),
        obj("Ground", pos=[-90.0, -2.0, -70.0], comps=[
            comp("Terrain", size=[220.0, 24.0, 220.0], heightmapResolution=129, alphamapResolution=64, alphaLayers=4,
                 baseHeight=2.0 / 24.0, edgeHillHeight=0.35, edgeHillWidth=45.0, noiseHeight=0.0,
                 layerColors=["#78a848", "#8c6a44", "#6a4a30", "#c8b48a"]),
            comp("TerrainCollider", friction=0.9)]),
        road_pieces("Track", [(0.0, -4.0)] + [(x, z) for x, z, _ in ROUTE[:-1]] + [(0.0, 30.0)], 6.5),
        obj("Scenery", children=[instance(p[0], name="%s%d" % (p[0], i), pos=[p[1], 0, p[2]],
                                          rot=[0, p[3] if len(p) > 3 else 0.0, 0]) for i, p in enumerate(props)]),
        instance("controller_rig", name=RIG, pos=[0, 0.03, 0]),
        obj("FollowCamera", tag="MainCamera", pos=[0, 4.2, -9.0], rot=look_rotation((0, 4.2, -9.0), (0, 0, 0)),
            comps=[comp("Camera", fieldOfView=55.0, nearClipPlane=0.3, farClipPlane=700.0),
                   comp("FallowCamera", car=ref(RIG), distance=9.0, height=4.2, rotationDamping=2.5,
                        heightDamping=2.0, zoomRation=40.0, defaultFOV=55.0),
                   comp("AudioListener")]),
        obj("Canvas", comps=[comp("Canvas", referenceResolution=[1280, 720], screenMatchMode="Expand"), comp("AdsScript")],
            children=[instance("drive_screen", overrides=screen_overrides(SCREEN, RIG, "Canvas"))] + pause_pages(SCREEN)
            + [ui.turn_notice()]),
        obj("Bot", comps=[comp(
            "BotRoute", vehicle=ref(RIG), accelerator=ref(SCREEN + "/" + THROTTLE),
            reverseAccelerator=ref(SCREEN + "/" + THROTTLE), brake=ref(SCREEN + "/" + BRAKE),
            steerLeft=ref(SCREEN + "/" + LEFT), steerRight=ref(SCREEN + "/" + RIGHT),
            reverseToggle=ref(SCREEN + "/" + REVERSE), steeringWheel=ref(SCREEN + "/" + WHEEL),
            waypoints=[vec(x, 0.0, z) for x, z, _ in ROUTE], gears=[g for _, _, g in ROUTE],
            arriveRadius=3.0, lookAhead=7.0, forwardSpeed=6.0, reverseSpeed=2.0)]),
    ]
    return {"name": "DriveYard", "objects": objects}


# ---------------------------------------------------------------------------------------------
# The steering choice: three big buttons, each storing its layout and closing the page. The page is
# opened from a menu button, and by itself until a choice has been made.
CHOICES = [("Wheel", "WHEEL", 0, "Turn the wheel with a finger"),
           ("Arrows", "ARROWS", 1, "Left and right buttons"),
           ("Tilt", "TILT", 3, "Tilt the phone to steer")]


def _choice_icons(n):
    if n == "Wheel":
        return [ui.icon("Icon", "Wheel", ui.INK, (110, 110), (0, 22))]
    if n == "Arrows":
        return [ui.icon("IconLeft", "ArrowLeft", ui.INK, (80, 80), (-50, 22)),
                ui.icon("IconRight", "ArrowRight", ui.INK, (80, 80), (50, 22))]
    # A phone leaning to the right.
    return [obj("Icon", rot=[0, 0, -20], comps=[rect("mc", (0, 22), (62, 108)), image(ui.INK, "RoundedRect", raycast=False)],
                children=[obj("Screen", comps=[rect("mc", (0, 0), (48, 82)), image("#2f6d9e", "Rect", raycast=False)])])]
CHOICE_KEYS = {"Wheel": "1", "Arrows": "2", "Tilt": "3"}


def control_choice_page(name, owner, page_path):
    """The choice page; `owner` carries ControllSelection, `page_path` is this page's own path."""
    buttons = []
    for i, (n, text, value, hint) in enumerate(CHOICES):
        buttons.append(button(
            n, "mc", (-300 + 300 * i, -10), (260, 220), color="#2f6d9ee6", text=text, text_size=30,
            text_pos=(0, -70), key=CHOICE_KEYS[n],
            on_click=[bind(owner, "ControllSelection", "SelectControl", value),
                      bind(owner, "ControllSelection", "SetFalse", ref(page_path))],
            children=_choice_icons(n) + [
                ui.label("Hint", hint, 16, "#ffffffc0", "mc", (0, -128), (280, 24)),
                # The layout in use, marked when the page is opened again.
                obj("Chosen", active=False, children=[
                    obj("Glow", comps=[ui.stretch(), image("#f2b63250", "RoundedRect", raycast=False)]),
                    obj("Tick", comps=[rect("tl", (22, -22), (34, 34)), image(ui.ACCENT, "Check", raycast=False)]),
                    ui.label("InUse", "IN USE", 16, ui.ACCENT, "tc", (0, -12), (120, 20), pivot=(0.5, 1)),
                ])] + ([ui.label("Keys", "A / D keys on a keyboard", 14, "#ffffff90", "mc", (0, -150), (280, 20),
                                 keyboard_hint=True)] if n == "Tilt" else [])))
    return obj(name, active=False, comps=[ui.stretch(), ui.focus_area(page_path + "/" + CHOICES[0][0])], children=[
        obj("Shade", comps=[ui.shade_stretch(), image("#0d131cd0", "Rect")]),
        ui.label("Title", "HOW DO YOU WANT TO STEER?", 40, ui.ACCENT, "tc", (0, -90), (900, 56), pivot=(0.5, 1)),
        # The levels' own drive panel always steers with its arrow buttons: say where the choice counts.
        ui.label("Where", "For the farm map and the yard; the levels steer with their arrow buttons.", 20,
                 "#d8d2c0", "tc", (0, -150), (900, 28), pivot=(0.5, 1)),
        # Leaves the layout as it is (the wheel until one is chosen).
        button("Back", "tl", (90, -70), (140, 88), text="BACK", text_size=24, key="Escape",
               icon_sprite="ArrowLeft", icon_size=(30, 30),
               on_click=[bind(owner, "ControllSelection", "SetFalse", ref(page_path))]),
    ] + buttons)


def controls_button(name, anchor, pos, owner):
    """Opens the choice page through the ControlChoicePrompt on `owner`."""
    return button(name, anchor, pos, (260, ui.FINGER), text="STEERING", text_size=26, key="C", icon_sprite="Wheel",
                  icon_size=(40, 40), on_click=[bind(owner, "ControlChoicePrompt", "Open")])


def control_choice_behaviours(page_path):
    """What the menu object carries for the page."""
    return [comp("ControllSelection"), comp(
        "ControlChoicePrompt", page=ref(page_path), marks=[ref(page_path + "/" + n + "/Chosen") for n, *_ in CHOICES],
        choices=[v for _, _, v, _ in CHOICES])]
