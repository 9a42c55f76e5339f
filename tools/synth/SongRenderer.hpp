#pragma once

#include "SongDef.hpp"

#include <cstddef>
#include <vector>

namespace synth {

struct RenderedSong {
    std::vector<double> samples;
    int bars = 0;
    // Exact length of the order list in samples; for a looping song this is the whole clip.
    std::size_t loopSamples = 0;
};

// Plays a song's order list through its voices. A looping song is exactly its bars long: whatever rings
// past the end (releases, echoes) is folded onto the start, so the clip repeats without a seam.
class SongRenderer {
public:
    explicit SongRenderer(int sampleRate);

    RenderedSong Render(const SongDef& song) const;
    // The order list played `repeats` times in a row without folding; for checking the loop against a
    // straight performance.
    RenderedSong RenderStraight(const SongDef& song, int repeats) const;

private:
    struct Event {
        std::size_t voice = 0;
        int step = 0;
        int length = 0;
        const StepToken* token = nullptr;
    };

    std::vector<Event> Events(const SongDef& song, int repeats,
                              std::vector<std::vector<StepToken>>& lines) const;
    RenderedSong Perform(const SongDef& song, int repeats, bool fold) const;

    int sampleRate;
};

} // namespace synth
