#include "engine/input/InputRecorder.hpp"

#include "engine/input/InputScript.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace engine {

namespace {

constexpr std::size_t levelHashLength = 64; // hex digits of a SHA-256
constexpr std::int64_t framesPerTimeLine = 60; // frames a "time" line covers, about a second of play

// The parser cuts a line at '#' and trims its ends, so such names would come back changed.
bool Writable(const std::string& name) {
    auto space = [](char c) { return c == ' ' || c == '\t'; };
    return !name.empty() && name.find_first_of("#\r\n") == std::string::npos && !space(name.front()) &&
           !space(name.back());
}

} // namespace

void InputRecorder::Begin(std::uint64_t seed, std::optional<std::string> levelHash) {
    text = "fernhop-input 1\nseed " + std::to_string(seed) + "\n";
    if (levelHash) {
        bool hex = levelHash->size() == levelHashLength &&
                   std::all_of(levelHash->begin(), levelHash->end(),
                               [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
        if (!hex) {
            throw std::invalid_argument("the level hash '" + *levelHash + "' is not 64 hex digits");
        }
        std::transform(levelHash->begin(), levelHash->end(), levelHash->begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        text += "level " + *levelHash + "\n";
    }
    previousHeld.fill(false);
    times.clear();
    timedFrames = 0;
}

void InputRecorder::RecordFrameTime(std::int64_t frame, std::int64_t micros) {
    if (timedFrames > 0 && (frame != timesFrom + timedFrames || timedFrames >= framesPerTimeLine)) {
        text += TimeLine();
        times.clear();
        timedFrames = 0;
    }
    if (timedFrames == 0) {
        timesFrom = frame;
    }
    if (!times.empty() && times.back().micros == micros) {
        ++times.back().count;
    } else {
        times.push_back({micros, 1});
    }
    ++timedFrames;
}

std::string InputRecorder::TimeLine() const {
    if (times.empty()) {
        return {};
    }
    std::string line = std::to_string(timesFrom) + " time";
    for (const TimeRun& run : times) {
        line += " " + std::to_string(run.micros);
        if (run.count > 1) {
            line += "x" + std::to_string(run.count);
        }
    }
    return line + "\n";
}

void InputRecorder::RecordStoreValue(const std::string& key, std::int32_t value) {
    if (!InputScript::ValidStoreKey(key)) {
        throw std::invalid_argument("cannot record the store key '" + key + "'");
    }
    text += "store " + key + " " + std::to_string(value) + "\n";
}

void InputRecorder::RecordFrame(std::int64_t frame, const Input& input) {
    for (Control control : AllControls) {
        bool& was = previousHeld[static_cast<std::size_t>(ControlIndex(control))];
        bool held = input.Held(control);
        // Within one frame a control may have gone down and up again; write enough changes, starting
        // from last frame's state, that both edges and the final state come back on replay.
        bool needDown = input.WentDown(control);
        bool needUp = input.WentUp(control);
        bool state = was;
        // Released before, held now, with both edges set, writes down, up, down: the first two
        // lines serve the edges and the third restores the final state. Held before and after with
        // both edges writes up, down.
        while (needDown || needUp || state != held) {
            state = !state;
            Write(frame, control, state);
            (state ? needDown : needUp) = false;
        }
        was = held;
    }
    for (const std::string& name : input.ButtonPresses()) {
        if (!Writable(name)) {
            throw std::invalid_argument("cannot record a press of the button '" + name +
                                        "': the name is empty, has '#', a line break or surrounding spaces");
        }
        text += std::to_string(frame) + " press " + name + "\n";
    }
}

void InputRecorder::Write(std::int64_t frame, Control control, bool down) {
    text += std::to_string(frame) + " ";
    text += ControlName(control);
    text += down ? " down\n" : " up\n";
}

void InputRecorder::Save(const std::filesystem::path& path) const {
    std::filesystem::path temporary = path;
    temporary += ".part";
    {
        std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
        stream << Text();
        stream.flush();
        if (!stream) {
            throw std::runtime_error(temporary.string() + ": cannot write the input recording");
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw std::runtime_error(path.string() + ": cannot save the input recording");
    }
}

} // namespace engine
