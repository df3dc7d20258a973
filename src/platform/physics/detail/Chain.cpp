/*
 * Composes the local poses from a transform up to an ancestor or the root, and repeats that walk
 * cheaply afterwards. walkChain records the links and clears the cached result; followChain then
 * checks the recorded parents and reuses or recomputes the pose. Once followChain returns false,
 * the chain has to be walked again.
 */
#include <cstring>

#include "platform/physics/detail/Internal.h"

namespace tv::detail {

Pose walkChain(const Transform& t, const Transform* stop, Chain& chain) {
    chain.count = 0;
    chain.composed = false;
    chain.overflow = false;
    chain.endsAtRoot = false;
    Pose out;
    for (const Transform* cur = &t; cur; cur = cur->parent()) {
        if (cur == stop) return out;
        // Past 12 links the pose is still composed in full, but the record is incomplete, so
        // followChain has to walk again.
        if (chain.count < int(chain.links.size())) chain.links[size_t(chain.count++)] = cur;
        else chain.overflow = true;
        out = compose(localPose(*cur), out);
    }
    chain.endsAtRoot = true;
    return out;
}

bool followChain(const Transform& t, const Transform* stop, Chain& chain, Pose& out) {
    if (chain.overflow) {
        // Deep hierarchies are walked in full; rare enough not to matter.
        Chain scratch;
        out = walkChain(t, stop, scratch);
        return scratch.endsAtRoot == chain.endsAtRoot;
    }
    // An empty chain is valid only when t is stop itself, which gives the identity pose.
    if (chain.count == 0) {
        out = Pose{};
        return &t == stop;
    }
    if (chain.links[0] != &t) return false;
    // Local poses that are the same to the bit as last time compose to the same pose.
    bool same = chain.composed;
    for (int i = 0; i < chain.count; ++i) {
        const Transform* cur = chain.links[size_t(i)];
        const Transform* expectedParent = i + 1 < chain.count ? chain.links[size_t(i + 1)]
                                                              : (chain.endsAtRoot ? nullptr : stop);
        if (cur->parent() != expectedParent) return false;
        const Pose local = localPose(*cur);
        if (same && std::memcmp(&local, &chain.seen[size_t(i)], sizeof local) != 0) same = false;
        // Stored even after a mismatch, because the recompose below reads all links from seen.
        chain.seen[size_t(i)] = local;
    }
    if (!same) {
        Pose p;
        for (int i = 0; i < chain.count; ++i) p = compose(chain.seen[size_t(i)], p);
        chain.made = p;
        chain.composed = true;
    }
    out = chain.made;
    return true;
}

}  // namespace tv::detail
