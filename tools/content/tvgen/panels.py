"""The level's panels: drive panel, tractor selection, mission complete, game over and the key help.
Each returns the prefab object and, separately, the bindings that reach outside it (to the tractor,
the cameras, the flow behaviours), which the level kit writes as overrides."""
from .core import obj, comp, bind, ref
from .models import MODELS
from .tractor import GEARS
from . import ui, field, pictures
from .ui import button, label, panel, icon, rect, image, axis_button, relay

# ---------------------------------------------------------------------------------------------
# Drive panel. Paths inside it, for the kit and the bot.
RACE = "Forward/Race"
REVERSE_RACE = "Reverse/ReverseRace"
BRAKE = "Brake"
LEFT_BRAKE = "LeftBrake"
RIGHT_BRAKE = "RightBrake"
LEVER_FWD = "Lever/GareForward"
LEVER_REV = "Lever/GareReverse"
HAND_FWD = "HandThrottle/HandRaceForward"
HAND_REV = "HandThrottle/HandRaceReverse"
STEER_LEFT = "SteerLeft"
STEER_RIGHT = "SteerRight"
HORN = "Horn"
GEAR = ["Gears/Gear%d" % (i + 1) for i in range(4)]
HEAD_ON = "Top/HeadLightsOn"
HEAD_OFF = "Top/HeadLightsOff"
BEAMS = "Top/Beams"
HIGH_ON = "Top/Beams/HighBeamOn"
LOW_ON = "Top/Beams/LowBeamOn"
HIGH_LIT = "Top/Beams/HighBeamLit"
LOW_LIT = "Top/Beams/LowBeamLit"
BACK_ON = "Top/BackLightsOn"
BACK_OFF = "Top/BackLightsOff"
CAM_FOLLOW = "Top/Camera/FollowCam"
CAM_DRIVER = "Top/Camera/DriverCam"
CAM_ORBIT = "Top/Camera/OrbitCam"
CAM_TROLLEY = "Top/Camera/TrolleyCam"
ORBIT_LEFT = "OrbitLeft"
ORBIT_RIGHT = "OrbitRight"
ORBIT_VIEW = "OrbitView"
HOME = "Top/Home"
PAUSE = "Top/Pause"
RECOVER = "Top/Recover"
RECOVER_SELF = RECOVER  # the button's own path inside the drive panel


def recover_button(anchor="tl", pos=(400, -62)):
    """Back on the wheels where the tractor last drove safely; the scene names what comes along."""
    return button("Recover", anchor, pos, (100, 96), icon_sprite="ArrowUp", icon_size=(36, 36), text="RECOVER",
                  text_size=15, key="V", extra=[comp("Recovery")],
                  on_click=[bind(RECOVER_SELF, "Recovery", "Recover")])


def _dot(name, color, pos, active):
    """A small lit lamp in a button's corner."""
    return obj(name, active=active, comps=[rect("tl", pos, (16, 16)), image(color, "Circle", raycast=False)])


def drive_panel():
    gare = dict(GareForward=ref(LEVER_FWD), GareReverse=ref(LEVER_REV), Forward=ref("Forward"),
                Reverse=ref("Reverse"), HandRaceFarward=ref(HAND_FWD), HandRaceReverce=ref(HAND_REV))
    gears = {}
    for i, n in enumerate(("Gareonebackindicator", "Garetwobackindicator", "Garethreebackindicator",
                           "Garefourbackindicator")):
        gears[n] = ref(GEAR[i] + "/Indicator")
    comps = [comp("GareBox", **gare), comp("Garesbox", **gears),
             comp("RowLayout", items=[ref(p) for p in (HEAD_ON, HEAD_OFF, BEAMS, BACK_ON, BACK_OFF, RECOVER)])]

    gear_buttons = []
    for i, (_, _, cap) in enumerate(GEARS):
        handler = ("GareOne", "GareTwo", "GareThree", "GareFour")[i]
        gear_buttons.append(button(
            "Gear%d" % (i + 1), "br", (-405 + 110 * i, 462), (100, 100), text=str(i + 1), text_size=40,
            text_pos=(0, 8), key=str(i + 1), on_click=[bind("", "Garesbox", handler)], children=[
                label("Speed", "%d km/h" % cap, 16, "#ffffffb0", "mc", (0, -30), (100, 20)),
                obj("Indicator", active=(i == 0), comps=[rect("mc", (0, 40), (64, 10)),
                                                        image("#ffd54a", "RoundedRect", raycast=False)])]))

    top = panel("Top", [
        button("HeadLightsOn", "tl", (70, -62), (100, 96), icon_sprite="Lamp", icon_color="#b9c0c8", text="LAMPS",
               text_size=16, key="L"),
        button("HeadLightsOff", "tl", (70, -62), (100, 96), color="#6b5a1ee6", icon_sprite="Lamp",
               icon_color="#ffd54a", text="LAMPS", text_size=16, key="L", active=False),
        # Shown while the lamps are lit; the row closes up over it while they are not.
        obj("Beams", active=False, comps=[rect("tl", (180, -62), (100, 96))], children=[
            button("HighBeamOn", "mc", (0, 0), (100, 96), icon_sprite="Lamp", icon_color="#8fb8ff",
                   text="HIGH", text_size=16, key="K"),
            button("LowBeamOn", "mc", (0, 0), (100, 96), color="#1e3f73e6", icon_sprite="Lamp",
                   icon_color="#cfe0ff", text="LOW", text_size=16, key="K", active=False),
            _dot("HighBeamLit", "#5aa0ff", (88, -14), False),
            _dot("LowBeamLit", "#63d36b", (88, -14), True),
        ]),
        button("BackLightsOn", "tl", (290, -62), (100, 96), icon_sprite="Lamp", icon_color="#e0a0a0", text="TAIL",
               text_size=16, key="B"),
        button("BackLightsOff", "tl", (290, -62), (100, 96), color="#6e2620e6", icon_sprite="Lamp",
               icon_color="#ff5a48", text="TAIL", text_size=16, key="B", active=False),
        panel("Camera", [
            button("FollowCam", "tr", (-190, -62), (110, 96), icon_sprite="Camera", text="FOLLOW", text_size=16,
                   key="C"),
            button("DriverCam", "tr", (-190, -62), (110, 96), icon_sprite="Camera", text="DRIVER", text_size=16,
                   key="C", active=False),
            button("OrbitCam", "tr", (-190, -62), (110, 96), icon_sprite="Camera", text="ORBIT", text_size=16,
                   key="C", active=False),
            button("TrolleyCam", "tr", (-190, -62), (110, 96), icon_sprite="Camera", text="TROLLEY", text_size=16,
                   key="C", active=False),
        ]),
        button("Home", "tr", (-70, -62), (100, 96), text="HOME", text_size=20, key="Escape"),
        button("Pause", "tr", (-430, -62), (100, 96), icon_sprite="Pause", icon_size=(44, 44), text="PAUSE",
               text_size=16, key="P"),
        recover_button(),
    ])

    # The open view under every button: a finger that goes down here, and only here, may turn the
    # orbit camera.
    # It switches both orbits; only the one on screen moves.
    view = obj(ORBIT_VIEW, comps=[ui.stretch(), image("#00000000", "Rect"), comp("DragOrbitCamera"),
                                  comp("DragTrollyOrbitCamera"),
                                  relay(down=[bind(ORBIT_VIEW, "DragOrbitCamera", "EnableDrag", True),
                                              bind(ORBIT_VIEW, "DragTrollyOrbitCamera", "EnableDrag", True)],
                                        up=[bind(ORBIT_VIEW, "DragOrbitCamera", "EnableDrag", False),
                                            bind(ORBIT_VIEW, "DragTrollyOrbitCamera", "EnableDrag", False)])])
    speedo = obj("Speedometer", comps=[rect("bc", (0, 46), (200, 64)), image("#141b24c0", "RoundedRect", raycast=False),
                                       comp("Speedometer")],
                 children=[label("Readout", "0 km/h", 34, ui.INK, "mc", (0, 0), (200, 50))])
    children = [
        view, speedo,
        panel("Forward", [button(
            "Race", "br", (-95, 150), (120, 230), color=ui.GO, sprite="Pedal", text="GO", text_size=28,
            text_pos=(0, -70), key="W", extra=[axis_button("Vertical", 1.0, 2.5, 4.0), relay()], click=False)]),
        panel("Reverse", [button(
            "ReverseRace", "br", (-95, 150), (120, 230), color=ui.REVERSE, sprite="Pedal", text="BACK",
            text_size=26, text_pos=(0, -70), key="S", extra=[axis_button("Vertical", -1.0, 2.5, 4.0), relay()],
            click=False)], active=False),
        button("Brake", "br", (-245, 120), (120, 170), color=ui.STOP, sprite="Pedal", text="BRAKE", text_size=22,
               text_pos=(0, -45), key="Space", click=False, extra=[relay()]),
        button("LeftBrake", "br", (-480, 90), (96, 96), color="#8e3029e6", text="L", text_size=34,
               text_pos=(0, 6), key="Z", click=False, extra=[relay()],
               children=[label("Hint", "brake", 14, "#ffffffb0", "mc", (0, -28), (90, 18))]),
        button("RightBrake", "br", (-372, 90), (96, 96), color="#8e3029e6", text="R", text_size=34,
               text_pos=(0, 6), key="X", click=False, extra=[relay()],
               children=[label("Hint", "brake", 14, "#ffffffb0", "mc", (0, -28), (90, 18))]),
        panel("Lever", [
            button("GareForward", "br", (-170, 345), (200, 96), color="#2d6a35e6", icon_sprite="ArrowUp",
                   icon_size=(40, 40), text="FORWARD", text_size=20, key="R",
                   on_click=[bind("", "GareBox", "onGareForwardPressed")]),
            button("GareReverse", "br", (-170, 345), (200, 96), color="#8a4f1be6", icon_sprite="ArrowDown",
                   icon_size=(40, 40), text="REVERSE", text_size=20, key="R", active=False,
                   on_click=[bind("", "GareBox", "onGareReversePressed")]),
        ]),
        panel("HandThrottle", [
            button("HandRaceForward", "br", (-372, 205), (96, 96), text="HAND", text_size=18,
                   icon_sprite="ArrowUp", icon_size=(34, 34), key="T",
                   extra=[axis_button("Vertical", 0.5, 2.0, 4.0), relay()], click=False),
            button("HandRaceReverse", "br", (-372, 205), (96, 96), color="#8a4f1be6", text="HAND", text_size=18,
                   icon_sprite="ArrowDown", icon_size=(34, 34), key="T",
                   extra=[axis_button("Vertical", -0.5, 2.0, 4.0), relay()], click=False, active=False),
        ]),
        panel("Gears", gear_buttons),
        button("SteerLeft", "bl", (105, 125), (150, 150), icon_sprite="ArrowLeft", icon_size=(80, 80), key="A",
               extra=[axis_button("Horizontal", -1.0, 3.0, 5.0)], click=False),
        button("SteerRight", "bl", (275, 125), (150, 150), icon_sprite="ArrowRight", icon_size=(80, 80), key="D",
               extra=[axis_button("Horizontal", 1.0, 3.0, 5.0)], click=False),
        button("Horn", "bl", (190, 292), (110, 96), icon_sprite="Trumpet", text="HORN", text_size=16, key="N",
               click=False, extra=[relay()]),
        top,
        # Top centre, clear of the lever and unlike the steering arrows.
        button("OrbitLeft", "tc", (-60, -62), (100, 96), icon_sprite="TurnLeft", icon_size=(48, 48), text="TURN",
               text_size=16, active=False, click=False,
               extra=[relay()]),
        button("OrbitRight", "tc", (60, -62), (100, 96), icon_sprite="TurnRight", icon_size=(48, 48), text="TURN",
               text_size=16, active=False, click=False,
               extra=[relay()]),
        field.panel_part(),
    ]
    return obj("DrivePanel", active=False, comps=[ui.stretch()] + comps, children=children)


def drive_panel_external(panel_path, tractor, cameras, flow):
    """Bindings of the drive panel that reach the tractor, the cameras and the flow behaviours, as
    kit overrides keyed by path. Lists here replace the panel's own, so internal ones are repeated."""
    p = panel_path + "/"
    o = {}

    def add(path, component, field, bindings):
        o.setdefault(p + path, {}).setdefault("components", {}).setdefault(component, {})[field] = bindings

    add(BRAKE, "PointerEventRelay", "pointerDown", [bind(tractor, "Brakes", "onpressed")])
    add(BRAKE, "PointerEventRelay", "pointerUp", [bind(tractor, "Brakes", "notpressed")])
    add(LEFT_BRAKE, "PointerEventRelay", "pointerDown", [bind(tractor, "Brakes", "Leftbrake")])
    add(LEFT_BRAKE, "PointerEventRelay", "pointerUp", [bind(tractor, "Brakes", "notpressed")])
    add(RIGHT_BRAKE, "PointerEventRelay", "pointerDown", [bind(tractor, "Brakes", "Rightbrake")])
    add(RIGHT_BRAKE, "PointerEventRelay", "pointerUp", [bind(tractor, "Brakes", "notpressed")])
    add(LEVER_FWD, "Button", "onClick", [bind(panel_path, "GareBox", "onGareForwardPressed"),
                                         bind(tractor, "ReverseLights", "ReverseLightsON")])
    add(LEVER_REV, "Button", "onClick", [bind(panel_path, "GareBox", "onGareReversePressed"),
                                         bind(tractor, "ReverseLights", "ReverseLightsOFF")])
    add(HAND_FWD, "PointerEventRelay", "pointerDown", [bind(tractor, "HandRace", "HandRacepressed")])
    add(HAND_REV, "PointerEventRelay", "pointerDown", [bind(tractor, "HandRace", "HandRacepressed")])
    add(HEAD_ON, "Button", "onClick", [bind(tractor, "HeadLights", "HeadlightsMainON"),
                                       bind(tractor, "HeadLights", "HeadLightsON")])
    add(HEAD_OFF, "Button", "onClick", [bind(tractor, "HeadLights", "HeadlightsMainOFF"),
                                        bind(tractor, "HeadLights", "HeadLightsOFF")])
    add(HIGH_ON, "Button", "onClick", [bind(tractor, "HeadLights", "HighBeemLightON")])
    add(LOW_ON, "Button", "onClick", [bind(tractor, "HeadLights", "LowBeemLightON")])
    add(BACK_ON, "Button", "onClick", [bind(tractor, "BackLights", "BackLightsON")])
    add(BACK_OFF, "Button", "onClick", [bind(tractor, "BackLights", "BackLightsOFF")])
    add(CAM_FOLLOW, "Button", "onClick", [bind(cameras, "CameraOpareter", "onpressedFallowCamButton")])
    add(CAM_DRIVER, "Button", "onClick", [bind(cameras, "CameraOpareter", "onpressedDriverCamButton")])
    add(CAM_ORBIT, "Button", "onClick", [bind(cameras, "CameraOpareter", "onpressedOrbitCamButton")])
    # Leaving a level asks first; the pause button stops everything.
    add(HOME, "Button", "onClick", [bind(flow, "PauseMenu", "AskHome")])
    add(PAUSE, "Button", "onClick", [bind(flow, "PauseMenu", "Pause")])
    add(CAM_TROLLEY, "Button", "onClick", [bind(cameras, "CameraOpareter", "onpressedTralleyCamButton")])
    # The turn buttons turn both orbits' pivots; the hidden one is simply found turned later.
    pivots = [cameras + "/OrbitPivot", cameras + "/TrolleyPivot"]
    add(ORBIT_LEFT, "PointerEventRelay", "pointerDown", [bind(p_, "OrbitLeftRotare", "Pressed") for p_ in pivots])
    add(ORBIT_LEFT, "PointerEventRelay", "pointerUp", [bind(p_, "OrbitLeftRotare", "NotPressed") for p_ in pivots])
    add(ORBIT_RIGHT, "PointerEventRelay", "pointerDown", [bind(p_, "OrbitRightRotation", "Pressed") for p_ in pivots])
    add(ORBIT_RIGHT, "PointerEventRelay", "pointerUp",
        [bind(p_, "OrbitRightRotation", "NotPressed") for p_ in pivots])
    return o


def drive_panel_relays():
    """The buttons above that take presses and releases get a relay; the kit fills its lists."""
    return [BRAKE, LEFT_BRAKE, RIGHT_BRAKE, HAND_FWD, HAND_REV]


# ---------------------------------------------------------------------------------------------
# Tractor selection.
START = "Start"


def model_button_path(m):
    return "Models/Model%d" % (m.index + 1)


def selection_panel():
    buttons = []
    for m in MODELS:
        col, row = m.index % 9, m.index // 9
        L = m.look
        buttons.append(button(
            "Model%d" % (m.index + 1), "bl", (66 + 116 * col, 170 - 100 * row), (108, 90), text=L["label"],
            text_size=24, text_pos=(0, -22), key=str(m.index + 1) if m.index < 9 else None, children=[
                # The model itself, small, in its own livery and build (cab, bonnet, weights).
                pictures.tractor_picture("Picture", L, "mc", (4, 16), 96),
                # Shown on the chosen model.
                obj("Chosen", active=(m.index == 0), children=[
                    obj("Glow", comps=[ui.stretch(), image("#f2b63250", "RoundedRect", raycast=False)]),
                    obj("Bar", comps=[rect("bc", (0, 4), (84, 8)), image(ui.ACCENT, "RoundedRect", raycast=False)]),
                    obj("Tick", comps=[rect("tl", (14, -14), (24, 24)), image(ui.ACCENT, "Check", raycast=False)]),
                ]),
            ]))
    children = [
        # Full width: the model buttons hug the left edge and START the right one on any aspect.
        # Out to the screen's edges past a notch, so no strip of the scene shows beside it.
        obj("Strip", comps=[comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 0], pivot=[0.5, 0],
                                 sizeDelta=[0, 250], anchoredPosition=[0, 0], bleed=True), image("#141b24d0", "Rect")]),
        label("Choose", "CHOOSE YOUR TRACTOR", 24, ui.ACCENT, "bl", (24, 226), (600, 30), "MiddleLeft",
              pivot=(0, 0.5)),
        # The brief wraps onto a second line inside the header.
        obj("Header", comps=[rect("tl", (24, -24), (640, 144), (0, 1)), image(ui.PANEL, "RoundedRect")], children=[
            label("Title", "Level", 40, ui.INK, "tl", (24, -14), (600, 50), "MiddleLeft", pivot=(0, 1)),
            label("Brief", "", 22, "#d8d2c0", "tl", (24, -66), (600, 62), "UpperLeft", pivot=(0, 1)),
        ]),
        obj("Models", comps=[ui.stretch()], children=buttons),
        button(START, "br", (-115, 125), (190, 190), color=ui.GO, text="START", text_size=40, key="Return",
               icon_sprite="ArrowRight", icon_size=(70, 70)),
        # A drag on the open picture (not on a tile) turns the showcase round the tractor.
        obj("ShowcaseAim"),
        obj("ShowcaseCamera", comps=[comp("Camera", fieldOfView=47.0, depth=1.0, farClipPlane=500.0),
                                     comp("TouchCamRotate", cam=ref("ShowcaseCamera", "Camera"),
                                          target=ref("ShowcaseAim"))]),
    ]
    # A gamepad picks a tractor by the focus; it starts on START, the button Enter presses.
    return obj("SelectionPanel", comps=[ui.stretch(), comp("TractorChoice"), ui.focus_area()], children=children)


def selection_external(panel_path, tractor, flow):
    p = panel_path + "/"
    o = {}
    for m in MODELS:
        o[p + model_button_path(m)] = {"components": {"Button": {"onClick": [
            bind(tractor, "TractorSelection", m.handler), bind(panel_path, "TractorChoice", "Choose", m.index)]}}}
    o[panel_path] = {"components": {"TractorChoice": {
        "selection": ref(tractor, "TractorSelection"),
        "marks": [ref(p + model_button_path(m) + "/Chosen") for m in MODELS]}}}
    o[p + START] = {"components": {"Button": {"onClick": [bind(flow, "StartButton", "startpressed")]}}}
    return o


# ---------------------------------------------------------------------------------------------
# End panels.
RETRY, NEXT, GO_HOME = "Card/Retry", "Card/Next", "Card/Home"


def end_panel(kind):
    won = kind == "MissionComplete"
    title = "MISSION COMPLETE" if won else "GAME OVER"
    sub = "Well driven! The load is where it belongs." if won else "You hit an obstacle. Mind the way!"
    colour = ui.GO if won else ui.STOP
    keys = {"Retry": "R", "Next": "Return", "Home": "Escape"} if won else {"Retry": "Return", "Next": "N",
                                                                          "Home": "Escape"}
    # Room below the field line for the card's rounded corners.
    card = obj("Card", comps=[rect("mc", (0, 0), (660, 444)), image(ui.PANEL_SOLID, "RoundedRect")], children=[
        label("Level", "", 20, "#b8b2a0", "mc", (0, 170), (640, 28)),
        icon("Badge", "Check" if won else "Cross", colour, (64, 64), (0, 124)),
        label("Title", title, 50, colour, "mc", (0, 70), (640, 60)),
        label("Subtitle", sub, 24, "#d8d2c0", "mc", (0, 18), (640, 34)),
        button("Retry", "mc", (-205, -110), (180, 110), text="RETRY", text_size=26, key=keys["Retry"],
               color=ui.BUTTON if won else colour),
        button("Next", "mc", (0, -110), (180, 110), text="NEXT", text_size=26, key=keys["Next"],
               color=colour if won else ui.BUTTON, icon_sprite="ArrowRight", icon_size=(36, 36)),
        button("Home", "mc", (205, -110), (180, 110), text="HOME", text_size=26, key=keys["Home"]),
        label("Field", "", 22, "#8fd14f", "mc", (0, -186), (640, 30)),
    ])
    return obj(kind, active=False, comps=[ui.stretch(), ui.focus_area()], children=[
        obj("Dim", comps=[ui.shade_stretch(), image("#0a0d1260", "Rect")]), card])


def end_external(panel_path, flow, letter):
    """The end-of-level advert belongs to the next-level button alone: a retry starts at once."""
    p = panel_path + "/"
    ad = bind(flow, "NextLevelAd", "showad")
    return {
        p + RETRY: {"components": {"Button": {"onClick": [bind(flow, "AdsScript", "RetryGame" + letter)]}}},
        p + NEXT: {"components": {"Button": {"onClick": [bind(flow, "AdsScript", "NextLevel" + letter), ad]}}},
        p + GO_HOME: {"components": {"Button": {"onClick": [bind(flow, "AdsScript", "Home")]}}},
    }


# ---------------------------------------------------------------------------------------------
# Pause menu and the question before leaving a level.
PAUSE_PANEL, CONFIRM_HOME = "PausePanel", "ConfirmHome"


def pause_panel(flow):
    """RESUME, RESTART, SETTINGS and HOME over a dimmed, stopped level."""
    rows = [("Resume", "RESUME", "Resume", "Escape", ui.GO), ("Restart", "RESTART", "Restart", "R", ui.BUTTON),
            ("Settings", "SETTINGS", "OpenSettings", "S", ui.BUTTON), ("Home", "HOME", "AskHome", "H", ui.BUTTON)]
    buttons = [button(n, "tc", (0, -140 - 96 * i), (360, ui.FINGER), text=t, text_size=28, key=k, color=c,
                      on_click=[bind(flow, "PauseMenu", h)]) for i, (n, t, h, k, c) in enumerate(rows)]
    card = obj("Card", comps=[rect("mc", (0, 0), (480, 516)), image(ui.PANEL_SOLID, "Rect")], children=[
        label("Title", "PAUSED", 44, ui.ACCENT, "tc", (0, -22), (440, 56), pivot=(0.5, 1))] + buttons)
    # SETTINGS and HOME have no gamepad button of their own: the focus reaches them.
    return obj(PAUSE_PANEL, active=False, comps=[ui.shade_stretch(), image("#0a0d12b0", "Rect"), ui.focus_area()],
               children=[card])


def confirm_home(flow):
    card = obj("Card", comps=[rect("mc", (0, 0), (640, 300)), image(ui.PANEL_SOLID, "Rect")], children=[
        label("Title", "LEAVE THIS LEVEL?", 36, ui.ACCENT, "tc", (0, -26), (600, 48), pivot=(0.5, 1)),
        label("Text", "The drive so far is lost.", 24, ui.INK, "tc", (0, -90), (600, 36), pivot=(0.5, 1)),
        button("Yes", "bc", (-130, 70), (220, ui.FINGER), text="HOME", text_size=28, key="Return", color=ui.STOP,
               on_click=[bind(flow, "PauseMenu", "ConfirmHome")]),
        button("No", "bc", (130, 70), (220, ui.FINGER), text="STAY", text_size=28, key="Escape", color=ui.GO,
               on_click=[bind(flow, "PauseMenu", "CancelHome")]),
    ])
    return obj(CONFIRM_HOME, active=False, comps=[ui.shade_stretch(), image("#0a0d12b0", "Rect"), ui.focus_area()],
               children=[card])


# ---------------------------------------------------------------------------------------------
# The help, toggled by "?" (F1): what each on-screen control does, by the name it shows; the key for
# it is listed beside it only once a keyboard has been used.
HELP_LEFT = ("DRIVING", [
    ("GO pedal", "drive", "W / Up"), ("BACK pedal", "drive in reverse", "S / Down"),
    ("Arrows", "steer", "A D / arrows"), ("BRAKE pedal", "brake", "Space"),
    ("L / R brake", "brake one side", "Z / X"), ("FORWARD lever", "forward / reverse", "R"),
    ("1 2 3 4", "gears: 8 15 22 30 km/h", "1 2 3 4"), ("HAND", "hand throttle", "T"),
    ("RECOVER", "back on the wheels", "V"), ("TIP", "tip the trolley", "U"),
    ("CAGE WHEELS", "on a tyre pad", "G")])
HELP_RIGHT = ("PANELS", [
    ("LAMPS  TAIL", "head and tail lamps", "L  K  B"), ("Camera", "follow, driver, orbit", "C"),
    ("HORN", "horn", "N"), ("Tractor tiles", "pick a tractor", "1 - 9"), ("START", "start the level", "Enter"),
    ("NEXT / RETRY", "after the level", "Enter / R"), ("PAUSE", "pause the game", "P"),
    ("HOME", "home menu", "Escape"),
    # The field levels' own buttons, shown when they apply.
    ("LOWER  RAISE", "the implement", "U"), ("PTO  ROTOR", "rotavator at work", "I  O"),
    ("TINES IN", "cultivator at work", "I"), ("OPEN GATE", "at a field gate", "J")])


HELP_ROW = 26      # one line of the help: its name, what it does and its key share it
HELP_COLUMN = 510  # name 170, what it does 250, the key 86


def _help_column(name, x, column):
    """A heading and one row per control; each row's three parts are laid out in its own line, so a
    key always stands beside its control and a long entry shrinks inside its own box."""
    title, rows = column
    lines = []
    for i, (n, what, key) in enumerate(rows):
        lines.append(obj("Row%d" % i, comps=[rect("tl", (0, -38 - HELP_ROW * i), (HELP_COLUMN, HELP_ROW), (0, 1))],
                         children=[
            label("Name", n, 19, "#ffe9a8", "ml", (0, 0), (166, HELP_ROW), "MiddleLeft", pivot=(0, 0.5),
                  fit="Shrink"),
            label("What", what, 19, ui.INK, "ml", (172, 0), (246, HELP_ROW), "MiddleLeft", pivot=(0, 0.5),
                  fit="Shrink"),
            label("Key", key, 15, "#ffffff90", "mr", (0, 0), (86, HELP_ROW), "MiddleRight", pivot=(1, 0.5),
                  fit="Shrink", keyboard_hint=True),
        ]))
    height = 38 + HELP_ROW * len(rows)
    return obj(name, comps=[rect("tl", (x, -76), (HELP_COLUMN, height), (0, 1))], children=[
        label("Heading", title, 22, ui.ACCENT, "tl", (0, 0), (400, 30), "UpperLeft", pivot=(0, 1))] + lines)


def help_overlay():
    rows = max(len(HELP_LEFT[1]), len(HELP_RIGHT[1]))
    width, height = 40 + HELP_COLUMN + 40 + HELP_COLUMN + 40, 76 + 38 + HELP_ROW * rows + 40
    # Opaque: the drive panel's buttons and the level's hint would show through its words.
    card = obj("Card", comps=[rect("mc", (0, 10), (width, height)), image("#141b24", "RoundedRect")], children=[
        label("Title", "HELP", 34, ui.ACCENT, "tc", (0, -18), (width - 40, 44), pivot=(0.5, 1)),
        _help_column("Left", 40, HELP_LEFT),
        _help_column("Right", 40 + HELP_COLUMN + 40, HELP_RIGHT),
    ])
    return obj("Help", active=False, comps=[ui.stretch()], children=[card])


def help_button(help_path):
    return obj("HelpButton", comps=[rect("tr", (-310, -62), (96, 96)), image(ui.BUTTON, "RoundedRect"),
                                    comp("Toggle", graphic=ref(help_path)), comp("KeyBinding", key="F1")],
               children=[label("Label", "?", 40, ui.INK, "mc", (0, 6), (96, 50)),
                         label("Key", "F1", 15, "#ffffffa0", "mc", (0, -30), (96, 18), keyboard_hint=True)])
