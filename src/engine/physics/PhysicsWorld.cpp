// Index:
// [SECTION] Helpers
// [SECTION] Bodies, colliders and triggers as stored
// [SECTION] The world's state
// [SECTION] Construction and stepping
// [SECTION] Bodies
// [SECTION] Impulses and forces
// [SECTION] Colliders
// [SECTION] Triggers
// [SECTION] Queries
#include "engine/physics/PhysicsWorld.h"

#include "engine/log/Log.h"
#include "engine/slots/SlotMap.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

namespace engine::physics {

// [SECTION] Helpers

namespace {

// Wraps a Bullet dynamics world behind generation-checked ids, so callers hold small handles while
// the slot maps own the bodies, colliders and triggers. A body's enabled colliders become children
// of one compound shape; changing them rebuilds the compound, and the body leaves and re-enters
// the Bullet world so that its filter is read again. step() applies drag and constant forces,
// simulates one fixed step, then compares who is inside each trigger with the step before and runs
// the callbacks last. advance() turns frame time into such steps. Serial numbers from one shared
// counter give iteration, reports and query results their creation order.
constexpr const char* kTag = "physics";
// A body with no enabled collider keeps this tiny sphere so Bullet always has a valid bounding box; its
// collision mask is then zero, so the placeholder touches nothing.
constexpr float kPlaceholderRadius = 0.001f;

btVector3 toBt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
// Bullet's constructor takes w last while glm::quat takes it first, so these two conversions must
// reorder the components; a straight copy would compile and give a wrong rotation.
btQuaternion toBt(glm::quat q) {
    return {q.x, q.y, q.z, q.w};
}
glm::vec3 toGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
glm::quat toGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
btTransform toBt(glm::vec3 p, glm::quat q) {
    return btTransform(toBt(q), toBt(p));
}

// Both Bullet constructors take half sizes: halfExtents (0.5, 0.5, 0.5) gives a cube one unit
// wide, and radius 0.5 a sphere one unit across.
std::unique_ptr<btCollisionShape> makeShape(ShapeKind kind, glm::vec3 halfExtents, float radius) {
    if (kind == ShapeKind::Sphere)
        return std::make_unique<btSphereShape>(radius);
    return std::make_unique<btBoxShape>(toBt(halfExtents));
}

} // namespace

// [SECTION] Bodies, colliders and triggers as stored

struct Body {
    // Taken from nextSerial and not reused, unlike a slot index, so it can serve as a sort key and
    // as an identity that outlasts the slot.
    uint64_t serial = 0;
    uint64_t userId = 0;
    // The mass as asked for. It is kept while the body is kinematic, when Bullet itself is given
    // 0, so switching back restores it.
    float mass = 1.0f;
    bool kinematic = false;
    bool useGravity = true;
    bool enabled = true;
    float linearDrag = 0.0f;
    float angularDrag = 0.0f;
    int layer = 0;
    uint32_t mask = kAllLayers;
    glm::vec3 constantForce{0.0f};
    glm::vec3 constantTorque{0.0f};
    std::vector<ColliderId> colliders; // in creation order
    // Set by rebuildCompound(). While false, the compound holds just the placeholder, the body is
    // inserted with mask 0 and the overlap collector skips it.
    bool hasEnabledCollider = false;
    // The rigid body holds raw pointers to the compound and the motion state, and the compound to
    // the placeholder. Members are destroyed in reverse order, so rigid has to stay declared last.
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> rigid;
};

struct Collider {
    uint64_t serial = 0;
    BodyId body;
    // The definition as last changed: enabled, localPosition and localRotation are updated here,
    // and rebuildCompound() reads them back from here.
    ColliderDef def;
    std::unique_ptr<btCollisionShape> shape;
    int childIndex = -1; // index in the body's compound while enabled
};

struct Trigger {
    uint64_t serial = 0;
    TriggerDef def;
    std::unique_ptr<btCollisionShape> shape;
    // Never added to the Bullet world. It serves only as the probe of contactTest(), so it pushes
    // nothing and other queries do not find it.
    std::unique_ptr<btCollisionObject> object;
    // The result of the last step's detection. step() merges it with the new list, which works
    // only because both are sorted by the same key.
    std::vector<std::pair<uint64_t, BodyId>> inside; // (body serial, body), sorted by serial
};

// Reads back the id that createBody() stored in the two user indices. The casts to int and back
// keep the bits, so large values survive.
BodyId idOfObject(const btCollisionObject* obj) {
    return BodyId{static_cast<uint32_t>(obj->getUserIndex()), static_cast<uint32_t>(obj->getUserIndex2())};
}

// Collects the bodies (and their colliders) that a test object really touches, filtered by layer only.
class OverlapCollector : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCollector(const SlotMap<Body, BodyId>& bodies, const btCollisionObject* probe, uint32_t layerMask)
        : hits(own_), bodies_(bodies), probe_(probe), layerMask_(layerMask) {}
    // Appends to out instead (cleared first): a list kept between steps.
    OverlapCollector(const SlotMap<Body, BodyId>& bodies, const btCollisionObject* probe, uint32_t layerMask,
                     std::vector<std::pair<BodyId, int>>& out)
        : hits(out), bodies_(bodies), probe_(probe), layerMask_(layerMask) {
        hits.clear();
    }

    // Replaces Bullet's own group and mask test, so a body's collisionMask plays no part in
    // overlaps. Ids that no longer resolve are refused here, which lets callers dereference the
    // bodies of the collected hits.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Body* b = bodies_.get(idOfObject(obj));
        return b && b->enabled && b->hasEnabledCollider && (layerBit(b->layer) & layerMask_) != 0;
    }

    // Runs once per contact point, so one body or collider can be appended several times; the
    // callers sort and remove the repeats.
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet reports points slightly apart (within the contact margin); only touching counts.
        if (cp.getDistance() > 0.0f)
            return 0;
        // Bullet may pass the probe as either object of the pair. The child index must come from
        // the other side, since it is what leads back to a collider.
        const bool firstIsProbe = w0->getCollisionObject() == probe_;
        const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        const int childIndex = firstIsProbe ? index1 : index0;
        hits.emplace_back(idOfObject(other), childIndex);
        return 0;
    }

private:
    std::vector<std::pair<BodyId, int>> own_; // before hits, which may refer to it

public:
    std::vector<std::pair<BodyId, int>>& hits;

private:
    const SlotMap<Body, BodyId>& bodies_;
    const btCollisionObject* probe_;
    uint32_t layerMask_;
};

// [SECTION] The world's state

namespace {

// Bullet's pools start at 4,096 contact manifolds and algorithms (about 4 MB, all touched when the pools are
// built); a scene here has a few dozen bodies, and a pool that runs out takes further ones from the heap.
btDefaultCollisionConstructionInfo smallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

} // namespace

struct PhysicsWorld::Impl {
    PhysicsSettings settings;
    // The members from here to world are built in this order because each later one is given
    // pointers to earlier ones; on destruction the world goes first of them.
    btDefaultCollisionConfiguration config{smallPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    SlotMap<Body, BodyId> bodies;
    SlotMap<Collider, ColliderId> colliderPool;
    SlotMap<Trigger, TriggerId> triggers;
    // Holds exactly the live bodies, as createBody() and destroyBody() change it together with the
    // slot map. That is why loops over it dereference get() without a check.
    std::map<uint64_t, BodyId> bodyOrder; // serial -> id: creation order
    std::map<uint64_t, TriggerId> triggerOrder;
    uint64_t nextSerial = 1;
    uint64_t steps = 0;
    // The trigger pass's lists, kept between steps so that a step allocates nothing once they have grown.
    struct Report {
        TriggerId trigger;
        BodyId body;
        uint64_t userId;
        bool enter;
    };
    std::vector<Report> reports;
    std::vector<std::pair<BodyId, int>> hits;
    std::vector<std::pair<uint64_t, BodyId>> inside;
    // While trigger callbacks run, a destroyed trigger is kept here until they are over, so a callback that
    // destroys its own trigger still finishes (and no callback has to be copied to stay alive).
    bool reporting = false;
    // overlapSphere's lists, apart from the trigger pass's (a trigger callback may probe).
    std::vector<std::pair<BodyId, int>> probeHits;
    std::vector<std::pair<uint64_t, OverlapHit>> probeFound;
    std::vector<std::unique_ptr<Trigger>> retired;
    float accumulator = 0.0f;

    Impl(const PhysicsSettings& s) : settings(s) { world.setGravity(toBt(s.gravity)); }

    // The slot maps are declared after the world and so are destroyed before it. Bodies still
    // registered must be taken out first, or the world's destructor would touch freed objects;
    // disabled ones have already left it.
    ~Impl() {
        for (auto& [serial, id] : bodyOrder) {
            Body* b = bodies.get(id);
            if (b->enabled)
                world.removeRigidBody(b->rigid.get());
        }
    }

    // Gravity is set per body because createBody() sets BT_DISABLE_WORLD_GRAVITY, which keeps
    // addRigidBody() from overwriting this value with the world's gravity.
    void applyGravitySetting(Body& b) {
        b.rigid->setGravity(b.useGravity && !b.kinematic ? toBt(settings.gravity) : btVector3(0, 0, 0));
    }

    // Clears both kind bits, keeps the other flags and sets at most one kind. Kinematic wins over
    // mass: a kinematic body of mass 0 is not marked static here, and one that is not kinematic
    // with mass 5 gets neither bit.
    int collisionFlags(const Body& b) const {
        int flags = b.rigid->getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b.kinematic)
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        else if (b.mass <= 0.0f)
            flags |= btCollisionObject::CF_STATIC_OBJECT;
        return flags;
    }

    // Expects a body that is not in the world. Two bodies collide only if each one's group bit is
    // in the other's mask, so mask 0 switches off collisions from both sides.
    void insert(Body& b) {
        const int group = static_cast<int>(layerBit(b.layer));
        const int mask = b.hasEnabledCollider ? static_cast<int>(b.mask) : 0;
        world.addRigidBody(b.rigid.get(), group, mask);
        // Bullet puts static bodies to sleep on insertion; anything that may move stays awake.
        if (!b.rigid->isStaticObject())
            b.rigid->forceActivationState(DISABLE_DEACTIVATION);
    }

    // Bullet takes the filter and the static/moving split only when a body is added, so changing either means
    // leaving and re-entering the world.
    void reinsert(Body& b) {
        // A disabled body needs no work now: insert() reads the current layer, mask and flags when
        // it is enabled again.
        if (!b.enabled)
            return;
        world.removeRigidBody(b.rigid.get());
        insert(b);
    }

    // Hands Bullet the mass and inertia that follow from b.mass and b.kinematic. With
    // recomputeInertia the inertia comes from the current shapes; without it the present inertia
    // is scaled by the change in mass. Static and kinematic bodies get zero for both, which Bullet
    // treats as immovable.
    void updateMassProperties(Body& b, bool recomputeInertia) {
        const bool dynamic = !b.kinematic && b.mass > 0.0f;
        btVector3 inertia(0, 0, 0);
        if (dynamic) {
            // A zero inverse inertia means the body was static or kinematic until now, so there is
            // nothing to scale and the shapes must be used.
            if (recomputeInertia || b.rigid->getInvInertiaDiagLocal().isZero()) {
                if (b.hasEnabledCollider)
                    b.compound->calculateLocalInertia(b.mass, inertia);
                else
                    inertia = btVector3(1, 1, 1) * (0.4f * b.mass * 0.25f); // a 0.5 m sphere's inertia
            } else {
                const btVector3 inv = b.rigid->getInvInertiaDiagLocal();
                // b.mass already holds the new value, so the old one has to come from Bullet
                // before setMassProps() overwrites it. Going from mass 2 to 6 gives k = 3, and an
                // inverse inertia of 0.5 (inertia 2) becomes inertia 3 / 0.5 = 6.
                const float oldMass = b.rigid->getInvMass() > 0 ? 1.0f / b.rigid->getInvMass() : b.mass;
                const float k = b.mass / oldMass;
                // Bullet stores an axis that cannot turn as inverse 0; it stays 0 here instead of
                // causing a division by zero.
                for (int i = 0; i < 3; ++i)
                    inertia[i] = inv[i] > 0 ? k / inv[i] : 0.0f;
            }
        }
        b.rigid->setMassProps(dynamic ? b.mass : 0.0f, inertia);
        // Bullet caches the inverse inertia in world axes, so it has to be derived again from the
        // new local values and the current rotation.
        b.rigid->updateInertiaTensor();
        // Whether gravity applies depends on the kinematic flag too, so switching that flag must
        // refresh it.
        applyGravitySetting(b);
    }

    // Empties the compound and fills it again from the body's collider list, renumbering
    // childIndex as it goes. It must run after a change to the list, an enabled flag or a local
    // pose. It leaves the inertia alone, which addCollider() and resetMassProperties() handle.
    void rebuildCompound(Body& b) {
        // Removing from the end avoids reordering, since Bullet fills a gap with the last child.
        // The shapes themselves belong to the colliders and the body and are not freed here.
        while (b.compound->getNumChildShapes() > 0)
            b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
        int index = 0;
        for (ColliderId cid : b.colliders) {
            Collider* c = colliderPool.get(cid);
            c->childIndex = -1;
            if (!c->def.enabled)
                continue;
            b.compound->addChildShape(toBt(c->def.localPosition, c->def.localRotation), c->shape.get());
            // Children are appended to an empty compound, so this count equals Bullet's child
            // index. Three colliders with the middle one disabled get 0, -1 and 1.
            c->childIndex = index++;
        }
        b.hasEnabledCollider = index > 0;
        if (!b.hasEnabledCollider)
            b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
        b.compound->recalculateLocalAabb();
        // Re-entering the world makes the mask follow hasEnabledCollider and gives the broadphase
        // the new bounds.
        reinsert(b);
    }

    // Maps a contact's child index back to a collider. Indices change with each rebuild, so one
    // must be looked up before the body's colliders change; without a match the result is the
    // default id, which no pool accepts.
    ColliderId colliderAt(const Body& b, int childIndex) const {
        for (ColliderId cid : b.colliders) {
            const Collider* c = colliderPool.get(cid);
            if (c->childIndex == childIndex)
                return cid;
        }
        return {};
    }
};

// [SECTION] Construction and stepping

PhysicsWorld::PhysicsWorld(const PhysicsSettings& settings) : impl_(std::make_unique<Impl>(settings)) {
    // Written as a negated comparison so that NaN is refused as well. advance() relies on a
    // positive step, because its loop ends by subtracting it.
    if (!(settings.fixedStep > 0.0f))
        throw std::invalid_argument("Physics fixed step must be positive");
}

PhysicsWorld::~PhysicsWorld() = default;

const PhysicsSettings& PhysicsWorld::settings() const {
    return impl_->settings;
}
uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}
size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}

// Runs one fixed step whatever the accumulator holds. Trigger callbacks run inside this call,
// after the simulation, and may create or destroy bodies and triggers.
void PhysicsWorld::step() {
    Impl& m = *impl_;
    const float dt = m.settings.fixedStep;
    for (auto& [serial, id] : m.bodyOrder) {
        Body& b = *m.bodies.get(id);
        if (!b.enabled || b.kinematic || b.mass <= 0.0f)
            continue;
        // Dividing by 1 + dt * drag can slow a body but never reverse it, however large the drag.
        // With dt 0.02 and drag 5 the divisor is 1.1, so a speed of 11 becomes 10.
        if (b.linearDrag > 0.0f)
            b.rigid->setLinearVelocity(b.rigid->getLinearVelocity() * (1.0f / (1.0f + dt * b.linearDrag)));
        if (b.angularDrag > 0.0f)
            b.rigid->setAngularVelocity(b.rigid->getAngularVelocity() * (1.0f / (1.0f + dt * b.angularDrag)));
        // Bullet clears the accumulated forces after each step, so a constant force has to be
        // added again every time. It adds to what addForce() has gathered since the last step.
        if (b.constantForce != glm::vec3(0.0f))
            b.rigid->applyCentralForce(toBt(b.constantForce));
        if (b.constantTorque != glm::vec3(0.0f))
            b.rigid->applyTorque(toBt(b.constantTorque));
    }
    // maxSubSteps 0: exactly one step of exactly dt, no interpolation.
    m.world.stepSimulation(dt, 0, dt);
    ++m.steps;

    // Triggers: find who is inside now, then report the differences once everything is known, so callbacks
    // that change the world do not disturb the detection.
    // Trigger callbacks never step the world, so the kept lists are not in use twice.
    std::vector<Impl::Report>& reports = m.reports;
    reports.clear();
    for (auto& [tserial, tid] : m.triggerOrder) {
        Trigger& t = *m.triggers.get(tid);
        OverlapCollector collector(m.bodies, t.object.get(), t.def.layerMask, m.hits);
        m.world.contactTest(t.object.get(), collector);
        std::vector<std::pair<uint64_t, BodyId>>& now = m.inside;
        now.clear();
        for (auto& [bid, child] : collector.hits)
            now.emplace_back(m.bodies.get(bid)->serial, bid);
        // A body touching with several points or colliders appears repeatedly. Sorting by serial
        // puts the repeats side by side for unique() and gives the merge below its order.
        std::sort(now.begin(), now.end(), [](auto& a, auto& b) { return a.first < b.first; });
        now.erase(std::unique(now.begin(), now.end(), [](auto& a, auto& b) { return a.first == b.first; }), now.end());
        // Bodies destroyed since the last step leave silently.
        std::erase_if(t.inside, [&](auto& e) { return m.bodies.get(e.second) == nullptr; });
        // Merges the two sorted lists: a serial only in the old one is an exit, only in the new
        // one an enter, in both no report. Old {1, 3} and new {3, 4} give exit 1, nothing for 3,
        // enter 4. A body disabled inside the zone drops out of the new list and so is reported as
        // leaving.
        size_t i = 0, j = 0;
        while (i < t.inside.size() || j < now.size()) {
            if (j == now.size() || (i < t.inside.size() && t.inside[i].first < now[j].first)) {
                BodyId b = t.inside[i++].second;
                // The user id is copied now because an earlier callback may destroy the body
                // before this report is delivered.
                reports.push_back({tid, b, m.bodies.get(b)->userId, false});
            } else if (i == t.inside.size() || now[j].first < t.inside[i].first) {
                BodyId b = now[j++].second;
                reports.push_back({tid, b, m.bodies.get(b)->userId, true});
            } else {
                ++i;
                ++j;
            }
        }
        // The new state is stored before callbacks run, so a callback that throws is not called
        // again for the same event.
        t.inside.assign(now.begin(), now.end());
    }
    m.reporting = true;
    for (const Impl::Report& r : reports) {
        // Looked up anew for each report, since an earlier callback may have destroyed this
        // trigger; its remaining reports are then dropped.
        Trigger* t = m.triggers.get(r.trigger);
        if (!t)
            continue;
        const auto& fn = r.enter ? t->def.onEnter : t->def.onExit;
        if (!fn)
            continue;
        // Exceptions stop here, so one failing callback neither skips the reports after it nor
        // leaves reporting set.
        try {
            fn(r.body, r.userId);
        } catch (const std::exception& e) {
            Log::error(kTag, "trigger {} callback failed: {}", r.enter ? "enter" : "exit", e.what());
        } catch (...) {
            Log::error(kTag, "trigger {} callback failed with an unknown exception", r.enter ? "enter" : "exit");
        }
    }
    m.reporting = false;
    m.retired.clear();
}

// Adds the frame time to what was left over and runs whole steps from it, returning how many ran.
// With a step of 0.25, a remainder of 0.1 and 0.6 seconds, two steps run and about 0.2 is kept.
// Negative time and NaN count as zero.
int PhysicsWorld::advance(float seconds) {
    Impl& m = *impl_;
    m.accumulator += std::max(0.0f, seconds);
    int n = 0;
    while (m.accumulator >= m.settings.fixedStep && n < m.settings.maxCatchUpSteps) {
        m.accumulator -= m.settings.fixedStep;
        step();
        ++n;
    }
    // When the limit is reached, the whole steps still owed are dropped and just the fraction is
    // kept, so a long stall does not burden later frames. With a step of 0.25 and a limit of 4,
    // 2.1 seconds run 4 steps and leave about 0.1 of the remaining 1.1.
    if (n == m.settings.maxCatchUpSteps && m.accumulator >= m.settings.fixedStep)
        m.accumulator = std::fmod(m.accumulator, m.settings.fixedStep);
    return n;
}

// [SECTION] Bodies

BodyId PhysicsWorld::createBody(const BodyDef& def) {
    if (def.layer < 0 || def.layer >= kLayerCount)
        throw std::invalid_argument("Physics layer out of range: " + std::to_string(def.layer));
    Impl& m = *impl_;
    auto b = std::make_unique<Body>();
    b->serial = m.nextSerial++;
    b->userId = def.userId;
    // Negative mass becomes 0, meaning static, whereas setMass() refuses it.
    b->mass = std::max(0.0f, def.mass);
    b->kinematic = def.kinematic;
    b->useGravity = def.useGravity;
    b->linearDrag = std::max(0.0f, def.linearDrag);
    b->angularDrag = std::max(0.0f, def.angularDrag);
    b->layer = def.layer;
    b->mask = def.collisionMask;
    b->compound = std::make_unique<btCompoundShape>();
    b->placeholder = std::make_unique<btSphereShape>(kPlaceholderRadius);
    b->compound->addChildShape(btTransform::getIdentity(), b->placeholder.get());
    b->motion = std::make_unique<btDefaultMotionState>(toBt(def.position, def.rotation));
    // Mass 0 is only a start value; updateMassProperties() sets the real mass and inertia below.
    // The initial pose is read from the motion state.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, b->motion.get(), b->compound.get());
    b->rigid = std::make_unique<btRigidBody>(info);
    b->rigid->setFlags(b->rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->rigid->setActivationState(DISABLE_DEACTIVATION);
    b->rigid->setDamping(0, 0); // drag is applied by step() with its own formula
    // Must precede insertion into the world, because Bullet sorts bodies into static and moving
    // when they are added.
    b->rigid->setCollisionFlags(m.collisionFlags(*b));
    Body* raw = b.get();
    BodyId id = m.bodies.insert(std::move(b));
    // The id exists only once the slot map has taken the body, and it must be on the rigid body
    // before the world can return it from a query. The raw pointer stays good because ownership
    // moved, not the object.
    raw->rigid->setUserIndex(static_cast<int>(id.index));
    raw->rigid->setUserIndex2(static_cast<int>(id.generation));
    m.updateMassProperties(*raw, true);
    m.insert(*raw);
    m.bodyOrder.emplace(raw->serial, id);
    return id;
}

bool PhysicsWorld::destroyBody(BodyId id) {
    Impl& m = *impl_;
    Body* b = m.bodies.get(id);
    if (!b)
        return false;
    // The world keeps a raw pointer, so the body has to leave it before being freed.
    if (b->enabled)
        m.world.removeRigidBody(b->rigid.get());
    // The body's colliders go with it and their ids stop being valid. Trigger lists are not
    // touched; the next step() drops the body there without an exit report.
    for (ColliderId c : b->colliders)
        m.colliderPool.remove(c);
    m.bodyOrder.erase(b->serial);
    m.bodies.remove(id);
    return true;
}

bool PhysicsWorld::valid(BodyId id) const {
    return impl_->bodies.get(id) != nullptr;
}

// An unknown id gives 0, which is also the default user id; valid() tells the two apart.
uint64_t PhysicsWorld::userId(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b ? b->userId : 0;
}

bool PhysicsWorld::setBodyEnabled(BodyId id, bool enabled) {
    Impl& m = *impl_;
    Body* b = m.bodies.get(id);
    if (!b)
        return false;
    // Repeating the current state must do nothing, as a second insert() would add the same body to
    // the world twice. While disabled, the body keeps its pose, velocity and colliders.
    if (b->enabled == enabled)
        return true;
    b->enabled = enabled;
    if (!enabled)
        m.world.removeRigidBody(b->rigid.get());
    else
        m.insert(*b);
    return true;
}

bool PhysicsWorld::bodyEnabled(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b && b->enabled;
}

Transform PhysicsWorld::transform(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    if (!b)
        return {};
    const btTransform& t = b->rigid->getWorldTransform();
    return {toGlm(t.getOrigin()), toGlm(t.getRotation())};
}

bool PhysicsWorld::setTransform(BodyId id, const Transform& t) {
    Body* b = impl_->bodies.get(id);
    if (!b)
        return false;
    const btTransform bt = toBt(t.position, glm::normalize(t.rotation));
    b->rigid->setWorldTransform(bt);
    // For a kinematic body Bullet reads the pose from the motion state at the start of a step, so
    // without this the old pose would come back.
    b->motion->setWorldTransform(bt);
    // A kinematic body keeps its previous pose as the interpolation start, from which Bullet derives the velocity
    // it pushes with; anything else is teleported.
    if (!b->kinematic)
        b->rigid->setInterpolationWorldTransform(bt);
    // Refreshes the broadphase bounds at once, so an overlap query made before the next step finds
    // the body at its new place.
    if (b->enabled)
        impl_->world.updateSingleAabb(b->rigid.get());
    return true;
}

glm::vec3 PhysicsWorld::linearVelocity(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b ? toGlm(b->rigid->getLinearVelocity()) : glm::vec3(0.0f);
}

glm::vec3 PhysicsWorld::angularVelocity(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b ? toGlm(b->rigid->getAngularVelocity()) : glm::vec3(0.0f);
}

bool PhysicsWorld::setLinearVelocity(BodyId id, glm::vec3 v) {
    Body* b = impl_->bodies.get(id);
    if (!b)
        return false;
    b->rigid->setLinearVelocity(toBt(v));
    return true;
}

bool PhysicsWorld::setAngularVelocity(BodyId id, glm::vec3 w) {
    Body* b = impl_->bodies.get(id);
    if (!b)
        return false;
    b->rigid->setAngularVelocity(toBt(w));
    return true;
}

bool PhysicsWorld::zeroVelocities(BodyId id) {
    Body* b = impl_->bodies.get(id);
    if (!b)
        return false;
    b->rigid->setLinearVelocity(btVector3(0, 0, 0));
    b->rigid->setAngularVelocity(btVector3(0, 0, 0));
    // Also discards forces gathered by the add functions since the last step. The constant force
    // is stored apart and acts again in the next step.
    b->rigid->clearForces();
    return true;
}

float PhysicsWorld::mass(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b ? b->mass : 0.0f;
}

bool PhysicsWorld::setMass(BodyId id, float mass) {
    Body* b = impl_->bodies.get(id);
    // The negated test refuses NaN along with negative values.
    if (!b || !(mass >= 0.0f))
        return false;
    // Read before the flags change. Only a switch between static and moving needs the body to
    // re-enter the world; going from mass 2 to 6 does not.
    const bool wasStatic = b->rigid->isStaticObject();
    b->mass = mass;
    b->rigid->setCollisionFlags(impl_->collisionFlags(*b));
    impl_->updateMassProperties(*b, false);
    if (wasStatic != b->rigid->isStaticObject())
        impl_->reinsert(*b);
    return true;
}

// Takes the inertia from the enabled colliders as they are now, which changes to colliders after
// the first one do not do by themselves.
bool PhysicsWorld::resetMassProperties(BodyId id) {
    Body* b = impl_->bodies.get(id);
    if (!b)
        return false;
    impl_->updateMassProperties(*b, true);
    return true;
}

bool PhysicsWorld::setUseGravity(BodyId id, bool on) {
    Body* b = impl_->bodies.get(id);
    if (!b)
        return false;
    b->useGravity = on;
    impl_->applyGravitySetting(*b);
    return true;
}

bool PhysicsWorld::useGravity(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b && b->useGravity;
}

bool PhysicsWorld::setDrag(BodyId id, float linearDrag, float angularDrag) {
    Body* b = impl_->bodies.get(id);
    if (!b)
        return false;
    b->linearDrag = std::max(0.0f, linearDrag);
    b->angularDrag = std::max(0.0f, angularDrag);
    return true;
}

float PhysicsWorld::angularDrag(BodyId id) const {
    const Body* b = impl_->bodies.get(id);
    return b ? b->angularDrag : 0.0f;
}

bool PhysicsWorld::setKinematic(BodyId id, bool kinematic) {
    Body* b = impl_->bodies.get(id);
    if (!b)
        return false;
    if (b->kinematic == kinematic)
        return true;
    b->kinematic = kinematic;
    b->rigid->setCollisionFlags(impl_->collisionFlags(*b));
    // Becoming kinematic set the inertia to zero, so on the way back it has to be computed from
    // the shapes.
    impl_->updateMassProperties(*b, true);
    impl_->reinsert(*b);
    return true;
}

bool PhysicsWorld::setLayer(BodyId id, int layer, uint32_t collisionMask) {
    Body* b = impl_->bodies.get(id);
    // Unlike createBody(), a layer out of range returns false here and changes nothing.
    if (!b || layer < 0 || layer >= kLayerCount)
        return false;
    b->layer = layer;
    b->mask = collisionMask;
    impl_->reinsert(*b);
    return true;
}

// [SECTION] Impulses and forces

bool PhysicsWorld::applyImpulse(BodyId id, glm::vec3 impulse) {
    Body* b = impl_->bodies.get(id);
    if (!b)
        return false;
    // Changes the velocity at once by impulse / mass: 10 on a mass of 2 adds 5. Static and
    // kinematic bodies have inverse mass 0 and do not react.
    b->rigid->applyCentralImpulse(toBt(impulse));
    return true;
}

bool PhysicsWorld::applyImpulseAtPoint(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint) {
    Body* b = impl_->bodies.get(id);
    if (!b)
        return false;
    // Bullet wants the lever arm from the centre of mass, not a world point. An impulse (0, 5, 0)
    // applied at an offset of (1, 0, 0) adds the angular impulse (0, 0, 5).
    b->rigid->applyImpulse(toBt(impulse), toBt(worldPoint) - b->rigid->getCenterOfMassPosition());
    return true;
}

bool PhysicsWorld::applyTorqueImpulse(BodyId id, glm::vec3 angularImpulse) {
    Body* b = impl_->bodies.get(id);
    if (!b)
        return false;
    b->rigid->applyTorqueImpulse(toBt(angularImpulse));
    return true;
}

bool PhysicsWorld::addForce(BodyId id, glm::vec3 force) {
    Body* b = impl_->bodies.get(id);
    if (!b)
        return false;
    // The force is gathered until the next step and then cleared, so when advance() runs three
    // steps it acts in the first only. Use setConstantForce() for a lasting force.
    b->rigid->applyCentralForce(toBt(force));
    return true;
}

bool PhysicsWorld::addForceAtPoint(BodyId id, glm::vec3 force, glm::vec3 worldPoint) {
    Body* b = impl_->bodies.get(id);
    if (!b)
        return false;
    b->rigid->applyForce(toBt(force), toBt(worldPoint) - b->rigid->getCenterOfMassPosition());
    return true;
}

bool PhysicsWorld::addTorque(BodyId id, glm::vec3 torque) {
    Body* b = impl_->bodies.get(id);
    if (!b)
        return false;
    b->rigid->applyTorque(toBt(torque));
    return true;
}

bool PhysicsWorld::setConstantForce(BodyId id, glm::vec3 force, glm::vec3 torque) {
    Body* b = impl_->bodies.get(id);
    if (!b)
        return false;
    // Replaces the previous values rather than adding to them; zero vectors switch the effect off.
    b->constantForce = force;
    b->constantTorque = torque;
    return true;
}

// [SECTION] Colliders

ColliderId PhysicsWorld::addCollider(BodyId body, const ColliderDef& def) {
    Impl& m = *impl_;
    Body* b = m.bodies.get(body);
    if (!b)
        return {};
    // Checks only the fields the chosen kind uses, and the negated form refuses NaN too. It throws
    // before the body is changed.
    if (def.kind == ShapeKind::Sphere ? !(def.radius > 0.0f)
                                      : !(def.halfExtents.x > 0 && def.halfExtents.y > 0 && def.halfExtents.z > 0))
        throw std::invalid_argument("Collider size must be positive");
    auto c = std::make_unique<Collider>();
    c->serial = m.nextSerial++;
    c->body = body;
    c->def = def;
    c->def.localRotation = glm::normalize(def.localRotation);
    c->shape = makeShape(def.kind, def.halfExtents, def.radius);
    ColliderId id = m.colliderPool.insert(std::move(c));
    b->colliders.push_back(id);
    // Read before the rebuild, which updates the flag. A body whose colliders were all removed or
    // disabled counts as having none, while a collider added disabled leaves the inertia
    // unchanged.
    const bool first = !b->hasEnabledCollider;
    m.rebuildCompound(*b);
    if (first && b->hasEnabledCollider)
        m.updateMassProperties(*b, true); // a body's first shape gives it its inertia
    return id;
}

bool PhysicsWorld::removeCollider(ColliderId id) {
    Impl& m = *impl_;
    Collider* c = m.colliderPool.get(id);
    if (!c)
        return false;
    // The owner must be read before the collider is removed and c is gone. The id also has to
    // leave the body's list before the rebuild, which dereferences each listed collider.
    Body* b = m.bodies.get(c->body);
    std::erase(b->colliders, id);
    m.colliderPool.remove(id);
    m.rebuildCompound(*b);
    return true;
}

bool PhysicsWorld::valid(ColliderId id) const {
    return impl_->colliderPool.get(id) != nullptr;
}

BodyId PhysicsWorld::colliderBody(ColliderId id) const {
    const Collider* c = impl_->colliderPool.get(id);
    return c ? c->body : BodyId{};
}

bool PhysicsWorld::setColliderEnabled(ColliderId id, bool enabled) {
    Impl& m = *impl_;
    Collider* c = m.colliderPool.get(id);
    if (!c)
        return false;
    if (c->def.enabled == enabled)
        return true;
    c->def.enabled = enabled;
    m.rebuildCompound(*m.bodies.get(c->body));
    return true;
}

bool PhysicsWorld::colliderEnabled(ColliderId id) const {
    const Collider* c = impl_->colliderPool.get(id);
    return c && c->def.enabled;
}

bool PhysicsWorld::setColliderLocalPose(ColliderId id, glm::vec3 localPosition, glm::quat localRotation) {
    Impl& m = *impl_;
    Collider* c = m.colliderPool.get(id);
    if (!c)
        return false;
    c->def.localPosition = localPosition;
    c->def.localRotation = glm::normalize(localRotation);
    m.rebuildCompound(*m.bodies.get(c->body));
    return true;
}

// Returns a copy, so the caller may add or remove colliders while going through it.
std::vector<ColliderId> PhysicsWorld::colliders(BodyId body) const {
    const Body* b = impl_->bodies.get(body);
    return b ? b->colliders : std::vector<ColliderId>{};
}

// [SECTION] Triggers

TriggerId PhysicsWorld::createTrigger(TriggerDef def) {
    Impl& m = *impl_;
    auto t = std::make_unique<Trigger>();
    t->serial = m.nextSerial++;
    t->shape = makeShape(def.kind, def.halfExtents, def.radius);
    t->object = std::make_unique<btCollisionObject>();
    t->object->setCollisionShape(t->shape.get());
    t->object->setWorldTransform(toBt(def.position, glm::normalize(def.rotation)));
    t->object->setUserIndex(-1);
    // Moved only after the shape and pose have been taken from it.
    t->def = std::move(def);
    const uint64_t serial = t->serial;
    TriggerId id = m.triggers.insert(std::move(t));
    m.triggerOrder.emplace(serial, id);
    return id;
}

bool PhysicsWorld::destroyTrigger(TriggerId id) {
    Trigger* t = impl_->triggers.get(id);
    if (!t)
        return false;
    // Needs the serial, so it comes before the trigger is taken out of the pool. Bodies still
    // inside get no exit report.
    impl_->triggerOrder.erase(t->serial);
    auto owned = impl_->triggers.remove(id);
    // Outside the callbacks, the trigger is freed when owned goes out of scope.
    if (impl_->reporting)
        impl_->retired.push_back(std::move(owned));
    return true;
}

bool PhysicsWorld::valid(TriggerId id) const {
    return impl_->triggers.get(id) != nullptr;
}

bool PhysicsWorld::setTriggerTransform(TriggerId id, const Transform& t) {
    Trigger* tr = impl_->triggers.get(id);
    if (!tr)
        return false;
    // Only the probe moves here; the next step() finds and reports the resulting enters and exits.
    tr->object->setWorldTransform(toBt(t.position, glm::normalize(t.rotation)));
    return true;
}

// [SECTION] Queries

std::vector<OverlapHit> PhysicsWorld::overlapSphere(glm::vec3 centre, float radius, uint32_t layerMask) const {
    std::vector<OverlapHit> out;
    overlapSphere(centre, radius, layerMask, out);
    return out;
}

// Lists each enabled collider the sphere touches once, in creation order, filtered by layer alone.
// Although const, it writes to the world's shared scratch lists, so calls must not overlap on
// several threads.
void PhysicsWorld::overlapSphere(glm::vec3 centre, float radius, uint32_t layerMask,
                                 std::vector<OverlapHit>& out) const {
    Impl& m = *impl_;
    out.clear();
    if (!(radius > 0.0f))
        return;
    btSphereShape sphere(radius);
    // The probe lives on the stack and is never added to the world; contactTest() computes its
    // bounds itself.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    probe.setUserIndex(-1);
    OverlapCollector collector(m.bodies, &probe, layerMask, m.probeHits);
    m.world.contactTest(&probe, collector);

    std::vector<std::pair<uint64_t, OverlapHit>>& found = m.probeFound;
    found.clear();
    for (auto& [bid, child] : collector.hits) {
        const Body* b = m.bodies.get(bid);
        ColliderId cid = m.colliderAt(*b, child);
        const Collider* c = m.colliderPool.get(cid);
        if (!c)
            continue;
        found.push_back({c->serial, OverlapHit{cid, bid, b->userId}});
    }
    // Sorted by collider serial, so a body with two touched colliders appears twice, but several
    // contact points on one collider leave a single entry.
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    found.erase(std::unique(found.begin(), found.end(), [](auto& a, auto& b) { return a.first == b.first; }),
                found.end());
    for (auto& f : found)
        out.push_back(f.second);
}

void PhysicsWorld::forEachBody(const std::function<void(BodyId)>& fn) const {
    // The ids are copied first so that fn may create or destroy bodies without disturbing the
    // loop. Bodies destroyed meanwhile are skipped, new ones are not visited, and disabled ones
    // are included.
    std::vector<BodyId> ids;
    for (auto& [serial, id] : impl_->bodyOrder)
        ids.push_back(id);
    for (BodyId id : ids)
        if (valid(id))
            fn(id);
}

} // namespace engine::physics
