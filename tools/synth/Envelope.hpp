#pragma once

namespace synth {

// Attack-decay-sustain-release amplitude curve. The gate is how long the note is held; the release then
// falls from wherever the curve was to exactly zero.
class Envelope {
public:
    Envelope(double attackSeconds, double decaySeconds, double sustainLevel, double releaseSeconds);

    // Level in [0, 1] at time t after the note starts, for a note held gateSeconds.
    double Level(double t, double gateSeconds) const;
    // Time after which Level is zero for a note held gateSeconds.
    double End(double gateSeconds) const { return gateSeconds + release; }

private:
    double HeldLevel(double t) const;

    double attack;
    double decay;
    double sustain;
    double release;
};

} // namespace synth
