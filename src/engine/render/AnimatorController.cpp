#include "engine/render/AnimatorController.hpp"

#include "engine/core/DataLimits.hpp"
#include "engine/render/AssetError.hpp"
#include "engine/render/Atlas.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

using Json = nlohmann::json;

constexpr float maxFps = 240;   // frames per second; beyond this a clip is a typo
constexpr float maxSpeed = 100; // times a clip's own pace, either way; beyond this a state's speed is a typo
constexpr std::size_t maxTracks = 64;        // keyed properties in one clip
constexpr std::size_t maxKeys = 1024;        // keys in one track
constexpr double maxKeyTime = 3600;          // s: a key later than an hour into a clip is a typo
constexpr std::size_t maxTargetLength = 256; // characters of a child path

// Returns a view into the same characters, so the result lives only as long as the text it came
// from. The casts matter because isspace is undefined for negative char values, which bytes above
// 127 can be.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

// Decides where a parameter name ends inside a condition. A parameter whose name holds other
// characters, such as a space or a dash, can be declared but not named in a condition: 'move speed
// > 1' is read as the name 'move'.
bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

} // namespace

// Does not return. Callers rely on that: they use iterators and indices right after a failed check
// would have thrown, with no else branch.
void AnimatorController::Fail(const std::string& field, const std::string& message) const {
    throw AssetError(source, field, message);
}

AnimatorController AnimatorController::Load(const std::string& path) {
    std::string error;
    std::optional<std::string> text = ReadFileWithin(path, MaxAssetDataBytes, error);
    if (!text) {
        throw AssetError(path, "", error);
    }
    return Parse(*text, path);
}

// Reads parameters, then states, then the entry, then transitions. The order follows from what
// refers to what and not from the order of keys in the file. An error on the way throws, so a
// half-built controller does not reach the caller.
AnimatorController AnimatorController::Parse(std::string_view jsonText, const std::string& fileName) {
    AnimatorController c;
    c.source = fileName;
    // Measured on the raw text, so a document that nests too deep is refused before any value is
    // built from it.
    if (JsonNesting(jsonText) > MaxJsonNesting) {
        c.Fail("", "lists and objects nest too deep");
    }
    // The last argument turns parse exceptions off; bad text comes back as a discarded value and
    // is reported as an AssetError like the other failures.
    Json root = Json::parse(jsonText, nullptr, false);
    if (root.is_discarded()) {
        c.Fail("", "not valid JSON");
    }
    if (!root.is_object()) {
        c.Fail("", "expected an object");
    }
    // A missing key counts as an empty list, while a key of another type is an error. The empty
    // list is static because the lambda returns a reference.
    auto list = [&](const char* key) -> const Json& {
        static const Json empty = Json::array();
        auto it = root.find(key);
        if (it == root.end()) {
            return empty;
        }
        if (!it->is_array()) {
            c.Fail(key, "expected a list");
        }
        return *it;
    };
    // Requires a non-empty string. The path and key join into a field such as
    // 'parameters[2].name'.
    auto text = [&](const Json& o, const char* key, const std::string& path) -> std::string {
        auto it = o.find(key);
        if (it == o.end() || !it->is_string() || it->get<std::string>().empty()) {
            c.Fail(path + "." + key, "expected a name");
        }
        return it->get<std::string>();
    };
    // The fallback stands in for a missing key only; a value of the wrong type is an error and not
    // replaced. The magnitude is checked on the double, before it is narrowed to float.
    auto number = [&](const Json& o, const char* key, const std::string& path, float fallback) -> float {
        auto it = o.find(key);
        if (it == o.end()) {
            return fallback;
        }
        if (!it->is_number() || !WithinMagnitude(it->get<double>())) {
            c.Fail(path + "." + key, "expected a number from -1e6 to 1e6");
        }
        return static_cast<float>(it->get<double>());
    };

    // Parameters come first because the conditions of transitions look them up by name.
    const Json& params = list("parameters");
    for (std::size_t i = 0; i < params.size(); ++i) {
        std::string path = "parameters[" + std::to_string(i) + "]";
        const Json& p = params[i];
        if (!p.is_object()) {
            c.Fail(path, "expected an object");
        }
        std::string name = text(p, "name", path);
        std::string type = text(p, "type", path);
        AnimatorParameterType t{};
        if (type == "float") {
            t = AnimatorParameterType::Float;
        } else if (type == "int") {
            t = AnimatorParameterType::Int;
        } else if (type == "bool") {
            t = AnimatorParameterType::Bool;
        } else if (type == "trigger") {
            t = AnimatorParameterType::Trigger;
        } else {
            c.Fail(path + ".type", "expected float, int, bool or trigger, got '" + type + "'");
        }
        float def = 0;
        // Numbers and true/false are both taken for each type, so 1 on a bool means true. A
        // trigger with a non-zero default starts out raised.
        if (auto it = p.find("default"); it != p.end()) {
            if (it->is_boolean()) {
                def = it->get<bool>() ? 1.0f : 0.0f;
            } else if (it->is_number() && WithinMagnitude(it->get<double>())) {
                def = static_cast<float>(it->get<double>());
            } else {
                c.Fail(path + ".default", "expected a number or true/false");
            }
        }
        // Looked up before adding, since afterwards the search would find the new entry itself.
        // Name lookups return the first match, so a second one could not be reached.
        if (c.FindParameter(name) >= 0) {
            c.Fail(path + ".name", "parameter '" + name + "' is declared twice");
        }
        c.AddParameter(name, t, def);
    }

    const Json& states = list("states");
    // With no state there would be nothing for the entry to point at.
    if (states.empty()) {
        c.Fail("states", "a controller needs at least one state");
    }
    for (std::size_t i = 0; i < states.size(); ++i) {
        std::string path = "states[" + std::to_string(i) + "]";
        const Json& s = states[i];
        if (!s.is_object()) {
            c.Fail(path, "expected an object");
        }
        AnimatorState state;
        state.name = text(s, "name", path);
        if (c.FindState(state.name) >= 0) {
            c.Fail(path + ".name", "state '" + state.name + "' is declared twice");
        }
        if (auto it = s.find("frames"); it != s.end()) {
            if (!it->is_array()) {
                c.Fail(path + ".frames", "expected a list of sprite names");
            }
            for (std::size_t k = 0; k < it->size(); ++k) {
                if (!(*it)[k].is_string()) {
                    c.Fail(path + ".frames[" + std::to_string(k) + "]", "expected a sprite name");
                }
                state.frames.push_back((*it)[k].get<std::string>());
            }
        }
        // Just stored here, as Parse has no atlas. ResolveClips turns it into frames later, and
        // ignores it when the state lists frames of its own.
        if (auto it = s.find("clip"); it != s.end()) {
            if (!it->is_string()) {
                c.Fail(path + ".clip", "expected a sprite name prefix");
            }
            state.clip = it->get<std::string>();
        }
        state.fps = number(s, "fps", path, 10);
        if (!(state.fps > 0 && state.fps <= maxFps)) {
            c.Fail(path + ".fps", "expected a number above 0 and at most 240");
        }
        state.speed = number(s, "speed", path, 1);
        // The sign is free: a negative speed makes the state's time run backwards.
        if (std::abs(state.speed) > maxSpeed) {
            c.Fail(path + ".speed", "expected a number from -100 to 100");
        }
        if (auto it = s.find("loop"); it != s.end()) {
            if (!it->is_boolean()) {
                c.Fail(path + ".loop", "expected true or false");
            }
            state.loop = it->get<bool>();
        }
        // Stored before its tracks are read, because ParseTracks fills in the state through a
        // reference. That reference holds since no other state is pushed until the call is over.
        c.states.push_back(std::move(state));
        if (auto it = s.find("tracks"); it != s.end()) {
            c.ParseTracks(*it, c.states.back(), path + ".tracks");
        }
    }

    // Read after the states, as the name is turned into an index at once.
    if (auto it = root.find("entry"); it != root.end()) {
        if (!it->is_string() || c.FindState(it->get<std::string>()) < 0) {
            c.Fail("entry", "expected the name of a state");
        }
        c.entry = c.FindState(it->get<std::string>());
    }

    // Comes last, so a transition may name a state that stands anywhere in the list.
    const Json& trans = list("transitions");
    for (std::size_t i = 0; i < trans.size(); ++i) {
        std::string path = "transitions[" + std::to_string(i) + "]";
        const Json& t = trans[i];
        if (!t.is_object()) {
            c.Fail(path, "expected an object");
        }
        std::string from = text(t, "from", path);
        std::string to = text(t, "to", path);
        std::vector<std::string> conditions;
        if (auto it = t.find("conditions"); it != t.end()) {
            if (!it->is_array()) {
                c.Fail(path + ".conditions", "expected a list");
            }
            for (std::size_t k = 0; k < it->size(); ++k) {
                if (!(*it)[k].is_string()) {
                    c.Fail(path + ".conditions[" + std::to_string(k) + "]",
                           "expected a condition such as 'speed > 0.1'");
                }
                conditions.push_back((*it)[k].get<std::string>());
            }
        }
        std::optional<float> exitTime;
        // Checked apart from number() because its fallback would hide the difference: no exitTime
        // means no time limit at all, while 0 is a limit that is already met when the state
        // starts.
        if (t.contains("exitTime")) {
            exitTime = number(t, "exitTime", path, 0);
        }
        c.AddTransitionAt(from, to, conditions, exitTime, path);
    }
    return c;
}

// Checks the shape of the JSON and converts it, then hands each track to AddTrackAt, which checks
// the rules that also hold for tracks added from code. Tracks go into the state one by one in list
// order.
void AnimatorController::ParseTracks(const nlohmann::json& list, AnimatorState& state,
                                     const std::string& path) {
    if (!list.is_array()) {
        Fail(path, "expected a list of keyed properties");
    }
    if (list.size() > maxTracks) {
        Fail(path, "more than " + std::to_string(maxTracks) + " keyed properties");
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = path + "[" + std::to_string(i) + "]";
        const nlohmann::json& t = list[i];
        if (!t.is_object()) {
            Fail(at, "expected an object");
        }
        TransformTrack track;
        // Left out, the target stays empty and the Animator keys its own object.
        if (auto it = t.find("target"); it != t.end()) {
            if (!it->is_string() || it->get_ref<const std::string&>().size() > maxTargetLength) {
                Fail(at + ".target", "expected a child path such as 'arm/hand'");
            }
            track.target = it->get<std::string>();
        }
        if (auto it = t.find("relative"); it != t.end()) {
            if (!it->is_boolean()) {
                Fail(at + ".relative", "expected true or false");
            }
            track.relative = it->get<bool>();
        }
        auto prop = t.find("property");
        const std::string name = prop != t.end() && prop->is_string() ? prop->get<std::string>() : "";
        if (name == "position") {
            track.property = AnimatedProperty::Position;
        } else if (name == "scale") {
            track.property = AnimatedProperty::Scale;
        } else if (name == "rotation") {
            track.property = AnimatedProperty::Rotation;
        } else {
            Fail(at + ".property", "expected position, scale or rotation");
        }
        auto keys = t.find("keys");
        if (keys == t.end() || !keys->is_array() || keys->empty()) {
            Fail(at + ".keys", "expected a list of keys such as [0.5, 1, 2]");
        }
        if (keys->size() > maxKeys) {
            Fail(at + ".keys", "more than " + std::to_string(maxKeys) + " keys");
        }
        // Rotation keys are [time, z degrees] or [time, x, y, z degrees]; position and scale keys
        // [time, x, y] or [time, x, y, z].
        const bool rotation = track.property == AnimatedProperty::Rotation;
        const std::size_t shortForm = rotation ? 2 : 3;
        // The first key decides the form for the whole track. A first key that is not a list gets
        // width 0, which matches neither form and so ends in the error below.
        const std::size_t width = (*keys)[0].is_array() ? (*keys)[0].size() : 0;
        if (width != shortForm && width != 4) {
            Fail(at + ".keys[0]", rotation ? "expected [time, z degrees] or [time, x, y, z degrees]"
                                           : "expected [time, x, y] or [time, x, y, z]");
        }
        // For position and scale, 2 tells the Animator to keep the target's own z. Rotation does
        // not look at this count.
        track.components = width == 4 ? 3 : 2;
        for (std::size_t k = 0; k < keys->size(); ++k) {
            const std::string keyAt = at + ".keys[" + std::to_string(k) + "]";
            const nlohmann::json& key = (*keys)[k];
            // Mixed forms are refused, because one component count serves the whole track.
            if (!key.is_array() || key.size() != width) {
                Fail(keyAt, "expected " + std::to_string(width) + " numbers, as the first key has");
            }
            for (const nlohmann::json& n : key) {
                if (!n.is_number() || !WithinMagnitude(n.get<double>())) {
                    Fail(keyAt, "expected numbers from -1e6 to 1e6");
                }
            }
            const double time = key[0].get<double>();
            // Checked as a double, then narrowed. Floats near 3600 lie about 0.00024 apart, so
            // keys at 3599.9999 and 3600 both become 3600 and AddTrackAt refuses them as not
            // rising.
            if (!(time >= 0 && time <= maxKeyTime)) {
                Fail(keyAt, "expected a time from 0 to 3600 s");
            }
            TransformKey out;
            out.time = static_cast<float>(time);
            // The short rotation form turns about z alone: [0.5, 90] becomes time 0.5 with the
            // angles 0, 0, 90.
            if (rotation && width == 2) {
                out.value = {0, 0, key[1].get<float>()};
            } else {
                // A short key such as [0.5, 1, 2] gets z = 0 as a filler, which is not applied
                // because the track has two components.
                out.value = {key[1].get<float>(), key[2].get<float>(), width == 4 ? key[3].get<float>() : 0};
            }
            track.keys.push_back(out);
        }
        AddTrackAt(state, std::move(track), at);
    }
}

// The state has to exist already. The field name uses the number of tracks before adding, which is
// the index the new track will get.
AnimatorController& AnimatorController::AddTrack(std::string_view stateName, TransformTrack track) {
    int s = FindState(stateName);
    if (s < 0) {
        Fail("tracks", "no state '" + std::string(stateName) + "'");
    }
    AnimatorState& state = states[s];
    AddTrackAt(state, std::move(track), "tracks[" + std::to_string(state.tracks.size()) + "]");
    return *this;
}

// Keeps what Sample relies on: at least one key, and times that rise strictly. Nothing is added to
// the state when a check fails.
void AnimatorController::AddTrackAt(AnimatorState& state, TransformTrack track, const std::string& path) {
    if (track.keys.empty()) {
        Fail(path + ".keys", "a keyed property needs at least one key");
    }
    for (std::size_t k = 1; k < track.keys.size(); ++k) {
        // Equal times fail too, since Sample divides by the gap between neighbouring keys. Written
        // as a negated comparison so that a NaN time is refused as well.
        if (!(track.keys[k].time > track.keys[k - 1].time)) {
            Fail(path + ".keys[" + std::to_string(k) + "]", "key times must rise from key to key");
        }
    }
    // Checks the path name by name. 'arm/hand' passes as 'arm' and then 'hand'. The loop tests the
    // whole target and not what remains, so 'arm/' comes round once more with nothing left and is
    // refused; '/arm' fails on its first name.
    for (std::string_view rest = track.target; !track.target.empty();) {
        auto slash = rest.find('/');
        if (rest.substr(0, slash).empty()) {
            Fail(path + ".target", "a child path has no empty names: '" + track.target + "'");
        }
        if (slash == std::string_view::npos) {
            break;
        }
        rest = rest.substr(slash + 1);
    }
    // Times rise, so the last key is the track's latest. With tracks ending at 0.5 and 0.8 s the
    // state's keyed length is 0.8.
    state.keyedLength = std::max(state.keyedLength, track.keys.back().time);
    state.tracks.push_back(std::move(track));
}

// Holds the first value before the first key and the last value after the last key, and blends
// each component in a straight line in between. Needs the non-empty, rising keys that AddTrackAt
// ensures.
Vec3 TransformTrack::Sample(float time) const {
    if (time <= keys.front().time) {
        return keys.front().value;
    }
    if (time >= keys.back().time) {
        return keys.back().value;
    }
    // Finds the first key later than `time`. The two returns above rule out both ends, so there is
    // a key on each side. With keys at 0 s (10) and 0.5 s (20), time 0.125 gives f = 0.25 and the
    // value 12.5.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const TransformKey& key) { return t < key.time; });
    const TransformKey& b = *next;
    const TransformKey& a = *(next - 1);
    const float f = (time - a.time) / (b.time - a.time);
    return {Lerp(a.value.x, b.value.x, f), Lerp(a.value.y, b.value.y, f), Lerp(a.value.z, b.value.z, f)};
}

// Adds without checks of its own; Parse looks for duplicates before it calls this. The new
// parameter's index is its place in the list, and conditions hold on to that number.
AnimatorController& AnimatorController::AddParameter(std::string name, AnimatorParameterType type,
                                                     float defaultValue) {
    parameters.push_back({std::move(name), type, defaultValue});
    return *this;
}

// Takes the frames and rate as given, without the range checks Parse makes. The state has to be
// added before SetEntry, AddTrack or AddTransition can name it.
AnimatorController& AnimatorController::AddState(std::string name, std::vector<std::string> frames, float fps,
                                                 bool loop) {
    AnimatorState s;
    s.name = std::move(name);
    s.frames = std::move(frames);
    s.fps = fps;
    s.loop = loop;
    states.push_back(std::move(s));
    return *this;
}

AnimatorController& AnimatorController::SetEntry(std::string_view stateName) {
    int s = FindState(stateName);
    if (s < 0) {
        Fail("entry", "no state '" + std::string(stateName) + "'");
    }
    entry = s;
    return *this;
}

// Both states and the parameters in the conditions must have been added before this call, because
// names become indices here.
AnimatorController& AnimatorController::AddTransition(std::string_view from, std::string_view to,
                                                      const std::vector<std::string>& conditions,
                                                      std::optional<float> exitTime) {
    AddTransitionAt(from, to, conditions, exitTime,
                    "transitions[" + std::to_string(transitions.size()) + "]");
    return *this;
}

// Builds the transition on the side and stores it as the last step, so a failed check leaves the
// list as it was. The path comes from the caller, so errors point at the right entry for JSON and
// code alike.
void AnimatorController::AddTransitionAt(std::string_view from, std::string_view to,
                                         const std::vector<std::string>& conditions,
                                         std::optional<float> exitTime, const std::string& path) {
    AnimatorTransition t;
    // Tested before the state names, so these two spellings mean any state even if a state is
    // called that.
    if (from == "any" || from == "Any State") {
        t.from = AnimatorTransition::AnyState;
    } else {
        t.from = FindState(from);
        if (t.from < 0) {
            Fail(path + ".from", "no state '" + std::string(from) + "'");
        }
    }
    t.to = FindState(to);
    if (t.to < 0) {
        Fail(path + ".to", "no state '" + std::string(to) + "'");
    }
    for (std::size_t k = 0; k < conditions.size(); ++k) {
        t.conditions.push_back(
            ParseCondition(conditions[k], path + ".conditions[" + std::to_string(k) + "]"));
    }
    // Values above 1 are allowed and count passes: 2 lets the clip play twice. The negated
    // comparison also refuses NaN.
    if (exitTime && !(*exitTime >= 0)) {
        Fail(path + ".exitTime", "expected a fraction of the clip at or above 0");
    }
    if (t.conditions.empty() && !exitTime) {
        Fail(path + ".conditions",
             "a transition needs conditions or an exitTime, else it would fire every frame");
    }
    t.exitTime = exitTime;
    transitions.push_back(std::move(t));
}

// Reads one condition, either a name alone ('jump', '!grounded') or a name, an operator and a
// value ('speed > 0.1'). What is allowed depends on the parameter's declared type. Each misuse is
// an error while building, so Passes can compare plain floats during playback without looking at
// types.
AnimatorCondition AnimatorController::ParseCondition(std::string_view raw, const std::string& field) const {
    std::string_view s = Trim(raw);
    bool negated = false;
    if (!s.empty() && s.front() == '!') {
        negated = true;
        s = Trim(s.substr(1));
    }
    std::size_t n = 0;
    // Spaces around the operator are optional: in 'hp>3' the name ends at '>'.
    while (n < s.size() && IsNameChar(s[n])) {
        ++n;
    }
    std::string name(s.substr(0, n));
    if (name.empty()) {
        Fail(field, "expected a parameter name in '" + std::string(raw) + "'");
    }
    int p = FindParameter(name);
    if (p < 0) {
        Fail(field, "no parameter '" + name + "' in '" + std::string(raw) + "'");
    }
    const AnimatorParameterType type = parameters[p].type;
    std::string_view rest = Trim(s.substr(n));
    AnimatorCondition c;
    c.parameter = p;

    // A name alone fits a trigger or a bool. '!' on a trigger ends in the error, as does a number
    // parameter without a comparison.
    if (rest.empty()) {
        if (type == AnimatorParameterType::Trigger && !negated) {
            c.test = AnimatorCondition::Test::Triggered;
        } else if (type == AnimatorParameterType::Bool) {
            c.test = negated ? AnimatorCondition::Test::IsFalse : AnimatorCondition::Test::IsTrue;
        } else {
            Fail(field, std::string("a ") + TypeName(type) + " parameter needs a comparison in '" +
                            std::string(raw) + "'");
        }
        return c;
    }
    if (negated) {
        Fail(field, "'!' only goes before a bool parameter alone, in '" + std::string(raw) + "'");
    }
    std::string_view op;
    // There is no >= or <=. In 'hp >= 3' the '>' matches, and the remaining '= 3' is then refused
    // because it is not a number.
    for (std::string_view candidate : {"==", "!=", ">", "<"}) {
        if (rest.substr(0, candidate.size()) == candidate) {
            op = candidate;
            break;
        }
    }
    if (op.empty()) {
        Fail(field, "expected >, <, == or != in '" + std::string(raw) + "'");
    }
    std::string_view value = Trim(rest.substr(op.size()));

    if (type == AnimatorParameterType::Trigger) {
        Fail(field, "a trigger is tested by its name alone, in '" + std::string(raw) + "'");
    }
    if (type == AnimatorParameterType::Bool) {
        if ((op != "==" && op != "!=") || (value != "true" && value != "false")) {
            Fail(field, "a bool is compared with == or != to true or false, in '" + std::string(raw) + "'");
        }
        // Folds four spellings into two tests: '== true' and '!= false' both give IsTrue, '==
        // false' and '!= true' both give IsFalse.
        bool wanted = (value == "true") == (op == "==");
        c.test = wanted ? AnimatorCondition::Test::IsTrue : AnimatorCondition::Test::IsFalse;
        return c;
    }
    float number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole value has to be used up, so '3x' is refused. from_chars ignores the locale, and it
    // takes a leading minus but no plus.
    if (ec != std::errc{} || end != value.data() + value.size() || value.empty()) {
        Fail(field, "expected a number after " + std::string(op) + " in '" + std::string(raw) + "'");
    }
    // Float values that are computed rarely hit a number exactly, so an equality test would fire
    // by chance.
    if (type == AnimatorParameterType::Float && (op == "==" || op == "!=")) {
        Fail(field, "a float is compared with > or <, in '" + std::string(raw) + "'");
    }
    // The value counts and not the spelling: '3.0' is fine, '3.5' is not.
    if (type == AnimatorParameterType::Int && number != std::floor(number)) {
        Fail(field, "an int is compared with a whole number, in '" + std::string(raw) + "'");
    }
    c.value = number;
    c.test = op == ">"    ? AnimatorCondition::Test::Greater
             : op == "<"  ? AnimatorCondition::Test::Less
             : op == "==" ? AnimatorCondition::Test::Equal
                          : AnimatorCondition::Test::NotEqual;
    return c;
}

// Fills in frames for states that have a clip prefix and no frames yet, so a second call leaves
// resolved states alone. Returns the prefixes for which nothing was found; their states stay
// without frames, and the caller decides what to do about it.
std::vector<std::string> AnimatorController::ResolveClips(const Atlas& atlas) {
    std::vector<std::string> missing;
    for (AnimatorState& s : states) {
        if (s.clip.empty() || !s.frames.empty()) {
            continue;
        }
        // Numbering starts at 0 and stops at the first gap: with 'run/0', 'run/1' and 'run/3' in
        // the atlas, the clip gets two frames.
        for (int i = 0;; ++i) {
            std::string name = s.clip + "/" + std::to_string(i);
            if (!atlas.FindSprite(name)) {
                break;
            }
            s.frames.push_back(std::move(name));
        }
        // A clip of one picture may be named without a number, so the bare prefix is tried once no
        // numbered sprite was found.
        if (s.frames.empty() && atlas.FindSprite(s.clip)) {
            s.frames.push_back(s.clip);
        }
        if (s.frames.empty()) {
            missing.push_back(s.clip);
        }
    }
    return missing;
}

// Compares exactly, upper and lower case included, and returns the first match or -1. Transitions
// and the entry keep this index, so it has to go on meaning the same state.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The index also addresses the Animator's `values`, which it fills in this list's order.
int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace engine
