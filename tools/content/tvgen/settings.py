"""The settings panel, shared by the home menu and the pause menu of the levels: five toggles,
quality and resolution buttons, the view distance and the two volumes, run by `Settings`."""
from .core import obj, comp, ref, bind
from . import ui
from .ui import button, label, rect, image

PANEL = "SettingsPanel"
CARD = "Card"
TOGGLES = [("AmbientSound", "AMBIENT SOUND", "Set_AmbientSound"), ("ShowFPS", "FRAME RATE", "SetFPS"),
           ("Bloom", "BLOOM", "SetBloom"), ("AmplifyColor", "COLOUR EFFECT", "SetAmplifyColor"),
           ("Fog", "FOG", "SetFog")]
QUALITIES = [(0, "FASTEST"), (3, "GOOD"), (5, "FANTASTIC")]
RESOLUTIONS = [(506, "506"), (720, "720P"), (1080, "1080P")]
# The steering choice of the driving screen, stored by ControllSelection as the choice page does.
CONTROLS = [(0, "WHEEL"), (1, "ARROWS"), (3, "TILT")]
# View distance in metres: the slider's range, set here as the editor would.
VIEW_MIN, VIEW_MAX = 100.0, 900.0


FINGER = ui.FINGER
LEFT_X, LEFT_W = 30, 500      # the toggles and the steering choice
RIGHT_X, RIGHT_W = 590, 620   # quality, resolution and the sliders
TOP = -108                    # below the title row (title, BACK)


def _toggle(name, text, handler, y, owner):
    """A row that switches on and off; its check mark shows while on."""
    extra = []
    if name == "Bloom":
        # Shown by Settings where the renderer draws no glow at the current quality.
        extra = [label("Unavailable", "NOT AT THIS QUALITY", 14, "#e0a070", "ml", (124, 0), (180, 18), "MiddleLeft",
                       pivot=(0, 0.5), active=False)]
    return obj(name, comps=[rect("tl", (0, y), (LEFT_W, FINGER), (0, 1)), image(ui.BUTTON, "RoundedRect"),
                            comp("Toggle", graphic=ref(CARD + "/Toggles/" + name + "/Box/Check"),
                                 onValueChanged=[bind(owner, "Settings", handler)])], children=extra + [
        label("Label", text, 24, ui.INK, "ml", (24, 0), (300, 40), "MiddleLeft", pivot=(0, 0.5)),
        obj("Box", comps=[rect("mr", (-44, 0), (56, 56)), image("#0d131c", "RoundedRect", raycast=False)],
            children=[obj("Check", comps=[rect("mc", (0, 0), (44, 44)), image(ui.GO, "Check", raycast=False)])]),
    ])


def _slider(name, text, y, lo, hi, handler, owner, value):
    track = CARD + "/Sliders/" + name
    return obj(name, comps=[rect("tl", (0, y), (RIGHT_W, FINGER), (0, 1)), comp("Slider", minValue=lo, maxValue=hi,
                                                                               value=value,
                                                                               fillRect=ref(track + "/Track/Fill"),
                                                                               handleRect=ref(track + "/Track/Handle"),
                                                                               onValueChanged=[bind(owner, "Settings", handler)]),
                            image("#00000000", "Rect")], children=[
        label("Label", text, 22, ui.INK, "ml", (0, 0), (200, 40), "MiddleLeft", pivot=(0, 0.5)),
        obj("Track", comps=[comp("RectTransform", anchorMin=[0, 0.5], anchorMax=[1, 0.5], pivot=[0, 0.5],
                                 sizeDelta=[-240, 14], anchoredPosition=[210, 0]),
                            image("#0d131c", "RoundedRect", raycast=False)], children=[
            obj("Fill", comps=[comp("RectTransform", anchorMin=[0, 0], anchorMax=[0.5, 1], sizeDelta=[0, 0]),
                               image(ui.ACCENT, "RoundedRect", raycast=False)]),
            obj("Handle", comps=[comp("RectTransform", anchorMin=[0.5, 0], anchorMax=[0.5, 1], sizeDelta=[40, 30]),
                                 image(ui.INK, "Circle", raycast=False)]),
        ]),
    ])


def _choices(prefix, items, handler, text_size):
    """A row of three buttons under a title and the current state."""
    w = (RIGHT_W - 2 * 14) // 3
    return [button("%s%d" % (prefix, v), "tl", (w // 2 + (w + 14) * i, -FINGER // 2), (w, FINGER), text=t,
                   text_size=text_size, on_click=[bind("", "Settings", handler, v)]) for i, (v, t) in enumerate(items)]


def settings_panel():
    """The prefab; its BACK button's bindings come from where it is placed (close_override)."""
    owner = ""
    pitch = FINGER + 4
    toggles = [_toggle(n, t, h, -pitch * i, owner) for i, (n, t, h) in enumerate(TOGGLES)]
    row = 28 + FINGER + 16  # a title line, its buttons and the gap below
    right = obj("Choices", comps=[rect("tl", (RIGHT_X, TOP), (RIGHT_W, 2 * row), (0, 1))], children=[
        label("QualityTitle", "QUALITY", 20, "#c8c2b0", "tl", (0, 0), (200, 28), "MiddleLeft", pivot=(0, 1)),
        label("QualityState", "Fastest", 20, ui.ACCENT, "tr", (0, 0), (300, 28), "MiddleRight", pivot=(1, 1)),
        obj("QualityButtons", comps=[rect("tl", (0, -28), (RIGHT_W, FINGER), (0, 1))],
            children=_choices("Quality", QUALITIES, "SetQualityLevel", 20)),
        label("ResolutionTitle", "RESOLUTION", 20, "#c8c2b0", "tl", (0, -row), (200, 28), "MiddleLeft", pivot=(0, 1)),
        label("ResolutionState", "720P", 20, ui.ACCENT, "tr", (0, -row), (300, 28), "MiddleRight", pivot=(1, 1)),
        obj("ResolutionButtons", comps=[rect("tl", (0, -row - 28), (RIGHT_W, FINGER), (0, 1))],
            children=_choices("Resolution", RESOLUTIONS, "SetResolution", 20)),
    ])
    sliders = obj("Sliders", comps=[rect("tl", (RIGHT_X, TOP - 2 * row), (RIGHT_W, 3 * FINGER), (0, 1))], children=[
        _slider("ViewDistance", "VIEW DISTANCE", 0, VIEW_MIN, VIEW_MAX, "SaveViewDistance", owner, 430.0),
        _slider("SoundVolume", "SOUNDS", -FINGER, 0.0, 1.0, "SaveSoundVolume", owner, 1.0),
        _slider("MusicVolume", "MUSIC", -2 * FINGER, 0.0, 1.0, "SaveMusicVolume", owner, 1.0),
    ])
    cw = (LEFT_W - 2 * 12) // 3
    controls = [button("Control%d" % v, "tl", (cw // 2 + (cw + 12) * i, -28 - FINGER // 2), (cw, FINGER), text=t,
                       text_size=18, on_click=[bind(owner, "ControllSelection", "SelectControl", v),
                                               bind(owner, "Settings", "ShowControl")])
                for i, (v, t) in enumerate(CONTROLS)]
    steering = obj("Steering", comps=[rect("tl", (LEFT_X, TOP - 5 * pitch - 8), (LEFT_W, 28 + FINGER), (0, 1))],
                   children=[
        # The levels steer with their own arrow buttons; the choice is the map's and the yard's.
        label("SteeringTitle", "STEERING  map, yard", 20, "#c8c2b0", "tl", (0, 0), (280, 28), "MiddleLeft",
              pivot=(0, 1)),
        label("SteeringState", "Wheel", 20, ui.ACCENT, "tr", (0, 0), (120, 28), "MiddleRight", pivot=(1, 1)),
        obj("SteeringButtons", comps=[rect("tl", (0, 0), (LEFT_W, 28 + FINGER), (0, 1))],
            children=controls),
    ])
    card = obj(CARD, comps=[rect("mc", (0, 0), (1240, 700)), image(ui.PANEL_SOLID, "Rect")], children=[
        label("Title", "SETTINGS", 40, ui.ACCENT, "tc", (0, -30), (600, 50), pivot=(0.5, 1)),
        obj("Toggles", comps=[rect("tl", (LEFT_X, TOP), (LEFT_W, 5 * pitch), (0, 1))], children=toggles),
        right, sliders, steering,
        # Top left, where a back button is looked for; the row below the title is free for the page.
        button("Back", "tl", (LEFT_X + 100, -12 - FINGER // 2), (200, FINGER), text="BACK", text_size=26,
               key="Escape", icon_sprite="ArrowLeft", icon_size=(30, 30)),
    ])
    fields = dict(
        AmbientSound=ref(CARD + "/Toggles/AmbientSound", "Toggle"), ShowFPS=ref(CARD + "/Toggles/ShowFPS", "Toggle"),
        Bloom=ref(CARD + "/Toggles/Bloom", "Toggle"), amplifyColor=ref(CARD + "/Toggles/AmplifyColor", "Toggle"),
        fog=ref(CARD + "/Toggles/Fog", "Toggle"),
        qualityState=ref(CARD + "/Choices/QualityState", "Text"),
        resolutionState=ref(CARD + "/Choices/ResolutionState", "Text"),
        viewDistance=ref(CARD + "/Sliders/ViewDistance", "Slider"),
        soundVolume=ref(CARD + "/Sliders/SoundVolume", "Slider"),
        musicVolume=ref(CARD + "/Sliders/MusicVolume", "Slider"),
        controlState=ref(CARD + "/Steering/SteeringState", "Text"),
        bloomUnavailable=ref(CARD + "/Toggles/Bloom/Unavailable"))
    # The panel's first switch is focused first (the first pressable widget in order).
    return obj(PANEL, comps=[ui.shade_stretch(), image("#0a0d12c0", "Rect"), comp("Settings", **fields),
                             comp("ControllSelection"), ui.focus_area()],
               children=[card])


def place(name_path, close_bindings, active=False):
    """An instance of the panel whose BACK button runs `close_bindings`."""
    from .core import instance
    return instance("settings_panel", name=PANEL, active=active,
                    overrides={CARD + "/Back": {"components": {"Button": {"onClick": close_bindings}}}})
