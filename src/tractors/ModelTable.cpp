/*
 * Builds field names from the model table and switches the objects bound to them. Name order and
 * array index must agree, since setPairsLit finds a model's objects by position alone.
 */
#include "tractors/ModelTable.h"

#include "platform/core/GameObject.h"

namespace tv {

// Models are the outer loop, so with two suffixes model k fills slots 2k and 2k + 1.
std::vector<std::string> modelFieldNames(ModelStem stem, std::initializer_list<std::string_view> suffixes) {
    std::vector<std::string> names;
    names.reserve(kModelCount * suffixes.size());
    for (const TractorModel& m : kModelTable)
        for (std::string_view suffix : suffixes) names.push_back(std::string(m.*stem) + std::string(suffix));
    return names;
}

std::vector<std::string> modelColumn(ModelStem column) { return modelFieldNames(column, {""}); }

// The names for model 3 land at 6 and 7.
std::vector<std::string> modelColumns(ModelStem first, ModelStem second) {
    std::vector<std::string> names;
    names.reserve(2 * kModelCount);
    for (const TractorModel& m : kModelTable) {
        names.emplace_back(m.*first);
        names.emplace_back(m.*second);
    }
    return names;
}

void setPairsLit(const ModelPairs& pairs, bool lit) {
    for (int k = 0; k < kModelCount; ++k) {
        if (lit) {
            setShown(pairOff(pairs, k), false);
            setShown(pairOn(pairs, k), true);
        } else {
            setShown(pairOff(pairs, k), true);
            setShown(pairOn(pairs, k), false);
        }
    }
}

// Null is skipped, so one unset reference does not stop a pass over the models.
void setShown(GameObject* object, bool shown) {
    if (object) object->setActive(shown);
}

}  // namespace tv
