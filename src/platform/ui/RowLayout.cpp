/*
 * Closes a row over its hidden members. start() records each item's RectTransform and authored x,
 * and lateUpdate() works out every position from those records, so shifts don't build up from
 * frame to frame. An x changed elsewhere is overwritten while its place is shown.
 */
#include "platform/ui/RowLayout.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace tv {

void RowLayout::describe(Describe<RowLayout>& d) { FIELD(d, items); }

void RowLayout::start() {
    rects_.assign(items.size(), nullptr);
    authoredX_.assign(items.size(), 0.f);
    for (size_t i = 0; i < items.size(); ++i)
        if (GameObject* o = items[i])
            if (auto* rt = o->getComponent<RectTransform>()) {
                rects_[i] = rt;
                authoredX_[i] = rt->anchoredPosition.x;
            }
}

void RowLayout::lateUpdate() {
    const size_t n = std::min(items.size(), authoredX_.size());
    float closed = 0;  // room given up by the hidden places so far
    for (size_t i = 0; i < n;) {
        // One place: this item and the ones after it at the same x.
        size_t end = i + 1;
        while (end < n && authoredX_[end] == authoredX_[i]) ++end;
        bool shown = false;
        for (size_t k = i; k < end; ++k) shown = shown || (items[k] && items[k]->activeSelf());
        if (shown) {
            for (size_t k = i; k < end; ++k) {
                RectTransform* rt = rects_[k];
                if (rt && rt->anchoredPosition.x != authoredX_[k] - closed) rt->anchoredPosition.x = authoredX_[k] - closed;
            }
        } else if (end < n) {
            // With places at x 0, 100 and 200 and the middle one hidden, closed becomes 100 and
            // the third place moves to 100. A hidden last place has nothing after it to move.
            closed += authoredX_[end] - authoredX_[i];
        }
        i = end;
    }
}

}  // namespace tv
