#pragma once
// The screen edges a notch, a camera hole or rounded corners cover, as the platform reports them.
#include <functional>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace tv {

class RenderService;

// Covered edges as fractions of the screen (left, bottom, right, top), or nothing where the
// platform offers no such query. A browser reports its CSS env(safe-area-inset-*) values; SDL 2
// has no query of its own, so a native build reports nothing.
std::optional<Vec4> deviceSafeArea();

// Keeps the render service's safe insets to what the device reports: on the first frame, when the
// framebuffer changes size (a turn of the phone) and now and then (a landscape phone turned the
// other way round keeps its size but moves the notch to the other side).
class SafeAreaWatch : public EngineService {
public:
    using Query = std::function<std::optional<Vec4>()>;
    SafeAreaWatch(RenderService& render, Query query = deviceSafeArea);
    void beginFrame() override;

    static constexpr int kRecheckFrames = 30;

private:
    RenderService& render_;
    Query query_;
    Vec2 lastSize_{-1};
    int sinceCheck_ = 0;
};

}  // namespace tv
