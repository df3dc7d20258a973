#pragma once
// The eighteen tractor models in their one fixed order, with the identifiers under which each
// behaviour spells a model. Every per-model behaviour names its fields from these stems, in this
// order, so adding a model or fixing a stem happens here and nowhere else.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"

namespace tv {

class GameObject;

struct TractorModel {
    std::string_view soundClass;      // the model's engine-sound behaviour
    std::string_view modelObject;     // TractorSelection: the visual body
    std::string_view frontJoint;      // TractorSelection: shown and hidden with the body
    std::string_view handler;         // TractorSelection: the model's button handler
    std::string_view lightsStem;      // head, back and reverse lamps
    std::string_view brakeLightStem;  // brake lamps
    std::string_view wheelsStem;      // road tyres and cage wheels
    std::string_view hydraulicsField; // the hydraulics object, a whole field name
};

inline constexpr int kModelCount = 18;

// clang-format off
inline constexpr std::array<TractorModel, kModelCount> kModelTable{{
    {"Swaraja744",     "swaraja744",     "swaraja744joint",          "swaraja744pressed",     "saraj744",       "saraj744Red",    "swaraja744",     "swaraja744Hydralic"},
    {"Dutz45",         "Dutzfarh45",     "Dutzfarh45frontjoint",     "Dutzfarh45pressed",     "Dutz45",         "Dutz45Red",      "Dutz45",         "Dutz45Hydralic"},
    {"John5045",       "jonhdeer5045",   "jonhdeer5045frontjoint",   "Jondare5045pressed",    "Janh5045",       "Janh5045Red",    "JahnDeere5045",  "John5045Hydralic"},
    {"Kobota4501",     "kobota4501",     "kobota4501frontjoint",     "Kuboraa4501pressed",    "Kobota4501",     "Kobota4501Red",  "Kobota4501",     "kobota4501Hydralic"},
    {"Mahandra475",    "mahindar475",    "mahindar475frontjoint",    "Mahindra475pressed",    "Mahindar475",    "Mahindar475",    "Mahandra475",    "mahandra475Hydralic"},
    {"Mahanra575",     "mahindar575",    "mahindar575frontjoint",    "Mahindra575pressed",    "Mahindar575",    "Mahindar575",    "Mahandra575",    "mahandra575Hydralic"},
    {"massay241",      "massay241",      "massay241frontjoint",      "Massay241pressed",      "Massay241",      "Massay241",      "Massay241",      "massay241Hydralic"},
    {"NewHelland4710", "newhelland4710", "newhelland4710frontjoint", "NewHalland4710pressed", "NewHelland4710", "NewHelland4710", "NewHelland4710", "Newhelland4710Hydralic"},
    {"Sonalaka47",     "sonalaka47",     "sonalaka47frontjoint",     "Sonalaka47pressed",     "Sonalaka47",     "Sonalaka47",     "Sonalaka47",     "soanalaka47Hydralic"},
    {"PawerTrac445",   "pawertrac445",   "pawertrac445frontjoint",   "Pawartrack445pressed",  "pawertrac445",   "pawertrac445",   "Pawertrac445",   "pawertac445Hydralic"},
    {"Echer485",       "echer485",       "echer485frontjoint",       "Echer485pressed",       "Eher485",        "Eher485",        "Echer485",       "echer485Hydralic"},
    {"Fard3600",       "Fard3600",       "Fard3600frontjoint",       "Fard3600pressed",       "Fard3600",       "Fard3600",       "Fard3600",       "fard3600Hydralic"},
    {"Htm5911",        "htm5911",        "htm5911frontjoint",        "htm5911pressed",        "Htm5911",        "Htm5911",        "Htm5911",        "htm5911Hydralic"},
    {"Mahandra605",    "mahindar605",    "mahindar605frontjoint",    "Mahandra605pressed",    "Mahandra605",    "Mahandra605",    "Mahandra605",    "mahandra605Hydralic"},
    {"NewHelland3630", "Nawhalland3630", "Nawhalland3630frontjoint", "Nawhalland3630pressed", "NewHelland3630", "NewHelland3630", "NewHelland3630", "newhelland3630Hydralic"},
    {"Farmtrac60",     "Farmtrack60",    "Farmtrack60frontjoint",    "Farmtrack60pressed",    "Farmtrac60",     "Farmtrac60",     "Farmtrac60",     "farmtrac60Hydralic"},
    {"Swaraja963",     "Swaraja963",     "Swaraja963frontjoint",     "Swaraja963pressed",     "saraj963",       "saraj963Red",    "Swaraja963",     "Swaraja963Hydralic"},
    {"Echer557",       "echer557",       "echer557frontjoint",       "echer557pressed",       "Eher557",        "Eher557",        "Echer557",       "echer557Hydralic"},
}};
// clang-format on

using ModelStem = std::string_view TractorModel::*;

// Field names of a per-model group: for each model in table order, its stem followed by each
// suffix in turn ("saraj744HeadLightsOff", "saraj744HeadLightsOn", "Dutz45HeadLightsOff", ...).
std::vector<std::string> modelFieldNames(ModelStem stem, std::initializer_list<std::string_view> suffixes);
// One column of the table as it stands ("swaraja744pressed", "Dutzfarh45pressed", ...).
std::vector<std::string> modelColumn(ModelStem column);
// Two columns interleaved model by model (body, joint, body, joint, ...).
std::vector<std::string> modelColumns(ModelStem first, ModelStem second);

// A lamp (or any two-state fitting) that exists once per model as a dark and a lit object.
// Field order is the scene's: model by model, the off object then the on object.
using ModelPairs = std::array<Ref<GameObject>, 2 * kModelCount>;

inline GameObject* pairOff(const ModelPairs& p, int model) { return p[size_t(2 * model)]; }
inline GameObject* pairOn(const ModelPairs& p, int model) { return p[size_t(2 * model + 1)]; }
// One pass over the models in table order: lit hides each off object and shows its on object,
// unlit the reverse. Hidden models follow along unseen.
void setPairsLit(const ModelPairs& pairs, bool lit);

// Shows or hides an object the scene may have left unset; an unset reference is a fault of the
// scene, not a reason to stop the game.
void setShown(GameObject* object, bool shown);

}  // namespace tv
