/*
 * Runs one object's animation state machine over a shared, read-only controller. SetController
 * resets the parameter values and enters the entry state; Advance then moves the clip time on,
 * writes the keyed transforms, and either takes one transition or shows the sprite frame for the
 * new time. Setters and transitions meet in `values`, one float per parameter at the controller's
 * own index. Nothing plays while `current` is -1.
 */
#include "engine/render/Animator.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/AnimatorSystem.hpp"
#include "engine/render/AssetError.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// frames (and clip passes): time summed over many frames lands a hair short of a boundary
constexpr float boundarySlack = 1e-4f;

// The accessors return references, so the empty result has to outlive the call.
const std::string noName;

} // namespace

void Animator::Fields(FieldVisitor& visitor) {
    visitor.Field("controller", controller);
    visitor.Field("speed", speed);
}

void Animator::Awake() {
    EnsureController();
}

void Animator::OnEnable() {
    GetScene().System<AnimatorSystem>().Add(*this);
}

void Animator::OnDisable() {
    if (auto* system = GetScene().FindSystem<AnimatorSystem>()) {
        system->Remove(*this);
    }
}

void Animator::OnDestroy() {
    OnDisable();
}

// Starts playback over, because the old values and state index belong to the previous controller's
// lists. A null controller leaves the animator idle.
void Animator::SetController(std::shared_ptr<const AnimatorController> controllerData) {
    data = std::move(controllerData);
    loadFailed = false;
    values.clear();
    current = -1;
    if (!data) {
        return;
    }
    // Same order as the controller's list, so an index from FindParameter also works on `values`.
    for (const AnimatorParameter& p : data->Parameters()) {
        values.push_back(p.defaultValue);
    }
    if (!data->States().empty()) {
        Enter(data->Entry());
    }
}

// A controller given through SetController wins over the file name, because a set `data` returns
// first.
bool Animator::EnsureController() {
    if (data) {
        return true;
    }
    if (loadFailed || controller.empty()) {
        return false;
    }
    // Set before the attempt, so the failing paths below leave it set and the error is logged once
    // rather than on every frame. SetController clears it again.
    loadFailed = true;
    RenderSystem* render = Context().render;
    if (!render) {
        Context().log.Error("Animator on '" + Object().Name() + "': no render system to load '" + controller +
                            "'");
        return false;
    }
    try {
        SetController(render->AnimatorControllerFor(controller));
    } catch (const AssetError& e) {
        Context().log.Error("Animator on '" + Object().Name() + "': " + e.what());
        return false;
    }
    return data != nullptr;
}

// Turns a name into an index for `values`, or -1 when there is no controller, no such name or
// another type. The set of reported names is shared with states and child paths.
int Animator::Parameter(std::string_view name, AnimatorParameterType type) const {
    if (!data) {
        return -1;
    }
    int p = data->FindParameter(name);
    if (p >= 0 && data->Parameters()[p].type == type) {
        return p;
    }
    if (reportedNames.emplace(name).second) {
        Context().log.Debug("Animator on '" + Object().Name() + "': no parameter '" + std::string(name) +
                            "' of that type in " + data->SourceName());
    }
    return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
    EnsureController();
    if (int p = Parameter(name, AnimatorParameterType::Bool); p >= 0) {
        values[p] = value ? 1.0f : 0.0f;
    }
}

void Animator::SetFloat(std::string_view name, float value) {
    EnsureController();
    if (int p = Parameter(name, AnimatorParameterType::Float); p >= 0) {
        values[p] = value;
    }
}

void Animator::SetInteger(std::string_view name, int value) {
    EnsureController();
    if (int p = Parameter(name, AnimatorParameterType::Int); p >= 0) {
        values[p] = static_cast<float>(value);
    }
}

// Stays raised across frames until a transition that tests it is taken or ResetTrigger lowers it.
void Animator::SetTrigger(std::string_view name) {
    EnsureController();
    if (int p = Parameter(name, AnimatorParameterType::Trigger); p >= 0) {
        values[p] = 1;
    }
}

void Animator::ResetTrigger(std::string_view name) {
    EnsureController();
    if (int p = Parameter(name, AnimatorParameterType::Trigger); p >= 0) {
        values[p] = 0;
    }
}

// Being const, the getters do not load the controller; before it is in place they give false or 0.
bool Animator::GetBool(std::string_view name) const {
    int p = Parameter(name, AnimatorParameterType::Bool);
    return p >= 0 && values[p] != 0;
}

float Animator::GetFloat(std::string_view name) const {
    int p = Parameter(name, AnimatorParameterType::Float);
    return p >= 0 ? values[p] : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
    int p = Parameter(name, AnimatorParameterType::Int);
    return p >= 0 ? static_cast<int>(values[p]) : 0;
}

bool Animator::GetTrigger(std::string_view name) const {
    int p = Parameter(name, AnimatorParameterType::Trigger);
    return p >= 0 && values[p] != 0;
}

bool Animator::HasParameter(std::string_view name) const {
    return data && data->FindParameter(name) >= 0;
}

void Animator::Play(std::string_view stateName) {
    if (!EnsureController()) {
        return;
    }
    int s = data->FindState(stateName);
    if (s < 0) {
        if (reportedNames.emplace(stateName).second) {
            Context().log.Debug("Animator on '" + Object().Name() + "': no state '" + std::string(stateName) +
                                "' in " + data->SourceName());
        }
        return;
    }
    Enter(s);
}

const std::string& Animator::CurrentState() const {
    return data && current >= 0 ? data->States()[current].name : noName;
}

// Counts passes without wrapping: 0.6 s into a 0.4 s clip gives 1.5, so an exitTime of 2 waits for
// the second pass to end.
float Animator::NormalizedTime() const {
    if (!data || current < 0) {
        return 0;
    }
    float length = data->States()[current].Length();
    // A state without frames has nothing to wait for.
    return length > 0 ? stateTime / length : 1.0f;
}

const std::string& Animator::CurrentFrame() const {
    if (!data || current < 0 || shownFrame < 0) {
        return noName;
    }
    return data->States()[current].frames[shownFrame];
}

void Animator::Enter(int state) {
    current = state;
    stateTime = 0;
    // Stays -1 for a state without frames, so CurrentFrame does not use the previous state's
    // index.
    shownFrame = -1;
    ShowFrame();
    if (advanced) {
        ApplyTracks();
    }
}

// The exit time and all conditions must hold; with no conditions the exit time alone decides.
// Triggers are not consumed here, since a later condition may still fail.
bool Animator::Passes(const AnimatorTransition& t) const {
    if (t.exitTime && NormalizedTime() + boundarySlack < *t.exitTime) {
        return false;
    }
    for (const AnimatorCondition& c : t.conditions) {
        float v = values[c.parameter];
        bool ok = false;
        switch (c.test) {
        case AnimatorCondition::Test::Greater:
            ok = v > c.value;
            break;
        case AnimatorCondition::Test::Less:
            ok = v < c.value;
            break;
        case AnimatorCondition::Test::Equal:
            ok = v == c.value;
            break;
        case AnimatorCondition::Test::NotEqual:
            ok = v != c.value;
            break;
        case AnimatorCondition::Test::IsTrue:
        case AnimatorCondition::Test::Triggered:
            ok = v != 0;
            break;
        case AnimatorCondition::Test::IsFalse:
            ok = v == 0;
            break;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

void Animator::Advance(float delta) {
    // Tried here too, so a file name set after Awake still loads.
    if (!EnsureController() || current < 0) {
        return;
    }
    stateTime += delta * speed * data->States()[current].speed;
    advanced = true;
    // Keys first, so a clip that is left on this frame still lands its pose at this time (its last
    // key when its end is what lets it go) for the properties the next clip does not key.
    ApplyTracks();
    // Transitions from any state come first, so a death or hit wins over the normal flow.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : data->Transitions()) {
            bool fromAny = t.from == AnimatorTransition::AnyState;
            // Pass 0 takes transitions from any state, pass 1 those from the current one. An
            // any-state transition into the current state is skipped, or a condition that stays
            // true would restart the clip on every frame.
            if ((pass == 0) != fromAny || (!fromAny && t.from != current) || (fromAny && t.to == current)) {
                continue;
            }
            if (!Passes(t)) {
                continue;
            }
            for (const AnimatorCondition& c : t.conditions) {
                if (c.test == AnimatorCondition::Test::Triggered) {
                    values[c.parameter] = 0;
                }
            }
            // Time past the transition point is dropped. Returning here keeps states that lead to
            // one another from cycling within one frame.
            Enter(t.to);
            return;
        }
    }
    ShowFrame();
}

// Captured when a relative track first reaches the target, before that track writes to it, so
// offsets do not pile up: a key of x = 1 on a rest x of 5 gives 6 on every frame, not 6, 7, 8. The
// reference holds until another target is added to the vector.
const Animator::RestPose& Animator::RestPoseOf(const Transform& target) {
    for (const RestPose& pose : restPoses) {
        if (pose.target == &target) {
            return pose;
        }
    }
    restPoses.push_back({&target, target.LocalPosition(), target.LocalScale(), target.LocalRotation()});
    return restPoses.back();
}

Transform* Animator::TrackTarget(const TransformTrack& track) {
    if (track.target.empty()) {
        return &GetTransform();
    }
    // Looked up on every frame rather than kept: a child may be removed or re-parented at any time.
    if (GameObject* child = Object().FindChild(track.target)) {
        return &child->GetTransform();
    }
    if (reportedNames.emplace(track.target).second) {
        Context().log.Debug("Animator on '" + Object().Name() + "': no child '" + track.target + "' for " +
                            data->SourceName());
    }
    return nullptr;
}

void Animator::ApplyTracks() {
    const AnimatorState& state = data->States()[current];
    if (state.tracks.empty()) {
        return;
    }
    const float length = state.Length();
    float t = stateTime;
    // With a length of 0.5, a time of 1.2 wraps to 0.2. fmod keeps the sign, so -0.1 from backward
    // playback needs the added length to become 0.4. Without looping the end poses are held.
    if (state.loop && length > 0) {
        t = std::fmod(t, length);
        if (t < 0) {
            t += length;
        }
    } else {
        t = std::clamp(t, 0.0f, length);
    }
    for (const TransformTrack& track : state.tracks) {
        Transform* tf = TrackTarget(track);
        if (tf == nullptr) {
            continue;
        }
        const Vec3 v = track.Sample(t);
        const RestPose* rest = track.relative ? &RestPoseOf(*tf) : nullptr;
        switch (track.property) {
        case AnimatedProperty::Position: {
            // Keys with two components leave z as it is, for relative tracks too.
            const Vec3 old = tf->LocalPosition();
            Vec3 p{v.x, v.y, track.components == 3 ? v.z : old.z};
            if (rest != nullptr) {
                p = Vec3{rest->position.x + p.x, rest->position.y + p.y,
                         track.components == 3 ? rest->position.z + p.z : old.z};
            }
            if (!(p == old)) {
                tf->SetLocalPosition(p);
            }
            break;
        }
        case AnimatedProperty::Scale: {
            const Vec3 old = tf->LocalScale();
            Vec3 sc{v.x, v.y, track.components == 3 ? v.z : old.z};
            // Relative scale multiplies: a rest of 2 and a key of 1.5 give 3.
            if (rest != nullptr) {
                sc = Vec3{rest->scale.x * sc.x, rest->scale.y * sc.y,
                          track.components == 3 ? rest->scale.z * sc.z : old.z};
            }
            if (!(sc == old)) {
                tf->SetLocalScale(sc);
            }
            break;
        }
        case AnimatedProperty::Rotation: {
            // Angles were blended in degrees before this conversion, so keys of 0 and 360 make a
            // full turn instead of standing still.
            const Quat q =
                rest != nullptr ? rest->rotation * Quat::Euler(v.x, v.y, v.z) : Quat::Euler(v.x, v.y, v.z);
            if (!(q == tf->LocalRotation())) {
                tf->SetLocalRotation(q);
            }
            break;
        }
        }
    }
}

void Animator::ShowFrame() {
    const AnimatorState& state = data->States()[current];
    if (state.frames.empty()) {
        return;
    }
    const int n = static_cast<int>(state.frames.size());
    // Three frames' worth of summed time may come out as 2.99999; without the slack, frame 2 would
    // be shown once more.
    int frame = static_cast<int>(std::floor(stateTime * state.fps + boundarySlack));
    // Backward playback gives negative frames and % keeps the sign, so -1 of 4 frames becomes 3.
    frame = state.loop ? ((frame % n) + n) % n : std::clamp(frame, 0, n - 1);
    shownFrame = frame;
    if (auto* sr = GetComponent<SpriteRenderer>(); sr && sr->sprite != state.frames[frame]) {
        sr->sprite = state.frames[frame];
    }
}

} // namespace engine
