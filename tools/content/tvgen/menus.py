"""The home menu (build index 0) and the level list (build index 1)."""
from .core import obj, comp, mesh, ref, bind, instance
from . import ui, tractor, controller, settings, pictures
from .ui import button, label, rect, image
from .models import MODELS
from .level import ENVIRONMENTS, look_rotation

# Link settings: the privacy page and the channel are whole addresses; the store links are built
# from the store's base address and the ids, in the store's own path and query form.
LINKS = dict(privacyPolicyUrl="https://quilmarsh.example/privacy-policy",
             storeUrl="https://play.google.com",
             farmingGameId="com.QuilmarshGames.Crofterra",
             developerId="Quilmarsh+Games",
             channelUrl="https://quilmarsh.example/videos")


def display_tractor(m, name, pos, heading):
    """A model standing still (no physics), for the menus."""
    kids = tractor.model_body(m, with_wheels=False) + tractor.front_joint(m)
    for side in ("L", "R"):
        for rear in (True, False):
            w = tractor._wheel_visual(m, side, rear)
            w.pop("components")
            kids.append(w)
    return obj(name, pos=pos, rot=[0, heading, 0], children=kids)


def backdrop():
    """A sunny yard for the menus: a barn, a silo, trees and two tractors."""
    E = ENVIRONMENTS["day"]
    props = [("barn", -6.0, 22.0, 10.0), ("silo", 9.0, 26.0), ("tree_round", -18.0, 12.0),
             ("tree_round", 16.0, 8.0), ("tree_pine", 22.0, 20.0), ("tree_pine", -24.0, 26.0),
             ("tree_round", -30.0, 0.0), ("hay_bale", 5.5, 10.5, 20.0), ("hay_bale", 7.2, 12.0, 60.0),
             ("fence", -10.0, 4.0, 0.0), ("fence", -14.0, 4.0, 0.0), ("fence", 10.0, 4.0, 0.0),
             ("bush", -4.0, 6.0), ("bush", 12.5, 4.5)]
    return [
        obj("Environment", comps=[comp("Environment", **E["env"])]),
        obj("Sun", rot=[38, 60, 0], comps=[comp("Light", type="Directional", shadows=True, **E["sun"])]),
        obj("Ground", pos=[-100.0, -2.0, -100.0], comps=[
            comp("Terrain", size=[200.0, 24.0, 200.0], heightmapResolution=65, alphamapResolution=32,
                 baseHeight=2.0 / 24.0, edgeHillHeight=0.5, edgeHillWidth=50.0,
                 layerColors=["#78a848", "#8c6a44", "#6a4a30", "#c8b48a"])]),
        obj("Yard", children=[mesh("Gravel", "box", [0, 0.02, 12], [26, 0.04, 16], "Road", shadows=False)]),
        obj("Scenery", children=[instance(k, name="%s%d" % (k, i), pos=[p[1], 0, p[2]],
                                          rot=[0, p[3] if len(p) > 3 else 0.0, 0])
                                 for i, p in enumerate(props) for k in [p[0]]]),
        display_tractor(MODELS[2], "Tractor5045", [1.8, 0.0, 9.0], -35.0),
        display_tractor(MODELS[0], "Tractor744", [-3.6, 0.0, 12.5], 25.0),
    ]


def home():
    cam_pos = (3.5, 2.6, -3.0)
    objects = backdrop() + [
        obj("Main Camera", tag="MainCamera", pos=list(cam_pos), rot=look_rotation(cam_pos, (-2.5, 1.4, 11.0)),
            comps=[comp("Camera", fieldOfView=50.0), comp("AudioListener")]),
        obj("Menu", comps=[comp("MainUtility", startingScore=1400, xResolution=1280, yResolution=720),
                           comp("HomeButtons", **LINKS)] + controller.control_choice_behaviours("Canvas/ControlChoice")),
        # The farm is heard as well as seen on the home menu.
        obj("Ambience", comps=[comp("AudioSource", clip="ambience", loop=True, volume=0.5, playOnAwake=True,
                                    spatial=False)]),
    ]
    links = [("Privacy", "PRIVACY", "Privacypolicypressed"), ("RateUs", "RATE US", "RateUspressed"),
             ("FarmGame", "FARM GAME", "Crofterra"), ("TruckGame", "TRUCK GAME", "TruckGame"),
             ("MoreGames", "MORE GAMES", "AllGames"), ("Videos", "VIDEOS", "MyYTChannel")]
    link_buttons = [button(n, "bc", (-500 + 200 * i, 62), (184, ui.FINGER), text=t, text_size=20,
                           on_click=[bind("Menu", "HomeButtons", h)]) for i, (n, t, h) in enumerate(links)]
    canvas = obj("Canvas", comps=[comp("Canvas", referenceResolution=[1280, 720], screenMatchMode="Expand"),
                                  ui.focus_area("Canvas/Levels")], children=[
        obj("TitleCard", comps=[rect("tl", (48, -40), (560, 250), (0, 1)), image(ui.PANEL, "RoundedRect")], children=[
            label("Title", "TILLVERRA", 76, ui.ACCENT, "tl", (30, -20), (520, 96), "MiddleLeft", pivot=(0, 1)),
            label("Tagline", "Tractors, trolleys and fields", 28, ui.INK, "tl", (34, -120), (520, 40), "MiddleLeft",
                  pivot=(0, 1)),
            label("Hint", "Press ENTER to play, F11 for full screen", 18, "#c8c2b0", "tl", (34, -178), (520, 30),
                  "MiddleLeft", pivot=(0, 1), keyboard_hint=True),
        ]),
        button("Levels", "ml", (180, -40), (260, 120), color=ui.GO, text="PLAY", text_size=44, key="Return",
               icon_sprite="ArrowRight", icon_size=(54, 54), on_click=[bind("Menu", "HomeButtons", "Levelspressed")]),
        button("Garage", "ml", (460, -40), (260, 120), color=ui.ACCENT, text="GARAGE", text_size=36,
               text_color="#1b2430", key="G", on_click=[bind("Menu", "MainUtility", "LoadLevel", "Garage")]),
        button("Settings", "ml", (180, -170), (260, ui.FINGER), text="SETTINGS", text_size=28, key="S",
               on_click=[bind("Menu", "MainUtility", "SetTrue", ref("Canvas/SettingsPanel"))]),
        # Top right, clear of the link row along the bottom at any height.
        button("Quit", "tr", (-120, -62), (180, ui.FINGER), text="QUIT", text_size=28, key="Escape",
               on_click=[bind("Menu", "HomeButtons", "Quitpressed")]),
        controller.controls_button("Steering", "ml", (460, -170), "Menu"),
        obj("Links", comps=[ui.stretch()], children=link_buttons),
        controller.control_choice_page("ControlChoice", "Menu", "Canvas/ControlChoice"),
        settings.place("Canvas/SettingsPanel", [bind("Menu", "MainUtility", "SetFalse", ref("Canvas/SettingsPanel"))]),
        ui.turn_notice(),
    ])
    objects.append(canvas)
    return {"name": "Home", "objects": objects}


SERIES = [
    ("TROLLEY", [(2, "LevelOne", "1", "First haul"), (3, "LevelTwo", "2", "Orchard lane"),
                 (4, "LevelThree", "3", "Village market"), (5, "LevelFour", "4", "River bridge"),
                 (6, "LevelFive", "5", "Hill farm"), (17, "TrollyLevelSix", "6", "Dusk delivery"),
                 (18, "TrollyLevelSeven", "7", "Cane yard"), (19, "TrollyLevelEight", "8", "Flood plain"),
                 (20, "TrollyLevelNine", "9", "Night run"), (21, "TrollyLevelTen", "10", "Grain terminal")]),
    ("ROTAVATOR", [(7, "RotarLevelone", "1", "Small field"), (8, "RotarLeveltwo", "2", "Behind the gate"),
                   (9, "RotarLevelthree", "3", "Terraces"), (10, "RotarLevelfour", "4", "Channels"),
                   (11, "RotarLevelfive", "5", "Big field")]),
    ("CULTIVATOR", [(12, "CultivatorLevelone", "1", "Small field"), (13, "CultivatorLeveltwo", "2", "Behind the gate"),
                    (14, "CultivatorLevelthree", "3", "Terraces"), (15, "CultivatorLevelfour", "4", "Channels"),
                    (16, "CultivatorLevelfive", "5", "Big field")]),
]
SERIES_WORK = {"TROLLEY": "trolley", "ROTAVATOR": "rotavator", "CULTIVATOR": "cultivator"}
SERIES_COLOURS = {"TROLLEY": "#2f6d9e", "ROTAVATOR": "#c0641e", "CULTIVATOR": "#3a7d3c"}


def level_button_name(series, number):
    return "%s%s" % (series.capitalize(), number)


def level_list():
    cam_pos = (-8.0, 7.0, -8.0)
    objects = backdrop() + [
        obj("Main Camera", tag="MainCamera", pos=list(cam_pos), rot=look_rotation(cam_pos, (2.0, 0.5, 16.0)),
            comps=[comp("Camera", fieldOfView=55.0), comp("AudioListener")]),
        obj("Menu", comps=[comp("HomeButtons", **LINKS), comp("LoadingShowing", LoadingText=ref("Canvas/Loading"))]),
    ]
    columns = []
    progress = []
    x0 = {"TROLLEY": -300, "ROTAVATOR": 230, "CULTIVATOR": 480}
    digit_keys = "1234567890"
    for series, levels in SERIES:
        colour = SERIES_COLOURS[series]
        kids = [label("Header", series, 30, ui.INK, "mc", (0, 0), (400, 40))]
        buttons = []
        for i, (index, handler, number, title) in enumerate(levels):
            if series == "TROLLEY":
                col, row = i // 5, i % 5
                pos = (x0[series] - 105 + 230 * col, 190 - 98 * row)
                key = digit_keys[i]
            else:
                pos = (x0[series], 190 - 98 * i)
                key = None
            buttons.append(button(
                level_button_name(series, number), "mc", pos, (220, 86), color=colour + "e6", text=title,
                text_size=20, text_pos=(18, -16), key=key,
                on_click=[bind("Menu", "LoadingShowing", "OnLevelsPressed"), bind("Menu", "HomeButtons", handler)],
                # Two digits a little smaller, clear of the picture beside them.
                children=[label("Number", number, 34 if len(number) == 1 else 28, ui.INK, "ml", (30, 8), (56, 44)),
                          # What the series has the tractor do, beside the number, leaving the
                          # top right to the best time.
                          pictures.work_picture("Picture", SERIES_WORK[series], MODELS[0].look, "mc", (-12, 12), 80,
                                                mono=ui.INK),
                          # Progress: a tick once finished, and the best time.
                          obj("Tick", active=False, comps=[rect("bl", (20, 18), (24, 24)),
                                                           image(ui.ACCENT, "Check", raycast=False)]),
                          label("Best", "", 15, "#ffe9a8", "mr", (-10, 14), (74, 18), "MiddleRight", pivot=(1, 0.5))]))
            progress.append((index, "Canvas/%s/%s" % (series.capitalize(), level_button_name(series, number))))
        columns.append(obj(series.capitalize(), comps=[ui.stretch()], children=[
            label("Header", series, 28, ui.INK, "mc", (x0[series] if series != "TROLLEY" else x0[series] + 10, 262),
                  (420, 40))] + buttons))
    canvas = obj("Canvas", comps=[comp("Canvas", referenceResolution=[1280, 720], screenMatchMode="Expand"),
                                  ui.focus_area("Canvas/Trolley/" + level_button_name("TROLLEY", "1"))], children=[
        obj("Shade", comps=[ui.shade_stretch(), image("#0d131ca0", "Rect")]),
        label("Title", "CHOOSE A LEVEL", 44, ui.ACCENT, "tc", (0, -34), (800, 56), pivot=(0.5, 1)),
        button("Back", "tl", (90, -70), (140, 88), text="BACK", text_size=24, key="Escape",
               icon_sprite="ArrowLeft", icon_size=(30, 30), on_click=[bind("Menu", "HomeButtons", "Homepressed")]),
    ] + columns + [label("Loading", "Loading...", 40, ui.INK, "bc", (0, 40), (600, 60), active=False),
                   ui.turn_notice()])
    objects.append(canvas)
    objects.append(obj("Progress", comps=[comp(
        "LevelProgress", levels=[i for i, _ in progress], ticks=[ref(p + "/Tick") for _, p in progress],
        bestTimes=[ref(p + "/Best", "Text") for _, p in progress])]))
    return {"name": "Levels", "objects": objects}
