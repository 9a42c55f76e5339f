#include "DemoJitter.hpp"

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <sstream>

namespace route {

DemoJitter::DemoJitter(const std::string& text, std::string fileName)
    : script(engine::InputScript::Parse(text, std::move(fileName))) {
    const auto& entries = script.Entries();
    // The header is kept word for word: the seed, the level's hash and whatever else the file states
    // before its first entry.
    const int firstEntryLine = entries.empty() ? 1 << 30 : entries.front().line;
    // So are the frames' durations of a recording made in a window, which no shift changes.
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        if (++lineNumber < firstEntryLine) {
            header += line;
            header += '\n';
            continue;
        }
        std::istringstream words(line.substr(0, line.find('#')));
        std::string frame;
        std::string what;
        if (words >> frame >> what && what == "time") {
            times += line;
            times += '\n';
        }
    }

    unitOf.assign(entries.size(), 0);
    std::array<std::optional<std::size_t>, engine::ControlCount> heldSince{};
    std::vector<bool> placed(entries.size(), false);
    // A down joins its up when the up comes soon enough; the down's unit is made when its up is seen.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        if (!e.button.empty()) {
            continue;
        }
        auto& since = heldSince[static_cast<std::size_t>(engine::ControlIndex(e.control))];
        if (e.down) {
            since = i;
        } else if (since) {
            const std::size_t down = *since;
            since.reset();
            const std::int64_t held = e.frame - entries[down].frame;
            if (held <= TapFrames) {
                placed[down] = placed[i] = true;
                units.push_back({{down, i},
                                 entries[down].frame,
                                 std::string(engine::ControlName(e.control)) + " tap (" +
                                     std::to_string(held) + " frames)"});
            }
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (placed[i]) {
            continue;
        }
        const auto& e = entries[i];
        std::string what = e.button.empty()
                               ? std::string(engine::ControlName(e.control)) + (e.down ? " down" : " up")
                               : "press " + e.button;
        units.push_back({{i}, e.frame, std::move(what)});
    }
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.entries.front() < b.entries.front();
    });
    for (std::size_t u = 0; u < units.size(); ++u) {
        for (std::size_t e : units[u].entries) {
            unitOf[e] = u;
        }
    }
}

std::string DemoJitter::Shifted(const std::vector<std::int64_t>& offsets) const {
    const auto& entries = script.Entries();
    std::vector<std::int64_t> frames(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        frames[i] = entries[i].frame + offsets[unitOf[i]];
    }
    // Each control's changes keep their order; a tap's up follows its down by as much as it did.
    std::array<std::optional<std::size_t>, engine::ControlCount> last{};
    std::optional<std::size_t> lastButton;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        auto& previous =
            e.button.empty() ? last[static_cast<std::size_t>(engine::ControlIndex(e.control))] : lastButton;
        std::int64_t earliest = 0;
        if (previous) {
            const bool apart = entries[i].frame > entries[*previous].frame;
            earliest = frames[*previous] + (apart ? 1 : 0);
        }
        if (frames[i] < earliest) {
            const std::int64_t push = earliest - frames[i];
            const Unit& unit = units[unitOf[i]];
            if (unit.entries.size() == 2 && unit.entries.front() == i) {
                frames[unit.entries.back()] += push;
            }
            frames[i] = earliest;
        }
        previous = i;
    }
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return frames[a] < frames[b]; });
    std::ostringstream out;
    out << header;
    for (std::size_t i : order) {
        const auto& e = entries[i];
        out << frames[i] << ' ';
        if (e.button.empty()) {
            out << engine::ControlName(e.control) << (e.down ? " down\n" : " up\n");
        } else {
            out << "press " << e.button << '\n';
        }
    }
    out << times;
    return out.str();
}

std::string DemoJitter::ShiftedOne(std::size_t unit, std::int64_t offset) const {
    std::vector<std::int64_t> offsets(units.size(), 0);
    offsets.at(unit) = offset;
    return Shifted(offsets);
}

std::uint64_t DemoJitter::NextRandom(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::vector<std::int64_t> DemoJitter::RandomOffsets(std::uint64_t& state, int jitter) const {
    std::vector<std::int64_t> offsets(units.size(), 0);
    const auto span = static_cast<std::uint64_t>(2 * jitter + 1);
    for (auto& offset : offsets) {
        offset = static_cast<std::int64_t>(NextRandom(state) % span) - jitter;
    }
    return offsets;
}

} // namespace route
