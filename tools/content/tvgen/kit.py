"""The level kit: the tractor rig, the cameras, the canvas with every panel and the bot's controls,
wired to each other once. A level places one kit and overrides its poses, its end-panel letter and
its route."""
from .core import obj, comp, mesh, ref, bind, instance
from . import panels, ui, voice, field, settings

TRACTOR = "Tractor"
CAMERAS = "Cameras"
CANVAS = "Canvas"
DRIVE = CANVAS + "/DrivePanel"
SELECT = CANVAS + "/SelectionPanel"
COMPLETE = CANVAS + "/MissionComplete"
GAMEOVER = CANVAS + "/GameOver"
HELP = CANVAS + "/Help"
PAUSE_PANEL = CANVAS + "/" + panels.PAUSE_PANEL
CONFIRM_HOME = CANVAS + "/" + panels.CONFIRM_HOME
SETTINGS_PANEL = CANVAS + "/" + settings.PANEL
BOT = "Bot"
FOLLOW = CAMERAS + "/FollowCamera"
DRIVER = CAMERAS + "/DriverCamera"
ORBIT_PIVOT = CAMERAS + "/OrbitPivot"
ORBIT = ORBIT_PIVOT + "/Camera-4-Orbit"
TROLLEY_PIVOT = CAMERAS + "/TrolleyPivot"
TROLLEY_ORBIT = TROLLEY_PIVOT + "/TralleyCamera"
SHOWCASE = SELECT + "/ShowcaseCamera"
ARROW = TRACTOR + "/GuideArrow"
FOLLOW_DISTANCE, FOLLOW_HEIGHT = 12.5, 5.4


def cameras():
    listener = comp("AudioListener")
    return obj("Cameras", comps=[comp(
        "CameraOpareter", FallowCamera=ref("FollowCamera"), DriverCamera=ref("DriverCamera"),
        OrbitCamera=ref("OrbitPivot/Camera-4-Orbit"))], children=[
        obj("FollowCamera", tag="MainCamera", comps=[
            comp("Camera", fieldOfView=55.0, nearClipPlane=0.3, farClipPlane=700.0),
            comp("FallowCamera", distance=FOLLOW_DISTANCE, height=FOLLOW_HEIGHT, rotationDamping=2.5, heightDamping=2.0,
                 zoomRation=40.0, defaultFOV=55.0), listener]),
        obj("DriverCamera", tag="MainCamera", active=False, comps=[
            comp("Camera", fieldOfView=68.0, nearClipPlane=0.1, farClipPlane=700.0),
            comp("DriverCamera", distance=1.95), listener]),
        # The pivot trails the tractor and carries the orbit camera while no finger turns it; the
        # rotate buttons turn the pivot, so the camera swings round the tractor.
        obj("OrbitPivot", comps=[comp("OrbitCampossition"), comp("OrbitLeftRotare", speed=70.0),
                                 comp("OrbitRightRotation", speed=70.0)], children=[
            obj("Camera-4-Orbit", tag="MainCamera", active=False, comps=[
                comp("Camera", fieldOfView=50.0, nearClipPlane=0.3, farClipPlane=700.0),
                comp("OrbitCamera", distance=15.0, minDistance=6.0, maxDistance=40.0, pinchSpeed=0.4,
                     xSpeed=12.0, ySpeed=8.0, yMinLimit=8, yMaxLimit=80, yOffset=1.0), listener]),
        ]),
        # The trolley's own orbit, put together the same way; a level with a trolley gives it its
        # target and puts it in the camera button's cycle.
        obj("TrolleyPivot", comps=[comp("OrbitCampossition"), comp("OrbitLeftRotare", speed=70.0),
                                   comp("OrbitRightRotation", speed=70.0)], children=[
            obj("TralleyCamera", tag="MainCamera", active=False, comps=[
                comp("Camera", fieldOfView=50.0, nearClipPlane=0.3, farClipPlane=700.0),
                comp("OrbitCamera", isGarage=True, distance=14.0, minDistance=6.0, maxDistance=40.0, pinchSpeed=0.4,
                     xSpeed=12.0, ySpeed=8.0, yMinLimit=8, yMaxLimit=80, yOffset=1.0), listener]),
        ]),
    ])


# A dark rim under the yellow arrows, so they stand out on yellow stubble, hay and sunlit roads.
ARROW_EDGE = "#2a2008"


def guide_arrow():
    """A floating arrow over the tractor that turns towards the level's goal: a flat yellow arrow on
    a slightly larger dark one, which rims it seen from the cameras above and behind."""
    return obj("GuideArrow", pos=[0, 3.6, 0.4], comps=[comp("RouteArrow")], children=[
        mesh("Shaft", "box", [0, 0, -0.3], [0.36, 0.12, 0.9], "Arrow", shadows=False),
        mesh("Head", "cone:3", [0, 0, 0.35], [1.0, 0.12, 0.8], "Arrow", shadows=False),
        mesh("ShaftEdge", "box", [0, -0.1, -0.32], [0.56, 0.06, 1.04], ARROW_EDGE, shadows=False),
        mesh("HeadEdge", "cone:3", [0, -0.12, 0.34], [1.36, 0.06, 1.1], ARROW_EDGE, shadows=False),
    ])


NESTED = {TRACTOR: "tractor_rig", CAMERAS: "cameras", DRIVE: "drive_panel", SELECT: "selection_panel",
          COMPLETE: "end_panel_complete", GAMEOVER: "end_panel_gameover"}


def _distribute(overrides):
    """Kit-level overrides by path, handed to the nested instance that holds each path."""
    per = {p: {} for p in NESTED}
    for path, o in overrides.items():
        owner = max((p for p in NESTED if path == p or path.startswith(p + "/")), key=len)
        per[owner][path[len(owner) + 1:] if path != owner else ""] = o
    return per


def level_kit():
    d = DRIVE + "/"
    overrides = {}
    overrides.update(panels.drive_panel_external(DRIVE, TRACTOR, CAMERAS, CANVAS))
    overrides.update(panels.selection_external(SELECT, TRACTOR, CANVAS))
    overrides.update(field.panel_external(DRIVE, TRACTOR, COMPLETE))
    # Behaviours whose other ends live elsewhere in the kit.
    overrides[DRIVE] = {"components": {"Garesbox": {"Tractor": ref(TRACTOR)}}}
    overrides[TRACTOR] = {"components": {
        "Collutionfailed": {"gameovercanvas": ref(GAMEOVER), "canvasdrive": ref(DRIVE)},
        "HeadLights": {"MainHeadLightsON": ref(d + panels.HEAD_ON), "MainHeadLightsOFF": ref(d + panels.HEAD_OFF),
                       "BeemLights": ref(d + panels.BEAMS), "HighBeemON": ref(d + panels.HIGH_ON),
                       "HighBeemOFF": ref(d + panels.HIGH_LIT), "LowBeemON": ref(d + panels.LOW_ON),
                       "LowBeemOFF": ref(d + panels.LOW_LIT)},
        "BackLights": {"BackLightONbutton": ref(d + panels.BACK_ON), "BackLightOFFbutton": ref(d + panels.BACK_OFF)},
    }}
    overrides[CAMERAS] = {"components": {"CameraOpareter": {
        "FallowCameraButton": ref(d + panels.CAM_FOLLOW), "DriverCamButton": ref(d + panels.CAM_DRIVER),
        "OrbitCamButton": ref(d + panels.CAM_ORBIT), "OrbitCamleftRotate": ref(d + panels.ORBIT_LEFT),
        "OrbitCamRightRotate": ref(d + panels.ORBIT_RIGHT)}}}
    overrides[FOLLOW] = {"components": {"FallowCamera": {"car": ref(TRACTOR)}}}
    overrides[DRIVE + "/Speedometer"] = {"components": {"Speedometer": {
        "vehicle": ref(TRACTOR), "readout": ref(DRIVE + "/Speedometer/Readout", "Text"),
        # The wheel whose spin the gears cap.
        "wheel": ref(TRACTOR + "/Wheels/BLWC", "WheelCollider")}}}
    overrides[ARROW] = {"components": {"RouteArrow": {"vehicle": ref(TRACTOR), "showWith": ref(DRIVE)}}}
    overrides[d + panels.RECOVER] = {"components": {"Recovery": {"vehicle": ref(TRACTOR)}}}
    overrides[ORBIT_PIVOT] = {"components": {"OrbitCampossition": {"target": ref(TRACTOR)}}}
    overrides[ORBIT] = {"components": {"OrbitCamera": {"viewArea": ref(d + panels.ORBIT_VIEW)}}}
    overrides[TROLLEY_ORBIT] = {"components": {"OrbitCamera": {"viewArea": ref(d + panels.ORBIT_VIEW)}}}
    overrides[DRIVER] = {"components": {"DriverCamera": {"target": ref(TRACTOR + "/DriverView")}}}
    voice.wire(overrides, DRIVE, TRACTOR, DRIVE, panels)
    per = _distribute(overrides)

    def nested(path, **kw):
        return instance(NESTED[path], overrides=per[path] or None, **kw)

    canvas = obj("Canvas", comps=[
        comp("Canvas", referenceResolution=[1280, 720], screenMatchMode="Expand"),
        comp("StartButton", DriveCanvas=ref(DRIVE), SelectionCanvas=ref(SELECT)),
        comp("AdsScript"), comp("NextLevelAd"),
        comp("LevelRecord", drivePanel=ref(DRIVE), missionComplete=ref(COMPLETE)),
        comp("PauseMenu", pausePanel=ref(PAUSE_PANEL), settingsPanel=ref(SETTINGS_PANEL),
             confirmHome=ref(CONFIRM_HOME), help=ref(HELP), drivePanel=ref(DRIVE)),
    ], children=[
        nested(DRIVE, comps=voice.horn_behaviours(DRIVE + "/HornBlast"), children=[voice.horn_object()]),
        nested(SELECT), nested(COMPLETE), nested(GAMEOVER),
        panels.help_button(HELP), panels.help_overlay(),
        panels.pause_panel(CANVAS), panels.confirm_home(CANVAS),
        settings.place(SETTINGS_PANEL, [bind(CANVAS, "PauseMenu", "CloseSettings")]),
        ui.turn_notice(),
    ])
    # The bot's controls are the drive panel's own buttons.
    bot = obj("Bot", comps=[comp(
        "BotRoute", vehicle=ref(TRACTOR), accelerator=ref(d + panels.RACE),
        reverseAccelerator=ref(d + panels.REVERSE_RACE), brake=ref(d + panels.BRAKE),
        steerLeft=ref(d + panels.STEER_LEFT), steerRight=ref(d + panels.STEER_RIGHT),
        leverForward=ref(d + panels.LEVER_FWD), leverReverse=ref(d + panels.LEVER_REV),
        gearButtons=[ref(d + g) for g in panels.GEAR], waypoints=[], gears=[1])])
    return obj("Kit", children=[nested(TRACTOR, children=[guide_arrow(), voice.horn_source()]), nested(CAMERAS), canvas, bot])
