/*
 * Hands com to the Rigidbody once at start; changing com afterwards does not reach the body.
 */
#include "vehicle/Centermass.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

void Centermass::describe(Describe<Centermass>& d) {
    FIELD(d, com);
    FIELD(d, rb);
}

void Centermass::start() {
    // Overwrites the described rb field, so a body set in the scene is not used.
    rb = gameObject().getComponent<Rigidbody>();
    if (!rb) {
        logWarning("Centermass on '" + gameObject().path() + "': no Rigidbody on the object");
        return;
    }
    rb->setCenterOfMass(com);
}

}  // namespace tv
