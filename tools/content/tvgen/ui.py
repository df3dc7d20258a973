"""UI building blocks on the 1280 x 720 reference canvas (origin bottom-left, y up)."""
from .core import obj, comp

WHITE = "#ffffff"
INK = "#f4f1e8"
PANEL = "#1b2430d9"
PANEL_SOLID = "#1b2430"
BUTTON = "#263445e6"
ACCENT = "#f2b632"
GO = "#3aa64a"
STOP = "#d1453b"
REVERSE = "#e0812b"
SKY = "#3d7fc2"

# The least a control measures each way: 44 CSS pixels, a fingertip, on a phone held sideways with a
# notch, where the canvas scales the reference by about 0.51.
FINGER = 88

# Anchor presets: (anchor, pivot).
ANCHORS = {
    "bl": (0, 0), "bc": (0.5, 0), "br": (1, 0),
    "ml": (0, 0.5), "mc": (0.5, 0.5), "mr": (1, 0.5),
    "tl": (0, 1), "tc": (0.5, 1), "tr": (1, 1),
}


# The gamepad button that presses what a key does: A confirms (PLAY, START, NEXT), B goes back
# (BACK, HOME, RESUME), Start pauses, X brakes, Y throws the lever, Back changes the camera, the
# shoulders page the garage. The sticks and triggers drive through the axes; on the menus the D-pad,
# the left stick and the arrow keys move the focus (focus_area), so no button is bound to them.
PAD_BUTTONS = {"Return": "A", "Escape": "B", "P": "Start", "Space": "X", "R": "Y", "C": "Back",
               "Q": "LeftShoulder", "E": "RightShoulder"}


def rect(anchor="mc", pos=(0, 0), size=(100, 100), pivot=None):
    a = ANCHORS[anchor]
    return comp("RectTransform", anchorMin=list(a), anchorMax=list(a), pivot=list(pivot or (0.5, 0.5)),
                sizeDelta=list(size), anchoredPosition=list(pos))


def stretch(inset=0):
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[-2 * inset, -2 * inset],
                anchoredPosition=[0, 0])


def shade_stretch():
    """A full-screen shade: drawn on past the safe area, so no strip of the scene shows by a notch."""
    return comp("RectTransform", anchorMin=[0, 0], anchorMax=[1, 1], sizeDelta=[0, 0], anchoredPosition=[0, 0],
                bleed=True)


def image(color, sprite="RoundedRect", raycast=True):
    f = dict(color=color, sprite=sprite)
    if not raycast:
        f["raycastTarget"] = False
    return comp("Image", **f)


def label(name, text, size=24, color=INK, anchor="mc", pos=(0, 0), box=(200, 40), align="MiddleCenter",
          active=None, pivot=None, keyboard_hint=False, fit=None):
    """A text in its box; too long a text wraps between words or shrinks (fit "Shrink": one line).
    A keyboard hint shows only once a key has been pressed, so a touch screen never sees it."""
    f = dict(text=text, fontSize=size, color=color, alignment=align)
    if keyboard_hint:
        f["keyboardHint"] = True
    if fit:
        f["fit"] = fit
    return obj(name, active=active, comps=[rect(anchor, pos, box, pivot), comp("Text", **f)])


def icon(name, sprite, color=INK, size=(56, 56), pos=(0, 0), active=None):
    return obj(name, active=active, comps=[rect("mc", pos, size), image(color, sprite, raycast=False)])


def panel(name, children, active=True, comps=None):
    return obj(name, active=active, comps=[stretch()] + (comps or []), children=children)


def button(name, anchor, pos, size, color=BUTTON, sprite="RoundedRect", text=None, text_size=24,
           text_color=INK, icon_sprite=None, icon_color=INK, icon_size=None, key=None, on_click=None,
           extra=None, children=None, active=None, click=True, text_pos=None, extra_button=None):
    """A pressable rounded button with an optional icon and a short label under or on it."""
    comps = [rect(anchor, pos, size), image(color, sprite)]
    if click:
        comps.append(comp("Button", onClick=on_click or [], pressedColor="#b8b8b8", **(extra_button or {})))
    comps += extra or []
    if key:
        pad = PAD_BUTTONS.get(key)
        comps.append(comp("KeyBinding", key=key, gamepadButton=pad) if pad else comp("KeyBinding", key=key))
    kids = []
    w, h = size
    if icon_sprite:
        isz = icon_size or (min(w, h) * 0.55, min(w, h) * 0.55)
        kids.append(icon("Icon", icon_sprite, icon_color, isz, (0, h * 0.1 if text else 0)))
    if text:
        tp = text_pos if text_pos is not None else ((0, -h * 0.3) if icon_sprite else (0, 0))
        # A button's name stays on one line and shrinks to fit the button.
        kids.append(label("Label", text, text_size, text_color, "mc", tp, (w - 8, text_size + 12), fit="Shrink"))
    if key:
        # Faint, in the label's own ink where that is dark (a light button), else white.
        hint = "#ffffffa0" if text_color == INK else text_color + "a0"
        kids.append(label("Key", key_label(key), 15, hint, "tr", (-8, -5), (60, 18), "UpperRight", pivot=(1, 1),
                          keyboard_hint=True))
    kids += children or []
    return obj(name, active=active, comps=comps, children=kids)


def key_label(key):
    return {"Space": "SPACE", "Return": "ENTER", "Escape": "ESC"}.get(key, key)


def focus_area(*preferred):
    """Makes a screen's buttons reachable by arrow keys, D-pad and stick; `preferred` (paths) are
    focused first, the first of them that can be pressed."""
    from .core import ref
    return comp("FocusArea", preferred=[ref(p) for p in preferred])


def axis_button(axis, value, response=3.0, ret=4.0):
    return comp("AxisButton", axisName=axis, axisValue=value, responseSpeed=response, returnSpeed=ret)


def relay(down=None, up=None):
    f = {}
    if down:
        f["pointerDown"] = down
    if up:
        f["pointerUp"] = up
    return comp("PointerEventRelay", **f)


def turn_notice(canvas="Canvas"):
    """The last child of a canvas: over everything while the phone is held upright (the screens are
    laid out for landscape), taking every touch, with a phone lying on its side and a turn arrow."""
    from .core import ref
    notice = canvas + "/Turn/Notice"
    # Upright, the canvas is 1280 units wide and far taller: large type, a picture above it.
    phone = obj("Phone", comps=[rect("mc", (0, 230), (500, 280)), image(INK, "RoundedRect", raycast=False)],
                children=[obj("Screen", comps=[rect("mc", (0, 0), (420, 220)), image(SKY, "Rect", raycast=False)])])
    return obj("Turn", comps=[stretch(), comp("TurnNotice", notice=ref(notice))], children=[
        obj("Notice", active=False, comps=[shade_stretch(), image("#0d131cf4", "Rect")], children=[
            phone,
            obj("Arrow", comps=[rect("mc", (360, 420), (150, 150)), image(ACCENT, "TurnRight", raycast=False)]),
            label("Title", "TURN YOUR PHONE", 110, ACCENT, "mc", (0, -90), (1240, 130)),
            label("Line", "Tillverra plays with the phone on its side.", 52, INK, "mc", (0, -240), (1100, 140)),
        ])])
