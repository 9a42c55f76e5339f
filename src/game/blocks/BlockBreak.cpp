/*
 * Carries out the break of a block in steps that its caller puts in order. The fragments are made
 * and placed ahead of time; at the break the caller lifts the contact object, then bursts the
 * pieces and schedules the removals. The class holds no state: the caller keeps the fragment array
 * and guards against a second break. The mushroom functions stand apart and only change a walking
 * range.
 */
#include "game/blocks/BlockBreak.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/enemies/MushroomController.hpp"

namespace game {

namespace {

constexpr float LiftHeight = 1;           // units the broken block's contact object rises
constexpr float FragmentGravityScale = 2; // gravity scale of the fragments once they fly
constexpr double FragmentLife = 1.0;      // s from the break until the fragments go
constexpr double ContactLife = 0.3;       // s from the break until the contact object goes
constexpr float MushroomMargin = 0.5f;    // units a mushroom turns short of the block

} // namespace

BlockBreak::Fragments BlockBreak::SetUpFragments(engine::Component& block, const engine::TemplateRef& f1,
                                                 const engine::TemplateRef& f2, const engine::TemplateRef& f3,
                                                 const engine::TemplateRef& f4, engine::GameObject*& holder) {
    holder = block.GetScene().Find("ChildQuestions");
    Fragments out{};
    const engine::TemplateRef* refs[] = {&f1, &f2, &f3, &f4};
    engine::Vec3 at = block.GetTransform().Position();
    for (std::size_t i = 0; i < out.size(); ++i) {
        engine::GameObject* copy = block.Instantiate(*refs[i]);
        if (!copy) {
            // The slot stays null, so the later fragments keep the index that pairs them with
            // their push.
            continue;
        }
        if (holder) {
            copy->SetParent(holder);
        }
        // Set after the parenting, so that the copy ends at the block's position whatever the
        // holder's own place.
        copy->GetTransform().SetPosition(at);
        out[i] = copy;
    }
    return out;
}

void BlockBreak::LiftAsTrigger(engine::Component& block) {
    engine::Transform& tf = block.GetTransform();
    tf.SetPosition(tf.Position() + engine::Vec3{0, LiftHeight, 0});
    if (auto* box = block.GetComponent<engine::BoxCollider>()) {
        box->SetTrigger(true);
    }
}

void BlockBreak::Burst(engine::Component& block, const Fragments& fragments, const Pushes& pushes,
                       engine::GameObject* body) {
    for (std::size_t i = 0; i < fragments.size(); ++i) {
        engine::GameObject* piece = fragments[i];
        if (!piece || piece->Removed()) {
            continue;
        }
        if (auto* rb = piece->GetComponent<engine::Rigidbody>()) {
            rb->SetGravityScale(FragmentGravityScale);
            // The fragments have lain still until now, so the body is woken before it gets its
            // push.
            rb->WakeUp();
            rb->AddForce(pushes[i]);
        }
    }
    if (body && !body->Removed()) {
        block.Remove(*body);
    }
    for (engine::GameObject* piece : fragments) {
        if (piece && !piece->Removed()) {
            block.Remove(*piece, FragmentLife);
        }
    }
    // The delay leaves the lifted trigger in place for a while, so callers must expect further
    // contacts after the break.
    block.Remove(block.Object(), ContactLife);
}

// The range only ever shrinks, and a block outside it changes nothing. With a block at 10 and a
// range of 5 to 15, a mushroom at 8 gets maxX 9.5 and one at 13 gets minX 10.5. A mushroom exactly
// at the block counts as left of it.
void BlockBreak::NarrowBounds(float b, float m, float& minX, float& maxX) {
    if (m <= b && b < maxX) {
        maxX = b - MushroomMargin;
    } else if (m > b && b > minX) {
        minX = b + MushroomMargin;
    }
}

// Despite its name this removes nothing; it only writes the narrowed range back.
void BlockBreak::KillMushroom(float b, engine::GameObject* monster) {
    if (!monster || monster->Removed()) {
        return;
    }
    auto* mushroom = monster->GetComponent<MushroomController>();
    if (!mushroom) {
        return;
    }
    float minX = mushroom->MinX();
    float maxX = mushroom->MaxX();
    NarrowBounds(b, monster->GetTransform().Position().x, minX, maxX);
    mushroom->MinX(minX);
    mushroom->MaxX(maxX);
}

} // namespace game
