"""Building blocks of the scene format (src/platform/scene_io/FORMAT.md): objects, components,
references, event bindings, and a writer that keeps the files stable and diff-friendly."""
import json
import math
import os
import re


def num(v):
    """Rounds floats so regenerated files do not churn on the last digit."""
    if isinstance(v, float):
        r = round(v, 4)
        if r == int(r) and abs(r) < 1e9:
            return int(r) if not isinstance(v, bool) else v
        return r
    return v


def vec(*v):
    return [num(float(x)) for x in v]


def ref(path, component=None):
    r = {"ref": path}
    if component:
        r["component"] = component
    return r


def bind(target, component, handler, arg=None):
    b = {"target": target, "component": component, "handler": handler}
    if arg is not None:
        b["arg"] = arg
    return b


def comp(type_, enabled=None, **fields):
    c = {"type": type_}
    if enabled is not None:
        c["enabled"] = enabled
    if fields:
        c["fields"] = {k: clean(v) for k, v in fields.items()}
    return c


def clean(v):
    if isinstance(v, float):
        return num(v)
    if isinstance(v, (list, tuple)):
        return [clean(x) for x in v]
    if isinstance(v, dict):
        return {k: clean(x) for k, x in v.items()}
    return v


def obj(name, pos=None, rot=None, scale=None, tag=None, active=None, comps=None, children=None):
    o = {"name": name}
    if tag is not None and tag != "Untagged":
        o["tag"] = tag
    if active is False:
        o["active"] = False
    if pos is not None and any(abs(x) > 1e-6 for x in pos):
        o["position"] = vec(*pos)
    if rot is not None and any(abs(x) > 1e-6 for x in rot):
        o["rotation"] = vec(*rot)
    if scale is not None:
        if isinstance(scale, (int, float)):
            if abs(scale - 1) > 1e-6:
                o["scale"] = num(float(scale))
        elif any(abs(x - 1) > 1e-6 for x in scale):
            o["scale"] = vec(*scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def instance(prefab, name=None, pos=None, rot=None, scale=None, tag=None, active=None, overrides=None,
             comps=None, children=None):
    o = {"prefab": prefab}
    if name:
        o["name"] = name
    if tag is not None:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = vec(*pos)
    if rot is not None:
        o["rotation"] = vec(*rot)
    if scale is not None:
        o["scale"] = num(float(scale)) if isinstance(scale, (int, float)) else vec(*scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    if overrides:
        o["overrides"] = overrides
    return o


def mesh(name, shape, pos, size, material, rot=None, shadows=True, active=None, children=None):
    """A piece of low-poly art: a primitive mesh scaled to `size` metres."""
    fields = {"mesh": shape, "material": material}
    if not shadows:
        fields["castShadows"] = False
    return obj(name, pos=pos, rot=rot, scale=size, active=active, comps=[comp("MeshRenderer", **fields)],
               children=children)


# ---- geometry helpers (y up, z forward, x right; heading turns right) ----

def heading_of(dx, dz):
    """Heading in degrees of a direction on the ground (0 = +z, 90 = +x)."""
    return math.degrees(math.atan2(dx, dz))


def forward(heading_deg):
    h = math.radians(heading_deg)
    return (math.sin(h), math.cos(h))


def local_to_world(origin, heading_deg, lx, lz):
    """A point given in a frame at `origin` (x, z) turned by `heading_deg`."""
    h = math.radians(heading_deg)
    c, s = math.cos(h), math.sin(h)
    return (origin[0] + lx * c + lz * s, origin[1] - lx * s + lz * c)


# ---- writer ----

_SHORT_LIST = re.compile(r"\[\s*([-0-9.eE,\s\"#a-zA-Z]*?)\s*\]")


def dumps(data):
    text = json.dumps(data, indent=1, ensure_ascii=False)
    # Short lists of numbers or names on one line: vectors read as vectors.
    def squash(m):
        inner = m.group(1)
        if "{" in inner or "[" in inner or len(inner) > 160:
            return m.group(0)
        parts = [p.strip() for p in inner.split(",")]
        return "[" + ", ".join(p for p in parts if p) + "]"
    return _SHORT_LIST.sub(squash, text) + "\n"


def write(root, rel, data):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = dumps(data)
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    return path
