#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/EngineFixture.h"

namespace vx::test {

class AudioSourceTest : public EngineFixture {
 protected:
  AudioSource& MakeSource(const char* pName) { return GetScene().CreateObject(pName).AddComponent<AudioSource>(); }
};

TEST_F(AudioSourceTest, PlayingOnOneSourceCutsOffWhatItPlayed) {
  AudioSource& s = MakeSource("SFX");
  Build();
  s.SetClip(AudioClip::Find("Cheer"));
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
  s.SetClip(AudioClip::Find("Blast1"));
  s.Play();
  const AudioSystem::Channel* c = AudioSystem::Instance().GetChannel(s.Channel());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->mClip->Name(), "Blast1");
  // The count stays at one because the second Play took over the channel instead of adding a
  // voice.
  EXPECT_EQ(AudioSystem::Instance().PlayingCount(), 1);
  // A clip that does not loop stops by itself after its length.
  Seconds(AudioClip::Find("Blast1")->Length() + 0.1f);
  EXPECT_FALSE(s.IsPlaying());
}

TEST_F(AudioSourceTest, TwoSourcesPlayAtOnceOnTheirOwnChannels) {
  AudioSource& aMusic = MakeSource("Music");
  AudioSource& aSfx = MakeSource("SFX");
  Build();
  EXPECT_NE(aMusic.Channel(), aSfx.Channel());
  aMusic.SetClip(AudioClip::Find("BGMusic"));
  aMusic.mLoop = true;
  aMusic.Play();
  aSfx.SetClip(AudioClip::Find("BallWoosh"));
  aSfx.Play();
  EXPECT_EQ(AudioSystem::Instance().PlayingCount(), 2);
  Seconds(10);  // longer than the music: it loops
  EXPECT_TRUE(aMusic.IsPlaying());
  EXPECT_FALSE(aSfx.IsPlaying());
  aMusic.Stop();
  EXPECT_FALSE(aMusic.IsPlaying());
}

TEST_F(AudioSourceTest, EveryRecipeMakesAnAudibleUnclippedClip) {
  const std::vector<std::string> aNames = AudioClip::Names();
  // Without this check an empty list would let the loop pass with nothing tested.
  ASSERT_GE(aNames.size(), 14u);
  for (const std::string& n : aNames) {
    const AudioClipPtr c = AudioClip::Find(n);
    float aPeak = 0;
    // The absolute value counts negative swings too.
    for (float v : c->Samples()) aPeak = std::max(aPeak, std::fabs(v));
    EXPECT_GT(c->Length(), 0.04f) << n;
    EXPECT_GT(aPeak, 0.2f) << n;
    EXPECT_LE(aPeak, 1.0f) << n;
  }
}

// With a sound device a clip is made once, in the device's format, from the same samples the
// synthesiser gives every time (the dummy device takes 16-bit stereo at the clips' own rate, so the
// copy is the samples themselves); nothing but that copy is kept.
TEST_F(AudioSourceTest, ADeviceGetsEachClipsSamplesAndOnlyItsCopyIsKept) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioSystem::Instance().Start(true);
  ASSERT_TRUE(AudioSystem::Instance().HasDevice());
  AudioSource& s = MakeSource("SFX");
  Build();
  for (const char* aName : {"ButtonClick", "Cheer", "BGMusic"}) {
    SCOPED_TRACE(aName);
    const AudioClipPtr c = AudioClip::Find(aName);
    const std::vector<float> aSamples = c->Samples();
    EXPECT_EQ(c->Samples(), aSamples);  // made alike each time
    s.SetClip(c);
    s.Play();  // made now unless the background was first
    std::vector<uint8_t> aExpected(aSamples.size() * sizeof(int16_t));
    for (std::size_t i = 0; i < aSamples.size(); ++i) {
      const auto v = static_cast<int16_t>(std::clamp(aSamples[i], -1.0f, 1.0f) * 32767.0f);
      std::memcpy(&aExpected[i * sizeof(int16_t)], &v, sizeof v);
    }
    EXPECT_TRUE(c->DeviceBytes() == aExpected);
    EXPECT_EQ(c->DeviceBytes().capacity(), aExpected.size());
  }
  AudioSystem::Instance().Shutdown();
}

}  // namespace vx::test
