#include "platform/physics/Joint.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SpringJoint.h"
#include "platform/physics/detail/Internal.h"

namespace tv {

using namespace detail;

void Joint::onEnable() { scene().system<PhysicsWorld>().add(*this); }
void Joint::onDisable() {
    if (world_) world_->remove(*this);
}
void Joint::onDestroy() {
    if (world_) world_->remove(*this);
}

bool Joint::isConnected() const { return rec_ && rec_->constraint; }

Vec3 Joint::currentForce() const { return rec_ && rec_->constraint ? toTv(rec_->feedback.m_appliedForceBodyA) : Vec3(0); }

float Joint::anchorError() const {
    if (!rec_ || !rec_->constraint) return 0;
    btVector3 a = rec_->a->body->getWorldTransform() * rec_->frameA.getOrigin();
    btVector3 b = rec_->b ? rec_->b->body->getWorldTransform() * rec_->frameB.getOrigin() : rec_->frameB.getOrigin();
    float d = float((a - b).length());
    if (rec_->spring) d = std::abs(d - rec_->rest);
    return d;
}

float HingeJoint::angle() const {
    const JointRec* r = rec_internal();
    if (!r || !r->constraint) return 0;
    return float(static_cast<btHingeConstraint*>(r->constraint)->getHingeAngle()) * kRad2Deg;
}

float SpringJoint::restLength() const {
    const JointRec* r = rec_internal();
    return r && r->constraint ? r->rest : 0.f;
}

}  // namespace tv
