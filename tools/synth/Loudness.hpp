#pragma once

#include <vector>

namespace synth {

// Level measurements on full-scale samples (1.0 = 0 dBFS).
class Loudness {
public:
    static double Peak(const std::vector<double>& samples);
    // The loudest short stretch (RMS over a sliding window), which judges a short blip and a long tone alike.
    static double LoudestWindowRms(const std::vector<double>& samples, int sampleRate);
    static double ToDb(double level);
    static double FromDb(double db);
    // Scales samples so the loudest window reaches targetDb, but never lets the peak pass peakCeilingDb.
    // Returns the gain applied.
    static double Normalise(std::vector<double>& samples, int sampleRate, double targetDb,
                            double peakCeilingDb);
    // Largest step between neighbouring samples, counting the step from the last sample back to the first.
    static double LargestStep(const std::vector<double>& samples);
};

} // namespace synth
