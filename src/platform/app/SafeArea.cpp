#include "platform/app/SafeArea.h"

#include <algorithm>

#include "platform/render/RenderService.h"

#ifdef TV_WEB
#include <emscripten.h>
#endif

namespace tv {

#ifdef TV_WEB
// A hidden probe padded by the insets: the computed padding is the browser's own reading of
// env(safe-area-inset-*) (zero without a notch, or without viewport-fit=cover on the page).
EM_JS(int, tv_safe_area, (float* out), {
    var d = document.getElementById('tv-safe-area-probe');
    if (!d) {
        d = document.createElement('div');
        d.id = 'tv-safe-area-probe';
        d.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
            'padding:env(safe-area-inset-top,0px) env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) ' +
            'env(safe-area-inset-left,0px)';
        document.body.appendChild(d);
    }
    var w = window.innerWidth, h = window.innerHeight;
    if (!(w > 0 && h > 0)) return 0;
    var s = getComputedStyle(d);
    var px = function(v) { var n = parseFloat(v); return isFinite(n) ? n : 0; };
    HEAPF32[(out >> 2) + 0] = px(s.paddingLeft) / w;
    HEAPF32[(out >> 2) + 1] = px(s.paddingBottom) / h;
    HEAPF32[(out >> 2) + 2] = px(s.paddingRight) / w;
    HEAPF32[(out >> 2) + 3] = px(s.paddingTop) / h;
    return 1;
});

std::optional<Vec4> deviceSafeArea() {
    float f[4] = {0, 0, 0, 0};
    if (!tv_safe_area(f)) return std::nullopt;
    return Vec4(f[0], f[1], f[2], f[3]);
}
#else
std::optional<Vec4> deviceSafeArea() { return std::nullopt; }
#endif

SafeAreaWatch::SafeAreaWatch(RenderService& render, Query query) : render_(render), query_(std::move(query)) {}

void SafeAreaWatch::beginFrame() {
    const Vec2 size = render_.drawableSize();
    if (size == lastSize_ && ++sinceCheck_ < kRecheckFrames) return;
    lastSize_ = size;
    sinceCheck_ = 0;
    const std::optional<Vec4> f = query_ ? query_() : std::nullopt;
    if (!f) return;
    // A bad reading never hides the whole screen: each edge keeps under half of it.
    const Vec4 c = glm::clamp(*f, Vec4(0), Vec4(0.45f));
    render_.setSafeInsets(Vec4(c.x * size.x, c.y * size.y, c.z * size.x, c.w * size.y));
}

}  // namespace tv
