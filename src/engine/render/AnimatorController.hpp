#pragma once

#include "engine/core/Math.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Atlas;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultValue = 0; // bools and triggers: non-zero is set
};

struct AnimatorCondition {
    enum class Test { Greater, Less, Equal, NotEqual, IsTrue, IsFalse, Triggered };
    int parameter = 0;
    Test test = Test::IsTrue;
    float value = 0;
};

struct AnimatorTransition {
    static constexpr int AnyState = -1;
    int from = AnyState;
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    // Fires only once the source state has played this fraction of its clip (1 = one full pass).
    std::optional<float> exitTime;
};

enum class AnimatedProperty { Position, Scale, Rotation };

struct TransformKey {
    float time = 0; // s into the clip
    Vec3 value;     // position or scale; rotation as Euler degrees (x, y, z)
};

// One keyed property of the animator's object or of one of its children. Between keys the value
// runs in a straight line; before the first key it holds the first, after the last the last.
struct TransformTrack {
    std::string target; // empty: the animator's own object; else a child path "arm" or "arm/hand"
    AnimatedProperty property = AnimatedProperty::Position;
    // Position and scale: 2 keys x and y and leaves z alone, 3 keys all three. Rotation is always
    // the whole local rotation.
    int components = 2;
    // Keys measured from the target's own pose on the animator's first frame (added to its position
    // and rotation, multiplying its scale), so an object placed anywhere moves about where it stands.
    bool relative = false;
    std::vector<TransformKey> keys; // times strictly rising

    Vec3 Sample(float time) const;
};

struct AnimatorState {
    std::string name;
    std::vector<std::string> frames; // sprite names, in order
    std::string clip;                // an atlas prefix "<group>/<name>" whose numbered frames fill `frames`
    float fps = 10;
    bool loop = true;
    float speed = 1;
    std::vector<TransformTrack> tracks;

    // Seconds for one pass of the clip: the longer of its frames and its last key (zero with neither).
    float Length() const {
        float framesLength = frames.empty() || fps <= 0 ? 0 : static_cast<float>(frames.size()) / fps;
        return std::max(framesLength, keyedLength);
    }
    float keyedLength = 0; // s: the last key of any track
};

// The data of an animation state machine: parameters, states with their clips, transitions and the
// entry state. Loaded from a controller file or built in code; shared by every animator that uses it.
class AnimatorController {
public:
    // Throws AssetError naming the file and the field at fault.
    static AnimatorController Load(const std::string& path);
    static AnimatorController Parse(std::string_view jsonText, const std::string& fileName);

    AnimatorController& AddParameter(std::string name, AnimatorParameterType type, float defaultValue = 0);
    // The first state added is the entry state until SetEntry says otherwise.
    AnimatorController& AddState(std::string name, std::vector<std::string> frames, float fps = 10,
                                 bool loop = true);
    // `from` is a state's name or "any"; conditions are written as in controller files: "speed > 0.1",
    // "isJump == false", "isGround", "!isGround", "isDie" (a trigger), "count != 3".
    AnimatorController& AddTransition(std::string_view from, std::string_view to,
                                      const std::vector<std::string>& conditions,
                                      std::optional<float> exitTime = std::nullopt);
    AnimatorController& SetEntry(std::string_view stateName);
    // Keys a transform property in a state's clip; throws AssetError on keys out of order.
    AnimatorController& AddTrack(std::string_view stateName, TransformTrack track);

    // Fills the frames of states that name a clip from the atlas's numbered sprites "<clip>/0", "<clip>/1"...
    // (or the single sprite "<clip>"); returns the clips that found nothing.
    std::vector<std::string> ResolveClips(const Atlas& atlas);

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    const std::vector<AnimatorParameter>& Parameters() const { return parameters; }
    const std::vector<AnimatorState>& States() const { return states; }
    const std::vector<AnimatorTransition>& Transitions() const { return transitions; }
    int Entry() const { return entry; }
    const std::string& SourceName() const { return source; }

private:
    void AddTransitionAt(std::string_view from, std::string_view to,
                         const std::vector<std::string>& conditions, std::optional<float> exitTime,
                         const std::string& path);
    void ParseTracks(const nlohmann::json& list, AnimatorState& state, const std::string& path);
    void AddTrackAt(AnimatorState& state, TransformTrack track, const std::string& path);
    AnimatorCondition ParseCondition(std::string_view text, const std::string& field) const;
    [[noreturn]] void Fail(const std::string& field, const std::string& message) const;

    std::string source = "(built in code)";
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    int entry = 0;
};

} // namespace engine
