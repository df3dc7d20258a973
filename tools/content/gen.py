#!/usr/bin/env python3
"""Writes Tillverra's prefabs and scenes under content/ from the descriptions in tvgen/.

    python3 tools/content/gen.py            # regenerate everything
    python3 tools/content/gen.py --check    # exit 1 if a generated file is out of date

The game reads only the JSON; this script is run by hand after changing a description, and both
the script and its output are committed."""
import argparse
import os
import sys

sys.dont_write_bytecode = True

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tvgen import core, tractor, trolley, panels, kit, scenery, goals, level, menus, controller, garage, mainlevel, settings, field, tmap  # noqa: E402
from tvgen.levels_data import all_levels  # noqa: E402


def outputs():
    files = {
        "prefabs/tractor_rig.json": tractor.tractor_rig(),
        "prefabs/trolley_two.json": trolley.trolley_two(),
        "prefabs/trolley_four.json": trolley.trolley_four(),
        "prefabs/drive_panel.json": panels.drive_panel(),
        "prefabs/selection_panel.json": panels.selection_panel(),
        "prefabs/end_panel_complete.json": panels.end_panel("MissionComplete"),
        "prefabs/end_panel_gameover.json": panels.end_panel("GameOver"),
        "prefabs/cameras.json": kit.cameras(),
        "prefabs/level_kit.json": kit.level_kit(),
        "prefabs/controller_rig.json": controller.controller_rig(),
        "prefabs/drive_screen.json": controller.drive_screen(),
        "prefabs/settings_panel.json": settings.settings_panel(),
    }
    for name, make in scenery.PREFABS.items():
        files["prefabs/%s.json" % name] = make()
    for name, make in field.PREFABS.items():
        files["prefabs/%s.json" % name] = make()
    for kind in ("trolley", "unload", "park"):
        files["prefabs/goal_%s.json" % kind] = goals.goal(kind)
    files["scenes/home.json"] = menus.home()
    files["scenes/levels.json"] = menus.level_list()
    files["scenes/drive_yard.json"] = controller.drive_yard()
    for k in range(len(garage.GARAGE)):
        files["prefabs/%s.json" % garage.prefab_name(k)] = garage.template_prefab(k)
    files["scenes/garage.json"] = garage.scene(mainlevel.TASKS)
    files["scenes/mainlevel.json"] = mainlevel.build(night=False)
    files["scenes/mainlevel_night.json"] = mainlevel.build(night=True)
    for L in all_levels():
        files["scenes/%s.json" % L.name.lower()] = level.build(L)
        files.update(L.ground.files())
    return files


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="report stale files instead of writing")
    ap.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content"))
    args = ap.parse_args()
    root = os.path.normpath(args.out)
    stale = []
    files = outputs()
    for rel, data in files.items():
        path = os.path.join(root, rel)
        if isinstance(data, tmap.Lazy):  # terrain maps, current when made from the same recipe
            old = open(path, "rb").read() if os.path.exists(path) else None
            if not data.current(old):
                stale.append(rel)
                if not args.check:
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "wb") as f:
                        f.write(data.make())
            continue
        text = core.dumps(data)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old != text:
            stale.append(rel)
            if not args.check:
                core.write(root, rel, data)
    if args.check:
        for rel in stale:
            print("out of date:", rel)
        return 1 if stale else 0
    print("wrote %d files (%d changed)" % (len(files), len(stale)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
