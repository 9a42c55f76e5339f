#pragma once

#include "engine/core/Component.hpp"
#include "engine/render/AnimatorController.hpp"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SpriteRenderer;

// Plays an animation state machine on its object's SpriteRenderer, and sets the local position,
// scale and rotation that the current clip keys on the object and its children. Parameters are set
// by name; transitions are checked once per frame after every component's frame step. A property
// that the new clip does not key keeps the value the last one left.
class Animator : public Component {
public:
    FERNHOP_COMPONENT(Animator)

    // A controller file under the assets' "animators" folder, e.g. "hero.json" (or "hero").
    std::string controller;
    // Multiplies the playback rate of every state.
    float speed = 1;

    void Fields(FieldVisitor& visitor) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Uses a controller built in code (or shared from elsewhere) instead of the `controller` file.
    void SetController(std::shared_ptr<const AnimatorController> data);
    const AnimatorController* Controller() const { return data.get(); }

    // Unknown names, or names of another type, are ignored with one debug-log line per name.
    void SetBool(std::string_view name, bool value);
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetTrigger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // Jumps straight to a state, from its first frame.
    void Play(std::string_view stateName);
    // Empty until a controller is in place.
    const std::string& CurrentState() const;
    // Seconds and clip passes played in the current state.
    float StateTime() const { return stateTime; }
    float NormalizedTime() const;
    const std::string& CurrentFrame() const;

    // One frame: advances the clip by `delta` seconds of game time, takes at most one transition and
    // shows the frame. The scene's AnimatorSystem calls it.
    void Advance(float delta);

private:
    bool EnsureController();
    int Parameter(std::string_view name, AnimatorParameterType type) const;
    void Enter(int state);
    bool Passes(const AnimatorTransition& t) const;
    void ShowFrame();
    void ApplyTracks();
    Transform* TrackTarget(const TransformTrack& track);

    // The local pose a relative track's target had on the animator's first frame.
    struct RestPose {
        const Transform* target = nullptr;
        Vec3 position;
        Vec3 scale;
        Quat rotation;
    };
    const RestPose& RestPoseOf(const Transform& target);

    std::shared_ptr<const AnimatorController> data;
    bool loadFailed = false;
    std::vector<float> values;
    int current = -1;
    float stateTime = 0;
    int shownFrame = -1;
    SpriteRenderer* spriteRenderer = nullptr;
    bool advanced = false; // keys wait for the first frame, so the object is placed before they apply
    std::vector<RestPose> restPoses;
    mutable std::set<std::string, std::less<>> reportedNames;
};

} // namespace engine
