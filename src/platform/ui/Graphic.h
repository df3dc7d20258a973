#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Painter2D.h"

namespace tv {

struct UiFrame;

// Anything a canvas draws. A raycast target can be hit by pointers; the topmost one under a pointer
// takes it.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    // Drawn colour: `color` times the tint a button or toggle puts on it while pressed or disabled.
    Color drawColor() const;
    void setTint(Color c) { tint_ = c; }
    Color tint() const { return tint_; }

    virtual void paint(Painter2D& painter, const UiFrame& frame) = 0;

protected:
    Graphic() = default;

private:
    Color tint_{1, 1, 1, 1};
};

}  // namespace tv
