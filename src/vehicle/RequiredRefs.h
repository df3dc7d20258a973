#pragma once
#include <initializer_list>
#include <string_view>

namespace tv {

class Behaviour;

struct NamedRef {
    std::string_view name;
    const void* value;
};

// True when every reference is set; otherwise writes one log line naming the empty ones. A scene
// that leaves a wheel unset is faulty, but the game carries on without that behaviour's effect.
bool requireRefs(const Behaviour& who, std::initializer_list<NamedRef> refs);

}  // namespace tv
