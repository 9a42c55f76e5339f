#include "engine/physics/PhysicsWorld.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/GuardedCall.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ChainCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/EdgeCollider.hpp"
#include "engine/physics/HingeJoint.hpp"
#include "engine/physics/Rigidbody.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>

namespace engine {

namespace {

constexpr int velocityIterations = 8;
constexpr int positionIterations = 3;
constexpr float defaultGravity = -9.81f;            // units/s²
constexpr float poseTolerance = 1e-4f;              // units; smaller pose changes keep the built shapes
constexpr float carryTolerance = 1e-5f;             // units; below this an object is where its body left it
// With Box2D's default slop of 0.005 this comes to 0.0125.
constexpr float minExtent = 2.5f * b2_linearSlop;   // units; thinner shapes are refused
// Box2D asserts that neighbouring chain vertices lie more than one slop apart; the extra half
// keeps rounding from tripping that check.
constexpr float minPointGap = 1.5f * b2_linearSlop; // units; closer chain points are merged
constexpr float maxRayDistance = 1e5f;              // units
constexpr float pointProbe = 1e-4f;                 // units, half size of the box that finds a point
// A square of side 1 and mass m has the inertia m * (1 + 1) / 12 about its centre, which is m / 6.
constexpr float fallbackInertia = 1.0f / 6.0f;      // per unit mass: a unit square, for bodies without area

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}

// Reads back the pointer that AddFixture stored in the fixture. The const_cast is there because
// Box2D's GetUserData is not a const method; nothing is changed through it.
Collider* ColliderOf(const b2Fixture* fixture) {
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

b2BodyType ToB2(Rigidbody::BodyType type) {
    switch (type) {
    case Rigidbody::BodyType::Kinematic:
        return b2_kinematicBody;
    case Rigidbody::BodyType::Static:
        return b2_staticBody;
    case Rigidbody::BodyType::Dynamic:
        break;
    }
    return b2_dynamicBody;
}

// Counts the ancestors, so a root object gives 0 and its child 1. WriteBack sorts by this to
// handle parents before their children.
int Depth(const GameObject& object) {
    int d = 0;
    for (const GameObject* p = object.Parent(); p; p = p->Parent()) {
        ++d;
    }
    return d;
}

Vec2 Center(const b2AABB& box) {
    return FromB2(box.GetCenter());
}

} // namespace

struct PhysicsWorld::Impl final : b2ContactListener,
                                  b2ContactFilter,
                                  b2QueryCallback,
                                  b2RayCastCallback,
                                  ShapeSink {
    // One entry for two colliders that touch, however many of their fixtures or chain edges meet.
    // It is made by the first touching contact and erased by the last one to end.
    struct Pair {
        int touching = 0; // the pair's touching contacts (a chain meets a body edge by edge)
        bool trigger = false;
    };
    struct Event {
        Collider* a = nullptr;
        Collider* b = nullptr;
        // Taken down when the contact changes, because by the time of delivery a collider may have
        // been rebuilt onto another body or have left its body.
        GameObject* bodyObjectA = nullptr; // the rigid bodies' objects when they differ from the colliders'
        GameObject* bodyObjectB = nullptr;
        Vec2 normal; // from a towards b
        Vec2 point;
        bool begin = false;
        bool trigger = false;
    };
    using Key = std::pair<const Collider*, const Collider*>;
    // How far Box2D has got within one world step, worked out from the order of its callbacks:
    // Collide until the solver's first PostSolve, Solve until the next PreSolve, then Continuous
    // to the end.
    enum class StepPhase { Collide, Solve, Continuous };

    PhysicsWorld& owner;
    Scene& scene;
    b2World world{b2Vec2(0, defaultGravity)};
    std::array<std::uint32_t, 32> masks;
    bool filtersDirty = false;
    std::vector<Rigidbody*> bodies;
    std::vector<HingeJoint*> hinges;
    b2Body* anchorBody = nullptr; // the static body hinges without a connected body hang from
    std::vector<Collider*> colliders;
    std::vector<Collider*> fresh; // entered since the last sync; their fields may still be changing
    std::map<Key, Pair> pairs;
    std::vector<Event> events;
    std::vector<Event> quietEnds; // ended by a rebuild; dropped if the contact is back after the step
    std::set<Key> heldApart;      // brought together by a layer change while overlapping; see HoldApart
    std::vector<float> scratchValues;
    StepPhase phase = StepPhase::Collide;
    std::unordered_set<const b2Contact*> solved; // the solver's contacts in this step
    std::vector<b2Contact*> heldBack;            // kept out of this step's continuous pass

    // Set by Build around BuildShapes and null otherwise. Refuse and AddFixture follow it without
    // a check, so the shape methods may be called only from there.
    Collider* building = nullptr;
    b2Body* buildBody = nullptr;
    Pose2 buildPose;

    // Filled by box queries, from WakeTouching as well as Find, so a result must be used up before
    // the next query starts.
    std::vector<b2Fixture*> found;
    std::uint32_t rayMask = 0;
    bool rayTriggers = true;
    b2Fixture* rayFixture = nullptr;
    b2Vec2 rayPoint;
    b2Vec2 rayNormal;
    float rayFraction = 0;

    Impl(PhysicsWorld& physics, Scene& s) : owner(physics), scene(s) {
        masks.fill(0xFFFFFFFFu);
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }

    Log& GetLog() const { return scene.Context().log; }

    // Orders the two pointers, so a pair has the same key whichever way round Box2D names its
    // fixtures.
    static Key KeyOf(const Collider* a, const Collider* b) { return a < b ? Key{a, b} : Key{b, a}; }

    // Searches the object itself first and then its ancestors. A Rigidbody without a live body is
    // passed over, so a collider falls through to one further up; AddBody and RemoveBody rely on
    // this when they hand colliders over.
    static Rigidbody* NearestBody(const GameObject& object) {
        for (const GameObject* o = &object; o; o = o->Parent()) {
            for (Rigidbody* r : o->GetComponents<Rigidbody>()) {
                if (r->body) {
                    return r;
                }
            }
        }
        return nullptr;
    }

    // Tells whether a collider outlives the body it is on. RemoveBody ends the contacts of such a
    // collider quietly and builds it again, while the others get real ends.
    static bool Persists(const Collider& c) {
        return c.world && !c.Object().Removed() && c.IsActiveAndEnabled();
    }

    static GameObject* BodyObject(const Collider& c) {
        return c.attachedTo ? &c.attachedTo->Object() : nullptr;
    }

    // --- contacts, inside the step: record only ---

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        const Collider* a = ColliderOf(fa);
        const Collider* b = ColliderOf(fb);
        if (!a || !b) {
            return true;
        }
        if (!heldApart.empty() && heldApart.contains(KeyOf(a, b))) {
            return false;
        }
        return LayerMeets(a->builtLayer, b->builtLayer);
    }

    bool LayerMeets(int a, int b) const { return ((masks[static_cast<std::size_t>(a)] >> b) & 1u) != 0; }

    static bool ShapesOverlap(const Collider& a, const Collider& b) {
        for (b2Fixture* fa : a.fixtures) {
            for (b2Fixture* fb : b.fixtures) {
                const b2Shape* sa = fa->GetShape();
                const b2Shape* sb = fb->GetShape();
                for (int32 ca = 0; ca < sa->GetChildCount(); ++ca) {
                    for (int32 cb = 0; cb < sb->GetChildCount(); ++cb) {
                        if (b2TestOverlap(sa, ca, sb, cb, fa->GetBody()->GetTransform(),
                                          fb->GetBody()->GetTransform())) {
                            return true;
                        }
                    }
                }
            }
        }
        return false;
    }

    // A collider whose layer changes to one that meets colliders it already overlaps does not begin a
    // contact with them there and then: only touching anew does. A hurt hero who returns to his usual
    // layer while still standing inside an enemy is not hit again by that same touch.
    void HoldApart(Collider& c, int oldLayer) {
        for (b2Fixture* f : c.fixtures) {
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                b2AABB box;
                f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), child);
                found.clear();
                world.QueryAABB(this, box);
                for (b2Fixture* g : found) {
                    Collider* d = ColliderOf(g);
                    if (!d || d == &c || LayerMeets(oldLayer, d->builtLayer) ||
                        !LayerMeets(c.builtLayer, d->builtLayer) || !ShapesOverlap(c, *d)) {
                        continue;
                    }
                    heldApart.insert(KeyOf(&c, d));
                }
                found.clear();
            }
        }
    }

    // Pairs held apart meet again once they no longer overlap (or one of them has gone).
    void ReleaseParted() {
        for (auto it = heldApart.begin(); it != heldApart.end();) {
            auto* a = const_cast<Collider*>(it->first);
            auto* b = const_cast<Collider*>(it->second);
            bool present = std::find(colliders.begin(), colliders.end(), a) != colliders.end() &&
                           std::find(colliders.begin(), colliders.end(), b) != colliders.end();
            if (present && LayerMeets(a->builtLayer, b->builtLayer) && ShapesOverlap(*a, *b)) {
                ++it;
                continue;
            }
            it = heldApart.erase(it);
            if (present) {
                for (b2Fixture* f : a->fixtures) {
                    f->Refilter();
                }
                for (b2Fixture* f : b->fixtures) {
                    f->Refilter();
                }
            }
        }
    }

    Event MakeEvent(b2Contact* contact, Collider* a, Collider* b, bool begin, bool trigger) const {
        Event e;
        e.a = a;
        e.b = b;
        e.bodyObjectA = BodyObject(*a);
        e.bodyObjectB = BodyObject(*b);
        e.begin = begin;
        e.trigger = trigger;
        const b2Manifold* m = contact->GetManifold();
        // Sensors have no manifold, and a contact that ends because the shapes parted has no
        // points left. Both take the estimate from bounding boxes below; otherwise the point is
        // the mean of the manifold's points, and Box2D's normal already runs from A to B.
        if (!trigger && m->pointCount > 0) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            e.normal = FromB2(wm.normal);
            Vec2 sum;
            for (int i = 0; i < m->pointCount; ++i) {
                sum += FromB2(wm.points[i]);
            }
            e.point = sum / static_cast<float>(m->pointCount);
            return e;
        }
        b2AABB boxA;
        b2AABB boxB;
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        fa->GetShape()->ComputeAABB(&boxA, fa->GetBody()->GetTransform(), contact->GetChildIndexA());
        fb->GetShape()->ComputeAABB(&boxB, fb->GetBody()->GetTransform(), contact->GetChildIndexB());
        e.normal = (Center(boxB) - Center(boxA)).Normalized();
        // The middle of the boxes' overlap. With x ranges 0 to 2 and 1.5 to 3.5, lo is 1.5 and hi
        // is 2, giving 1.75. For boxes that have just parted, say 0 to 2 and 2.2 to 4, lo exceeds
        // hi and the result, 2.1, lies in the middle of the gap.
        Vec2 lo{std::max(boxA.lowerBound.x, boxB.lowerBound.x),
                std::max(boxA.lowerBound.y, boxB.lowerBound.y)};
        Vec2 hi{std::min(boxA.upperBound.x, boxB.upperBound.x),
                std::min(boxA.upperBound.y, boxB.upperBound.y)};
        e.point = (lo + hi) * 0.5f;
        return e;
    }

    void BeginContact(b2Contact* contact) override {
        Collider* a = ColliderOf(contact->GetFixtureA());
        Collider* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b) {
            return;
        }
        Pair& p = pairs[KeyOf(a, b)];
        // Only the step from 0 to 1 is an event. A box sliding across a chain's joint may count 1,
        // 2, 1, and its handlers hear nothing of that.
        if (p.touching++ > 0) {
            return;
        }
        // The kind is kept with the pair, so the exit is reported in the same kind as the enter
        // even when the fixtures are gone or changed by then.
        p.trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
        events.push_back(MakeEvent(contact, a, b, true, p.trigger));
    }

    void EndContact(b2Contact* contact) override {
        Collider* a = ColliderOf(contact->GetFixtureA());
        Collider* b = ColliderOf(contact->GetFixtureB());
        if (!a || !b) {
            return;
        }
        auto it = pairs.find(KeyOf(a, b));
        // A pair not on record has nothing to end, and one with other contacts still touching goes
        // on.
        if (it == pairs.end() || --it->second.touching > 0) {
            return;
        }
        bool trigger = it->second.trigger;
        pairs.erase(it);
        // Box2D also calls this from inside DestroyBody, DestroyFixture and SetType, outside the
        // step. The colliders' attachedTo must still be set at that time, as MakeEvent reads it,
        // and quietRebuild must already be set, as it picks the queue.
        Event e = MakeEvent(contact, a, b, false, trigger);
        (a->quietRebuild || b->quietRebuild ? quietEnds : events).push_back(e);
    }

    // --- continuous collision ---

    // The physics engine's continuous pass re-solves a contact whose shapes already overlap deeper
    // than it aims for (a gravity-free body wedged between solid statics) at the same instant, up to
    // its sub-step limit, on every step, for nothing. Contacts the regular solver handled in this
    // step are held out of the pass; the pass keeps those that begin during the step, which are the
    // ones that stop fast bodies. The solver reports its contacts (post-solve) after the contact
    // update and before the pass, and the pass starts with a pre-solve. When the solver had no
    // contacts, the pass's first one counts as the solver's and is only kept from a second solve.
    static bool InContinuousPass(const b2Contact* contact) {
        // Matches Box2D's own choice: two dynamic bodies that are not bullets are left out of the
        // continuous pass, so their contacts need no record. A bullet or a body that is not
        // dynamic on either side brings the contact in.
        const b2Body* a = contact->GetFixtureA()->GetBody();
        const b2Body* b = contact->GetFixtureB()->GetBody();
        return a->GetType() != b2_dynamicBody || b->GetType() != b2_dynamicBody || a->IsBullet() ||
               b->IsBullet();
    }

    void PreSolve(b2Contact* contact, const b2Manifold*) override {
        // After the solver has reported, the next pre-solve can come only from the continuous
        // pass. Pre-solves during the contact update arrive while the phase is still Collide and
        // change nothing.
        if (phase == StepPhase::Solve) {
            phase = StepPhase::Continuous;
        }
        if (phase == StepPhase::Continuous && solved.contains(contact)) {
            // Box2D skips a disabled contact for the rest of the pass. Step turns it on again from
            // the heldBack list.
            contact->SetEnabled(false);
            heldBack.push_back(contact);
        }
    }

    void PostSolve(b2Contact* contact, const b2ContactImpulse*) override {
        if (phase == StepPhase::Continuous) {
            return;
        }
        // The solver reports island by island with no pre-solve in between, so the phase stays at
        // Solve until all islands are done.
        phase = StepPhase::Solve;
        if (InContinuousPass(contact)) {
            solved.insert(contact);
        }
    }

    void Step(float dt) {
        phase = StepPhase::Collide;
        // The set holds bare contact pointers, and Box2D may free a contact and reuse its address
        // between steps, so nothing may be left over from the step before.
        solved.clear();
        heldBack.clear();
        world.Step(dt, velocityIterations, positionIterations);
        // Held back for this step only; no contact goes away between the pass and the step's end.
        for (b2Contact* contact : heldBack) {
            contact->SetEnabled(true);
        }
        heldBack.clear();
        phase = StepPhase::Collide;
    }

    // --- shapes ---

    void Refuse(const char* what) const {
        GetLog().Error(std::string(building->TypeName()) + " on '" + building->Object().Name() +
                       "': " + what + "; the shape is left out");
    }

    // Makes one fixture for the collider being built. CreateFixture copies the shape, so callers
    // can pass a local one. Box2D asserts on a negative density, hence the clamp to 0, and the
    // user data is the link back that ColliderOf reads.
    void AddFixture(const b2Shape& shape) {
        b2FixtureDef def;
        def.shape = &shape;
        def.friction = building->friction;
        def.restitution = building->bounciness;
        def.density = std::max(building->density, 0.0f);
        def.isSensor = building->isTrigger;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(building);
        building->fixtures.push_back(buildBody->CreateFixture(&def));
    }

    // Transforms the four corners rather than the size, so rotation, uneven scale and skew all
    // reach the shape. A mirrored pose turns the corners clockwise, which does no harm, as
    // b2PolygonShape::Set orders the hull itself.
    void Box(Vec2 center, Vec2 size) override {
        Vec2 h{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
        Vec2 p0 = buildPose.Apply(center + Vec2{-h.x, -h.y});
        Vec2 p1 = buildPose.Apply(center + Vec2{h.x, -h.y});
        Vec2 p2 = buildPose.Apply(center + Vec2{h.x, h.y});
        Vec2 p3 = buildPose.Apply(center + Vec2{-h.x, h.y});
        // A pose or size past float range (scales multiplied down a deep tree) would trip the physics
        // engine's own checks, which end the program.
        if (!std::isfinite(Vec2::Distance(p0, p2)) || !std::isfinite(p0.x + p0.y)) {
            Refuse("size or position (with the object's scale) is not finite");
            return;
        }
        // Two edges from p0 stand for all four, as the transformed box is a parallelogram. With
        // the default slop, a box of 1 by 0.01 fails here because 0.01 is below 0.0125; Box2D
        // would weld such close corners or assert.
        if (Vec2::Distance(p0, p1) < minExtent || Vec2::Distance(p0, p3) < minExtent) {
            Refuse("size (with the object's scale) is too small");
            return;
        }
        b2Vec2 v[4] = {ToB2(p0), ToB2(p1), ToB2(p2), ToB2(p3)};
        b2PolygonShape shape;
        shape.Set(v, 4);
        AddFixture(shape);
    }

    void Circle(Vec2 center, float radius) override {
        // A circle stays a circle under uneven scale and takes the larger axis: with axes of
        // length 2 and 3, a radius of 0.5 becomes 1.5.
        float r = std::abs(radius) * std::max(buildPose.ax.Magnitude(), buildPose.ay.Magnitude());
        // Written as a negated comparison so that a NaN radius is refused too. An infinite one
        // gets past this and is caught by the finite check below.
        if (!(r >= b2_linearSlop)) {
            Refuse("radius (with the object's scale) is too small");
            return;
        }
        Vec2 c = buildPose.Apply(center);
        if (!std::isfinite(r) || !std::isfinite(c.x) || !std::isfinite(c.y)) {
            Refuse("radius or position (with the object's scale) is not finite");
            return;
        }
        b2CircleShape shape;
        shape.m_p = ToB2(c);
        shape.m_radius = r;
        AddFixture(shape);
    }

    void Chain(const std::vector<Vec2>& points, bool loop, bool hole) override {
        if (points.empty()) {
            return; // not filled in yet
        }
        std::vector<b2Vec2> v;
        v.reserve(points.size());
        for (Vec2 p : points) {
            Vec2 q = buildPose.Apply(p);
            if (!std::isfinite(q.x) || !std::isfinite(q.y)) {
                Refuse("points are not finite");
                return;
            }
            // Each point is compared with the last one kept, not with its neighbour in the input,
            // so a run of tiny steps still yields a point once it has gone far enough.
            if (v.empty() || Vec2::Distance(FromB2(v.back()), q) > minPointGap) {
                v.push_back(ToB2(q));
            }
        }
        // A loop closes by itself, so points at the end that repeat the first are dropped: A, B,
        // C, A becomes A, B, C.
        while (loop && v.size() > 1 && Vec2::Distance(FromB2(v.back()), FromB2(v.front())) <= minPointGap) {
            v.pop_back();
        }
        if (v.size() < (loop ? 3u : 2u)) {
            Refuse(loop ? "points: a loop needs three distinct points"
                        : "points: a chain needs two distinct points");
            return;
        }
        b2ChainShape shape;
        if (loop) {
            // Sums to twice the signed area, positive when wound counter-clockwise: the unit
            // square (0,0), (1,0), (1,1), (0,1) gives 2. The points are already in the body's
            // space, so a mirrored object shows its flipped winding here.
            float area = 0;
            for (std::size_t i = 0; i < v.size(); ++i) {
                const b2Vec2& a = v[i];
                const b2Vec2& b = v[(i + 1) % v.size()];
                area += a.x * b.y - b.x * a.y;
            }
            if (std::abs(area) < b2_epsilon) {
                Refuse("points: a loop must enclose an area");
                return;
            }
            // The physics engine's loops are solid on their left: inside when wound counter-clockwise,
            // outside (a hole) when wound clockwise.
            if ((area < 0) != hole) {
                // A solid loop with area -2 gives true != false and is reversed to
                // counter-clockwise; a hole with area 2 gives false != true and is reversed to
                // clockwise. In the other two cases the winding already fits.
                std::reverse(v.begin(), v.end());
            }
            shape.CreateLoop(v.data(), static_cast<int32>(v.size()));
        } else {
            // The physics engine's chains block from the right of their direction; ours from the left,
            // in the object's own space (a mirrored object has its sides swapped).
            if (buildPose.Determinant() >= 0) {
                std::reverse(v.begin(), v.end());
            }
            // Box2D wants a neighbour beyond each end to smooth collisions there. Extending the
            // end segments straight on makes the ends act as if the line continued: (0,0), (1,0)
            // gets (-1,0) and (2,0). The size check above guarantees the two points this needs.
            b2Vec2 prev = v[0] + (v[0] - v[1]);
            b2Vec2 next = v.back() + (v.back() - v[v.size() - 2]);
            shape.CreateChain(v.data(), static_cast<int32>(v.size()), prev, next);
        }
        AddFixture(shape);
    }

    void Segment(Vec2 a, Vec2 b) override {
        Vec2 p = buildPose.Apply(a);
        Vec2 q = buildPose.Apply(b);
        // Negated like the circle's check, so a distance of NaN is refused as well as a short one.
        if (!(Vec2::Distance(p, q) >= minExtent)) {
            Refuse("points: a segment is too short");
            return;
        }
        b2EdgeShape shape;
        shape.SetTwoSided(ToB2(p), ToB2(q));
        AddFixture(shape);
    }

    // --- bodies and colliders ---

    void ApplyMass(Rigidbody& rb) {
        // Gives a dynamic body the mass set on its Rigidbody while the shapes decide only its
        // centre and how the mass is spread. Box2D recomputes the mass from densities whenever
        // fixtures, type or fixed rotation change, so this must follow each such change.
        b2Body* b = rb.body;
        if (!b || b->GetType() != b2_dynamicBody) {
            return;
        }
        float shapesMass = 0;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2MassData md;
            f->GetMassData(&md);
            shapesMass += md.mass;
        }
        b->ResetMassData();
        b2MassData md;
        b->GetMassData(&md);
        // A mass that is not positive counts as 1. ApplyBodySettings uses the same rule; if the
        // two differed, it would see a mismatch on every sync.
        float m = rb.mass > 0 ? rb.mass : 1.0f;
        if (shapesMass > 0 && md.mass > 0) {
            // Inertia grows in proportion to mass when the spread stays the same: shapes giving
            // mass 4 and inertia 2, on a body set to mass 1, end with inertia 0.5.
            md.I *= m / md.mass;
            md.mass = m;
        } else {
            // Without fixtures, or with edges, chains or zero densities alone, there is no mass to
            // spread. The centre then goes to the body's origin, with the inertia of a unit
            // square.
            md.mass = m;
            md.center.SetZero();
            md.I = m * fallbackInertia;
        }
        b->SetMassData(&md);
    }

    std::vector<float>& ValuesOf(const Collider& c) {
        // Gathers the values whose change calls for a rebuild, the shared ones first and then the
        // subclass's. The trigger flag is left out because callers compare it separately: it
        // decides whether the rebuild is quiet. The returned reference is to the scratch list.
        scratchValues.clear();
        scratchValues.push_back(c.friction);
        scratchValues.push_back(c.bounciness);
        scratchValues.push_back(c.density);
        c.ShapeValues(scratchValues);
        return scratchValues;
    }

    static Pose2 BodyFrame(const b2Body& body) {
        return Pose2::Rigid(FromB2(body.GetPosition()), body.GetAngle());
    }

    // Puts a collider into the world on the nearest live body, or on a static body of its own. It
    // must hold no fixtures or body beforehand, since it adds to the lists without clearing them;
    // Rebuild therefore calls Unbuild first.
    void Build(Collider& c) {
        GameObject& o = c.Object();
        const Transform& tr = o.GetTransform();
        Rigidbody* rb = NearestBody(o);
        b2Body* body = nullptr;
        if (rb) {
            body = rb->body;
            rb->attached.push_back(&c);
        } else {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position = ToB2(tr.Position().XY());
            def.angle = Pose2::BodyAngle(tr);
            body = world.CreateBody(&def);
            c.ownBody = body;
        }
        c.attachedTo = rb;
        // The collider's pose as seen from its body, scale included. With an unrotated body at (2,
        // 0) and the object at (3, 0), the offset is (1, 0). Sync compares against this to tell a
        // real shift from moving along with the body.
        c.builtPose = BodyFrame(*body).Inverse() * Pose2::Of(tr, c.followScale);
        c.builtLayer = o.Layer();
        c.builtTrigger = c.isTrigger;
        // What was built is noted along with layer, trigger kind and transform version, so that
        // Sync can find what has changed since.
        c.builtValues = ValuesOf(c);
        c.syncedVersion = tr.Version();
        building = &c;
        buildBody = body;
        buildPose = c.builtPose;
        try {
            // BuildShapes runs subclass code. If it throws, the error is logged, the shapes added
            // so far stay, and the rest of the build goes on, so the collider is still attached
            // and can be taken out in the normal way.
            c.BuildShapes(*this);
        } catch (const std::exception& e) {
            GetLog().Error(std::string(c.TypeName()) + " on '" + o.Name() + "' failed to build: " + e.what());
        }
        building = nullptr;
        if (rb) {
            ApplyMass(*rb);
        } else {
            WakeTouching(*body);
        }
    }

    // Box2D only tests contacts that have an awake body, and a collider without a rigid body never
    // is: one placed or moved onto a resting body (a pack appearing on the standing hero, a boss
    // flying into him) would never touch it. Waking the bodies under it lets the contact begin.
    void WakeTouching(b2Body& still) {
        b2AABB box;
        // The box has no content until the first part is copied in, so this flag also tells a body
        // without fixtures, which has nothing to wake.
        bool any = false;
        for (b2Fixture* f = still.GetFixtureList(); f; f = f->GetNext()) {
            // A chain has one child per edge, and the union has to cover them all.
            for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                b2AABB part;
                f->GetShape()->ComputeAABB(&part, still.GetTransform(), child);
                if (any) {
                    box.Combine(part);
                } else {
                    box = part;
                    any = true;
                }
            }
        }
        if (!any) {
            return;
        }
        found.clear();
        world.QueryAABB(this, box);
        for (b2Fixture* f : found) {
            // The query reports the still body's own fixtures too; being static, they are passed
            // over here.
            if (f->GetBody()->GetType() != b2_staticBody) {
                f->GetBody()->SetAwake(true);
            }
        }
        found.clear();
    }

    void Unbuild(Collider& c, bool quiet) {
        // Has to be set before anything is destroyed, as Box2D calls EndContact from within the
        // destroy calls below and the flag decides which queue the ends go to.
        c.quietRebuild = quiet;
        if (c.ownBody) {
            world.DestroyBody(c.ownBody);
            c.ownBody = nullptr;
        } else if (c.attachedTo && c.attachedTo->body) {
            // Fixtures on a shared body go one by one, and the body's mass is then spread anew
            // over those left. A collider with a body of its own loses its fixtures together with
            // that body.
            for (b2Fixture* f : c.fixtures) {
                c.attachedTo->body->DestroyFixture(f);
            }
            std::erase(c.attachedTo->attached, &c);
            ApplyMass(*c.attachedTo);
        }
        c.fixtures.clear();
        // Cleared only after the destruction, because the end events made during it still record
        // the rigid body's object.
        c.attachedTo = nullptr;
        c.quietRebuild = false;
    }

    // A quiet rebuild lets Reconcile cancel the contacts that are back after the step. A loud one
    // reports exit and enter, as a change of trigger kind needs.
    void Rebuild(Collider& c, bool quiet) {
        Unbuild(c, quiet);
        Build(c);
    }

    void AdoptSubtree(GameObject& o, Rigidbody& rb) {
        for (Collider* c : o.GetComponents<Collider>()) {
            // Takes over colliders that were standing alone or belonged to a body further up.
            // Those under a nested live Rigidbody stay with it, because NearestBody finds that one
            // first.
            if (c->world == &owner && c->attachedTo != &rb && NearestBody(c->Object()) == &rb) {
                Rebuild(*c, true);
            }
        }
        for (Transform* child : o.GetTransform().Children()) {
            AdoptSubtree(child->Object(), rb);
        }
    }

    void SetTypeQuietly(Rigidbody& rb, b2BodyType type) {
        // SetType destroys the body's contacts, which would otherwise reach handlers as exits
        // followed by enters. It also recomputes the mass, hence ApplyMass at the end.
        for (Collider* c : rb.attached) {
            c->quietRebuild = true;
        }
        rb.body->SetType(type);
        for (Collider* c : rb.attached) {
            c->quietRebuild = false;
        }
        ApplyMass(rb);
    }

    void Teleport(Rigidbody& rb) {
        // The object was moved by something other than physics, so its transform wins over the
        // body. Velocities are left as they were, and the body is woken so that its contacts are
        // tested at the new place. Storing the version keeps the next sync from doing this again.
        const Transform& tr = rb.Object().GetTransform();
        rb.body->SetTransform(ToB2(tr.Position().XY()), Pose2::BodyAngle(tr));
        rb.body->SetAwake(true);
        rb.syncedVersion = tr.Version();
    }

    // --- the step ---

    template <class T> bool Migrated(T& component) {
        // An object may have been moved to another scene while its component is still listed here.
        // It is then removed here and, if enabled, entered in the other scene's physics; true
        // tells the caller to skip it. Removal changes the lists, so callers walk a copy.
        if (&component.GetScene() == &scene) {
            return false;
        }
        if constexpr (std::is_same_v<T, Rigidbody>) {
            owner.RemoveBody(component);
            if (component.IsActiveAndEnabled()) {
                component.GetScene().template System<PhysicsWorld>().AddBody(component);
            }
        } else {
            owner.RemoveCollider(component);
            if (component.IsActiveAndEnabled()) {
                component.GetScene().template System<PhysicsWorld>().AddCollider(component);
            }
        }
        return true;
    }

    // Code that adds a collider and then sets its fields sees the fields in its next query.
    void RefreshFresh() {
        // Takes the list out, so a collider is checked once, at the first query after it entered;
        // later changes wait for Sync. The rebuild is quiet unless the trigger kind changed.
        auto list = std::move(fresh);
        fresh.clear();
        for (Collider* c : list) {
            if (c->isTrigger != c->builtTrigger || ValuesOf(*c) != c->builtValues) {
                Rebuild(*c, c->isTrigger == c->builtTrigger);
            }
        }
    }

    void Sync(double dt) {
        fresh.clear();
        auto bodyList = bodies;
        for (Rigidbody* rb : bodyList) {
            if (Migrated(*rb)) {
                continue;
            }
            if (rb->Object().Removed()) {
                owner.RemoveBody(*rb);
                continue;
            }
            owner.ApplyBodySettings(*rb);
            if (rb->Object().GetTransform().Version() != rb->syncedVersion) {
                Teleport(*rb);
            }
            if (rb->moveTarget && dt > 0) {
                rb->velocityBeforeMove = FromB2(rb->body->GetLinearVelocity());
                Vec2 step = *rb->moveTarget - FromB2(rb->body->GetPosition());
                rb->body->SetLinearVelocity(ToB2(step / static_cast<float>(dt)));
                rb->body->SetAwake(true);
            }
            rb->stepStartPosition = FromB2(rb->body->GetPosition());
            rb->stepStartAngle = rb->body->GetAngle();
        }
        SyncHinges();
        auto colliderList = colliders;
        for (Collider* c : colliderList) {
            if (Migrated(*c)) {
                continue;
            }
            GameObject& o = c->Object();
            if (o.Removed()) {
                owner.RemoveCollider(*c);
                continue;
            }
            if (c->isTrigger != c->builtTrigger) {
                Rebuild(*c, false);
                continue;
            }
            if (ValuesOf(*c) != c->builtValues) {
                Rebuild(*c, true);
                continue;
            }
            const Transform& tr = o.GetTransform();
            std::uint64_t version = tr.Version();
            if (version != c->syncedVersion) {
                if (NearestBody(o) != c->attachedTo) {
                    Rebuild(*c, true);
                    continue;
                }
                b2Body* body = c->ownBody;
                if (body) {
                    body->SetTransform(ToB2(tr.Position().XY()), Pose2::BodyAngle(tr));
                    WakeTouching(*body);
                } else if (c->attachedTo) {
                    body = c->attachedTo->body;
                }
                if (body && !(BodyFrame(*body).Inverse() * Pose2::Of(tr, c->followScale))
                                 .Near(c->builtPose, poseTolerance)) {
                    Rebuild(*c, true);
                    continue;
                }
                c->syncedVersion = version;
            }
            if (o.Layer() != c->builtLayer) {
                int oldLayer = c->builtLayer;
                c->builtLayer = o.Layer();
                HoldApart(*c, oldLayer);
                for (b2Fixture* f : c->fixtures) {
                    f->Refilter();
                }
            }
        }
        if (filtersDirty) {
            filtersDirty = false;
            for (Collider* c : colliders) {
                for (b2Fixture* f : c->fixtures) {
                    f->Refilter();
                }
            }
        }
    }

    // --- hinges ---

    Rigidbody* LiveBody(const GameObject* object) const {
        // Searched among the bodies in the world, so a reference to an object gone is never followed.
        for (Rigidbody* rb : bodies) {
            if (&rb->Object() == object && rb->body) {
                return rb;
            }
        }
        return nullptr;
    }

    b2Body* AnchorBody() {
        // Made when the first hinge to the world needs it, and kept. It has no fixtures, so it
        // touches nothing, and BodyCount leaves it out.
        if (!anchorBody) {
            b2BodyDef def;
            def.type = b2_staticBody;
            anchorBody = world.CreateBody(&def);
        }
        return anchorBody;
    }

    void SyncHinges() {
        for (HingeJoint* h : hinges) {
            if (h->Object().Removed()) {
                continue;
            }
            Rigidbody* own = LiveBody(&h->Object());
            b2Body* other = nullptr;
            if (own && h->connectedBody) {
                // A hinge connected to its own object has no second body and gets no joint, the
                // same as when the connected object has no live body.
                Rigidbody* rb = h->connectedBody == &h->Object() ? nullptr : LiveBody(h->connectedBody);
                other = rb ? rb->body : nullptr;
            } else if (own) {
                other = AnchorBody();
            }
            // A body that left and came back is a new Box2D body, so a joint to the old one no
            // longer matches and is replaced. The order is fixed by Initialize below: body A is
            // the other one, body B the hinge's own.
            if (h->joint && (!own || h->joint->GetBodyB() != own->body || h->joint->GetBodyA() != other)) {
                world.DestroyJoint(h->joint);
                h->joint = nullptr;
            }
            if (!own || !other) {
                continue;
            }
            if (!h->joint) {
                b2RevoluteJointDef def;
                Vec2 pivot = h->GetTransform().TransformPoint(Vec3{h->anchor, 0}).XY();
                // Initialize takes the present angle between the bodies as the reference, so the
                // joint angle starts at 0 and the limits count from there.
                def.Initialize(other, own->body, ToB2(pivot));
                def.enableLimit = h->useLimits;
                def.lowerAngle = h->lowerAngle * Deg2Rad;
                def.upperAngle = h->upperAngle * Deg2Rad;
                def.enableMotor = h->useMotor;
                def.motorSpeed = h->motorSpeed * Deg2Rad;
                def.maxMotorTorque = h->maxMotorTorque;
                h->joint = static_cast<b2RevoluteJoint*>(world.CreateJoint(&def));
                continue;
            }
            // Each setter wakes the bodies only when the value changes.
            h->joint->EnableLimit(h->useLimits);
            h->joint->SetLimits(h->lowerAngle * Deg2Rad, h->upperAngle * Deg2Rad);
            h->joint->EnableMotor(h->useMotor);
            h->joint->SetMotorSpeed(h->motorSpeed * Deg2Rad);
            h->joint->SetMaxMotorTorque(h->maxMotorTorque);
        }
    }

    // Joints go with either of their bodies.
    void DropJointsOf(const b2Body* body) {
        // Has to run before DestroyBody, which frees the attached joints itself and would leave
        // the hinges pointing at freed memory.
        for (HingeJoint* h : hinges) {
            if (h->joint && (h->joint->GetBodyA() == body || h->joint->GetBodyB() == body)) {
                world.DestroyJoint(h->joint);
                h->joint = nullptr;
            }
        }
    }

    void WriteBack() {
        std::vector<std::pair<int, Rigidbody*>> moving;
        for (Rigidbody* rb : bodies) {
            b2Body* b = rb->body;
            if (b->GetType() == b2_staticBody) {
                continue;
            }
            if (rb->moveTarget) {
                // Contacts or Box2D's limit on movement per step may have stopped the body short,
                // so it is placed on the target. The velocity used to get there is replaced by the
                // saved one, so the body does not fly on.
                b->SetTransform(ToB2(*rb->moveTarget), b->GetAngle());
                b->SetLinearVelocity(ToB2(rb->velocityBeforeMove));
                rb->moveTarget.reset();
            }
            // A sleeping body has not moved, so it is skipped unless its object's transform has
            // changed since the sync.
            if (b->IsAwake() || rb->Object().GetTransform().Version() != rb->syncedVersion) {
                moving.emplace_back(Depth(rb->Object()), rb);
            }
        }
        // Parents first, so a body under a moving parent is carried along with it.
        std::stable_sort(moving.begin(), moving.end(),
                         [](const auto& l, const auto& r) { return l.first < r.first; });
        for (auto& [depth, rb] : moving) {
            b2Body* b = rb->body;
            Transform& tr = rb->Object().GetTransform();
            Vec3 now = tr.Position();
            Vec2 p = FromB2(b->GetPosition());
            float angle = b->GetAngle();
            // How far the object has already been taken from the body's start, in the main by a
            // parent written earlier in this loop. Say the body started at 5 and went to 5.5 while
            // the parent shifted the object to 6: the target is 6 + 0.5 = 6.5, so both movements
            // count.
            Vec2 carry = now.XY() - rb->stepStartPosition;
            bool carried =
                tr.Version() != rb->syncedVersion && carry.SqrMagnitude() > carryTolerance * carryTolerance;
            Vec2 target = carried ? now.XY() + (p - rb->stepStartPosition) : p;
            // A body that stayed in place leaves the position unwritten, so rounding cannot creep
            // into it. The object keeps its own z.
            if (carried || p != rb->stepStartPosition) {
                tr.SetPosition(Vec3{target, now.z});
            }
            float turn = angle - rb->stepStartAngle;
            if (!rb->fixedRotation && turn != 0) {
                // Only the turn made in this step is added, about the z axis, rather than the
                // body's angle being set. This keeps any tilt about the other axes.
                tr.SetRotation(Quat::AngleAxis(turn * Rad2Deg, {0, 0, 1}) * tr.Rotation());
            }
            if (carried) {
                // The body is still at its own result without the parent's share, so it is brought
                // to the object's place.
                b->SetTransform(ToB2(target), angle);
                b->SetAwake(true);
            }
            // Taken after the writes, so the next Sync does not mistake them for a move from
            // outside. The attached colliders went along, and their versions are brought up to
            // date for the same reason.
            rb->syncedVersion = tr.Version();
            for (Collider* c : rb->attached) {
                c->syncedVersion = c->Object().GetTransform().Version();
            }
        }
    }

    void Reconcile() {
        if (quietEnds.empty()) {
            return;
        }
        std::vector<Event> real;
        for (const Event& e : quietEnds) {
            Key key = KeyOf(e.a, e.b);
            auto it = pairs.find(key);
            // The contact is back in the same kind, so its end and its new begin cancel out: a box
            // rebuilt while resting on the floor reports nothing. If the pair is missing, or back
            // in the other kind, the end was real.
            if (it != pairs.end() && it->second.trigger == e.trigger) {
                auto begun = std::find_if(events.begin(), events.end(),
                                          [&](const Event& x) { return x.begin && KeyOf(x.a, x.b) == key; });
                if (begun != events.end()) {
                    events.erase(begun);
                }
                continue;
            }
            real.push_back(e);
        }
        quietEnds.clear();
        // Real ends go to the front, so handlers hear them before the begins of this step.
        events.insert(events.begin(), real.begin(), real.end());
    }

    void Notify(GameObject& o, const Contact& contact, bool begin) {
        // Handlers may add or remove components, remove the object or switch it off. The loop
        // therefore goes by index, reads the size anew and checks the states before each call.
        for (std::size_t i = 0; i < o.Components().size(); ++i) {
            if (o.Removed() || !o.ActiveInHierarchy()) {
                return;
            }
            Component* c = o.Components()[i].get();
            if (GameObject::ComponentRemoved(*c) || !c->IsActiveAndEnabled()) {
                continue;
            }
            const char* handler = contact.trigger ? (begin ? "OnTriggerEnter" : "OnTriggerExit")
                                                  : (begin ? "OnCollisionEnter" : "OnCollisionExit");
            GuardedCall(GetLog(), *c, handler, [&] {
                if (contact.trigger) {
                    begin ? c->OnTriggerEnter(contact) : c->OnTriggerExit(contact);
                } else {
                    begin ? c->OnCollisionEnter(contact) : c->OnCollisionExit(contact);
                }
            });
        }
    }

    void DeliverSide(const Event& e, bool sideA) {
        Collider* self = sideA ? e.a : e.b;
        Collider* other = sideA ? e.b : e.a;
        GameObject* bodyObject = sideA ? e.bodyObjectA : e.bodyObjectB;
        Contact contact;
        contact.other = &other->Object();
        contact.otherCollider = other;
        contact.collider = self;
        // Events store the normal from a to b. Flipped for side b, it points from the receiving
        // collider to the other one on both sides.
        contact.normal = sideA ? e.normal : -e.normal;
        contact.point = e.point;
        contact.trigger = e.trigger;
        Notify(self->Object(), contact, e.begin);
        // The rigid body's object hears of contacts of colliders on its descendants too. When the
        // collider sits on that very object, the second call is left out so that it is told once.
        if (bodyObject && bodyObject != &self->Object()) {
            Notify(*bodyObject, contact, e.begin);
        }
    }

    void Deliver() {
        // Handlers may end more contacts (by disabling colliders); those are delivered in this pass too.
        for (std::size_t i = 0; i < events.size(); ++i) {
            // Copied, because a handler that ends contacts appends to the vector and may move its
            // storage.
            Event e = events[i];
            DeliverSide(e, true);
            DeliverSide(e, false);
        }
        events.clear();
    }

    // Delivers at once, to the other sides only, what is still queued for a collider about to go.
    void FlushFor(const Collider& c) {
        std::vector<Event> mine;
        // Events are taken out of the queues before a handler runs, so none is delivered a second
        // time by Deliver and handlers can queue more without disturbing this loop.
        auto take = [&](std::vector<Event>& from) {
            for (const Event& e : from) {
                if (e.a == &c || e.b == &c) {
                    mine.push_back(e);
                }
            }
            std::erase_if(from, [&](const Event& e) { return e.a == &c || e.b == &c; });
        };
        take(quietEnds);
        take(events);
        for (const Event& e : mine) {
            // When the leaving collider is a, this passes false and side b is told, and the other
            // way round.
            DeliverSide(e, e.a != &c);
        }
    }

    // --- queries ---

    bool Accept(const b2Fixture* f, std::uint32_t mask, bool includeTriggers) const {
        const Collider* c = ColliderOf(f);
        if (!c || c->Object().Removed() || (f->IsSensor() && !includeTriggers)) {
            return false;
        }
        // Reads the object's present layer, unlike ShouldCollide, so a query follows a layer
        // change at once, without waiting for a sync.
        return ((mask >> c->Object().Layer()) & 1u) != 0;
    }

    bool ReportFixture(b2Fixture* fixture) override {
        // Box2D reports a chain once for each of its edges that the box meets, so repeats are
        // dropped. Returning true keeps the query going.
        if (std::find(found.begin(), found.end(), fixture) == found.end()) {
            found.push_back(fixture);
        }
        return true;
    }

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        if (!Accept(fixture, rayMask, rayTriggers)) {
            // Minus 1 tells Box2D to ignore this fixture and go on with the ray at its present
            // length.
            return -1;
        }
        rayFixture = fixture;
        rayPoint = point;
        rayNormal = normal;
        rayFraction = fraction;
        // Returning the fraction cuts the ray off at this hit, so later reports can only be nearer
        // and the last one stored is the closest. After hits at 0.8 and then 0.3, nothing beyond
        // 0.3 is reported.
        return fraction;
    }

    void Find(Vec2 lo, Vec2 hi) {
        // Gives candidates only: Box2D compares with enlarged boxes, so callers must still test
        // the real shapes.
        found.clear();
        b2AABB box;
        box.lowerBound = ToB2(lo);
        box.upperBound = ToB2(hi);
        world.QueryAABB(this, box);
    }

    std::vector<Collider*> Overlap(Vec2 center, float radius, std::uint32_t mask, bool includeTriggers,
                                   bool firstOnly) {
        // Colliders entered since the last sync may have had their fields set after they were
        // built, so they are brought up to date before the world is asked.
        RefreshFresh();
        std::vector<Collider*> out;
        float r = std::max(radius, 0.0f);
        Find(center - Vec2{r, r}, center + Vec2{r, r});
        b2CircleShape circle;
        circle.m_radius = r;
        b2Transform at(ToB2(center), b2Rot(0));
        for (b2Fixture* f : found) {
            Collider* c = ColliderOf(f);
            // A collider can own several fixtures but is listed once.
            if (!Accept(f, mask, includeTriggers) || std::find(out.begin(), out.end(), c) != out.end()) {
                continue;
            }
            const b2Shape* shape = f->GetShape();
            for (int32 child = 0; child < shape->GetChildCount(); ++child) {
                if (b2TestOverlap(&circle, 0, shape, child, at, f->GetBody()->GetTransform())) {
                    out.push_back(c);
                    if (firstOnly) {
                        // The first match in Box2D's search order, which need not be the nearest.
                        return out;
                    }
                    break;
                }
            }
        }
        return out;
    }

    Collider* ContainingPoint(Vec2 p, std::uint32_t mask, bool includeTriggers) {
        RefreshFresh();
        Find(p - Vec2{pointProbe, pointProbe}, p + Vec2{pointProbe, pointProbe});
        for (b2Fixture* f : found) {
            // Edges and chains have no inside and never contain a point in Box2D, so only boxes
            // and circles can be found this way.
            if (Accept(f, mask, includeTriggers) && f->TestPoint(ToB2(p))) {
                return ColliderOf(f);
            }
        }
        return nullptr;
    }
};

PhysicsWorld::PhysicsWorld(Scene& scene) : impl(std::make_unique<Impl>(*this, scene)) {}

PhysicsWorld::~PhysicsWorld() {
    // Normally the scene's objects have left already; anything still here loses its body with the world.
    for (Rigidbody* rb : impl->bodies) {
        // With the world pointers cleared as well, a component that is disabled or destroyed later
        // finds no world here and does not call into a freed one.
        rb->body = nullptr;
        rb->world = nullptr;
        rb->attached.clear();
    }
    for (HingeJoint* h : impl->hinges) {
        h->joint = nullptr;
        h->world = nullptr;
    }
    for (Collider* c : impl->colliders) {
        c->world = nullptr;
        c->attachedTo = nullptr;
        c->ownBody = nullptr;
        c->fixtures.clear();
    }
}

void PhysicsWorld::RegisterComponents(ComponentRegistry& registry) {
    registry.Register<Rigidbody>();
    registry.Register<BoxCollider>();
    registry.Register<CircleCollider>();
    registry.Register<ChainCollider>();
    registry.Register<EdgeCollider>();
    registry.Register<HingeJoint>();
}

void PhysicsWorld::FixedStep() {
    double dt = impl->scene.Context().time.fixedDeltaTime;
    impl->Sync(dt);
    if (dt > 0) {
        impl->Step(static_cast<float>(dt));
    }
    if (!impl->heldApart.empty()) {
        impl->ReleaseParted();
    }
    impl->WriteBack();
    impl->Reconcile();
    impl->Deliver();
}

void PhysicsWorld::SyncTransforms() {
    // Contacts ended by this sync stay queued until the next FixedStep delivers them.
    impl->Sync(0);
}

Vec2 PhysicsWorld::Gravity() const {
    return FromB2(impl->world.GetGravity());
}

void PhysicsWorld::SetGravity(Vec2 gravity) {
    impl->world.SetGravity(ToB2(gravity));
}

void PhysicsWorld::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        impl->GetLog().Warning("physics layers out of range 0-31: " + std::to_string(a) + ", " +
                               std::to_string(b));
        return;
    }
    auto& m = impl->masks;
    auto ua = static_cast<std::size_t>(a);
    auto ub = static_cast<std::size_t>(b);
    if (collide) {
        // Both directions are written to keep the table symmetric. Turning off layers 2 and 5
        // clears bit 5 of masks[2] and bit 2 of masks[5]; contacts that already exist are filtered
        // again at the next sync.
        m[ua] |= 1u << b;
        m[ub] |= 1u << a;
    } else {
        m[ua] &= ~(1u << b);
        m[ub] &= ~(1u << a);
    }
    impl->filtersDirty = true;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return false;
    }
    return ((impl->masks[static_cast<std::size_t>(a)] >> b) & 1u) != 0;
}

GameObject* PhysicsWorld::OverlapCircle(Vec2 center, float radius, std::uint32_t layerMask,
                                        bool includeTriggers) {
    auto hits = impl->Overlap(center, radius, layerMask, includeTriggers, true);
    return hits.empty() ? nullptr : &hits.front()->Object();
}

std::vector<Collider*> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, std::uint32_t layerMask,
                                                      bool includeTriggers) {
    return impl->Overlap(center, radius, layerMask, includeTriggers, false);
}

GameObject* PhysicsWorld::OverlapPoint(Vec2 point, std::uint32_t layerMask, bool includeTriggers) {
    Collider* c = impl->ContainingPoint(point, layerMask, includeTriggers);
    return c ? &c->Object() : nullptr;
}

RaycastHit PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, std::uint32_t layerMask,
                                 bool includeTriggers) {
    RaycastHit hit;
    Vec2 d = direction.Normalized();
    // A zero direction gives no ray, and the negated comparison turns away a NaN distance along
    // with negative ones. The hit is returned as it was made.
    if (d.SqrMagnitude() == 0 || !(distance >= 0)) {
        return hit;
    }
    // An infinite distance is allowed and becomes the maximum, since Box2D needs finite end
    // points.
    distance = std::min(distance, maxRayDistance);
    // Box2D's ray test misses a shape that the ray starts in, so this case is answered first: the
    // hit is at the origin with the normal facing back along the ray.
    if (Collider* inside = impl->ContainingPoint(origin, layerMask, includeTriggers)) {
        hit.object = &inside->Object();
        hit.collider = inside;
        hit.point = origin;
        hit.normal = -d;
        return hit;
    }
    // A distance of 0 can still find a collider around the origin, but Box2D asserts on a ray
    // without length.
    if (distance <= 0) {
        return hit;
    }
    impl->RefreshFresh();
    impl->rayMask = layerMask;
    impl->rayTriggers = includeTriggers;
    impl->rayFixture = nullptr;
    impl->world.RayCast(impl.get(), ToB2(origin), ToB2(origin + d * distance));
    if (!impl->rayFixture) {
        return hit;
    }
    Collider* c = ColliderOf(impl->rayFixture);
    hit.object = &c->Object();
    hit.collider = c;
    hit.point = FromB2(impl->rayPoint);
    hit.normal = FromB2(impl->rayNormal);
    hit.fraction = impl->rayFraction;
    // The fraction counts along the capped distance: 0.25 of a ray 8 units long is 2 units.
    hit.distance = impl->rayFraction * distance;
    return hit;
}

bool PhysicsWorld::IsTouchingLayers(const Collider& collider, std::uint32_t layerMask,
                                    bool includeTriggers) const {
    for (b2Fixture* f : collider.fixtures) {
        // The list belongs to the body and covers the fixtures of all its colliders, so contacts
        // without f are skipped. It shows the state of the contacts as last updated, not of poses
        // changed since then.
        for (b2ContactEdge* edge = f->GetBody()->GetContactList(); edge; edge = edge->next) {
            b2Contact* contact = edge->contact;
            if (!contact->IsTouching()) {
                continue;
            }
            b2Fixture* other = nullptr;
            if (contact->GetFixtureA() == f) {
                other = contact->GetFixtureB();
            } else if (contact->GetFixtureB() == f) {
                other = contact->GetFixtureA();
            } else {
                continue;
            }
            if (!includeTriggers && f->IsSensor()) {
                continue;
            }
            if (impl->Accept(other, layerMask, includeTriggers)) {
                return true;
            }
        }
    }
    return false;
}

int PhysicsWorld::BodyCount() const {
    // The static bodies of colliders without a Rigidbody are counted; the anchor for hinges is
    // not.
    return impl->world.GetBodyCount() - (impl->anchorBody ? 1 : 0);
}

int PhysicsWorld::DynamicBodyCount() const {
    int count = 0;
    for (const b2Body* body = impl->world.GetBodyList(); body; body = body->GetNext()) {
        count += body->GetType() == b2_dynamicBody ? 1 : 0;
    }
    return count;
}

int PhysicsWorld::TouchingContactCount() const {
    int count = 0;
    for (const b2Contact* contact = impl->world.GetContactList(); contact; contact = contact->GetNext()) {
        count += contact->IsTouching() ? 1 : 0;
    }
    return count;
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.body) {
        return;
    }
    const Transform& tr = rb.Object().GetTransform();
    b2BodyDef def;
    def.type = ToB2(rb.bodyType);
    def.position = ToB2(tr.Position().XY());
    def.angle = Pose2::BodyAngle(tr);
    // Velocity and force set while out of the world, or saved by RemoveBody, take effect now.
    // Angular velocity is held in degrees on the component and in radians in Box2D.
    def.linearVelocity = ToB2(rb.pendingVelocity);
    def.angularVelocity = rb.pendingAngularVelocity * Deg2Rad;
    def.fixedRotation = rb.fixedRotation;
    def.bullet = rb.bullet;
    def.gravityScale = rb.gravityScale;
    def.linearDamping = rb.linearDamping;
    def.angularDamping = rb.angularDamping;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
    rb.body = impl->world.CreateBody(&def);
    rb.world = this;
    rb.syncedVersion = tr.Version();
    rb.stepStartPosition = FromB2(def.position);
    rb.stepStartAngle = def.angle;
    if (rb.pendingForce.SqrMagnitude() > 0) {
        rb.body->ApplyForceToCenter(ToB2(rb.pendingForce), true);
        // Cleared so that it is applied once and not again when the body next enters.
        rb.pendingForce = {};
    }
    impl->bodies.push_back(&rb);
    // Needs rb.body to be set, as NearestBody overlooks a Rigidbody without one. ApplyMass follows
    // for the case where no collider was adopted and the fallback mass is needed.
    impl->AdoptSubtree(rb.Object(), rb);
    impl->ApplyMass(rb);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (!rb.body) {
        return;
    }
    // Kept on the component so the body moves on at the same speed if it is added again.
    rb.pendingVelocity = FromB2(rb.body->GetLinearVelocity());
    rb.pendingAngularVelocity = rb.body->GetAngularVelocity() * Rad2Deg;
    auto moved = rb.attached;
    for (Collider* c : moved) {
        // Must be set before DestroyBody, which ends the contacts: colliders that live on get
        // quiet ends, the others real ones.
        c->quietRebuild = Impl::Persists(*c);
    }
    impl->DropJointsOf(rb.body);
    impl->world.DestroyBody(rb.body);
    // Has to be null before the colliders are built again below, or NearestBody would give them
    // back to this Rigidbody.
    rb.body = nullptr;
    rb.world = nullptr;
    rb.attached.clear();
    rb.moveTarget.reset();
    std::erase(impl->bodies, &rb);
    for (Collider* c : moved) {
        c->quietRebuild = false;
        c->fixtures.clear();
        c->attachedTo = nullptr;
    }
    // A second loop, so that all colliders have let go of the old body before the first is built.
    // Each then joins a body further up or gets a static one.
    for (Collider* c : moved) {
        if (Impl::Persists(*c)) {
            impl->Build(*c);
        }
    }
}

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.world) {
        return;
    }
    c.world = this;
    impl->colliders.push_back(&c);
    // Built at once with the fields as they are, and noted so that a query before the next sync
    // picks up fields set in the meantime.
    impl->fresh.push_back(&c);
    impl->Build(c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c.world != this) {
        return;
    }
    impl->Unbuild(c, false);
    std::erase_if(impl->heldApart, [&](const Impl::Key& k) { return k.first == &c || k.second == &c; });
    std::erase(impl->colliders, &c);
    std::erase(impl->fresh, &c);
    c.world = nullptr;
}

void PhysicsWorld::ForgetCollider(Collider& c) {
    // Removal comes first, as it queues the last ends, which the flush then delivers while the
    // collider still exists. When it was removed before, the flush still clears what is left in
    // the queues.
    RemoveCollider(c);
    impl->FlushFor(c);
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& rb) {
    b2Body* b = rb.body;
    if (!b) {
        return;
    }
    b2BodyType type = ToB2(rb.bodyType);
    if (b->GetType() != type) {
        impl->SetTypeQuietly(rb, type);
    }
    // Settings are compared first and written only when changed. A sleeping body would not feel
    // the new gravity, so it is woken; damping matters only to a moving body and needs no waking.
    if (b->GetGravityScale() != rb.gravityScale) {
        b->SetGravityScale(rb.gravityScale);
        b->SetAwake(true);
    }
    if (b->GetLinearDamping() != rb.linearDamping) {
        b->SetLinearDamping(rb.linearDamping);
    }
    if (b->GetAngularDamping() != rb.angularDamping) {
        b->SetAngularDamping(rb.angularDamping);
    }
    if (b->IsFixedRotation() != rb.fixedRotation) {
        b->SetFixedRotation(rb.fixedRotation);
        // Box2D's SetFixedRotation recomputes the mass from the densities, so the set mass must be
        // put back.
        impl->ApplyMass(rb);
    }
    if (b->IsBullet() != rb.bullet) {
        b->SetBullet(rb.bullet);
    }
    float wanted = rb.mass > 0 ? rb.mass : 1.0f;
    // Catches a changed mass without redoing the work on every sync. The tolerance is relative:
    // for a mass of 2 the difference must exceed 0.000002.
    if (type == b2_dynamicBody && std::abs(b->GetMass() - wanted) > 1e-6f * wanted) {
        impl->ApplyMass(rb);
    }
}

void PhysicsWorld::AddHinge(HingeJoint& hinge) {
    if (hinge.world) {
        return;
    }
    hinge.world = this;
    // The joint is left to the next sync, as the bodies it needs may not be in the world yet.
    impl->hinges.push_back(&hinge);
}

void PhysicsWorld::RemoveHinge(HingeJoint& hinge) {
    if (hinge.world != this) {
        return;
    }
    // The joint goes while the hinge still belongs to this world; afterwards nothing here points
    // to the hinge.
    DropJoint(hinge);
    std::erase(impl->hinges, &hinge);
    hinge.world = nullptr;
}

void PhysicsWorld::DropJoint(HingeJoint& hinge) {
    if (hinge.joint) {
        impl->world.DestroyJoint(hinge.joint);
        hinge.joint = nullptr;
    }
}

} // namespace engine
