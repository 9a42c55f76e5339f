#include "game/level/CameraFollow.hpp"

#include "engine/core/Scene.hpp"
#include "engine/render/Camera.hpp"
#include "game/level/LevelHero.hpp"
#include "game/rules/GameFacts.hpp"

#include <algorithm>

namespace game {

namespace {

constexpr float NarrowScreenAspect = 1.4f; // width over height at or below which the bounds widen
constexpr float NarrowScreenWidening = 2;  // world units added on each side
constexpr float DefaultFloor = -0.63f;     // world units, for a floor left at 0
constexpr float StartSmoothTimeX = 0.05f;  // s
constexpr float StartSmoothTimeY = 0.3f;   // s
constexpr float LookAbove = 0.9f;          // world units the view sits above the hero
constexpr float CamSizeMax = 5;            // world units of half view height, fully zoomed out
constexpr float IdleTimeToZoom = 3;        // s without input before zooming in again
constexpr float ShakeTime = 2;             // s
constexpr float ShakeRadius = 0.08f;       // world units
constexpr float CameraDepth = -10;         // world units
constexpr float HeroSpriteHeight = 1.35f;  // world units from the hero's feet to his tallest frame's top
constexpr float ViewMargin = 0.3f;         // world units kept between the hero's sprite and the view's edge

// A critically damped spring toward `target` taking about `smoothTime` to arrive, with its rate kept
// in `rate`; it never overshoots the target.
float SmoothDamp(float current, float target, float& rate, float smoothTime, float delta) {
    // Keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * delta;
    // Approximates exp(-x) without calling it. With smoothTime 0.05 and a step of 0.02 s, x is 0.8
    // and decay about 0.45, so from rest the value covers about 19% of the gap in its first step.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (rate + omega * change) * delta;
    rate = (rate - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step has passed the target from either side; the value then lands on it and
    // the rate drops to zero, so no leftover speed carries into the next step.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        rate = delta > 0 ? (output - target) / delta : 0.0f;
    }
    return output;
}

// Draws points in the surrounding cube until one falls inside the sphere, which keeps them evenly
// spread; about half the draws pass.
engine::Vec3 InsideUnitSphere(engine::Random& random) {
    for (;;) {
        engine::Vec3 p{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) {
            return p;
        }
    }
}

} // namespace

void CameraFollow::Fields(engine::FieldVisitor& v) {
    v.Field("player", player);
    v.Field("maxX", maxX);
    v.Field("minX", minX);
    v.Field("minY", minY);
    v.Field("maxY", maxY);
}

void CameraFollow::Start() {
    camera = ViewCamera();
    if (camera && camera->Aspect() <= NarrowScreenAspect) {
        maxX += NarrowScreenWidening;
        minX -= NarrowScreenWidening;
    }
    player = GetScene().FindWithTag(GameFacts::HeroTag);
    playerControl = GetScene().FindObjectOfType<LevelHero>();
    if (minY == 0) {
        minY = DefaultFloor;
    }
    smoothtimeX = StartSmoothTimeX;
    smoothTimeY = StartSmoothTimeY;
}

void CameraFollow::Update() {
    if (playerControl && playerControl->IsActive()) {
        timeToZoom = IdleTimeToZoom;
        isZoomIn = false;
        isZoomOut = true;
    } else {
        timeToZoom -= static_cast<float>(GetTime().deltaTime);
        if (timeToZoom < 0) {
            isZoomIn = true;
            ZoomIn();
        }
    }
    if (isZoomOut) {
        ZoomOut();
    }

    // The physics steps move the hero after this camera's own step, and the zoom may have changed
    // the view: catch up with where he is now, before the frame is drawn.
    if (player && !(playerControl && playerControl->IsDead())) {
        engine::Transform& tf = GetTransform();
        const engine::Vec3 at = tf.Position();
        float y = at.y;
        KeepInView(player->GetTransform().Position(), y);
        if (y != at.y) {
            tf.SetPosition(engine::Vec3{at.x, y, at.z});
        }
    }
}

void CameraFollow::FixedUpdate() {
    if (!player || (playerControl && playerControl->IsDead())) {
        return;
    }
    float delta = static_cast<float>(GetTime().fixedDeltaTime);
    engine::Transform& tf = GetTransform();
    engine::Vec3 here = tf.Position();
    engine::Vec3 target = player->GetTransform().Position();

    float x = SmoothDamp(here.x, target.x, velocity.x, smoothtimeX, delta);
    float y = SmoothDamp(here.y, target.y + LookAbove, velocity.y, smoothTimeY, delta);
    ClampToBounds(x, y);
    KeepInView(target, y);

    originalPos = {x, y, CameraDepth};
    tf.SetPosition(originalPos);
    if (shakeIntensity > 0) {
        tf.SetPosition(originalPos + InsideUnitSphere(Context().cosmetic) * ShakeRadius);
        shakeIntensity -= delta;
    } else {
        shakeIntensity = 0;
    }
}

// The vertical smoothing lags a fast fall by several units: the view is pulled along so that the
// hero's whole sprite stays inside it (the horizontal one keeps within a few tenths of him). This
// wins over the level's bounds: a living hero low in a pit, who can still jump out from its wall,
// stays in view; the fall-out zone just below ends the follow.
void CameraFollow::KeepInView(engine::Vec3 hero, float& y) const {
    if (!camera) {
        return;
    }
    const float halfHeight = camera->orthographicSize;
    const float lowest = hero.y + HeroSpriteHeight + ViewMargin - halfHeight;
    const float highest = hero.y - ViewMargin + halfHeight;
    if (lowest <= highest) {
        y = std::clamp(y, lowest, highest);
    }
}

void CameraFollow::ClampToBounds(float& x, float& y) const {
    if (x < minX) {
        x = minX;
    }
    if (y > maxY) {
        y = maxY;
    }
    if (y <= minY) {
        y = minY;
    }
    if (x > maxX) {
        x = maxX;
    }
}

void CameraFollow::Shake() {
    // Restarts the timer rather than adding to it, so repeated calls never stack beyond ShakeTime.
    shakeIntensity = ShakeTime;
}

void CameraFollow::ZoomIn() {
    if (!camera) {
        return;
    }
    float size = camera->orthographicSize;
    if (size > camSizeMin) {
        float t = std::clamp(timeLerp * static_cast<float>(GetTime().deltaTime), 0.0f, 1.0f);
        // Never past the limit: a size a hair off it would keep every tile off whole pixels.
        camera->orthographicSize = std::max(engine::Lerp(size, size - increment, t), camSizeMin);
    } else {
        isZoomIn = false;
    }
}

void CameraFollow::ZoomOut() {
    if (!camera) {
        return;
    }
    float size = camera->orthographicSize;
    if (size < CamSizeMax) {
        float t = std::clamp(timeLerp * static_cast<float>(GetTime().deltaTime), 0.0f, 1.0f);
        camera->orthographicSize = std::min(engine::Lerp(size, size + increment, t), CamSizeMax);
    } else {
        isZoomOut = false;
    }
}

engine::Camera* CameraFollow::ViewCamera() const {
    if (auto* own = GetComponent<engine::Camera>()) {
        return own;
    }
    return engine::Camera::Main(GetScene());
}

} // namespace game
