// The physics world over Bullet. Sections:
//   1. Conversions between glm and Bullet
//   2. What the world keeps of each body, trigger and sensor
//   3. Bullet's callbacks: rays that skip a body, pairs of static bodies, small pools
//   4. The world's state: bodies, quiet pairs, triggers and impacts
//   5. Bodies and rays: adding, removing, poses, velocities, forces, ray casts
//   6. Triggers, sensors and step hooks
//   7. The step and what it reports
#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <chrono>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <stdexcept>
#include <string>

#include "platform/physics/mesh_tree.h"
#include "platform/physics/obb_overlap.h"
#include "platform/physics/triangle_grid.h"
#include "platform/physics/trigger_buckets.h"

namespace platform {
namespace {

// ---- 1. Conversions between glm and Bullet ------------------------------------------------------

btVector3 to_bt(glm::vec3 v) {
    return {v.x, v.y, v.z};
}
glm::vec3 to_glm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion to_bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat to_glm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
btTransform to_bt(const Pose& p) {
    return btTransform(to_bt(p.rotation), to_bt(p.position));
}
Pose to_pose(const btTransform& t) {
    return {to_glm(t.getOrigin()), to_glm(t.getRotation())};
}

// ---- 2. What the world keeps of each body, trigger and sensor -----------------------------------

struct BodySlot {
    std::uint32_t generation = 1;
    bool live = false;
    // A static mesh's triangles, three corners each, and the mesh Bullet reads them through.
    std::vector<glm::vec3> corners;
    std::vector<int> corner_indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btCollisionShape> child_shape;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
    std::vector<Surface> triangle_surfaces;  // empty: the body's one surface
    std::uint32_t group = 0;
    bool in_grid = false;  // a static mesh whose triangles the ground grid holds
    // A moving body of one box (a compound with that one child, never changed), and per static
    // mesh the triangles found near it: while its box stays inside the box they were gathered
    // for, only they can meet it.
    bool lone_box = false;
    struct NearMesh {
        std::uint32_t mesh = 0;
        std::uint64_t ground_version = 0;
        btVector3 lo{0, 0, 0};
        btVector3 hi{0, 0, 0};
        std::vector<std::uint32_t> triangles;
    };
    std::vector<NearMesh> near_meshes;
    // A body's pose as last worked out of its transform, and the world's pose count then: the
    // car, its sensors, its driver and the scene read the same pose several times a step.
    Pose known_pose{};
    std::uint64_t known_at = 0;
    bool moved = false;          // a static mesh put elsewhere than its corners say
    btVector3 mesh_lo{0, 0, 0};  // a static mesh's bounds, as Bullet gives them where it lies
    btVector3 mesh_hi{0, 0, 0};
    // Static boxes are children of one shared body per material and group (its "holder"): the
    // world's per-step passes over every collision object then cost nothing per box.
    std::uint32_t holder = no_holder;            // a box: the slot of the body it is part of
    int child = -1;                              // a box: its index among the holder's children
    bool is_holder = false;
    std::vector<std::uint32_t> children;  // a holder: the box slot of each child index
    static constexpr std::uint32_t no_holder = 0xffffffffu;
    bool is_box() const { return holder != no_holder; }
};

struct TriggerSlot {
    std::uint32_t generation = 1;
    bool live = false;
    TriggerDesc desc;
};

struct SensorSlot {
    std::uint32_t generation = 1;
    bool live = false;
    SensorDesc desc;
};

// ---- 3. Bullet's callbacks: rays that skip a body, pairs of static bodies, small pools ----------

// Skips one body, so a wheel ray does not hit its own chassis, and with `skip_grid` the static
// meshes whose triangles the ground grid answers for.
struct ClosestRayIgnoring : btCollisionWorld::ClosestRayResultCallback {
    ClosestRayIgnoring(const btVector3& from, const btVector3& to, const btCollisionObject* ignore,
                       const std::vector<BodySlot>* skip_grid = nullptr)
        : ClosestRayResultCallback(from, to), ignored(ignore), grid_bodies(skip_grid) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == ignored) {
            return false;
        }
        if (grid_bodies != nullptr && (*grid_bodies)[static_cast<std::size_t>(object->getUserIndex())].in_grid) {
            return false;
        }
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    // Called for each hit closer than the ones before, so the last call is the closest hit.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normal_in_world) override {
        triangle = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normal_in_world);
    }
    const btCollisionObject* ignored;
    const std::vector<BodySlot>* grid_bodies;
    int triangle = -1;
};

// Two static bodies never touch: no pair is made for them, so scenery standing on the ground costs
// the world nothing per step (their group masks alone would pair every post with the road).
struct NoStaticPairs : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const bool groups = (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
                            (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
        if (!groups) {
            return false;
        }
        const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        return !(oa->isStaticObject() && ob->isStaticObject());
    }
};

// Bullet's default pools hold 4096 manifolds and algorithms, some 4 MB written through when the
// world is made; a race needs a few dozen. Past the pools Bullet takes the heap, so no result depends
// on their size.
btDefaultCollisionConstructionInfo small_pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

// ---- 4. The world's state: bodies, quiet pairs, triggers and impacts ----------------------------

struct PhysicsWorld::Impl {
    // Hands the world's pairs to Bullet, except those of a lone box and a static mesh that
    // provably have nothing to do this step (quiet_pair).
    struct Dispatcher : btCollisionDispatcher {
        using btCollisionDispatcher::btCollisionDispatcher;
        Impl* owner = nullptr;
    };
    static void near_callback(btBroadphasePair& pair, btCollisionDispatcher& d,
                              const btDispatcherInfo& info) {
        auto& self = static_cast<Dispatcher&>(d);
        if (info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE && self.owner->quiet_pair(pair)) {
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
    }

    Settings settings;
    btDefaultCollisionConfiguration configuration{small_pools()};
    Dispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    NoStaticPairs no_static_pairs;

    std::vector<BodySlot> bodies;
    std::vector<std::uint32_t> free_bodies;
    std::vector<TriggerSlot> triggers;
    std::vector<SensorSlot> sensors;
    std::vector<std::pair<int, SubstepHook>> hooks;
    std::vector<std::pair<int, SubstepHook>> after_step_hooks;
    int next_hook = 1;

    // Overlapping (trigger, sensor) pairs of the last step, sorted, to tell enter from stay.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> overlaps;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> scratch;
    std::vector<TriggerContact> events;
    std::vector<Impact> impacts;
    Timing timing;
    // Static meshes' triangles for short rays; bodies of any other kind counted per group bit, so
    // a ray knows whether the broadphase has anything else to offer.
    TriangleGrid ground;
    std::array<int, 32> others_in_group{};
    std::uint32_t groups_with_others = 0;  // bit b set while others_in_group[b] > 0
    void count_other(std::uint32_t group, int by) {
        for (std::size_t b = 0; b < others_in_group.size(); ++b) {
            if ((group >> b) & 1u) {
                others_in_group[b] += by;
                groups_with_others =
                    others_in_group[b] > 0 ? groups_with_others | (1u << b) : groups_with_others & ~(1u << b);
            }
        }
    }
    bool others_in(std::uint32_t mask) const { return (mask & groups_with_others) != 0; }

    explicit Impl(const Settings& s) : settings(s) {
        dispatcher.owner = this;
        dispatcher.setNearCallback(&Impl::near_callback);
        world.setGravity(to_bt(s.gravity));
        world.getPairCache()->setOverlapFilterCallback(&no_static_pairs);
        // Static geometry never moves: only moving bodies get their bounds refreshed each step.
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_numIterations = s.solver_iterations;
        // Warm starting and random order are the usual sources of run-to-run drift; order is fixed.
        world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    }

    ~Impl() {
        for (auto& slot : bodies) {
            if (slot.live && slot.body) {
                world.removeRigidBody(slot.body.get());
            }
        }
    }

    // Moves on whenever any body's transform may have changed (a world step, a teleport), so a
    // pose kept from before is never handed out.
    std::uint64_t pose_count = 1;
    const Pose& body_pose(BodySlot& s) {
        if (s.known_at != pose_count) {
            s.known_pose = to_pose(s.body->getWorldTransform());
            s.known_at = pose_count;
        }
        return s.known_pose;
    }

    // Counts the static meshes' comings and goings, so a clear box found before one is stale.
    std::uint64_t ground_version = 1;
    btManifoldArray pair_manifolds;

    // True when Bullet, given the pair of a lone box and a static mesh, would change nothing: the
    // pair's manifold is empty, the box lies well inside the mesh's bounds (so the pair's child
    // algorithm stays), and no triangle's bounds meet the box's bounds widened by both margins,
    // which is all the mesh's tree walk looks for before it tests a triangle. Anything closer
    // goes through Bullet as ever.
    bool quiet_pair(btBroadphasePair& pair) {
        if (pair.m_algorithm == nullptr) {
            return false;  // a new pair: Bullet makes its algorithm
        }
        const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        auto i0 = static_cast<std::uint32_t>(o0->getUserIndex());
        auto i1 = static_cast<std::uint32_t>(o1->getUserIndex());
        if (i0 >= bodies.size() || i1 >= bodies.size()) {
            return false;
        }
        if (bodies[i1].lone_box) {
            std::swap(o0, o1);
            std::swap(i0, i1);
        }
        BodySlot& box = bodies[i0];
        // The grid holds a mesh's corners as Bullet reads them while the mesh stays where it was made.
        if (!box.lone_box || !bodies[i1].in_grid || bodies[i1].moved) {
            return false;
        }
        pair_manifolds.resize(0);
        pair.m_algorithm->getAllContactManifolds(pair_manifolds);
        if (pair_manifolds.size() != 1 || pair_manifolds[0]->getNumContacts() != 0) {
            return false;
        }
        const auto& compound = static_cast<const btCompoundShape&>(*o0->getCollisionShape());
        btVector3 lo;
        btVector3 hi;
        compound.getChildShape(0)->getAabb(o0->getWorldTransform() * compound.getChildTransform(0), lo, hi);
        const btVector3& mesh_lo = bodies[i1].mesh_lo;
        const btVector3& mesh_hi = bodies[i1].mesh_hi;
        // Room for rounding: some ulps of the coordinates and a few millimetres.
        float far = 0.0f;
        for (int a = 0; a < 3; ++a) {
            if (!std::isfinite(lo[a]) || !std::isfinite(hi[a])) {
                return false;
            }
            far = std::max({far, std::fabs(lo[a]), std::fabs(hi[a])});
        }
        const float pad = 0.005f + far * 4e-6f;
        for (int a = 0; a < 3; ++a) {
            if (lo[a] + pad > mesh_hi[a] || hi[a] - pad < mesh_lo[a]) {
                return false;  // near the mesh's bounds: Bullet decides whether the pair's algorithm stays
            }
        }
        const btScalar reach = o1->getCollisionShape()->getMargin() + pad;
        lo -= btVector3(reach, reach, reach);
        hi += btVector3(reach, reach, reach);
        BodySlot::NearMesh* kept = nullptr;
        for (BodySlot::NearMesh& m : box.near_meshes) {
            if (m.mesh == i1) {
                kept = &m;
            }
        }
        if (kept == nullptr) {
            kept = &box.near_meshes.emplace_back();
            kept->mesh = i1;
        }
        if (kept->ground_version != ground_version ||
            !(kept->lo.x() <= lo.x() && kept->lo.y() <= lo.y() && kept->lo.z() <= lo.z() &&
              hi.x() <= kept->hi.x() && hi.y() <= kept->hi.y() && hi.z() <= kept->hi.z())) {
            // Gathered for a wider box than needed, the list lasts a car some substeps.
            const btVector3 widen(2.0f, 0.5f, 2.0f);
            kept->lo = lo - widen;
            kept->hi = hi + widen;
            kept->ground_version = ground_version;
            kept->triangles.clear();
            ground.gather_near(i1, to_glm(kept->lo), to_glm(kept->hi), kept->triangles);
        }
        return !ground.may_touch(kept->triangles, to_glm(lo), to_glm(hi));
    }

    // Holders by (friction, restitution, surface, group).
    std::map<std::tuple<float, float, int, std::uint32_t>, std::uint32_t> box_holders;

    BodySlot& slot(BodyId id) {
        assert(id.index < bodies.size() && bodies[id.index].live &&
               bodies[id.index].generation == id.generation &&
               "PhysicsWorld: body id is stale or was never issued");
        return bodies[id.index];
    }
    const BodySlot& slot(BodyId id) const { return const_cast<Impl*>(this)->slot(id); }
    btRigidBody& body(BodyId id) { return *slot(id).body; }
    const btRigidBody& body(BodyId id) const { return *slot(id).body; }

    // A slot for the body, live, not yet in the world.
    std::uint32_t place(BodySlot&& filled) {
        std::uint32_t index;
        if (!free_bodies.empty()) {
            index = free_bodies.back();
            free_bodies.pop_back();
            filled.generation = bodies[index].generation;
            bodies[index] = std::move(filled);
        } else {
            index = static_cast<std::uint32_t>(bodies.size());
            bodies.push_back(std::move(filled));
        }
        bodies[index].live = true;
        return index;
    }

    btCompoundShape& holder_shape(const BodySlot& box) const {
        return static_cast<btCompoundShape&>(*bodies[box.holder].shape);
    }

    BodyId insert(BodySlot&& filled, std::uint32_t group, std::uint32_t mask) {
        const std::uint32_t index = place(std::move(filled));
        BodySlot& s = bodies[index];
        s.group = group;
        if (!s.in_grid) {
            count_other(group, 1);
        }
        s.body->setUserIndex(static_cast<int>(index));
        world.addRigidBody(s.body.get(), static_cast<int>(group), static_cast<int>(mask));
        if (s.body->isStaticObject()) {
            // Never moves: asleep, the world skips its bounds every step.
            s.body->setActivationState(ISLAND_SLEEPING);
        }
        return {index, s.generation};
    }

    Pose sensor_pose(const SensorSlot& s) const {
        if (!s.desc.body.valid()) {
            return s.desc.local;
        }
        const BodySlot& body_slot = slot(s.desc.body);
        const Pose carrier = body_slot.is_box()
                                 ? to_pose(holder_shape(body_slot).getChildTransform(body_slot.child))
                                 : const_cast<Impl*>(this)->body_pose(const_cast<BodySlot&>(body_slot));
        return {carrier.transform_point(s.desc.local.position), carrier.rotation * s.desc.local.rotation};
    }

    std::vector<Pose> sensor_poses;
    // What the overlap test reads of every trigger, side by side: a step looks at each one.
    struct TriggerBounds {
        glm::vec3 position{0.0f};
        float radius = 0.0f;  // of the ball round the box
        std::uint32_t accepts = 0;  // 0 for a removed trigger: no sensor matches
    };
    std::vector<TriggerBounds> trigger_bounds;
    std::vector<glm::mat3> trigger_axes;  // each trigger box's axes, as the overlap test works them out
    struct SensorBounds {
        glm::vec3 position{0.0f};
        float radius = 0.0f;
        std::uint32_t layer = 0;
        std::uint32_t index = 0;
    };
    std::vector<SensorBounds> live_sensors;
    // The triggers near each sensor; remade after a trigger comes, goes or moves.
    TriggerBuckets trigger_buckets;
    bool buckets_stale = true;
    std::vector<TriggerBuckets::Ball> trigger_balls;
    std::vector<std::uint32_t> near_triggers;

    void test_triggers() {
        if (buckets_stale) {
            trigger_balls.clear();
            for (const TriggerBounds& tb : trigger_bounds) {
                trigger_balls.push_back({tb.position, tb.radius});
            }
            trigger_buckets.build(trigger_balls);
            buckets_stale = false;
        }
        scratch.clear();
        // Each sensor's pose once per step, not once per trigger.
        sensor_poses.resize(sensors.size());
        live_sensors.clear();
        for (std::size_t s = 0; s < sensors.size(); ++s) {
            if (sensors[s].live) {
                sensor_poses[s] = sensor_pose(sensors[s]);
                live_sensors.push_back({sensor_poses[s].position, glm::length(sensors[s].desc.half_extents),
                                        sensors[s].desc.layer, static_cast<std::uint32_t>(s)});
            }
        }
        for (const SensorBounds& sb : live_sensors) {
            near_triggers.clear();
            trigger_buckets.gather({sb.position, sb.radius}, near_triggers);
            for (const std::uint32_t t : near_triggers) {
                const TriggerBounds& tb = trigger_bounds[t];
                if ((sb.layer & tb.accepts) == 0) {
                    continue;
                }
                const glm::vec3 d = sb.position - tb.position;
                const float reach = tb.radius + sb.radius;
                if (glm::dot(d, d) > reach * reach) {
                    continue;
                }
                const TriggerDesc& td = triggers[t].desc;
                // A ball beside the box's slab on one of its axes: the overlap test's own test of that
                // axis finds the boxes apart (the sensor box reaches no further than its ball; a
                // centimetre and some ulps besides for rounding). Thin gates fail here, not after
                // fifteen axes.
                const glm::mat3& axes = trigger_axes[t];
                const float slack =
                    sb.radius + 0.01f + 1e-5f * (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z));
                if (std::fabs(glm::dot(d, axes[0])) > td.half_extents.x + slack ||
                    std::fabs(glm::dot(d, axes[1])) > td.half_extents.y + slack ||
                    std::fabs(glm::dot(d, axes[2])) > td.half_extents.z + slack) {
                    continue;
                }
                if (boxes_overlap(td.pose, td.half_extents, sensor_poses[sb.index],
                                  sensors[sb.index].desc.half_extents)) {
                    scratch.emplace_back(t, sb.index);
                }
            }
        }
        // Trigger order, then sensor order, as events have always come.
        std::sort(scratch.begin(), scratch.end());
        for (const auto& [t, s] : scratch) {
            const bool was = std::binary_search(overlaps.begin(), overlaps.end(), std::make_pair(t, s));
            events.push_back({{t, triggers[t].generation}, {s, sensors[s].generation}, !was});
        }
        overlaps.swap(scratch);
    }

    void collect_impacts() {
        impacts.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            float total = 0.0f;
            for (int c = 0; c < m->getNumContacts(); ++c) {
                total += m->getContactPoint(c).getAppliedImpulse();
            }
            if (total <= 0.0f) {
                continue;
            }
            // A static box's holder stands for the box the contact is on.
            const auto part = [&](std::uint32_t index, int child) {
                const BodySlot& s = bodies[index];
                if (s.is_holder && child >= 0 && static_cast<std::size_t>(child) < s.children.size()) {
                    index = s.children[static_cast<std::size_t>(child)];
                }
                return BodyId{index, bodies[index].generation};
            };
            const btManifoldPoint& first = m->getContactPoint(0);
            impacts.push_back({part(static_cast<std::uint32_t>(m->getBody0()->getUserIndex()), first.m_index0),
                               part(static_cast<std::uint32_t>(m->getBody1()->getUserIndex()), first.m_index1),
                               total});
        }
    }
};

// ---- 5. Bodies and rays: adding, removing, poses, velocities, forces, ray casts -----------------

PhysicsWorld::PhysicsWorld() : PhysicsWorld(Settings{}) {}
PhysicsWorld::PhysicsWorld(const Settings& settings) : impl_(std::make_unique<Impl>(settings)) {
    assert(settings.substeps >= 1 && "PhysicsWorld: at least one substep per step");
}
PhysicsWorld::~PhysicsWorld() = default;

const PhysicsWorld::Settings& PhysicsWorld::settings() const {
    return impl_->settings;
}

BodyId PhysicsWorld::add_static_mesh(std::span<const glm::vec3> positions,
                                     std::span<const std::uint32_t> indices, const MaterialDesc& material,
                                     std::uint32_t group) {
    if (indices.empty() || indices.size() % 3 != 0) {
        throw std::invalid_argument("static mesh: index count " + std::to_string(indices.size()) +
                                    " is not a positive multiple of three");
    }
    BodySlot s;
    s.in_grid = true;
    std::vector<glm::vec3>& corners = s.corners;  // moves with the slot, its buffer stays
    corners.reserve(indices.size());
    for (const std::uint32_t index : indices) {
        if (index >= positions.size()) {
            throw std::invalid_argument("static mesh: index " + std::to_string(index) + " is beyond the " +
                                        std::to_string(positions.size()) + " positions");
        }
        corners.push_back(positions[index]);
    }
    // Every triangle its own three corners, as a btTriangleMesh adding them without merging holds
    // them, so the shape's triangles and their numbers are the same.
    s.corner_indices.resize(corners.size());
    std::iota(s.corner_indices.begin(), s.corner_indices.end(), 0);
    s.mesh = make_corner_mesh(corners, s.corner_indices);
    s.shape = make_static_mesh_shape(*s.mesh, corners);
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, s.shape.get());
    info.m_friction = material.friction;
    info.m_restitution = material.restitution;
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setUserIndex2(static_cast<int>(material.surface));
    const BodyId id = impl_->insert(std::move(s), group, collision_group::all);
    BodySlot& placed = impl_->slot(id);
    placed.shape->getAabb(placed.body->getWorldTransform(), placed.mesh_lo, placed.mesh_hi);
    impl_->ground.add(id.index, group, placed.corners);
    ++impl_->ground_version;
    return id;
}

BodyId PhysicsWorld::add_static_mesh(std::span<const glm::vec3> positions,
                                     std::span<const std::uint32_t> indices, const MaterialDesc& material,
                                     std::uint32_t group, std::vector<Surface> triangle_surfaces) {
    if (triangle_surfaces.size() != indices.size() / 3) {
        throw std::invalid_argument("static mesh: " + std::to_string(triangle_surfaces.size()) +
                                    " surfaces for " + std::to_string(indices.size() / 3) + " triangles");
    }
    const BodyId id = add_static_mesh(positions, indices, material, group);
    impl_->slot(id).triangle_surfaces = std::move(triangle_surfaces);
    return id;
}

BodyId PhysicsWorld::add_static_box(const Pose& pose, glm::vec3 half_extents, const MaterialDesc& material,
                                    std::uint32_t group) {
    const auto key = std::make_tuple(material.friction, material.restitution, static_cast<int>(material.surface), group);
    auto found = impl_->box_holders.find(key);
    if (found == impl_->box_holders.end()) {
        BodySlot h;
        h.shape = std::make_unique<btCompoundShape>(true, 0);
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, h.shape.get());
        info.m_friction = material.friction;
        info.m_restitution = material.restitution;
        h.body = std::make_unique<btRigidBody>(info);
        h.body->setUserIndex2(static_cast<int>(material.surface));
        h.is_holder = true;
        found = impl_->box_holders.emplace(key, impl_->insert(std::move(h), group, collision_group::all).index).first;
    }
    BodySlot s;
    s.child_shape = std::make_unique<btBoxShape>(to_bt(half_extents));
    s.holder = found->second;
    s.group = group;
    const std::uint32_t index = impl_->place(std::move(s));
    BodySlot& box = impl_->bodies[index];
    BodySlot& holder = impl_->bodies[box.holder];
    auto& compound = static_cast<btCompoundShape&>(*holder.shape);
    box.child = compound.getNumChildShapes();
    compound.addChildShape(to_bt(pose), box.child_shape.get());
    holder.children.push_back(index);
    impl_->world.updateSingleAabb(holder.body.get());
    return {index, box.generation};
}

BodyId PhysicsWorld::add_box_body(const BoxBodyDesc& desc, const Pose& pose) {
    if (!(desc.mass > 0.0f)) {
        throw std::invalid_argument("box body: mass must be positive, got " + std::to_string(desc.mass));
    }
    BodySlot s;
    s.child_shape = std::make_unique<btBoxShape>(to_bt(desc.half_extents));
    auto compound = std::make_unique<btCompoundShape>(false, 1);
    btTransform offset;
    offset.setIdentity();
    offset.setOrigin(to_bt(desc.shape_offset));
    compound->addChildShape(offset, s.child_shape.get());
    btVector3 inertia(0, 0, 0);
    // Inertia of the box itself, not of the shifted compound, so a low centre of mass does not make
    // the body sluggish to turn.
    s.child_shape->calculateLocalInertia(desc.mass, inertia);
    s.shape = std::move(compound);
    btRigidBody::btRigidBodyConstructionInfo info(desc.mass, nullptr, s.shape.get(), inertia);
    info.m_startWorldTransform = to_bt(pose);
    info.m_friction = desc.material.friction;
    info.m_restitution = desc.material.restitution;
    info.m_linearDamping = desc.linear_damping;
    info.m_angularDamping = desc.angular_damping;
    s.body = std::make_unique<btRigidBody>(info);
    s.body->setActivationState(DISABLE_DEACTIVATION);
    s.body->setUserIndex2(static_cast<int>(desc.material.surface));
    s.lone_box = true;
    if (desc.ccd_radius > 0.0f) {
        s.body->setCcdMotionThreshold(desc.ccd_radius);
        s.body->setCcdSweptSphereRadius(desc.ccd_radius);
    }
    return impl_->insert(std::move(s), desc.group, desc.mask);
}

void PhysicsWorld::remove_body(BodyId id) {
    BodySlot& s = impl_->slot(id);
    // Sensors the body carried go with it.
    for (auto& sensor : impl_->sensors) {
        if (sensor.live && sensor.desc.body == id) {
            sensor.live = false;
            ++sensor.generation;
        }
    }
    if (s.is_box()) {
        // The holder moves its last child into the freed place.
        BodySlot& holder = impl_->bodies[s.holder];
        impl_->holder_shape(s).removeChildShapeByIndex(s.child);
        const std::uint32_t last = holder.children.back();
        holder.children.pop_back();
        if (static_cast<std::size_t>(s.child) < holder.children.size()) {
            holder.children[static_cast<std::size_t>(s.child)] = last;
            impl_->bodies[last].child = s.child;
        }
        impl_->world.updateSingleAabb(holder.body.get());
        s.holder = BodySlot::no_holder;
        s.child = -1;
    } else {
        impl_->world.removeRigidBody(s.body.get());
        if (s.in_grid) {
            impl_->ground.remove(id.index);
            ++impl_->ground_version;
        } else {
            impl_->count_other(s.group, -1);
        }
    }
    s.in_grid = false;
    s.lone_box = false;
    s.moved = false;
    s.near_meshes.clear();
    s.body.reset();
    s.shape.reset();
    s.child_shape.reset();
    s.mesh.reset();
    s.corners = {};
    s.corner_indices = {};
    s.triangle_surfaces.clear();
    s.live = false;
    ++s.generation;
    if (s.generation == 0) {
        s.generation = 1;
    }
    impl_->free_bodies.push_back(id.index);
}

bool PhysicsWorld::alive(BodyId id) const {
    return id.index < impl_->bodies.size() && impl_->bodies[id.index].live &&
           impl_->bodies[id.index].generation == id.generation;
}

std::size_t PhysicsWorld::body_count() const {
    return static_cast<std::size_t>(std::count_if(impl_->bodies.begin(), impl_->bodies.end(),
                                                  [](const BodySlot& s) { return s.live && !s.is_holder; }));
}

Pose PhysicsWorld::pose(BodyId id) const {
    if (const BodySlot& s = impl_->slot(id); s.is_box()) {
        return to_pose(impl_->holder_shape(s).getChildTransform(s.child));
    }
    return impl_->body_pose(impl_->slot(id));
}

void PhysicsWorld::set_pose(BodyId id, const Pose& pose, bool stop) {
    if (const BodySlot& s = impl_->slot(id); s.is_box()) {
        impl_->holder_shape(s).updateChildTransform(s.child, to_bt(pose), true);
        impl_->world.updateSingleAabb(impl_->bodies[s.holder].body.get());
        return;
    }
    impl_->slot(id).moved = true;
    ++impl_->pose_count;
    btRigidBody& b = impl_->body(id);
    b.setWorldTransform(to_bt(pose));
    b.setInterpolationWorldTransform(b.getWorldTransform());
    if (stop) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.clearForces();
    }
    impl_->world.updateSingleAabb(&b);
}

// A static box never moves: it has no velocity, no mass and takes no force.
glm::vec3 PhysicsWorld::linear_velocity(BodyId id) const {
    if (impl_->slot(id).is_box()) {
        return glm::vec3(0.0f);
    }
    return to_glm(impl_->body(id).getLinearVelocity());
}
glm::vec3 PhysicsWorld::angular_velocity(BodyId id) const {
    if (impl_->slot(id).is_box()) {
        return glm::vec3(0.0f);
    }
    return to_glm(impl_->body(id).getAngularVelocity());
}
void PhysicsWorld::set_velocity(BodyId id, glm::vec3 linear, glm::vec3 angular) {
    if (impl_->slot(id).is_box()) {
        return;
    }
    btRigidBody& b = impl_->body(id);
    b.setLinearVelocity(to_bt(linear));
    b.setAngularVelocity(to_bt(angular));
}
glm::vec3 PhysicsWorld::velocity_at(BodyId id, glm::vec3 world_point) const {
    if (impl_->slot(id).is_box()) {
        return glm::vec3(0.0f);
    }
    const btRigidBody& b = impl_->body(id);
    return to_glm(b.getVelocityInLocalPoint(to_bt(world_point) - b.getCenterOfMassPosition()));
}
glm::vec3 PhysicsWorld::centre_of_mass(BodyId id) const {
    if (impl_->slot(id).is_box()) {
        return pose(id).position;
    }
    return to_glm(impl_->body(id).getCenterOfMassPosition());
}
float PhysicsWorld::mass(BodyId id) const {
    if (impl_->slot(id).is_box()) {
        return 0.0f;
    }
    const float inv = impl_->body(id).getInvMass();
    return inv > 0.0f ? 1.0f / inv : 0.0f;
}
void PhysicsWorld::apply_force(BodyId id, glm::vec3 force, glm::vec3 world_point) {
    if (impl_->slot(id).is_box()) {
        return;
    }
    btRigidBody& b = impl_->body(id);
    b.applyForce(to_bt(force), to_bt(world_point) - b.getCenterOfMassPosition());
}
void PhysicsWorld::apply_central_force(BodyId id, glm::vec3 force) {
    if (impl_->slot(id).is_box()) {
        return;
    }
    impl_->body(id).applyCentralForce(to_bt(force));
}
void PhysicsWorld::apply_torque(BodyId id, glm::vec3 torque) {
    if (impl_->slot(id).is_box()) {
        return;
    }
    impl_->body(id).applyTorque(to_bt(torque));
}
void PhysicsWorld::apply_impulse(BodyId id, glm::vec3 impulse, glm::vec3 world_point) {
    if (impl_->slot(id).is_box()) {
        return;
    }
    btRigidBody& b = impl_->body(id);
    b.applyImpulse(to_bt(impulse), to_bt(world_point) - b.getCenterOfMassPosition());
}

std::optional<RayHit> PhysicsWorld::raycast(glm::vec3 from, glm::vec3 to, std::uint32_t mask,
                                            BodyId ignore) const {
    const btCollisionObject* ignored = alive(ignore) ? impl_->slot(ignore).body.get() : nullptr;
    // A short ray (a wheel's) meets the static meshes' triangles on the grid; the broadphase is
    // asked only for the bodies of other kinds in the mask, if there are any.
    constexpr long short_ray_cells = 4;
    const bool on_grid = !impl_->ground.empty() && impl_->ground.cells_under(from, to) <= short_ray_cells;
    std::optional<RayHit> grid_hit;
    if (on_grid) {
        const std::optional<std::uint32_t> skip =
            ignored != nullptr ? std::optional<std::uint32_t>(ignore.index) : std::nullopt;
        if (const auto h = impl_->ground.cast(from, to, mask, skip)) {
            RayHit hit;
            hit.fraction = h->fraction;
            hit.point = from + (to - from) * h->fraction;
            hit.normal = h->normal;
            hit.body = {h->owner, impl_->bodies[h->owner].generation};
            const BodySlot& slot = impl_->bodies[h->owner];
            hit.surface = h->triangle < slot.triangle_surfaces.size()
                              ? slot.triangle_surfaces[h->triangle]
                              : static_cast<Surface>(slot.body->getUserIndex2());
            grid_hit = hit;
        }
        if (!impl_->others_in(mask)) {
            return grid_hit;
        }
    }
    ClosestRayIgnoring cb(to_bt(from), to_bt(to), ignored, on_grid ? &impl_->bodies : nullptr);
    cb.m_collisionFilterGroup = static_cast<int>(collision_group::all);
    cb.m_collisionFilterMask = static_cast<int>(mask);
    impl_->world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    if (!cb.hasHit() || (grid_hit && grid_hit->fraction <= cb.m_closestHitFraction)) {
        return grid_hit;
    }
    RayHit hit;
    hit.point = to_glm(cb.m_hitPointWorld);
    hit.normal = to_glm(cb.m_hitNormalWorld.normalized());
    hit.fraction = cb.m_closestHitFraction;
    auto index = static_cast<std::uint32_t>(cb.m_collisionObject->getUserIndex());
    if (const BodySlot& s = impl_->bodies[index];
        s.is_holder && cb.triangle >= 0 && static_cast<std::size_t>(cb.triangle) < s.children.size()) {
        index = s.children[static_cast<std::size_t>(cb.triangle)];  // a compound reports its child there
    }
    hit.body = {index, impl_->bodies[index].generation};
    hit.surface = static_cast<Surface>(cb.m_collisionObject->getUserIndex2());
    const auto& per_triangle = impl_->bodies[index].triangle_surfaces;
    if (cb.triangle >= 0 && static_cast<std::size_t>(cb.triangle) < per_triangle.size()) {
        hit.surface = per_triangle[static_cast<std::size_t>(cb.triangle)];
    }
    return hit;
}

// ---- 6. Triggers, sensors and step hooks --------------------------------------------------------

TriggerId PhysicsWorld::add_trigger(const TriggerDesc& desc) {
    auto& list = impl_->triggers;
    const auto index = static_cast<std::uint32_t>(list.size());
    list.push_back({1, true, desc});
    impl_->trigger_bounds.push_back({desc.pose.position, glm::length(desc.half_extents), desc.accepts});
    impl_->trigger_axes.push_back(glm::mat3_cast(desc.pose.rotation));
    impl_->buckets_stale = true;
    return {index, 1};
}

void PhysicsWorld::remove_trigger(TriggerId id) {
    assert(id.index < impl_->triggers.size() && impl_->triggers[id.index].generation == id.generation &&
           "PhysicsWorld: trigger id is stale");
    impl_->triggers[id.index].live = false;
    ++impl_->triggers[id.index].generation;
    impl_->trigger_bounds[id.index].accepts = 0;
}

void PhysicsWorld::set_trigger_pose(TriggerId id, const Pose& pose) {
    assert(id.index < impl_->triggers.size() && impl_->triggers[id.index].generation == id.generation &&
           "PhysicsWorld: trigger id is stale");
    impl_->triggers[id.index].desc.pose = pose;
    impl_->trigger_bounds[id.index].position = pose.position;
    impl_->trigger_axes[id.index] = glm::mat3_cast(pose.rotation);
    impl_->buckets_stale = true;
}

const TriggerDesc& PhysicsWorld::trigger(TriggerId id) const {
    assert(id.index < impl_->triggers.size() && impl_->triggers[id.index].generation == id.generation &&
           "PhysicsWorld: trigger id is stale");
    return impl_->triggers[id.index].desc;
}

SensorId PhysicsWorld::add_sensor(const SensorDesc& desc) {
    assert((!desc.body.valid() || alive(desc.body)) && "PhysicsWorld: sensor carried by a dead body");
    auto& list = impl_->sensors;
    const auto index = static_cast<std::uint32_t>(list.size());
    list.push_back({1, true, desc});
    return {index, 1};
}

void PhysicsWorld::remove_sensor(SensorId id) {
    assert(id.index < impl_->sensors.size() && impl_->sensors[id.index].generation == id.generation &&
           "PhysicsWorld: sensor id is stale");
    impl_->sensors[id.index].live = false;
    ++impl_->sensors[id.index].generation;
}

const SensorDesc& PhysicsWorld::sensor(SensorId id) const {
    assert(id.index < impl_->sensors.size() && impl_->sensors[id.index].generation == id.generation &&
           "PhysicsWorld: sensor id is stale");
    return impl_->sensors[id.index].desc;
}

Pose PhysicsWorld::sensor_pose(SensorId id) const {
    return impl_->sensor_pose(impl_->sensors.at(id.index));
}

int PhysicsWorld::add_substep_hook(SubstepHook hook) {
    const int handle = impl_->next_hook++;
    impl_->hooks.emplace_back(handle, std::move(hook));
    return handle;
}

void PhysicsWorld::remove_substep_hook(int handle) {
    std::erase_if(impl_->hooks, [handle](const auto& h) { return h.first == handle; });
}

int PhysicsWorld::add_after_step_hook(SubstepHook hook) {
    const int handle = impl_->next_hook++;
    impl_->after_step_hooks.emplace_back(handle, std::move(hook));
    return handle;
}

void PhysicsWorld::remove_after_step_hook(int handle) {
    std::erase_if(impl_->after_step_hooks, [handle](const auto& h) { return h.first == handle; });
}

// ---- 7. The step and what it reports ------------------------------------------------------------

void PhysicsWorld::step(float dt) {
    assert(dt >= 0.0f && "PhysicsWorld::step: negative step");
    if (dt <= 0.0f) {
        return;
    }
    const int n = impl_->settings.substeps;
    const float h = dt / static_cast<float>(n);
    using clock = std::chrono::steady_clock;
    auto seconds = [](clock::time_point a, clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    };
    for (int i = 0; i < n; ++i) {
        const auto t0 = clock::now();
        for (std::size_t k = 0; k < impl_->hooks.size(); ++k) {
            impl_->hooks[k].second(h);
        }
        const auto t1 = clock::now();
        // maxSubSteps 0: exactly one internal step of length h, no interpolation state.
        impl_->world.stepSimulation(h, 0, h);
        ++impl_->pose_count;
        const auto t2 = clock::now();
        impl_->timing.hooks_seconds += seconds(t0, t1);
        impl_->timing.world_seconds += seconds(t1, t2);
    }
    const auto t3 = clock::now();
    for (std::size_t k = 0; k < impl_->after_step_hooks.size(); ++k) {
        impl_->after_step_hooks[k].second(dt);
    }
    impl_->collect_impacts();
    impl_->test_triggers();
    impl_->timing.triggers_seconds += seconds(t3, clock::now());
}

void PhysicsWorld::drain_trigger_events(std::vector<TriggerContact>& out) {
    out.insert(out.end(), impl_->events.begin(), impl_->events.end());
    impl_->events.clear();
}

std::vector<SensorId> PhysicsWorld::sensors_in(TriggerId id) const {
    std::vector<SensorId> out;
    for (const auto& [t, s] : impl_->overlaps) {
        if (t == id.index && impl_->triggers[t].generation == id.generation) {
            out.push_back({s, impl_->sensors[s].generation});
        }
    }
    return out;
}

const std::vector<PhysicsWorld::Impact>& PhysicsWorld::last_impacts() const {
    return impl_->impacts;
}

}  // namespace platform

namespace platform {

const PhysicsWorld::Timing& PhysicsWorld::timing() const {
    return impl_->timing;
}

}  // namespace platform
