"""The level tractor's voice and hand throttle wiring: each model's engine-sound behaviour on its own
engine source, bound to the accelerator pedals; the horn (the shared "HornSource", the horn and
air-brake clips, the horn object shown while held); the hand throttle's own button faces."""
from .core import obj, comp, ref, bind
from .models import MODELS
from . import ui
from .ui import rect, image

HORNS = ["horn1", "horn2", "horn3", "horn4"]
AIR_BRAKE = "airbrake"
IDLE_PITCH = 0.8  # the engine ticks over below its working note until the pedal is first pressed


def model_engine(m, model_path):
    """The model's engine-sound behaviour, moving the pitch of the source on the model object."""
    return comp(m.sound, sound=ref(model_path, "AudioSource"))


def horn_source():
    """The one source both the horn and the air brake play on; on the tractor so it is heard there."""
    return obj("HornSource", pos=[0, 1.6, 1.2], comps=[comp(
        "AudioSource", clip=HORNS[0], loop=False, volume=0.9, playOnAwake=False, spatial=True, minDistance=8.0,
        maxDistance=160.0)])


def horn_object(name="HornBlast"):
    """Shown on the drive panel while the horn button is held: rings round the horn button."""
    return obj(name, active=False, comps=[rect("bl", (190, 292), (150, 136)), image("#ffd54a80", "Ring", raycast=False)],
               children=[obj("Inner", comps=[rect("mc", (0, 0), (124, 112)), image("#ffd54ab0", "Ring",
                                                                                     raycast=False)])])


def horn_behaviours(horn_object_path):
    return [comp("VehicleHorn", horn=HORNS, airBrake=AIR_BRAKE),
            comp("HornTractor", horn=ref(horn_object_path))]


def _append(overrides, path, component, field, bindings):
    """Adds bindings to a list another part of the kit may already have set."""
    o = overrides.setdefault(path, {}).setdefault("components", {}).setdefault(component, {})
    o[field] = list(o.get(field, [])) + bindings


def wire(overrides, panel_path, tractor, horn_behaviour_path, panel):
    """Kit overrides: the pedals drive every model's engine note and the hand throttle's faces, the
    lever tells the hand throttle too, the horn button sounds the horn. `panel` names the panel's
    paths (the panels module)."""
    p = panel_path + "/"
    press = [bind(tractor + "/Models/" + m.obj, m.sound, "OnRacePressed") for m in MODELS]
    release = [bind(tractor + "/Models/" + m.obj, m.sound, "NotRacePressed") for m in MODELS]
    for pedal, face in ((panel.RACE, "racepressed"), (panel.REVERSE_RACE, "revesepressed")):
        _append(overrides, p + pedal, "PointerEventRelay", "pointerDown",
                press + [bind(tractor, "HandRace", face)])
        _append(overrides, p + pedal, "PointerEventRelay", "pointerUp", release)
    _append(overrides, p + panel.LEVER_FWD, "Button", "onClick", [bind(tractor, "HandRace", "GareBoxForwardpressed")])
    _append(overrides, p + panel.LEVER_REV, "Button", "onClick", [bind(tractor, "HandRace", "GareBoxrevesepressed")])
    _append(overrides, p + panel.HORN, "PointerEventRelay", "pointerDown",
            [bind(horn_behaviour_path, "VehicleHorn", "HornOn"), bind(horn_behaviour_path, "HornTractor", "onpressed")])
    _append(overrides, p + panel.HORN, "PointerEventRelay", "pointerUp",
            [bind(horn_behaviour_path, "VehicleHorn", "HornOff"), bind(horn_behaviour_path, "HornTractor", "notpressed")])
    hand = overrides.setdefault(tractor, {}).setdefault("components", {}).setdefault("HandRace", {})
    hand["HandRaceForward"] = ref(p + panel.HAND_FWD)
    hand["HandRaceReverse"] = ref(p + panel.HAND_REV)
