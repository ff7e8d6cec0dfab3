#pragma once
// ClipSynth: turns one sound recipe into samples. A recipe has a duration, a gain, optional
// echo, and layers mixed together:
//   tone      a wave (sine, square, saw, triangle) with a pitch sweep [from, to] in Hz, vibrato
//   chord     several tones at once (or spread out as an arpeggio), by frequency or note name
//   sequence  notes in time ([note, start, length]), for short tunes and loops
//   noise     white, pink or brown noise through a filter whose cutoff sweeps
//   claps     random hand claps at a density a second
//   crowd     many voices through vowel filters, cheering or booing
// each with a start, a length, an envelope {attack, decay, sustain, release} and a pan.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vx {

class ClipSynth {
 public:
  /// Interleaved stereo samples at pRate; throws std::runtime_error naming what is wrong.
  static std::vector<float> Render(const nlohmann::json& pRecipe, int pRate, uint32_t pSeed);
  /// Frequency in Hz of a note name such as "A4" (440) or "C#5"; 0 when malformed.
  static float NoteFrequency(const std::string& pNote);
};

}  // namespace vx
