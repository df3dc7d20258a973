"""The shop path's garage scene: the level list with prices, locks and best times, then the garage
with its stand, the garage list's tractors, paint and upgrades, driving off to the open map."""
import copy

from .core import obj, comp, mesh, ref, bind, instance
from . import ui, tractor, controller, pictures
from .ui import button, label, rect, image
from .models import MODELS
from .menus import LINKS

SCENE = "Garage"
DAY_SCENE, NIGHT_SCENE = "MainLevel", "MainLevelNight"

# The garage list: (model row, price). Tractor 0 is owned from the first run.
GARAGE = [(0, 0), (1, 1200), (3, 2400), (9, 3600), (2, 5000), (12, 6500), (7, 8000), (16, 10000)]

# Paint colours, by colour index: the same list for the picker and every loader.
COLORS = [("RED", "#c8302a"), ("GREEN", "#2f8a3c"), ("BLUE", "#2456aa"), ("YELLOW", "#eec22a"),
          ("ORANGE", "#e8781c"), ("WHITE", "#ecebe6"), ("BLACK", "#2a2b2e"), ("PURPLE", "#6e3a8e")]

# Upgrade steps: the price of the step from level k to k + 1.
ENGINE_PRICES = [200, 300, 450, 600, 800, 1000, 1300, 1600, 2000, 2500]
SPEED_PRICES = [250, 350, 500, 650, 850, 1100, 1400, 1700, 2100, 2600]
FUEL_PRICES = [150, 220, 300, 400, 520, 660, 820, 1000, 1200, 1500]
MAX_UPGRADE = 10


def paint_material(k):
    """The paint of garage tractor k, shared by the garage and the map: a named material whose
    colour the scene's library sets and each ColorLoader changes."""
    return "GaragePaint%d" % k


def painted_model(k):
    """Model of garage tractor k with its body in the tractor's own paint material."""
    m = MODELS[GARAGE[k][0]]
    pm = copy.copy(m)
    pm.look = dict(m.look, body=paint_material(k))
    return pm


def color_values():
    return [c for _, c in COLORS]


def paint_library():
    return comp("MaterialLibrary", names=[paint_material(k) for k in range(len(GARAGE))],
                colors=[MODELS[row].look["body"] for row, _ in GARAGE])


def color_loader(k):
    return comp("ColorLoader", Colors=color_values(), mat=paint_material(k), CarID=str(k))


def template_name(k):
    return "Tractor%s" % MODELS[GARAGE[k][0]].look["label"]


def prefab_name(k):
    return "garage_tractor%d" % k


def template_prefab(k):
    """Garage tractor k: the controller's driving rig in this model's look and its own paint, with the
    loader that puts the stored paint on it. The rig is built for one model, so it is built for
    each in turn."""
    saved = controller.MODEL
    controller.MODEL = painted_model(k)
    try:
        rig = controller.controller_rig()
    finally:
        controller.MODEL = saved
    rig["name"] = template_name(k)
    rig["components"] = rig["components"] + [color_loader(k)]
    return rig


def template(k, comps=None, children=None, overrides=None):
    """Garage tractor k placed as a template, with what the scene adds to it."""
    return instance(prefab_name(k), name=template_name(k), comps=comps, children=children, overrides=overrides)


def tractor_label(k):
    return "TRACTOR %d  (%s)" % (k + 1, MODELS[GARAGE[k][0]].look["label"])


# The tint of a button that cannot act now: the green and the dark blue both turn a dim grey.
GREYED = "#ff61dbb0"
DIMMED = "#b4b4b480"  # the same for a button that is dark already

# Buttons that act only for an owned tractor.
OWNED_ONLY = ["Drive", "UpgradeButton", "Upgrades/Engine/Buy", "Upgrades/Speed/Buy", "Upgrades/Fuel/Buy"]


# ---- the garage building ----

def building():
    floor = "#8d8a84"
    wall = "#c9c2b4"
    beam = "#5a4a3a"
    parts = [
        mesh("Floor", "box", [0, -0.05, 0], [30, 0.1, 24], floor, shadows=False),
        # The tractor on the stand stands on its wheels.
        obj("FloorBody", comps=[comp("BoxCollider", size=[30, 0.1, 24], center=[0, -0.05, 0])]),
        obj("TurntableBody", comps=[comp("BoxCollider", size=[6.6, 0.24, 6.6], center=[0, 0.12, 0])]),
        mesh("BackWall", "box", [0, 4, 12], [30, 8, 0.3], wall),
        mesh("LeftWall", "box", [-15, 4, 0], [0.3, 8, 24], wall),
        mesh("RightWall", "box", [15, 4, 0], [0.3, 8, 24], wall),
        mesh("Ceiling", "box", [0, 8.1, 0], [30, 0.2, 24], "#6d6a66", shadows=False),
        mesh("Stripe", "box", [0, 1.2, 11.8], [30, 0.5, 0.1], ui.ACCENT, shadows=False),
        mesh("Turntable", "cylinder:24", [0, 0.12, 0], [6.6, 0.24, 6.6], "#3b3f46"),
        mesh("TurntableRing", "cylinder:24", [0, 0.13, 0], [7.0, 0.2, 7.0], "#f2b632+#6a4a10", shadows=False),
        mesh("Bench", "box", [-11, 0.5, 9], [5, 1.0, 1.6], beam),
        mesh("Toolboard", "box", [-11, 3.0, 11.8], [5, 2.4, 0.1], "#7a6a52"),
        mesh("TyreStack0", "cylinder:14", [11, 0.5, 9.5], [1.6, 1.0, 1.6], "Rubber"),
        mesh("TyreStack1", "cylinder:14", [11, 1.5, 9.5], [1.6, 1.0, 1.6], "Rubber"),
        mesh("Drum0", "cylinder:10", [12.5, 0.6, 6.5], [0.9, 1.2, 0.9], "#2f6d9e"),
        mesh("Drum1", "cylinder:10", [13.3, 0.6, 7.6], [0.9, 1.2, 0.9], "#c0641e"),
    ]
    for i in range(5):
        # The roof lets no sun in: its beams cast no stripes across the floor and walls.
        parts.append(mesh("Beam%d" % i, "box", [0, 7.8, -10 + 5 * i], [30, 0.4, 0.4], beam, shadows=False))
    lamps = []
    for i, (x, z) in enumerate(((-6, -4), (6, -4), (-6, 6), (6, 6), (0, 1))):
        lamps.append(obj("CeilingLamp%d" % i, pos=[x, 7.6, z], children=[
            mesh("Shade", "box", [0, 0, 0], [1.6, 0.2, 0.6], "Lamp", shadows=False)],
            comps=[comp("Light", type="Point", color="#fff1d8", intensity=1.5, range=16.0, shadows=False)]))
    return [obj("Building", children=parts), obj("Lamps", children=lamps)]


# ---- the level list ----

def lock_icon(name="Lock", anchor="tr", pos=(-26, -28)):
    return obj(name, comps=[rect(anchor, pos, (34, 40))], children=[
        obj("Shackle", comps=[rect("mc", (0, 9), (24, 24)), image("#e8e2d0", "Ring", raycast=False)]),
        obj("Body", comps=[rect("mc", (0, -6), (30, 22)), image("#e8e2d0", "RoundedRect", raycast=False)]),
    ])


LIST = "Canvas/LevelList"
SHOP = "Canvas/Shop"
CARS = "Canvas/Garage"
UPGRADES = "Canvas/Garage/Upgrades"


def level_list(tasks):
    buttons = []
    for i, t in enumerate(tasks):
        col, row = i % 5, i // 5
        price = "FREE" if t.price == 0 else "%d $" % t.price
        buttons.append(button(
            "Level%d" % i, "mc", (-500 + 250 * col, 120 - 210 * row), (236, 190), color="#263445ee",
            on_click=[bind("Menu", "LevelSelect", "SelectLevel", i)], children=[
                label("Number", str(i + 1), 34, ui.ACCENT, "tl", (16, -10), (60, 44), "MiddleLeft", pivot=(0, 1)),
                # Park it, or tow the trolley: what the task has the tractor do.
                pictures.work_picture("Picture", t.kind, MODELS[0].look, "mc", (0, 60), 96, mono=ui.INK),
                label("Title", t.title, 21, ui.INK, "mc", (0, 22), (226, 30)),
                label("Owned", "UNLOCKED", 18, "#8fd694", "mc", (0, -14), (226, 26)),
                label("BestTime", "Best Time 00:00", 17, "#c8d8e8", "mc", (0, -44), (226, 24)),
                label("Reward", "reward %d" % t.reward, 15, "#a8b0a0", "mc", (0, -70), (226, 20)),
                # The price goes with the padlock: a bought task shows no price. Its plate hides
                # the UNLOCKED line under it while the task is still for sale.
                obj("Lock", comps=[ui.stretch()], children=[
                    lock_icon("Padlock"),
                    obj("Tag", comps=[rect("mc", (0, -14), (150, 28)), image("#263445", "RoundedRect", raycast=False)]),
                    label("Price", price, 20, "#ffd98a", "mc", (0, -14), (226, 26)),
                ]),
            ]))
    night = obj("NightMode", comps=[rect("tr", (-330, -70), (200, ui.FINGER)), image(ui.BUTTON, "RoundedRect"),
                                    comp("Toggle", graphic=ref(LIST + "/NightMode/On"),
                                         onValueChanged=[bind("Menu", "LevelSelect", "SetNightMode")]),
                                    comp("KeyBinding", key="N")], children=[
        obj("Box", comps=[rect("ml", (36, 0), (40, 40)), image("#0d131c", "RoundedRect", raycast=False)]),
        obj("On", comps=[rect("ml", (36, 0), (34, 34)), image(ui.ACCENT, "Check", raycast=False)]),
        label("Label", "NIGHT", 24, ui.INK, "ml", (120, 0), (110, 34)),
        label("Key", "N", 15, "#ffffffa0", "tr", (-8, -5), (60, 18), "UpperRight", pivot=(1, 1), keyboard_hint=True),
    ])
    return obj("LevelList", comps=[ui.stretch(), ui.focus_area(LIST + "/Levels/Level0")], children=[
        obj("Shade", comps=[ui.shade_stretch(), image("#0d131c90", "Rect")]),
        label("Title", "CHOOSE A TASK", 44, ui.ACCENT, "tc", (0, -34), (700, 56), pivot=(0.5, 1)),
        obj("Balance", comps=[rect("tr", (-100, -70), (180, 80)), image(ui.PANEL, "RoundedRect")], children=[
            label("Caption", "COINS", 16, "#c8c2b0", "mc", (0, 22), (170, 20)),
            label("Coins", "0", 32, ui.ACCENT, "mc", (0, -10), (170, 40)),
        ]),
        night,
        button("Back", "tl", (90, -70), (140, 88), text="BACK", text_size=24, key="Escape",
               icon_sprite="ArrowLeft", icon_size=(30, 30), on_click=[bind("Menu", "HomeButtons", "Homepressed")]),
        obj("Levels", comps=[ui.stretch()], children=buttons),
        label("Hint", "Buy a task with coins, then press it again to choose your tractor", 20, "#d8d2c0", "bc",
              (0, 30), (1000, 30)),
    ])


def shop_panel():
    card = obj("Card", comps=[rect("mc", (0, 0), (560, 300)), image(ui.PANEL_SOLID, "RoundedRect")], children=[
        label("Title", "NOT ENOUGH COINS", 40, ui.STOP, "mc", (0, 90), (540, 50)),
        label("Text", "Finish tasks on the farm map to earn coins.", 22, ui.INK, "mc", (0, 30), (540, 30)),
        label("Text2", "Faster times pay the same, but beat your best!", 18, "#c8c2b0", "mc", (0, -4), (540, 26)),
        button("Close", "mc", (0, -90), (200, 90), text="OK", text_size=30, key="Return", color=ui.GO,
               on_click=[bind("Menu", "MainUtility", "SetFalse", ref(SHOP))]),
    ])
    return obj("Shop", active=False, comps=[ui.stretch(), ui.focus_area(SHOP + "/Card/Close")], children=[
        obj("Dim", comps=[ui.shade_stretch(), image("#0a0d12a0", "Rect")]), card])


# ---- the garage panel ----

def upgrade_row(name, title, y, handler):
    return obj(name, comps=[rect("tc", (0, y), (380, 90), (0.5, 1)), image("#263445ee", "RoundedRect")], children=[
        label("Title", title, 24, ui.INK, "ml", (16, 16), (150, 30), "MiddleLeft", pivot=(0, 0.5)),
        label("Level", "0 /%d" % MAX_UPGRADE, 22, ui.ACCENT, "ml", (16, -18), (150, 30), "MiddleLeft", pivot=(0, 0.5)),
        label("Price", "", 22, "#ffd98a", "mc", (20, 0), (140, 30)),
        button("Buy", "mr", (-52, 0), (96, ui.FINGER), color=ui.GO, text="+", text_size=40, text_pos=(0, 2),
               extra_button=dict(disabledColor=GREYED), on_click=[bind("Menu", "UpgradeSystem", handler)]),
    ])


def upgrade_panel():
    # Left of the NEXT arrow, which stays pressable while the card is open.
    return obj("Upgrades", active=False, comps=[rect("mr", (-355, 60), (420, 400)), image(ui.PANEL, "RoundedRect")],
               children=[
                   label("Title", "UPGRADES", 32, ui.ACCENT, "tc", (0, -14), (400, 40), pivot=(0.5, 1)),
                   upgrade_row("Engine", "ENGINE", -60, "EngineUpgrade"),
                   upgrade_row("Speed", "SPEED", -154, "SpeedUpgrade"),
                   upgrade_row("Fuel", "FUEL TANK", -248, "FuelUpgrade"),
                   label("Effect", "engine +5 % pull, speed +5 % top speed,\nfuel +10 % tank, per step", 16,
                         "#c8c2b0", "bc", (0, 34), (400, 44)),
               ])


def garage_panel():
    # Two rows of four between BUY and UPGRADES, each a fingertip wide.
    paints = []
    pitch = ui.FINGER + 8
    for i, (name, colour) in enumerate(COLORS):
        col, row = i % 4, i // 4
        paints.append(button("Paint%d" % i, "bc", (pitch * (col - 1.5), 12 + ui.FINGER // 2 + pitch * (1 - row)),
                             (ui.FINGER, ui.FINGER), color=colour, sprite="Circle",
                             on_click=[bind("Menu", "ColorPicker", "SetColor", i)]))
    refresh = bind("Menu", "UpgradeSystem", "LoadUpgrade")
    # A tractor not yet owned cannot DRIVE: BUY is focused first then.
    return obj("Garage", active=False, comps=[ui.stretch(), ui.focus_area(CARS + "/Drive", CARS + "/Buy")], children=[
        label("Title", "GARAGE", 44, ui.ACCENT, "tc", (0, -30), (600, 56), pivot=(0.5, 1)),
        obj("Balance", comps=[rect("tr", (-100, -70), (180, 80)), image(ui.PANEL, "RoundedRect")], children=[
            label("Caption", "COINS", 16, "#c8c2b0", "mc", (0, 22), (170, 20)),
            label("Coins", "0", 32, ui.ACCENT, "mc", (0, -10), (170, 40)),
        ]),
        button("Back", "tl", (90, -70), (140, 88), text="TASKS", text_size=22, key="Escape",
               icon_sprite="ArrowLeft", icon_size=(30, 30),
               # The list reads the balance when it starts: back to it by loading the garage afresh.
               on_click=[bind("Menu", "MainUtility", "LoadLevel", SCENE)]),
        button("Prev", "ml", (80, 40), (110, 140), icon_sprite="ArrowLeft", icon_size=(56, 56), key="Q",
               on_click=[bind("Menu", "VehicleSelect", "PrevVehicle"), refresh]),
        button("Next", "mr", (-80, 40), (110, 140), icon_sprite="ArrowRight", icon_size=(56, 56), key="E",
               on_click=[bind("Menu", "VehicleSelect", "NextVehicle"), refresh]),
        # Under the price card, which covers it while the tractor is for sale.
        obj("Owned", comps=[rect("bl", (150, 222), (250, 110)), image(ui.PANEL, "RoundedRect")], children=[
            label("Label", "OWNED", 30, "#8fd694", "mc", (0, 0), (240, 44))]),
        # The whole card goes with the padlock: an owned tractor shows no price.
        obj("PriceTag", comps=[rect("bl", (150, 222), (250, 110)), image(ui.PANEL_SOLID, "RoundedRect")], children=[
            label("Caption", "PRICE", 16, "#c8c2b0", "mc", (0, 32), (240, 20)),
            label("Value", "0", 36, ui.ACCENT, "mc", (-10, -4), (200, 44)),
            obj("Lock", comps=[rect("tr", (-30, -30), (34, 40))], children=[
                obj("Shackle", comps=[rect("mc", (0, 9), (24, 24)), image("#e8e2d0", "Ring", raycast=False)]),
                obj("Body", comps=[rect("mc", (0, -6), (30, 22)), image("#e8e2d0", "RoundedRect", raycast=False)]),
            ]),
        ]),
        button("Buy", "bl", (150, 120), (250, ui.FINGER), color=ui.ACCENT, text="BUY", text_size=30, text_color="#1b2430",
               key="B", on_click=[bind("Menu", "VehicleSelect", "BuyVehicle")]),
        button("UpgradeButton", "br", (-340, 140), (200, 90), text="UPGRADES", text_size=24, key="U",
               extra_button=dict(disabledColor=DIMMED),
               on_click=[refresh, bind("Menu", "UpgradeSystem", "ToggleUpgradeMenu", ref(UPGRADES))]),
        button("Drive", "br", (-120, 140), (200, 120), color=ui.GO, text="DRIVE", text_size=36, key="Return",
               icon_sprite="ArrowRight", icon_size=(40, 40), extra_button=dict(disabledColor=GREYED),
               on_click=[bind("Menu", "VehicleSelect", "SelectVehicle")],
               # A tractor not owned: the padlock on the greyed button, and what to do about it.
               children=[lock_icon("Locked", "tl", (28, -30)),
                         label("BuyFirst", "BUY IT FIRST", 16, "#ffd98a", "bc", (0, -22), (200, 22), active=False)]),
        label("PaintCaption", "PAINT", 18, "#c8c2b0", "bc", (0, 12 + ui.FINGER + pitch + 16), (300, 24)),
        obj("Paints", comps=[ui.stretch()], children=paints),
        upgrade_panel(),
        label("Loading", "Loading...", 40, ui.INK, "mc", (0, 0), (600, 60), active=False),
    ])


def scene(tasks):
    n = len(GARAGE)
    stand_heading = 215.0
    templates = obj("Templates", active=False, children=[template(k) for k in range(n)])
    locks = [ref("%s/Levels/Level%d/Lock" % (LIST, i)) for i in range(len(tasks))]
    best = [ref("%s/Levels/Level%d/BestTime" % (LIST, i)) for i in range(len(tasks))]
    menu = obj("Menu", comps=[
        comp("MainUtility", startingScore=1400, xResolution=1280, yResolution=720),
        comp("HomeButtons", **LINKS),
        comp("LevelSelect", Locks=locks, TotalCoins=ref(LIST + "/Balance/Coins"),
             levelValues=[t.price for t in tasks], Shop=ref(SHOP), LevelSelectMenu=ref(LIST),
             CarSelectMenu=ref(CARS), nightMode=ref(LIST + "/NightMode"), bestTime=best),
        comp("VehicleSelect", vehicles=[ref("Templates/" + template_name(k)) for k in range(n)],
             point=ref("Stand"), Values=[p for _, p in GARAGE], Lock=ref(CARS + "/PriceTag"),
             Shop=ref(SHOP), Buy=ref(CARS + "/Buy"), TotalScore=ref(CARS + "/Balance/Coins"),
             VehicleValue=ref(CARS + "/PriceTag/Value"), Loading=ref(CARS + "/Loading"),
             LevelNameDay=DAY_SCENE, LevelNameNight=NIGHT_SCENE,
             ownedOnly=[ref(CARS + "/" + b, "Button") for b in OWNED_ONLY],
             lockedMarks=[ref(CARS + "/Drive/Locked"), ref(CARS + "/Drive/BuyFirst")]),
        comp("ColorPicker", Colors=color_values()),
        # One balance on the garage panel: buying a tractor or a step both show there.
        comp("UpgradeSystem", maxUpgradeLevel=MAX_UPGRADE, ScoreTXT=ref(CARS + "/Balance/Coins"),
             EngineTXT=ref(UPGRADES + "/Engine/Level"), SpeedTXT=ref(UPGRADES + "/Speed/Level"),
             FuelTXT=ref(UPGRADES + "/Fuel/Level"), enginePrice=ENGINE_PRICES, speedPrice=SPEED_PRICES,
             fuelPrice=FUEL_PRICES, enginePriceText=ref(UPGRADES + "/Engine/Price"),
             speedPriceText=ref(UPGRADES + "/Speed/Price"), fuelPriceText=ref(UPGRADES + "/Fuel/Price"),
             Shop=ref(SHOP)),
        paint_library(),
    ])
    canvas = obj("Canvas", comps=[comp("Canvas", referenceResolution=[1280, 720], screenMatchMode="Expand")],
                 children=[level_list(tasks), garage_panel(), shop_panel(), ui.turn_notice()])
    objects = [
        obj("Environment", comps=[comp("Environment", skyTop="#2a2f38", skyHorizon="#4a4f58", groundColor="#3a3a3a",
                                       fog=False, ambientSky="#9aa0aa", ambientGround="#5a5650",
                                       ambientIntensity=0.9)]),
        obj("Sun", rot=[55, 30, 0], comps=[comp("Light", type="Directional", shadows=True, color="#fff4e0",
                                               intensity=0.55)]),
    ] + building() + [
        obj("Stand", pos=[0, 0.24, 0], rot=[0, stand_heading, 0]),
        # The stand seen from a finger-turned orbit: a drag anywhere off the buttons circles it.
        obj("StandView", pos=[0, 1.2, 0]),
        obj("Main Camera", tag="MainCamera", pos=[-3.0, 3.4, -7.6], rot=[14, 22, 0], comps=[
            comp("Camera", fieldOfView=45.0, nearClipPlane=0.3, farClipPlane=200.0), comp("AudioListener"),
            comp("OrbitCamera", target=ref("StandView"), isGarage=True, canDrag=True, distance=8.4,
                 minDistance=6.0, maxDistance=12.0, pinchSpeed=0.4, xSpeed=12.0, ySpeed=8.0, yMinLimit=4,
                 yMaxLimit=45, newXValue=22.0)]),
        templates, menu, canvas,
    ]
    return {"name": SCENE, "objects": objects}
