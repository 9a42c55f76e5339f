/*
 * Start launches an endless sequence that waits one interval, flips the sprite's visibility and
 * adds to the count.
 */
#include "engine/app/DemoBlinker.hpp"

#include "engine/render/SpriteRenderer.hpp"

namespace engine {

void DemoBlinker::Fields(FieldVisitor& visitor) {
    visitor.Field("interval", interval);
}

void DemoBlinker::Start() {
    StartSequence(Blink());
}

Task DemoBlinker::Blink() {
    for (;;) {
        co_await WaitSeconds(interval);
        // Looked up on each pass; an object without a sprite still counts its blinks.
        if (auto* sprite = GetComponent<SpriteRenderer>()) {
            sprite->visible = !sprite->visible;
        }
        ++blinks;
    }
}

} // namespace engine
