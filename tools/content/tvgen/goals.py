"""Goal areas: a trigger volume with the mission behaviour, a coloured ground marker and a light
pillar. The level sizes them with overrides, since the art is scaled, not the volume's object."""
from .core import obj, comp, mesh, instance, vec

MARKER = "#ffd24a66+#ffb02080"
PILLAR = "#ffe08a30+#ffc04060"
EDGE = "#ffd24a+#c08010"


def goal(kind):
    behaviour = {"trolley": "MissionPassWithTrailer", "unload": "Unloadarea", "park": "Passmission"}[kind]
    return obj("Goal", comps=[comp("BoxCollider", isTrigger=True, size=[1, 3, 1], center=[0, 1.5, 0]),
                              comp(behaviour)], children=[
        mesh("Marker", "box", [0, 0.06, 0], [1, 0.04, 1], MARKER, shadows=False),
        mesh("EdgeL", "box", [-0.5, 0.07, 0], [0.15, 0.05, 1], EDGE, shadows=False),
        mesh("EdgeR", "box", [0.5, 0.07, 0], [0.15, 0.05, 1], EDGE, shadows=False),
        mesh("EdgeF", "box", [0, 0.07, 0.5], [1, 0.05, 0.15], EDGE, shadows=False),
        mesh("EdgeB", "box", [0, 0.07, -0.5], [1, 0.05, 0.15], EDGE, shadows=False),
        mesh("Pillar", "cylinder:10", [0, 6, 0], [1.2, 12, 1.2], PILLAR, shadows=False),
    ])


def place(kind, name, x, z, heading, w, l, fields, y=0.0):
    """An instance of a goal prefab `w` by `l` metres with its behaviour's fields."""
    behaviour = {"trolley": "MissionPassWithTrailer", "unload": "Unloadarea", "park": "Passmission"}[kind]
    hw, hl = w / 2, l / 2
    o = {
        "": {"components": {"BoxCollider": {"size": vec(w, 3.0, l)}, behaviour: fields}},
        "Marker": {"scale": vec(w, 0.04, l)},
        "EdgeL": {"position": vec(-hw, 0.07, 0), "scale": vec(0.15, 0.05, l)},
        "EdgeR": {"position": vec(hw, 0.07, 0), "scale": vec(0.15, 0.05, l)},
        "EdgeF": {"position": vec(0, 0.07, hl), "scale": vec(w, 0.05, 0.15)},
        "EdgeB": {"position": vec(0, 0.07, -hl), "scale": vec(w, 0.05, 0.15)},
    }
    return instance("goal_" + kind, name=name, pos=[x, y, z], rot=[0, heading, 0], overrides=o)
