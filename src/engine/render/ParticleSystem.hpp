#pragma once

#include "engine/render/Renderer.hpp"

#include <string>
#include <vector>

namespace engine {

// A burst of sprite particles thrown from the object's position, simulated in game time in world space.
// Its random draws come from the engine's cosmetic stream: a run repeats, and a burst never moves
// a gameplay draw.
class ParticleSystem : public Renderer {
public:
    FERNHOP_COMPONENT(ParticleSystem)

    std::string sprite; // empty: plain squares of the particle's colour
    int count = 12;
    float lifetime = 0.6f;      // s
    float startSpeedMin = 1.5f; // world units per second
    float startSpeedMax = 3.0f;
    float direction = 90;    // degrees from +x, counter-clockwise: the middle of the spread
    float spreadAngle = 360; // degrees
    float gravity = 4;       // world units per second squared, pulling down
    Color startColor;
    Color endColor{1, 1, 1, 0};
    float startSize = 0.25f; // world units
    float endSize = 0.1f;
    std::string sortingLayer = "Effects";
    int orderInLayer = 0;
    bool playOnStart = false;

    void Fields(FieldVisitor& visitor) override;
    void Start() override;
    void Update() override;
    void Submit(DrawQueue& queue) override;

    // Starts a new burst at the object's current position; particles of an earlier burst vanish.
    void Play();
    void Stop();
    bool IsPlaying() const { return !particles.empty(); }
    int AliveCount() const { return static_cast<int>(particles.size()); }

private:
    struct Particle {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
    };

    void Simulate(float delta);

    std::vector<Particle> particles;
};

} // namespace engine
