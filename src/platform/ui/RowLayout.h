#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace tv {

class GameObject;
class RectTransform;

// A row of controls laid out with every member shown, that closes up over a member while it is
// hidden: the ones after it move along by the room it took, and move back when it shows again. Items
// are given in the row's order; consecutive items at the same x are one place (a switch's on and off
// faces), shown while any of them is. Only the x positions change.
class RowLayout : public Behaviour {
public:
    std::vector<Ref<GameObject>> items;

    static void describe(Describe<RowLayout>& d);

    void start() override;
    // After the frame's taps and updates, before it is drawn: a button that shows this frame is
    // drawn in its place at once.
    void lateUpdate() override;

private:
    std::vector<Ref<RectTransform>> rects_;
    std::vector<float> authoredX_;  // each item's x as laid out with the whole row shown
};

}  // namespace tv
