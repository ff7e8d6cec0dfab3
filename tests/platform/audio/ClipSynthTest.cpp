/*
 * Renders JSON recipes into interleaved stereo samples and checks pitch by measurement, refusal of
 * bad recipes, and the frequencies behind note names.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipSynth.h"

namespace vx::test {

TEST(ClipSynth, ToneHasItsPitch) {
  const auto j = nlohmann::json::parse(R"({"duration": 0.5, "normalise": false, "gain": 0.5,
    "layers": [{"type": "tone", "wave": "sine", "freq": 441, "envelope": {"attack": 0.001, "decay": 1, "sustain": 1}}]})");
  const std::vector<float> s = ClipSynth::Render(j, 44100, 1);
  // 0.5 s at 44100 Hz is 22050 frames, and two samples per frame make 44100.
  ASSERT_EQ(s.size(), 44100u);  // half a second, two channels
  // Count upward zero crossings of the left channel over the middle 0.2 s: 441 Hz gives ~88.
  int aCrossings = 0;
  // Frames 4410 to 13230 are 0.1 s to 0.3 s. Stepping by two stays on the left channel, and 0.2 s
  // of 441 Hz has 88.2 cycles.
  for (std::size_t i = 4410 * 2; i < 13230 * 2; i += 2)
    if (s[i - 2] < 0 && s[i] >= 0) ++aCrossings;
  EXPECT_NEAR(aCrossings, 88, 2);
}

TEST(ClipSynth, BadRecipesAreRefusedWithAReason) {
  const char* kBad[] = {R"({"layers": []})", R"({"duration": 1, "layers": [{"type": "laser"}]})",
                        R"({"duration": 1, "layers": [{"type": "tone", "wave": "zigzag"}]})",
                        R"({"duration": 1, "layers": [{"type": "chord", "notes": ["H9"]}]})",
                        R"({"duration": 1, "layers": [{"type": "noise", "filter": "comb"}]})"};
  for (const char* b : kBad) EXPECT_THROW(ClipSynth::Render(nlohmann::json::parse(b), 44100, 1), std::runtime_error) << b;
}

TEST(ClipSynth, NoteNamesGiveEqualTemperedFrequencies) {
  EXPECT_NEAR(ClipSynth::NoteFrequency("A4"), 440.0f, 1e-3);
  EXPECT_NEAR(ClipSynth::NoteFrequency("A5"), 880.0f, 1e-3);
  // Nine semitones below A4: 440 * 2^(-9/12) = 261.626.
  EXPECT_NEAR(ClipSynth::NoteFrequency("C4"), 261.626f, 1e-2);
  EXPECT_NEAR(ClipSynth::NoteFrequency("C#4"), 277.183f, 1e-2);
  // An unknown letter gives zero here, whereas Render throws for the chord note "H9".
  EXPECT_EQ(ClipSynth::NoteFrequency("X4"), 0.0f);
}

}  // namespace vx::test
