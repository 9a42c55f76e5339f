#include "game/platforms/HelpController.hpp"

#include "engine/core/Contact.hpp"
#include "engine/core/PlacementCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "game/rules/GameFacts.hpp"
#include "game/rules/HazardPlacement.hpp"
#include "game/rules/PlacementRules.hpp"

namespace game {

namespace {

constexpr float BoardWidth = 6.5f;   // units, the hint board's picture
constexpr float BoardBottom = 0.5f;  // units from its foot (the post) to the board itself
constexpr float BoardTop = 2.5f;     // units from its foot to the board's top edge
constexpr float ClearMargin = 0.25f; // units kept free round the board
constexpr float ProbeStep = 0.5f;    // units between the probes laid over the board
constexpr float ProbeRadius = 0.35f; // units, a probe reaches a shape edge within this of it
// How far the board may move from its place in the template (units): sideways first, and only a
// little up or down, so it stays in view above the zone, under the HUD.
constexpr int SideSteps = 4;               // moves of 1 unit each way: the board stays in view
constexpr float UpDown[] = {0, -0.5f, -1}; // units: never up under the HUD

bool IsHero(const engine::Contact& contact) {
    return contact.other && contact.other->CompareTag(GameFacts::HeroTag);
}

} // namespace

int HelpController::Covered(engine::Vec2 foot) const {
    engine::PhysicsWorld& world = GetScene().System<engine::PhysicsWorld>();
    const float left = foot.x - BoardWidth / 2 - ClearMargin;
    const float right = foot.x + BoardWidth / 2 + ClearMargin;
    const float bottom = foot.y + BoardBottom - ClearMargin;
    const float top = foot.y + BoardTop + ClearMargin;
    int covered = 0;
    for (float y = bottom; y <= top + 1e-4f; y += ProbeStep) {
        for (float x = left; x <= right + 1e-4f; x += ProbeStep) {
            for (engine::Collider* c : world.OverlapCircleAll({x, y}, ProbeRadius)) {
                const engine::GameObject& o = c->Object();
                if (&o == &Object() || o.CompareTag(GameFacts::HeroTag) ||
                    o.CompareTag(GameFacts::HurtHeroTag)) {
                    continue;
                }
                if (!c->IsTrigger() || o.CompareTag("Item")) {
                    ++covered;
                    break;
                }
            }
        }
    }
    return covered;
}

void HelpController::Start() {
    if (!help) {
        return;
    }
    // The level's shapes stand where their objects are only after a sync; before the first step
    // they may still be where they were made.
    GetScene().System<engine::PhysicsWorld>().SyncTransforms();
    engine::Transform& board = help->GetTransform();
    const engine::Vec3 placed = board.Position();
    // Nearest first: each sideways distance, both sides, at each height. The first clear place
    // wins; where there is none, the least covered one.
    engine::Vec2 best{placed.x, placed.y};
    int bestCovered = -1;
    for (int side = 0; side <= SideSteps && bestCovered != 0; ++side) {
        for (float dy : UpDown) {
            for (int sign : {-1, 1}) {
                if ((side == 0 && sign > 0) || bestCovered == 0) {
                    continue;
                }
                const engine::Vec2 foot{placed.x + static_cast<float>(sign * side), placed.y + dy};
                const int covered = Covered(foot);
                if (bestCovered < 0 || covered < bestCovered) {
                    bestCovered = covered;
                    best = foot;
                }
            }
        }
    }
    board.SetPosition(engine::Vec3{best.x, best.y, placed.z});
    boardCovered = bestCovered;
}

void HelpController::Fields(engine::FieldVisitor& v) {
    v.Field("help", help);
}

void HelpController::CheckPlacement(engine::PlacementCheck& check) const {
    HazardPlacement::CheckTrigger(check, Object(), "hint zone");
    PlacementRules::Required(Object(), help, "help", check);
    if (!help) {
        return;
    }
    // The climb starts at the zone's own transform, so it catches the zone used as its own hint as
    // well as a hint higher up.
    for (const engine::Transform* t = &GetTransform(); t; t = t->Parent()) {
        if (&t->Object() == help) {
            check.Problem(Object(), "help",
                          "the hint is the zone itself or holds it, so hiding the hint hides the zone");
            return;
        }
    }
    // Start-up does not hide the hint here; one left shown would stay so until the hero had come
    // and gone.
    if (help->ActiveSelf()) {
        check.Problem(Object(), "help", "the hint '" + help->Name() + "' starts shown: hide it in the scene");
    }
}

void HelpController::OnTriggerEnter(const engine::Contact& contact) {
    if (help && IsHero(contact)) {
        help->SetActive(true);
    }
}

void HelpController::OnTriggerExit(const engine::Contact& contact) {
    if (help && IsHero(contact)) {
        help->SetActive(false);
    }
}

} // namespace game
