#include "game/dev/CameraShake.hpp"

#include "engine/core/Transform.hpp"

#include <algorithm>

namespace game {

namespace {
constexpr float DefaultDuration = 0.3f;       // s
constexpr float DefaultMagnitude = 0.2f;      // units
constexpr float LongestShake = 10;            // s; a longer one is a typo, not a shake
constexpr float LargestShake = 5;             // units
constexpr std::uint64_t StreamSalt = 0x5ea4e; // keeps the shake's draws off the gameplay stream
} // namespace

CameraShake::CameraShake() : duration(DefaultDuration), magnitude(DefaultMagnitude) {}

void CameraShake::Fields(engine::FieldVisitor& v) {
    v.Field("duration", duration);
    v.Field("magnitude", magnitude);
}

void CameraShake::Methods(engine::MethodList& m) {
    m.Add("Shake", [this] { Shake(); });
}

void CameraShake::Awake() {
    // Its own stream: a shake only changes what the player sees, never a gameplay draw.
    random.Seed(Context().random.SeedValue() ^ StreamSalt);
}

void CameraShake::Shake() {
    Shake(duration, magnitude);
}

void CameraShake::Shake(float seconds, float amount) {
    if (!(seconds > 0) || !(amount > 0)) {
        return;
    }
    if (!rest) {
        rest = GetTransform().LocalPosition();
    }
    length = std::min(seconds, LongestShake);
    remaining = length;
    amplitude = std::min(amount, LargestShake);
}

void CameraShake::Update() {
    if (remaining <= 0) {
        return;
    }
    remaining -= static_cast<float>(GetTime().deltaTime);
    if (remaining <= 0) {
        Settle();
        return;
    }
    float reach = amplitude * remaining / length;
    GetTransform().SetLocalPosition(
        *rest + engine::Vec3{random.Range(-reach, reach), random.Range(-reach, reach), 0});
}

void CameraShake::OnDisable() {
    Settle();
}

void CameraShake::Settle() {
    remaining = 0;
    if (rest) {
        GetTransform().SetLocalPosition(*rest);
        rest.reset();
    }
}

} // namespace game
