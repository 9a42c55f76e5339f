/*
 * Lists the wave shapes a sound can be made from.
 */
#pragma once

namespace synth {

enum class Waveform { square, triangle, saw, sine, noise };

} // namespace synth
