"""The eighteen tractor models: the identifiers every per-model behaviour spells them by (the
game's model table, src/tractors/ModelTable.h, in the same order) and the look of each one."""

# (sound class, model object, front joint, handler, lights stem, brake-light stem, wheels stem,
#  hydraulics field)
TABLE = [
    ("Swaraja744", "swaraja744", "swaraja744joint", "swaraja744pressed", "saraj744", "saraj744Red", "swaraja744", "swaraja744Hydralic"),
    ("Dutz45", "Dutzfarh45", "Dutzfarh45frontjoint", "Dutzfarh45pressed", "Dutz45", "Dutz45Red", "Dutz45", "Dutz45Hydralic"),
    ("John5045", "jonhdeer5045", "jonhdeer5045frontjoint", "Jondare5045pressed", "Janh5045", "Janh5045Red", "JahnDeere5045", "John5045Hydralic"),
    ("Kobota4501", "kobota4501", "kobota4501frontjoint", "Kuboraa4501pressed", "Kobota4501", "Kobota4501Red", "Kobota4501", "kobota4501Hydralic"),
    ("Mahandra475", "mahindar475", "mahindar475frontjoint", "Mahindra475pressed", "Mahindar475", "Mahindar475", "Mahandra475", "mahandra475Hydralic"),
    ("Mahanra575", "mahindar575", "mahindar575frontjoint", "Mahindra575pressed", "Mahindar575", "Mahindar575", "Mahandra575", "mahandra575Hydralic"),
    ("massay241", "massay241", "massay241frontjoint", "Massay241pressed", "Massay241", "Massay241", "Massay241", "massay241Hydralic"),
    ("NewHelland4710", "newhelland4710", "newhelland4710frontjoint", "NewHalland4710pressed", "NewHelland4710", "NewHelland4710", "NewHelland4710", "Newhelland4710Hydralic"),
    ("Sonalaka47", "sonalaka47", "sonalaka47frontjoint", "Sonalaka47pressed", "Sonalaka47", "Sonalaka47", "Sonalaka47", "soanalaka47Hydralic"),
    ("PawerTrac445", "pawertrac445", "pawertrac445frontjoint", "Pawartrack445pressed", "pawertrac445", "pawertrac445", "Pawertrac445", "pawertac445Hydralic"),
    ("Echer485", "echer485", "echer485frontjoint", "Echer485pressed", "Eher485", "Eher485", "Echer485", "echer485Hydralic"),
    ("Fard3600", "Fard3600", "Fard3600frontjoint", "Fard3600pressed", "Fard3600", "Fard3600", "Fard3600", "fard3600Hydralic"),
    ("Htm5911", "htm5911", "htm5911frontjoint", "htm5911pressed", "Htm5911", "Htm5911", "Htm5911", "htm5911Hydralic"),
    ("Mahandra605", "mahindar605", "mahindar605frontjoint", "Mahandra605pressed", "Mahandra605", "Mahandra605", "Mahandra605", "mahandra605Hydralic"),
    ("NewHelland3630", "Nawhalland3630", "Nawhalland3630frontjoint", "Nawhalland3630pressed", "NewHelland3630", "NewHelland3630", "NewHelland3630", "newhelland3630Hydralic"),
    ("Farmtrac60", "Farmtrack60", "Farmtrack60frontjoint", "Farmtrack60pressed", "Farmtrac60", "Farmtrac60", "Farmtrac60", "farmtrac60Hydralic"),
    ("Swaraja963", "Swaraja963", "Swaraja963frontjoint", "Swaraja963pressed", "saraj963", "saraj963Red", "Swaraja963", "Swaraja963Hydralic"),
    ("Echer557", "echer557", "echer557frontjoint", "echer557pressed", "Eher557", "Eher557", "Echer557", "echer557Hydralic"),
]


class Model:
    def __init__(self, index, row, look):
        (self.sound, self.obj, self.joint, self.handler, self.lights, self.brake, self.wheels,
         self.hydraulics) = row
        self.index = index
        self.look = look


# The look of each model. Families share a livery (1 and 17; 5, 6 and 14; 8 and 15; 11 and 18) and
# differ in size and build.
#   body/trim/rim: colours; cab: "cab" closed, "canopy" sun roof on posts, "rops" roll bar, "open";
#   bonnet: length, height; scale: overall size; exhaust: "left", "right", "cab"; weights: front
#   weight block; guards: "flat" or "round"; stripe: a trim stripe along the bonnet.
LOOKS = [
    dict(label="744", body="#c4302b", trim="#d9d9d4", rim="#d9d9d4", cab="canopy", bonnet=(1.75, 0.72), scale=1.0, exhaust="right", weights=True, guards="round", stripe=True),
    dict(label="45", body="#86b63a", trim="#3b3f44", rim="#f0f0ea", cab="open", bonnet=(1.55, 0.62), scale=0.92, exhaust="left", weights=False, guards="flat", stripe=False),
    dict(label="5045", body="#2f7d34", trim="#f2c21b", rim="#f2c21b", cab="cab", bonnet=(1.85, 0.78), scale=1.02, exhaust="right", weights=True, guards="flat", stripe=True),
    dict(label="4501", body="#ec7a1c", trim="#3a3a3e", rim="#3a3a3e", cab="rops", bonnet=(1.6, 0.68), scale=0.96, exhaust="right", weights=False, guards="round", stripe=False),
    dict(label="475", body="#b8231f", trim="#f2f0ea", rim="#e8e6df", cab="open", bonnet=(1.6, 0.7), scale=0.95, exhaust="left", weights=False, guards="round", stripe=True),
    dict(label="575", body="#b8231f", trim="#f2f0ea", rim="#e8e6df", cab="canopy", bonnet=(1.75, 0.74), scale=1.0, exhaust="left", weights=True, guards="round", stripe=True),
    dict(label="241", body="#d0342e", trim="#8e9196", rim="#8e9196", cab="rops", bonnet=(1.5, 0.66), scale=0.9, exhaust="cab", weights=False, guards="flat", stripe=False),
    dict(label="4710", body="#1f5fae", trim="#f3f3f0", rim="#f3f3f0", cab="cab", bonnet=(1.9, 0.8), scale=1.05, exhaust="right", weights=True, guards="flat", stripe=True),
    dict(label="47", body="#1a2a5c", trim="#e6b22a", rim="#e6b22a", cab="canopy", bonnet=(1.65, 0.7), scale=0.97, exhaust="right", weights=False, guards="round", stripe=True),
    dict(label="445", body="#e9c326", trim="#2c2c30", rim="#2c2c30", cab="open", bonnet=(1.55, 0.66), scale=0.93, exhaust="left", weights=True, guards="flat", stripe=False),
    dict(label="485", body="#4a9fdc", trim="#f4f4f2", rim="#f4f4f2", cab="rops", bonnet=(1.6, 0.68), scale=0.95, exhaust="right", weights=False, guards="round", stripe=True),
    dict(label="3600", body="#233b86", trim="#b9bcc2", rim="#b9bcc2", cab="open", bonnet=(1.7, 0.7), scale=0.98, exhaust="cab", weights=False, guards="flat", stripe=False),
    dict(label="5911", body="#e8dcbc", trim="#d2611f", rim="#d2611f", cab="canopy", bonnet=(1.8, 0.74), scale=1.0, exhaust="left", weights=True, guards="round", stripe=True),
    dict(label="605", body="#b8231f", trim="#f2f0ea", rim="#e8e6df", cab="cab", bonnet=(1.9, 0.8), scale=1.06, exhaust="right", weights=True, guards="flat", stripe=True),
    dict(label="3630", body="#1f5fae", trim="#f3f3f0", rim="#f3f3f0", cab="rops", bonnet=(1.65, 0.7), scale=0.96, exhaust="left", weights=False, guards="round", stripe=True),
    dict(label="60", body="#45484e", trim="#d8322a", rim="#d8322a", cab="canopy", bonnet=(1.75, 0.74), scale=1.0, exhaust="right", weights=True, guards="flat", stripe=True),
    dict(label="963", body="#c4302b", trim="#d9d9d4", rim="#d9d9d4", cab="cab", bonnet=(2.0, 0.82), scale=1.08, exhaust="right", weights=True, guards="round", stripe=True),
    dict(label="557", body="#4a9fdc", trim="#f4f4f2", rim="#f4f4f2", cab="canopy", bonnet=(1.7, 0.72), scale=0.98, exhaust="left", weights=True, guards="flat", stripe=False),
]

MODELS = [Model(i, TABLE[i], LOOKS[i]) for i in range(18)]
