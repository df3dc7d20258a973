"""The open farm map of the shop path, by day and by night: roads, fields, a village, a yard with a
pump, and ten tasks of which the level chosen on the level list shows one. A copy of the garage's
current tractor (the controller's rig, in its paint, with its bought upgrades) drives it from the
controller's driving screen."""
import math

from .core import obj, comp, mesh, ref, bind, instance, vec, local_to_world
from . import kit, panels, goals, tractor, trolley, ui, garage, controller
from .scenery import merged
from .level import ENVIRONMENTS, GRASS, FLOOR_DROP, road_pieces, prop, look_rotation
from .levels_data import fence_line, row
from .ui import label, button, relay

START = (0.0, 0.0, 0.0)  # x, z, heading
ROAD_W = 7.0
ROADS = [
    [(0.0, -16.0), (0.0, 240.0)],       # the main road north from the yard
    [(-190.0, 120.0), (190.0, 120.0)],  # the cross road through the village
    [(0.0, 40.0), (92.0, 40.0)],        # the field lane
    [(0.0, 62.0), (-72.0, 62.0)],       # the orchard lane
    [(-100.0, 120.0), (-100.0, 214.0)], # up to the hill farm
    [(110.0, 120.0), (110.0, 202.0)],   # to the grain farm
]


class Task:
    def __init__(self, title, brief, kind, goal, route, price, reward, arrows=(), heading=0.0, w=8.0, l=9.0,
                 trolley_kind=None):
        self.title, self.brief, self.kind = title, brief, kind
        self.goal, self.route = goal, route
        self.price, self.reward = price, reward
        self.arrows = arrows
        self.heading, self.w, self.l = heading, w, l
        self.trolley_kind = trolley_kind


def _north_then(x_turn, z_road, to_x, gear=3):
    """Up the main road and round the corner onto a cross road at z_road, towards to_x."""
    side = 1.0 if to_x > 0 else -1.0
    return [(0.0, z_road - 12.0, gear), (side * 4.0, z_road - 3.0, 2), (side * 12.0, z_road, 2)]


TASKS = [
    Task("Barn parking", "Park in front of the barn doors.", "park", (-12.0, 14.0),
         [(0.0, 7.0, 1), (-4.0, 13.0, 1), (-11.0, 14.0, 1)], 0, 200, heading=90.0),
    Task("Silo run", "Take the cross road east to the grain silos.", "park", (150.0, 120.0),
         _north_then(0, 120.0, 150.0) + [(146.0, 120.0, 3)], 400, 450,
         arrows=[(0.0, 60.0, 0.0), (30.0, 120.0, 90.0), (100.0, 120.0, 90.0)], heading=90.0),
    Task("Village square", "Drive into the village square.", "park", (-140.0, 120.0),
         _north_then(0, 120.0, -140.0) + [(-136.0, 120.0, 3)], 600, 450,
         arrows=[(0.0, 60.0, 0.0), (-30.0, 120.0, -90.0), (-100.0, 120.0, -90.0)], heading=-90.0),
    Task("Field gate", "Follow the field lane to the gate.", "park", (86.0, 40.0),
         [(0.0, 28.0, 3), (4.0, 37.0, 2), (12.0, 40.0, 2), (82.0, 40.0, 3)], 800, 300,
         arrows=[(30.0, 40.0, 90.0), (60.0, 40.0, 90.0)], heading=90.0),
    Task("Orchard delivery", "Tow the trolley to the orchard.", "trolley", (-62.0, 62.0),
         [(0.0, 46.0, 2), (-5.0, 58.0, 2), (-14.0, 62.0, 2), (-66.0, 62.0, 2)], 1000, 400,
         arrows=[(-30.0, 62.0, -90.0)], heading=-90.0, w=9.0, l=10.0, trolley_kind="two"),
    Task("Mill by the river", "Go to the old mill at the end of the main road.", "park", (0.0, 228.0),
         [(0.0, 224.0, 3)], 1300, 500, arrows=[(0.0, 80.0, 0.0), (0.0, 160.0, 0.0)]),
    Task("Across the village", "Tow the trolley through the village to the far gate.", "trolley",
         (-176.0, 120.0), _north_then(0, 120.0, -176.0, gear=2) + [(-182.0, 120.0, 2)], 1600, 650,
         arrows=[(-60.0, 120.0, -90.0), (-150.0, 120.0, -90.0)], heading=-90.0, w=9.0, l=10.0,
         trolley_kind="two"),
    Task("Hill farm", "Climb the lane to the hill farm.", "park", (-100.0, 206.0),
         _north_then(0, 120.0, -100.0) + [(-88.0, 120.0, 2), (-97.0, 124.0, 2), (-100.0, 132.0, 2),
                                          (-100.0, 202.0, 3)], 2000, 700,
         arrows=[(-50.0, 120.0, -90.0), (-100.0, 160.0, 0.0)]),
    Task("Grain to the farm", "Bring the trolley to the grain farm.", "trolley", (110.0, 192.0),
         _north_then(0, 120.0, 110.0, gear=2) + [(98.0, 120.0, 2), (107.0, 124.0, 2), (110.0, 132.0, 2),
                                                 (110.0, 198.0, 2)], 2500, 800,
         arrows=[(50.0, 120.0, 90.0), (110.0, 160.0, 0.0)], w=9.0, l=10.0, trolley_kind="two"),
    Task("Long haul", "Haul the big trolley all the way to the silos.", "trolley", (150.0, 120.0),
         _north_then(0, 120.0, 150.0, gear=2) + [(156.0, 120.0, 2)], 3000, 900,
         arrows=[(0.0, 60.0, 0.0), (60.0, 120.0, 90.0), (120.0, 120.0, 90.0)], heading=90.0, w=9.0, l=10.0,
         trolley_kind="four"),
]


def scenery():
    p = []
    # The yard: barn, sheds, house, bales, the pump.
    p += [("barn", -25.0, 14.0, -90.0), ("shed", 22.0, 18.0, -90.0), ("house", -24.0, -12.0, 90.0),
          ("hay_bale", 16.0, -10.0, 20.0), ("hay_bale", 18.0, -8.0, 70.0), ("trough", -14.0, -4.0, 0.0),
          ("cart", 26.0, 2.0, 30.0), ("silo", 30.0, 30.0)]
    p += fence_line(-34.0, -22.0, 34.0, -22.0)
    # Fields along the lanes.
    p += row("tree_round", 10.0, 80.0, 80.0, 80.0, 6, 2.0)
    p += [("hay_bale", 60.0, 54.0, 10.0), ("hay_bale", 70.0, 58.0, 80.0), ("machine", 94.0, 50.0, 180.0)]
    # The orchard.
    for i in range(4):
        for j in range(3):
            p.append(("tree_fruit", -40.0 - 10.0 * i, 74.0 + 9.0 * j))
    # The village along the cross road.
    for i, x in enumerate((-170.0, -155.0, -125.0, -112.0)):
        p.append(("house", x, 136.0, 180.0 + (6.0 if i % 2 else -4.0)))
        p.append(("house", x + 6.0, 104.0, (4.0 if i % 2 else -6.0)))
    p += [("stall", -140.0, 132.0, 180.0), ("stall", -132.0, 108.0, 0.0), ("trough", -148.0, 109.0, 0.0)]
    # The silos at the east end.
    p += [("silo", 164.0, 132.0), ("silo", 172.0, 108.0), ("silo", 178.0, 132.0), ("shed", 168.0, 96.0, 0.0)]
    # The mill and the hill farm, the grain farm.
    p += [("house", -12.0, 236.0, 90.0), ("machine", 12.0, 232.0, -90.0), ("shed", 14.0, 214.0, -90.0)]
    p += [("barn", -100.0, 222.0, 180.0), ("house", -116.0, 204.0, 90.0), ("hay_bale", -86.0, 210.0, 40.0)]
    p += [("barn", 124.0, 196.0, -90.0), ("silo", 96.0, 206.0), ("hay_bale", 98.0, 188.0, 10.0)]
    # Woods and hedges away from the roads.
    for i, (x, z) in enumerate(((-60, 10), (-70, 30), (-50, -30), (60, -20), (80, 10), (-150, 60), (-120, 40),
                                (140, 60), (160, 30), (-60, 160), (-40, 190), (50, 170), (60, 220), (150, 170),
                                (-160, 180), (-180, 80), (180, 200), (-30, 100), (40, 100), (-60, 100))):
        p.append(("tree_pine" if i % 3 == 0 else "tree_round", float(x), float(z)))
    p += [("bush", -8.0, 30.0), ("bush", 8.0, 90.0), ("bush", -9.0, 150.0), ("bush", 9.0, 190.0)]
    return p


def lamp_posts():
    out = [(-12.0, -6.0, 90.0), (12.0, 8.0, -90.0), (-8.0, 26.0, 90.0)]
    out += [(-5.5, z, 90.0) for z in (60.0, 100.0, 160.0, 210.0)]
    out += [(x, 126.0, 180.0) for x in (-170.0, -150.0, -130.0, -110.0, 30.0, 90.0, 150.0)]
    out += [(-106.0, 180.0, 90.0), (116.0, 170.0, -90.0)]
    return out


def soil():
    return [(50.0, 62.0, 50.0, 30.0, 0.0), (50.0, 96.0, 40.0, 18.0, 0.0), (-120.0, 70.0, 40.0, 36.0, 10.0)]


SCREEN = "Canvas/DriveScreen"
COMPLETE = "Canvas/MissionComplete"
GAMEOVER = "Canvas/GameOver"
CAMERAS = "Cameras"


# Up the yard, round to the right and down into the pump's bay.
PUMP_RUN = [(0.0, 14.0, 1), (5.0, 23.0, 1), (13.0, 22.0, 1), (14.0, 8.0, 1), (14.0, -8.0, 1)]


def bot_route(points, trailer=None, speed=7.0, named_only=False):
    """The bot's drive for a task, through the driving screen; its vehicle is the copy, set at wake."""
    s = SCREEN + "/"
    f = dict(accelerator=ref(s + controller.THROTTLE), reverseAccelerator=ref(s + controller.THROTTLE),
             brake=ref(s + controller.BRAKE), steerLeft=ref(s + controller.LEFT), steerRight=ref(s + controller.RIGHT),
             reverseToggle=ref(s + controller.REVERSE), steeringWheel=ref(s + controller.WHEEL),
             waypoints=[vec(x, 0.0, z) for x, z, _ in points], gears=[1 if g > 0 else -1 for _, _, g in points],
             arriveRadius=3.0, lookAhead=7.0, forwardSpeed=speed, reverseSpeed=2.0)
    if trailer:
        f["trailer"] = ref(trailer)
    if named_only:
        f["namedOnly"] = True
    return obj("Route", comps=[comp("BotRoute", **f)])


def goal_name(t):
    return "Tractor parking area" if t.kind == "park" else "Goal"


def task_object(i, t):
    root = "Tasks/Task%d" % i
    complete = ref(COMPLETE)
    drive = ref(SCREEN)
    gx, gz = t.goal
    kids = [goals.place("park" if t.kind == "park" else "trolley", goal_name(t), gx, gz, t.heading, t.w, t.l,
                        dict(missioncomplete=complete, drive=drive))]
    if t.kind == "park":
        # A floating arrow near the goal that keeps turning towards it.
        ax, az = local_to_world((gx, gz), t.heading, 0.0, -14.0)
        kids.append(instance("ground_arrow", name="ParkingArrow", pos=[ax, 2.4, az], scale=1.6,
                             comps=[comp("ArrowLookAt")]))
    kids += [instance("ground_arrow", name="Arrow%d" % k, pos=[x, 0.02, z], rot=[0, h, 0])
             for k, (x, z, h) in enumerate(t.arrows)]
    trailer = None
    if t.trolley_kind:
        sx, sz, sh = START
        tip = trolley.TWO_TIP if t.trolley_kind == "two" else trolley.FOUR_TIP
        tx, tz = local_to_world((sx, sz), sh, 0.0, tractor.HITCH[2] - tip[2])
        # Coupled at wake to the tractor brought from the garage.
        kids.append(instance("trolley_" + t.trolley_kind, name="Trolley", pos=[tx, 0.03, tz], rot=[0, sh, 0]))
        trailer = root + "/Trolley"
    kids.append(bot_route(t.route, trailer, speed=5.0 if trailer else 7.0))
    return obj("Task%d" % i, active=False, children=kids)


def end_panels(scene_name):
    out = []
    for path, prefab in ((COMPLETE, "end_panel_complete"), (GAMEOVER, "end_panel_gameover")):
        o = {
            panels.RETRY: {"components": {"Button": {"onClick": [bind("Flow", "MainUtility", "LoadLevel", scene_name)]}}},
            panels.NEXT: {"components": {"Button": {"onClick": [bind("Flow", "MainUtility", "LoadLevel", garage.SCENE)]}}},
            panels.NEXT + "/Label": {"components": {"Text": {"text": "GARAGE"}}},
            panels.GO_HOME: {"components": {"Button": {"onClick": [bind("Flow", "HomeButtons", "Homepressed")]}}},
        }
        if prefab == "end_panel_complete":
            o["Card/Title"] = {"components": {"Text": {"text": "TASK DONE"}}}
        out.append(instance(prefab, name=path.split("/")[-1], overrides=o))
    return out


def camera_buttons():
    """Follow, driver and orbit views, and the orbit's turn buttons, as on the levels' drive panel."""
    pivot = CAMERAS + "/OrbitPivot"
    cam = [("FollowCam", "FOLLOW", "onpressedFallowCamButton", True), ("DriverCam", "DRIVER", "onpressedDriverCamButton", False),
           ("OrbitCam", "ORBIT", "onpressedOrbitCamButton", False)]
    kids = [button(n, "tr", (-190, -62), (110, 96), icon_sprite="Camera", text=t, text_size=16, key="C",
                   active=None if on else False, on_click=[bind(CAMERAS, "CameraOpareter", h)]) for n, t, h, on in cam]
    turn = [button("OrbitLeft", "tc", (-60, -180), (100, 96), icon_sprite="TurnLeft", icon_size=(48, 48), text="TURN",
                   text_size=16, active=False, click=False,
                   extra=[relay(down=[bind(pivot, "OrbitLeftRotare", "Pressed")], up=[bind(pivot, "OrbitLeftRotare", "NotPressed")])]),
            button("OrbitRight", "tc", (60, -180), (100, 96), icon_sprite="TurnRight", icon_size=(48, 48), text="TURN",
                   text_size=16, active=False, click=False,
                   extra=[relay(down=[bind(pivot, "OrbitRightRotation", "Pressed")],
                                up=[bind(pivot, "OrbitRightRotation", "NotPressed")])])]
    return [obj("CameraButtons", comps=[ui.stretch()], children=kids)] + turn


def templates(night):
    """The garage's tractors, each able to fail the task (by a crash, or by falling off the map) and
    carrying the guide arrow. A copy's references to its own template are the copy's."""
    fail = comp("Collutionfailed", gameovercanvas=ref(GAMEOVER), canvasdrive=ref(SCREEN))
    out = []
    for k in range(len(garage.GARAGE)):
        me = "Templates/" + garage.template_name(k)
        guard = comp("OffMapGuard", watched=[ref(me)], floorHeight=-FLOOR_DROP, gameovercanvas=ref(GAMEOVER),
                     canvasdrive=ref(SCREEN))
        lit = {controller.HEAD_LAMPS: {"active": True}} if night else None
        out.append(garage.template(k, comps=[fail, guard], children=[kit.guide_arrow()], overrides=lit))
    return obj("Templates", active=False, children=out)


def build(night=False):
    time = "night" if night else "day"
    name = garage.NIGHT_SCENE if night else garage.DAY_SCENE
    E = ENVIRONMENTS[time]
    sx, sz, sh = START
    objects = [
        obj("Environment", comps=[comp("Environment", **E["env"])]),
        obj("Sun", rot=E["sun_rot"], comps=[comp("Light", type="Directional", shadows=True, **E["sun"])]),
    ]
    size = 520.0
    objects.append(obj("Ground", pos=[-size / 2, -2.0, -size / 2 + 110.0], comps=[
        comp("Terrain", size=[size, 30.0, size], heightmapResolution=129, alphamapResolution=64, alphaLayers=4,
             baseHeight=2.0 / 30.0, edgeHillHeight=0.4, edgeHillWidth=60.0, noiseHeight=0.0,
             layerColors=[GRASS[time], "#8c6a44", "#6a4a30", "#c8b48a"]),
        comp("TerrainCollider", friction=0.9)]))
    objects.append(obj("Roads", children=[road_pieces("Road%d" % i, pts, ROAD_W) for i, pts in enumerate(ROADS)] + [
        mesh("Yard", "box", [0.0, 0.02, 4.0], [44.0, 0.04, 36.0], "Gravel", shadows=False),
        mesh("Square", "cylinder:20", [-140.0, 0.03, 120.0], [26.0, 0.04, 26.0], "Concrete", shadows=False)]))
    objects.append(obj("Fields", children=[
        mesh("Soil%d" % i, "box", [x, 0.02, z], [w, 0.04, l], "Soil", rot=[0, h, 0], shadows=False)
        for i, (x, z, w, l, h) in enumerate(soil())]))
    objects.append(obj("Scenery", comps=[merged()], children=[prop(p, i) for i, p in enumerate(scenery())]))
    objects.append(obj("Lamps", children=[instance("lamp_post", name="LampPost%d" % i, pos=[x, 0, z], rot=[0, h, 0])
                                          for i, (x, z, h) in enumerate(lamp_posts())]))
    if night:
        # Floodlights over the yard and the square: the places a task starts or ends in are lit.
        spots = [(-10.0, 8.0), (10.0, 8.0), (0.0, -8.0), (-140.0, 120.0), (150.0, 120.0), (0.0, 228.0)]
        objects.append(obj("Floodlights", children=[
            obj("Flood%d" % i, pos=[x, 9.0, z], comps=[comp("Light", type="Point", color="#ffe2b0", intensity=2.2,
                                                              range=34.0, shadows=False)])
            for i, (x, z) in enumerate(spots)]))
    # The pump: stand in its bay to fill the tank.
    objects.append(obj("Pump", pos=[14.0, 0.0, -8.0], comps=[
        comp("BoxCollider", isTrigger=True, size=[5.0, 3.0, 6.0], center=[0, 1.5, 0]),
        comp("FuelPump", tank=ref("Board", "FuelTank"), rate=15.0)], children=[
        mesh("Marker", "box", [0, 0.05, 0], [5.0, 0.04, 6.0], "#3aa64a55+#20802040", shadows=False),
        mesh("Column", "box", [3.4, 1.0, 0], [0.7, 2.0, 0.9], "#d1453b"),
        mesh("Top", "box", [3.4, 2.1, 0], [0.8, 0.3, 1.0], "White"),
        mesh("Hose", "box", [3.0, 1.2, 0.3], [0.12, 1.0, 0.12], "Rubber"),
    ]))
    # A drive out of the yard and back into the pump's bay, for the bot.
    # Named by the script that wants it: a bare bot-drive drives the chosen task.
    objects.append(obj("FuelRun", children=[bot_route(PUMP_RUN, speed=5.0, named_only=True)]))
    # The garage tractors' paint before any is stored; each copy's loader puts on its own.
    objects.append(obj("Paints", comps=[garage.paint_library()]))
    objects.append(obj("Tasks", children=[task_object(i, t) for i, t in enumerate(TASKS)]))
    objects.append(obj("Flow", comps=[comp("MainUtility", startingScore=1400, xResolution=1280, yResolution=720),
                                      comp("HomeButtons", **garage.LINKS)]))
    objects.append(obj("StartPoint", pos=[sx, 0.03, sz], rot=[0, sh, 0]))
    objects.append(templates(night))

    fx, fz = local_to_world((sx, sz), sh, 0.0, -kit.FOLLOW_DISTANCE)
    fy = kit.FOLLOW_HEIGHT
    ox, oz = local_to_world((sx, sz), sh, 9.0, -13.0)
    # The view buttons ride on the driving screen, so they go with it behind an end card or a pause
    # page, as the levels' drive panel takes its own.
    c = SCREEN + "/CameraButtons/"
    objects.append(instance("cameras", name=CAMERAS, overrides={
        "": {"components": {"CameraOpareter": {
            "FallowCameraButton": ref(c + "FollowCam"), "DriverCamButton": ref(c + "DriverCam"),
            "OrbitCamButton": ref(c + "OrbitCam"), "OrbitCamleftRotate": ref(SCREEN + "/OrbitLeft"),
            "OrbitCamRightRotate": ref(SCREEN + "/OrbitRight")}}},
        "FollowCamera": {"position": vec(fx, fy, fz), "rotation": look_rotation((fx, fy, fz), (sx, 0.0, sz))},
        "OrbitPivot/Camera-4-Orbit": {"position": vec(ox, 8.0, oz), "rotation": look_rotation((ox, 8.0, oz), (sx, 0.5, sz)),
                                      "components": {"OrbitCamera": {"viewArea": ref("Canvas/OrbitView")}}},
    }))
    # HOME asks first, as in the levels: a task under way is lost on leaving.
    screen_o = {"Home": {"components": {"Button": {"onClick": [bind(SCREEN, "PauseMenu", "AskHome")]}}},
                "": dict(controller.pause_overrides(SCREEN), addChildren=camera_buttons())}
    if night:
        # Night starts with the lamps lit, so the switch starts on its lit face.
        screen_o[controller.LAMPS_ON] = {"active": False}
        screen_o[controller.LAMPS_OFF] = {"active": True}
    # RECOVER brings the task's trolley back with the tractor (the others are hidden with their task).
    towed = ["Tasks/Task%d/Trolley" % i for i, t in enumerate(TASKS) if t.trolley_kind]
    screen_o[controller.RECOVER] = {"components": {"Recovery": {
        "carried": [ref(p) for p in towed], "couplings": [ref(p, "SpringJoint") for p in towed]}}}
    screen = instance("drive_screen", name="DriveScreen", overrides=screen_o)
    view = obj("OrbitView", comps=[ui.stretch(), ui.image("#00000000", "Rect"), comp("DragOrbitCamera"),
                                   relay(down=[bind("Canvas/OrbitView", "DragOrbitCamera", "EnableDrag", True)],
                                         up=[bind("Canvas/OrbitView", "DragOrbitCamera", "EnableDrag", False)])])
    objects.append(obj("Canvas", comps=[comp("Canvas", referenceResolution=[1280, 720], screenMatchMode="Expand")],
                       children=[view, screen] + [
                           # A dark plate: the sunny sand and sky behind would wash the white gauge out.
                           # Its top edge leaves the strip along the screen's top to the frame counter.
                           obj("TaskPlate", comps=[ui.rect("tc", (0, -24), (600, 100), (0.5, 1)),
                                                   ui.image(ui.PANEL, "RoundedRect", raycast=False)]),
                           label("Task", "", 26, ui.ACCENT, "tc", (0, -28), (560, 34), pivot=(0.5, 1)),
                           # What the task asks, so a player knows where the arrow leads.
                           label("Brief", "", 18, "#d8d2c0", "tc", (0, -60), (580, 24), pivot=(0.5, 1)),
                           label("Fuel", "FUEL 100%", 20, ui.INK, "tc", (0, -88), (300, 26), pivot=(0.5, 1)),
                       ] + end_panels(name) + controller.pause_pages(SCREEN) + [ui.turn_notice()]))
    n = len(TASKS)
    objects.append(obj("Board", comps=[
        # First: it brings the tractor in at wake, before anything else starts.
        comp("GarageTractor", vehicles=[ref("Templates/" + garage.template_name(k)) for k in range(len(garage.GARAGE))],
             point=ref("StartPoint"), followCamera=ref(CAMERAS + "/FollowCamera"),
             driverCamera=ref(CAMERAS + "/DriverCamera"), orbitPivot=ref(CAMERAS + "/OrbitPivot"),
             lamps=ref(SCREEN, "HeadLights"),
             hitches=[ref("Tasks/Task%d/Trolley" % i, "SpringJoint") for i, t in enumerate(TASKS) if t.trolley_kind],
             routes=[ref("Tasks/Task%d/Route" % i) for i in range(n)] + [ref("FuelRun/Route")]),
        comp("MainLevelTasks", tasks=[ref("Tasks/Task%d" % i) for i in range(n)],
             goals=[ref("Tasks/Task%d/%s" % (i, goal_name(t))) for i, t in enumerate(TASKS)],
             rewards=[t.reward for t in TASKS], titles=[t.title for t in TASKS],
             missioncomplete=ref(COMPLETE), gameover=ref(GAMEOVER), taskText=ref("Canvas/Task"),
             briefs=[t.brief for t in TASKS], briefText=ref("Canvas/Brief"),
             resultText=ref(COMPLETE + "/Card/Subtitle"), bestText=ref(COMPLETE + "/Card/Level")),
        comp("TractorUpgrades", maxUpgradeLevel=garage.MAX_UPGRADE, enginePerLevel=0.05, speedPerLevel=0.05),
        comp("FuelTank", capacity=60.0, perLevel=0.10, burn=0.4, maxUpgradeLevel=garage.MAX_UPGRADE,
             gauge=ref("Canvas/Fuel")),
    ]))
    return {"name": name, "objects": objects}
