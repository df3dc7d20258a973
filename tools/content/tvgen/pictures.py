"""Small side-view pictures drawn with UI images: a tractor in its own livery, and what a level has
it do (tow a trolley, work a rotavator or a cultivator, park). Facing right, drawn in a 100 x 50 box
and scaled to the size asked for; nothing in them takes a touch."""
from .core import obj, comp
from .ui import rect, image

DARK = "#23262b"


def _part(name, sprite, color, x, y, w, h, s, rot=None):
    # (x, y): centre in the 100 x 50 design box, origin at its centre.
    return obj(name, rot=[0, 0, rot] if rot else None,
               comps=[rect("mc", (x * s, y * s), (w * s, h * s)), image(color, sprite, raycast=False)])


def tractor_parts(look, s, mono=None, dx=0.0):
    """The tractor's parts, its rear wheel's centre at x -18 + dx; `mono` draws it in one colour."""
    body = mono or look["body"]
    trim = mono or look["trim"]
    tyre = mono or DARK
    rim = mono or look["rim"]
    bl, bh = look["bonnet"]
    length = 18 + 14 * (bl - 1.5)  # bonnet length in the box
    x0 = dx
    parts = [
        _part("Bonnet", "RoundedRect", body, x0 - 4 + length / 2, -1, length, 8 + 6 * (bh - 0.6), s),
        _part("Tank", "Rect", body, x0 - 10, 0, 14, 6, s),
    ]
    if look.get("stripe") and not mono:
        parts.append(_part("Stripe", "Rect", trim, x0 - 4 + length / 2, 1, length - 2, 1.6, s))
    cab = look["cab"]
    if cab == "cab":
        parts += [_part("Cab", "RoundedRect", body, x0 - 16, 12, 16, 20, s),
                  _part("Glass", "Rect", mono and mono or "#9fc4dc", x0 - 15, 13, 10, 12, s)]
        if mono:
            parts.pop()
    elif cab == "canopy":
        parts += [_part("Roof", "RoundedRect", trim, x0 - 16, 21, 20, 3, s),
                  _part("PostL", "Rect", trim, x0 - 24, 11, 1.8, 18, s),
                  _part("PostR", "Rect", trim, x0 - 8, 11, 1.8, 18, s)]
    elif cab == "rops":
        parts += [_part("Bar", "Rect", trim, x0 - 24, 11, 2.2, 20, s),
                  _part("BarTop", "Rect", trim, x0 - 21, 21, 8, 2.2, s)]
    parts.append(_part("Seat", "RoundedRect", DARK if not mono else mono, x0 - 17, 5, 7, 4, s))
    ex = {"left": x0 + length - 12, "right": x0 + length - 8, "cab": x0 - 8}[look.get("exhaust", "right")]
    parts.append(_part("Exhaust", "Rect", mono or DARK, ex, 10, 1.8, 12, s))
    if look.get("weights"):
        parts.append(_part("Weights", "Rect", mono or DARK, x0 - 4 + length + 2, -6, 4, 6, s))
    # Wheels last, over the body.
    parts += [_part("RearWheel", "Circle", tyre, x0 - 18, -8, 26, 26, s),
              _part("RearRim", "Circle", rim, x0 - 18, -8, 11, 11, s),
              _part("FrontWheel", "Circle", tyre, x0 - 4 + length - 3, -13, 15, 15, s),
              _part("FrontRim", "Circle", rim, x0 - 4 + length - 3, -13, 6, 6, s)]
    if mono:
        # One colour: the rims as holes in the tyres, drawn in the tile's own colour.
        parts = [p for p in parts if p["name"] not in ("RearRim", "FrontRim")]
    return parts


def tractor_picture(name, look, anchor, pos, width, mono=None, active=None):
    s = width / 100.0
    return obj(name, active=active, comps=[rect(anchor, pos, (width, width / 2))],
               children=tractor_parts(look, s, mono, dx=0.0))


def _trolley(s, color, h):
    # h: the tractor's hitch, at the back of its rear wheel.
    return [_part("Drawbar", "Rect", color, h - 5, -10, 12, 2, s),
            _part("Box", "RoundedRect", color, h - 24, -1, 28, 12, s),
            _part("TrolleyWheel", "Circle", color, h - 24, -12, 12, 12, s)]


def _rotavator(s, color, h):
    return [_part("Link", "Rect", color, h - 4, -8, 10, 2.4, s),
            _part("Hood", "RoundedRect", color, h - 16, -10, 16, 12, s),
            _part("Tower", "Rect", color, h - 12, -2, 4, 8, s)]


def _cultivator(s, color, h):
    tines = [_part("Tine%d" % i, "Rect", color, h - 26 + 5 * i, -16, 1.8, 9, s, rot=-15) for i in range(4)]
    return [_part("Link", "Rect", color, h - 4, -8, 10, 2.4, s),
            _part("Frame", "Rect", color, h - 18, -11, 22, 3, s)] + tines


WORK = {"trolley": _trolley, "rotavator": _rotavator, "cultivator": _cultivator}


def work_picture(name, kind, look, anchor, pos, width, mono=None):
    """The tractor and its work: kind "trolley", "rotavator", "cultivator" or "park"."""
    s = width / 100.0
    color = mono or "#d8d2c0"
    if kind == "park":
        kids = tractor_parts(look, s, mono, dx=-6.0) + [
            _part("Pole", "Rect", color, 40, -6, 2, 22, s),
            _part("Sign", "RoundedRect", color, 40, 8, 16, 16, s),
            obj("P", comps=[rect("mc", (40 * s, 8 * s), (16 * s, 16 * s)),
                            comp("Text", text="P", fontSize=max(8, int(13 * s)), color="#1b2430",
                                 alignment="MiddleCenter")])]
    else:
        # The tractor on the right, facing right; what it pulls behind it on the left.
        dx = 18.0
        kids = WORK[kind](s, color, dx - 18 - 13) + tractor_parts(look, s, mono, dx=dx)
    return obj(name, comps=[rect(anchor, pos, (width, width / 2))], children=kids)
