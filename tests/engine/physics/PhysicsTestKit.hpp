/*
 * Builds a small scene with a physics world and gives tests short helpers to fill it, advance it
 * and read back contacts. The constructor readies the context and registry before the scene that
 * uses them, after which tests add objects, attach bodies and colliders, and step. Steps drives
 * the scene's fixed step directly, while Frames goes through the whole frame loop. Recorders
 * attached with Record append to the kit's one event list, so lines from several objects share a
 * single order until TakeEvents empties it.
 */
#pragma once

#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/FrameLoop.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ChainCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"

#include <memory>
#include <string>
#include <vector>

// Writes every contact event its object receives as "receiver event kind other", e.g. "box +solid floor".
class ContactRecorder : public engine::Component {
public:
    FERNHOP_COMPONENT(ContactRecorder)

    std::vector<std::string>* lines = nullptr;
    std::vector<engine::Contact> contacts;

    void OnTriggerEnter(const engine::Contact& c) override { Record("+trigger", c); }
    void OnTriggerExit(const engine::Contact& c) override { Record("-trigger", c); }
    void OnCollisionEnter(const engine::Contact& c) override { Record("+solid", c); }
    void OnCollisionExit(const engine::Contact& c) override { Record("-solid", c); }

private:
    void Record(const char* what, const engine::Contact& c) {
        // The contact is kept before the null check, so a recorder without a line list still
        // collects its contacts.
        contacts.push_back(c);
        if (lines) {
            lines->push_back(Object().Name() + " " + what + " " + c.other->Name());
        }
    }
};

// A scene with a physics world, stepped one physics step at a time or a frame at a time.
struct PhysicsTestKit {
    engine::EngineContext context;
    engine::ComponentRegistry registry;
    std::unique_ptr<engine::Scene> scene;
    // Members are initialised in declaration order, so context must stay above loop, which is
    // constructed from it.
    engine::FrameLoop loop{context};
    std::vector<std::string> events;

    PhysicsTestKit() {
        context.registry = &registry;
        context.log.SetEchoLevel(engine::Log::Level::Error);
        engine::PhysicsWorld::RegisterComponents(registry);
        scene = std::make_unique<engine::Scene>(context, "PhysicsTest");
    }

    engine::PhysicsWorld& World() { return scene->System<engine::PhysicsWorld>(); }
    double Dt() const { return context.time.fixedDeltaTime; }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            scene->FixedStep();
        }
    }
    void Frames(int n) {
        // A frame lasts 1/60 s whatever the fixed step is, so n frames need not equal n physics
        // steps.
        for (int i = 0; i < n; ++i) {
            loop.RunFrame(1.0 / 60.0, {scene.get()}, {});
        }
    }

    engine::GameObject& Object(const std::string& name, engine::Vec2 at,
                               engine::GameObject* parent = nullptr) {
        engine::GameObject& o = scene->CreateObject(name, parent);
        o.GetTransform().SetPosition(at);
        return o;
    }
    ContactRecorder& Record(engine::GameObject& o) {
        auto* r = o.AddComponent<ContactRecorder>();
        r->lines = &events;
        return *r;
    }
    engine::Rigidbody& Body(engine::GameObject& o, float gravityScale = 1) {
        auto* rb = o.AddComponent<engine::Rigidbody>();
        rb->gravityScale = gravityScale;
        return *rb;
    }
    engine::BoxCollider& Box(engine::GameObject& o, engine::Vec2 size) {
        auto* c = o.AddComponent<engine::BoxCollider>();
        c->size = size;
        return *c;
    }
    engine::CircleCollider& Circle(engine::GameObject& o, float radius) {
        auto* c = o.AddComponent<engine::CircleCollider>();
        c->radius = radius;
        return *c;
    }
    // Fields set before the collider enters the world.
    engine::GameObject& Chain(const std::string& name, std::vector<engine::Vec2> points, bool closed,
                              engine::Vec2 at = {}, bool hole = false) {
        // Construction is held open until FinishConstruction, so points, loop and hole are in
        // place by then; the other helpers set their fields after adding the component.
        engine::GameObject& o = scene->CreateObjectDeferred(name);
        o.GetTransform().SetPosition(at);
        auto* c = o.AddComponent<engine::ChainCollider>();
        c->points = std::move(points);
        c->loop = closed;
        c->hole = hole;
        scene->FinishConstruction(o);
        return o;
    }
    // A static floor whose top is at y = 0, from x = -50 to 50.
    engine::GameObject& Floor(const std::string& name = "floor", int layer = 0) {
        // The centre at -0.5 with a height of 1 puts the top at -0.5 + 0.5 = 0.
        engine::GameObject& o = Object(name, {0, -0.5f});
        o.SetLayer(layer);
        Box(o, {100, 1});
        return o;
    }
    // A dynamic box of the given size resting with its bottom at y = bottom.
    engine::GameObject& Crate(const std::string& name, engine::Vec2 at, engine::Vec2 size = {1, 1}) {
        // The position is the object's centre, so the underside lies half the height lower: a 0.9
        // high crate at y = 0.45 has its bottom at 0.
        engine::GameObject& o = Object(name, at);
        Body(o).fixedRotation = true;
        Box(o, size);
        return o;
    }
    std::vector<std::string> TakeEvents() {
        // Copying and clearing keeps the same vector object, so the recorders' pointers to it stay
        // valid.
        auto out = events;
        events.clear();
        return out;
    }
};
