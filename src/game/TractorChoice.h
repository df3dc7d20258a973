#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "tractors/TractorSelection.h"

namespace tv {

// What the game remembers for as long as it runs (not between runs): the tractor last chosen, so
// RETRY and NEXT start with it.
class RunMemory : public EngineService {
public:
    int tractorModel = -1;  // none chosen yet
};

// Marks the chosen model on the selection panel and remembers it for the next level.
class TractorChoice : public Behaviour {
public:
    Ref<TractorSelection> selection;
    std::vector<Ref<GameObject>> marks;  // one per model, in table order, shown on the chosen one

    static void describe(auto& d) {
        FIELD(d, selection);
        FIELD(d, marks);
        HANDLER(d, Choose);
    }

    void start() override;
    void Choose(int model);

    int chosen() const { return chosen_; }

private:
    void mark(int model);
    int chosen_ = 0;
};

}  // namespace tv
