/*
 * Keeps one axis value that follows the newest of up to kMaxHolds holds. Holding and releasing
 * edit the list, update moves the value towards the winning target, and set enters a hold of its
 * own and writes the value at once.
 */
#include "platform/input/virtual/VirtualAxis.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace tv {

bool VirtualAxis::heldBy(const void* source) const {
    for (int i = 0; i < count_; ++i)
        if (holds_[size_t(i)].source == source) return true;
    return false;
}

void VirtualAxis::hold(const void* source, float target, float responseSpeed, float returnSpeed) {
    target = clampf(target, -1.f, 1.f);
    for (int i = 0; i < count_; ++i) {
        Hold& h = holds_[size_t(i)];
        if (h.source == source) {
            h.target = target;
            h.response = responseSpeed;
            h.ret = returnSpeed;
            return;
        }
    }
    if (count_ == kMaxHolds) {
        // More holders than fingers and keys can make; the oldest gives way.
        logWarning("virtual axis \"" + name_ + "\": too many holds, dropping the oldest");
        release(holds_[0].source);
    }
    holds_[size_t(count_++)] = Hold{source, target, responseSpeed, returnSpeed, nextOrder_++};
}

void VirtualAxis::release(const void* source) {
    for (int i = 0; i < count_; ++i) {
        if (holds_[size_t(i)].source != source) continue;
        returnSpeed_ = holds_[size_t(i)].ret;
        // Closing the gap in order keeps the oldest hold in slot 0, which is the one hold drops
        // when the list is full.
        for (int j = i + 1; j < count_; ++j) holds_[size_t(j - 1)] = holds_[size_t(j)];
        --count_;
        return;
    }
}

void VirtualAxis::set(float v) {
    v = clampf(v, -1.f, 1.f);
    if (v == 0.f) {
        release(&scriptTag_);
        returnSpeed_ = 0;
        if (count_ == 0) value_ = 0;
        return;
    }
    // Releasing first gives the new hold a fresh order number, so a script's value beats holds
    // made earlier.
    release(&scriptTag_);
    hold(&scriptTag_, v, 0, 0);
    value_ = v;
}

void VirtualAxis::update(float dt) {
    float target = 0, speed = returnSpeed_;
    uint64_t newest = 0;
    for (int i = 0; i < count_; ++i) {
        const Hold& h = holds_[size_t(i)];
        if (h.order > newest) {
            newest = h.order;
            target = h.target;
            speed = h.response;
        }
    }
    // With speed 3 and dt 0.02 the value moves by at most 0.06 towards the target.
    if (speed <= 0) value_ = target;
    else value_ = moveTowards(value_, target, speed * dt);
}

}  // namespace tv
