#include "platform/physics/detail/Internal.h"

namespace tv::detail {

Pose walkChain(const Transform& t, const Transform* stop, Chain& chain) {
    chain.count = 0;
    chain.overflow = false;
    chain.endsAtRoot = false;
    Pose out;
    for (const Transform* cur = &t; cur; cur = cur->parent()) {
        if (cur == stop) return out;
        if (chain.count < int(chain.links.size())) chain.links[size_t(chain.count++)] = cur;
        else chain.overflow = true;
        out = compose(localPose(*cur), out);
    }
    chain.endsAtRoot = true;
    return out;
}

bool followChain(const Transform& t, const Transform* stop, const Chain& chain, Pose& out) {
    if (chain.overflow) {
        // Deep hierarchies are walked in full; rare enough not to matter.
        Chain scratch;
        out = walkChain(t, stop, scratch);
        return scratch.endsAtRoot == chain.endsAtRoot;
    }
    if (chain.count == 0) {
        out = Pose{};
        return &t == stop;
    }
    if (chain.links[0] != &t) return false;
    out = Pose{};
    for (int i = 0; i < chain.count; ++i) {
        const Transform* cur = chain.links[size_t(i)];
        const Transform* expectedParent = i + 1 < chain.count ? chain.links[size_t(i + 1)]
                                                              : (chain.endsAtRoot ? nullptr : stop);
        if (cur->parent() != expectedParent) return false;
        out = compose(localPose(*cur), out);
    }
    return true;
}

}  // namespace tv::detail
