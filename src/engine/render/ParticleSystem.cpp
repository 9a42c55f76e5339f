/*
 * Throws a burst of short-lived particles and draws them as sprites or squares. Play fills the
 * particle list in one go, Update moves and ages the particles and drops the expired ones, and
 * Submit derives size and colour from age. Nothing refills the list until Play runs again.
 */
#include "engine/render/ParticleSystem.hpp"

#include "engine/core/Scene.hpp"
#include "engine/render/Atlas.hpp"
#include "engine/render/DrawQueue.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int maxParticles = 1000; // per burst; a typo in the count must not stall the frame

Color Mix(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

} // namespace

void ParticleSystem::Fields(FieldVisitor& visitor) {
    visitor.Field("sprite", sprite);
    visitor.Field("count", count);
    visitor.Field("lifetime", lifetime);
    visitor.Field("startSpeedMin", startSpeedMin);
    visitor.Field("startSpeedMax", startSpeedMax);
    visitor.Field("direction", direction);
    visitor.Field("spreadAngle", spreadAngle);
    visitor.Field("gravity", gravity);
    visitor.Field("startColor", startColor);
    visitor.Field("endColor", endColor);
    visitor.Field("startSize", startSize);
    visitor.Field("endSize", endSize);
    visitor.Field("sortingLayer", sortingLayer);
    visitor.Field("orderInLayer", orderInLayer);
    visitor.Field("playOnStart", playOnStart);
}

void ParticleSystem::Start() {
    if (playOnStart) {
        Play();
    }
}

void ParticleSystem::Play() {
    particles.clear();
    // A lifetime of zero or less starts no burst, since Submit divides by it; the earlier burst is
    // already gone by then.
    if (lifetime <= 0) {
        return;
    }
    Random& random = Context().cosmetic;
    const Vec2 origin = GetTransform().Position().XY();
    // A negative count gives no particles, and 5000 gives 1000.
    const int n = std::clamp(count, 0, maxParticles);
    particles.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Half the spread lies on either side of direction: 90 with a spread of 60 draws from 60
        // to 120 degrees. Angle comes before speed in the random stream, so swapping them changes
        // a repeated run.
        float angle = (direction + random.Range(-spreadAngle * 0.5f, spreadAngle * 0.5f)) * Deg2Rad;
        float speed =
            random.Range(std::min(startSpeedMin, startSpeedMax), std::max(startSpeedMin, startSpeedMax));
        particles.push_back({origin, Vec2{std::cos(angle), std::sin(angle)} * speed, 0});
    }
}

void ParticleSystem::Stop() {
    particles.clear();
}

void ParticleSystem::Update() {
    Simulate(static_cast<float>(GetTime().deltaTime));
}

void ParticleSystem::Simulate(float delta) {
    for (Particle& p : particles) {
        // Velocity changes first, so the position step uses the new velocity; swapping the two
        // lines alters the path.
        p.velocity.y -= gravity * delta;
        p.position += p.velocity * delta;
        p.age += delta;
    }
    std::erase_if(particles, [this](const Particle& p) { return p.age >= lifetime; });
}

void ParticleSystem::Submit(DrawQueue& queue) {
    if (particles.empty()) {
        return;
    }
    const int layer = queue.LayerIndex(sortingLayer);
    for (const Particle& p : particles) {
        float t = Clamp(p.age / lifetime, 0, 1);
        float size = Lerp(startSize, endSize, t);
        Color c = Mix(startColor, endColor, t);
        if (sprite.empty()) {
            queue.Square(p.position, size, c, layer, orderInLayer);
            continue;
        }
        // The sprite's own pixel size is scaled so its height matches the particle's size.
        const Atlas* atlas = queue.GetAtlas();
        const AtlasSprite* s = atlas ? atlas->FindSprite(sprite) : nullptr;
        // At 100 pixels per unit a 50-pixel sprite is 0.5 units tall, so a size of 0.25 gives 0.25
        // * 100 / 50 = 0.5. Without a usable sprite the size itself is the scale.
        float scale =
            s && s->rect.h > 0 ? size * atlas->PixelsPerUnit() / static_cast<float>(s->rect.h) : size;
        SpritePose pose;
        pose.position = p.position;
        pose.axisX = {scale, 0};
        pose.axisY = {0, scale};
        SpriteStyle style;
        style.color = c;
        style.layer = layer;
        style.order = orderInLayer;
        queue.Sprite(sprite, pose, style);
    }
}

} // namespace engine
