#pragma once
#include "platform/input/Touch.h"

namespace tv {

// Something drawn over the scene's UI that sees pointers first (the advert cover). While it is
// active it gets every pointer sample before the canvases; returning true keeps the sample from them.
// A held press on the scene's UI is cancelled when its pointer comes up inside a filter.
class UiPointerFilter {
public:
    virtual ~UiPointerFilter() = default;
    virtual bool filterActive() const = 0;
    virtual bool filterPointer(const PointerSample& sample) = 0;
};

}  // namespace tv
