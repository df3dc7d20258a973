#pragma once
// The physics module's own insides: records that pair each component with its Bullet objects, and
// the world that owns them. Included only by the module's .cpp files (and its benchmark).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/TerrainData.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/detail/ContactTracker.h"

namespace tv {

class HingeJoint;
class Joint;
class PhysicsWorld;
class Rigidbody;
class SpringJoint;
class Scene;

namespace detail {

inline btVector3 toBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Vec3 toTv(const btVector3& v) { return Vec3(float(v.x()), float(v.y()), float(v.z())); }
inline Quat toTv(const btQuaternion& q) { return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }

// Position, rotation and scale of a frame relative to another; compose maps child to parent.
struct Pose {
    Vec3 p{0};
    Quat q{1, 0, 0, 0};
    Vec3 s{1};
    bool operator==(const Pose&) const = default;
};
inline Pose compose(const Pose& parent, const Pose& child) {
    return {parent.p + parent.q * (parent.s * child.p), parent.q * child.q, parent.s * child.s};
}
inline Pose localPose(const Transform& t) { return {t.localPosition(), t.localRotation(), t.localScale()}; }
inline btTransform toTransform(const Pose& p) { return btTransform(toBt(p.q), toBt(p.p)); }

template <class T>
void eraseValue(std::vector<T>& v, const T& x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// The transforms walked from a component's object up to its body's object (or the root), so a
// step can check in a few pointer compares that nothing on the way was re-parented.
struct Chain {
    std::array<const Transform*, 12> links{};
    int count = 0;
    bool endsAtRoot = false;
    bool overflow = false;
    // The links' local poses last followed and what they composed to.
    std::array<Pose, 12> seen{};
    Pose made;
    bool composed = false;
};

// Walks from `t` up to `stop` (exclusive; null walks to the root inclusive), composing the local
// poses and recording the chain. Returns the pose of `t` in the frame of `stop`'s object before
// its scale (or in the world).
Pose walkChain(const Transform& t, const Transform* stop, Chain& chain);
// The nearest enabled Rigidbody on an object or its ancestors.
Rigidbody* nearestBodyOf(const GameObject& o);
// Recomposes along a recorded chain; false when a link was re-parented since.
bool followChain(const Transform& t, const Transform* stop, Chain& chain, Pose& out);

struct BodyRec;
struct WorldImpl;

struct RayQuery {
    const BodyRec* self = nullptr;  // skipped, with the bodies joined to it
    bool hitTriggers = false;
    bool fromInside = false;        // a start inside a box or sphere hits at once
};
struct RayHit {
    const btCollisionObject* object = nullptr;
    int child = -1;  // compound child index, or -1
    btScalar fraction = 1;
    btVector3 point, normal;
};

enum ObjectKind : int { kKindBody = 1, kKindCollider = 2 };

struct ColliderRec {
    Collider* c = nullptr;
    uint32_t id = 0;
    bool isTerrain = false;
    BodyRec* body = nullptr;  // owning body (compound child or attached trigger); null: static
    bool needsResolve = true;
    Chain chain;
    // As built.
    bool built = false;
    bool trigger = false;
    ColliderShape shapeDesc;
    Vec3 builtScale{1};
    btCollisionShape* shape = nullptr;         // owned
    btCollisionObject* object = nullptr;       // static geometry or attached trigger; owned
    int childIndex = -1;                       // in the body's compound
    Pose rel;                                  // collider frame in the body frame (or world), centre included
    uint64_t terrainLayout = 0;
    std::unique_ptr<TerrainListener> terrainWatch;
    TerrainData* watchedData = nullptr;
    std::vector<Vec3> scaledPoints;
};

struct WheelRec {
    WheelCollider* w = nullptr;
    uint32_t id = 0;
    BodyRec* body = nullptr;
    bool needsResolve = true;
    Chain chain;
    Vec3 centerLocal{0};  // wheel centre at rest length, body frame

    // State carried between steps.
    float omega = 0;   // rad/s
    float angle = 0;   // spin angle, rad
    float length = 0;  // suspension length below the hard point (wheel centre), m
    bool grounded = false;
    WheelHit hit;
    float lastBrake = 0, lastSteer = 0;
    float k = 0, c = 0, cr = 0;  // effective spring and dampers

    // Step scratch.
    btVector3 p, n, f, s;
    int ground = -1;     // solver-body index of a dynamic ground, or -1
    btVector3 groundVel; // velocity of a static or kinematic ground at p
    btVector3 groundNow; // the ground's velocity at p before the step
    float omega0 = 0;    // spin after the motor torque, before brake and ground
    float Kf = 0, Ks = 0, inertia = 1, loadImpulse = 0, holdImpulse = 0, lf = 0, ls = 0;
    float slipF = 0, slipS = 0;
    RayHit ray;          // this step's ray, cast before the solve
    btVector3 rayFrom, rayTo;
    bool rayHit = false;
    float rayLen = 0;
};

struct JointRec {
    Joint* j = nullptr;
    HingeJoint* hinge = nullptr;
    SpringJoint* spring = nullptr;
    uint32_t id = 0;
    btTypedConstraint* constraint = nullptr;  // owned
    btJointFeedback feedback;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;  // null: the world
    Rigidbody* builtConnected = nullptr;
    bool builtCollision = false;
    bool dirty = true;
    bool warned = false;
    // Frames in the bodies' centre-of-mass frames, as built.
    btTransform frameA, frameB;
    float rest = 0;
    Vec3 builtAnchor{0}, builtAxis{0}, builtConnectedAnchor{0};
    bool builtAuto = true;
    int builtIterations = 0;
    // A joint on an object without a Rigidbody of its own acts on the body that owned the object
    // when the joint was first built, at the place the object had on it then; re-parenting the
    // object later (under the body it joins, say) does not move the joint to another body.
    BodyRec* owner = nullptr;
    Vec3 ownerPos{0};                   // the object's origin in the owner's frame, m
    Quat ownerRot{1, 0, 0, 0};          // the object's rotation in the owner's frame
    Vec3 ownerScale{1};                 // the object's scale over the owner's
    // Coaxial hinges between the same two bodies (a carried body's left and right pins) constrain
    // exactly what one of them does, so the later ones fold into the first, their carrier: one
    // Bullet constraint, pivot midway between the pins, limits the overlap of all their ranges.
    // A folded hinge keeps its own frames (for its angle and anchor error) and no constraint.
    JointRec* carrier = nullptr;       // on a folded hinge
    std::vector<JointRec*> folded;     // on a carrier
    float foldOffset = 0;              // carrier's angle when this one folded in, rad

    bool joined() const { return constraint || carrier; }
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    uint32_t id = 0;
    btRigidBody* body = nullptr;            // owned
    btCompoundShape* compound = nullptr;    // owned
    std::vector<ColliderRec*> children;     // by compound child index
    std::vector<ColliderRec*> triggers;     // attached triggers
    std::vector<WheelRec*> wheels;
    bool inWorld = false;
    bool dirty = true;  // compound or mass properties need rebuilding
    bool hasShape = false;
    int depth = 0;

    // As applied.
    float mass = 0;
    Vec3 com{0};  // body frame
    bool kinematic = false, freeze = false, gravity = true;
    float sleep = -1;
    Vec3 scale{1};
    short group = 0, mask = 0;

    // Origin poses: after the last step, the one before, and the one last shown.
    Vec3 pos{0}, prevPos{0}, visPos{0};
    Quat rot{1, 0, 0, 0}, prevRot{1, 0, 0, 0}, visRot{1, 0, 0, 0};
    Vec3 kinPos{0};
    Quat kinRot{1, 0, 0, 0};

    // Velocities set before the body first joined the world.
    bool hasInitVel = false;
    btVector3 initVel{0, 0, 0}, initAngVel{0, 0, 0};
    // Queued by gameplay for the next step.
    btVector3 force{0, 0, 0}, torque{0, 0, 0};
    btVector3 impulse{0, 0, 0}, angularImpulse{0, 0, 0};

    // Before the step, for collision speeds.
    btVector3 vPre{0, 0, 0}, wPre{0, 0, 0}, comPre{0, 0, 0};
    // Joint forces of the last step, for the wheels' prediction.
    btVector3 jointForce{0, 0, 0}, jointTorque{0, 0, 0};
    std::vector<JointRec*> joints;  // joints touching this body

    btTransform originTransform() const;  // body frame in the world, from the Bullet pose
};

// A hinge's angle from its pose at joining, rad (a folded hinge's from its own frames).
btScalar hingeAngle(const JointRec& jr);

// The body a Bullet object stands for: its own, or the one a collider object belongs to.
inline BodyRec* bodyOfObject(const btCollisionObject* o) {
    if (o->getUserIndex() == kKindBody) return static_cast<BodyRec*>(o->getUserPointer());
    if (o->getUserIndex() == kKindCollider) return static_cast<ColliderRec*>(o->getUserPointer())->body;
    return nullptr;
}

// A velocity-level copy of a body that the wheel solver works on.
struct SolverBody {
    btRigidBody* rb = nullptr;
    btVector3 v, w, dv, dw, com, linFactor, angFactor;
    btScalar invMass = 0;
    btMatrix3x3 invI;
    void applyImpulse(const btVector3& j, const btVector3& at) {
        btVector3 lin = j * invMass * linFactor;
        btVector3 ang = (invI * (at - com).cross(j)) * angFactor;
        dv += lin;
        dw += ang;
        v += lin;
        w += ang;
    }
    btVector3 velocityAt(const btVector3& at) const { return v + w.cross(at - com); }
    btScalar denominator(const btVector3& at, const btVector3& dir) const {
        btVector3 r = at - com;
        btVector3 c = (invI * r.cross(dir)) * angFactor;
        return invMass + dir.dot(c.cross(r));
    }
};

// The dispatcher, with a way back to the world for its near callback.
struct Dispatcher : btCollisionDispatcher {
    WorldImpl* owner;
    Dispatcher(btCollisionConfiguration* c, WorldImpl* w) : btCollisionDispatcher(c), owner(w) {}
};

struct WorldImpl {
    WorldImpl(PhysicsWorld& owner, Scene& scene);
    ~WorldImpl();

    PhysicsWorld& owner;
    Scene& scene;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btSphereShape placeholder{0.05f};  // shape of a body without colliders (collides with nothing)

    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<std::unique_ptr<WheelRec>> wheels;
    std::vector<std::unique_ptr<JointRec>> joints;
    // Records kept for colliders that join the world after its first step (on objects shown
    // during play, or enabled again): taken by PhysicsWorld::add, given back by remove.
    std::vector<std::unique_ptr<ColliderRec>> spareColliders;
    bool readied = false;
    std::unordered_map<const GameObject*, BodyRec*> bodyByObject;
    std::vector<BodyRec*> writeOrder;  // parents before children
    bool resolveAll = true;
    bool unloading = false;
    double dt = 0.02;
    uint64_t steps = 0;
    Vec3 gravity{0, -9.81f, 0};
    ContactTracker contacts;
    std::vector<ContactEvent> events;
    btManifoldArray manifoldScratch;
    std::vector<SolverBody> solverScratch;
    // Vehicles solved side by side (stepAllWheels), each with its own solver copy.
    static constexpr size_t kWheelLanes = 8;
    std::array<BodyRec*, kWheelLanes> laneBodies{};
    std::array<std::vector<SolverBody>, kWheelLanes> laneScratch;

    // Sync of components into Bullet, before the step.
    void sync();
    void readyForLater();
    void resolveOwners();
    BodyRec* ownerBody(const GameObject& o) const;
    void detachCollider(ColliderRec& cr);
    void destroyColliderObjects(ColliderRec& cr);
    void buildStatic(ColliderRec& cr, const Pose& world);
    void rebuildBody(BodyRec& b);
    void removeBodyFromWorld(BodyRec& b);
    void applyBodySettings(BodyRec& b);
    void syncCollider(ColliderRec& cr);
    void syncWheel(WheelRec& wr);
    void syncJoint(JointRec& jr);
    void removeConstraint(JointRec& jr);
    void buildConstraint(JointRec& jr);
    BodyRec* jointBody(JointRec& jr);
    void cleanPair(btCollisionObject* a, btCollisionObject* b);
    JointRec* coaxialCarrier(const JointRec& jr, const BodyRec* a, const BodyRec* b, const btTransform& frameA) const;
    void unfold(JointRec& jr);
    void fitCarrier(JointRec& carrier);
    void applyHingeLimits(JointRec& carrier);
    btCollisionShape* makeShape(ColliderRec& cr, Vec3 scale);

    // The step.
    void step(double dt);
    static void preTick(btDynamicsWorld* w, btScalar timeStep);
    void preTickImpl(btScalar timeStep);
    void stepAllWheels(btScalar timeStep);
    void solveAlone(BodyRec& b, std::vector<SolverBody>& sb, btScalar timeStep);  // its rays cast
    bool wheelsAwake(BodyRec& b);
    bool castWheelRays(BodyRec& b);
    void prepareWheels(BodyRec& b, std::vector<SolverBody>& sb, btScalar timeStep);
    void solveFriction(BodyRec& b, std::vector<SolverBody>& sb);
    void finishWheels(BodyRec& b, std::vector<SolverBody>& sb, btScalar timeStep);
    void afterStep();
    void writePoses(bool interpolated, double alpha);
    void scanContacts();
    void dispatch(const std::vector<ContactEvent>& list);

    // Queries.
    bool castRay(const btVector3& from, const btVector3& to, const RayQuery& q, RayHit& out);
    // Rays inside one box: gather the broadphase leaves once, then cast each among them.
    void gatherRayLeaves(btVector3 lo, btVector3 hi, const RayQuery& q);
    bool castRayAmongLeaves(const btVector3& from, const btVector3& to, const RayQuery& q, RayHit& out);
    std::vector<const btDbvtNode*> rayLeaves, rayStack;
    Collider* colliderOf(const btCollisionObject* o, int childIndex) const;
    void terrainEdited(ColliderRec& cr, const TerrainRect& rect);
    // Highest terrain surface (world y) under a world x-z box.
    float terrainTop(const ColliderRec& terrain, const btVector3& lo, const btVector3& hi) const;
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
};

}  // namespace detail
}  // namespace tv
