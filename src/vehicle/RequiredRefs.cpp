/*
 * Gathers the names of null references into a single warning, and reports through its result
 * whether there were none.
 */
#include "vehicle/RequiredRefs.h"

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

bool requireRefs(const Behaviour& who, std::initializer_list<NamedRef> refs) {
    // Grows to "TLWC, TRWC" when both of those are null; if it stays empty, nothing is logged.
    std::string missing;
    for (const NamedRef& r : refs)
        if (!r.value) missing += (missing.empty() ? "" : ", ") + std::string(r.name);
    if (missing.empty()) return true;
    std::string type = who.type() ? who.type()->name : "behaviour";
    logWarning(type + " on '" + who.gameObject().path() + "': not set: " + missing);
    return false;
}

}  // namespace tv
