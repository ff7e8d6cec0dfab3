// Sounds by id on their channels: a sound cuts off its own channel, channels overlap, and a sound
// or channel without an entry is skipped.
#include "powers/AudioManager.h"

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "support/EngineFixture.h"

namespace vx {
namespace {

using SoundId = AudioManager::SoundId;
using Channel = AudioManager::AudioSourceIDs;

// One manager with three sources beneath it. The lists hold duplicates and a gap on purpose, so
// the tests can tell which entry was chosen.
class AudioManagerTest : public test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SceneObject& o = GetScene().CreateObject("Audio");
    mAudio = &o.AddComponent<AudioManager>();
    mSfx = &GetScene().CreateObject("SFX", &o).AddComponent<AudioSource>();
    mCrowd = &GetScene().CreateObject("Crowd", &o).AddComponent<AudioSource>();
    mSpare = &GetScene().CreateObject("Spare", &o).AddComponent<AudioSource>();
    // A second SFX entry: only the first channel of an id plays.
    mAudio->mSourceList = {{"sfx", Channel::SFX, mSfx}, {"crowd", Channel::Audience, mCrowd}, {"spare", Channel::SFX, mSpare}};
    // BallWoosh is listed twice with different clips, so the clip's name reveals which entry
    // played. EndMusic points to the Music channel, which has no source in the list above.
    mAudio->mSounds = {{"woosh", SoundId::BallWoosh, Channel::SFX, AudioClip::Find("BallWoosh")},
                       {"blast", SoundId::Blast1, Channel::SFX, AudioClip::Find("Blast1")},
                       {"cheer", SoundId::MiniCheer, Channel::Audience, AudioClip::Find("MiniCheer")},
                       {"music", SoundId::EndMusic, Channel::Music, AudioClip::Find("EndMusic")},
                       {"woosh again", SoundId::BallWoosh, Channel::SFX, AudioClip::Find("Boo")}};
    Frames(1);
  }
  // A source that has not been given a clip yields an empty string, so idle sources can be
  // compared too.
  static std::string Clip(const AudioSource& pSource) { return pSource.GetClip() ? pSource.GetClip()->Name() : ""; }

  AudioManager* mAudio = nullptr;
  AudioSource *mSfx = nullptr, *mCrowd = nullptr, *mSpare = nullptr;
};

TEST_F(AudioManagerTest, SecondSoundOnAChannelCutsOffTheFirstWhileChannelsOverlap) {
  // The comparisons by name below mean something only if the clip can be found.
  ASSERT_TRUE(AudioClip::Find("BallWoosh"));
  // Play is static and is handed no manager, so the registered instance must be the fixture's own.
  EXPECT_EQ(AudioManager::mInstance.Get(), mAudio);
  AudioManager::Play(SoundId::BallWoosh);
  AudioManager::Play(SoundId::MiniCheer);
  EXPECT_EQ(Clip(*mSfx), "BallWoosh") << "the first entry of an id plays";
  EXPECT_TRUE(mSfx->IsPlaying());
  EXPECT_TRUE(mCrowd->IsPlaying()) << "another channel plays at the same time";
  // Blast1 shares the SFX channel with the woosh still playing there, so it takes over that source
  // and does not move on to the spare one.
  mAudio->SetSound(SoundId::Blast1);
  EXPECT_EQ(Clip(*mSfx), "Blast1");
  EXPECT_TRUE(mSfx->IsPlaying());
  EXPECT_FALSE(mSpare->IsPlaying()) << "only the first channel of an id is used";
}

TEST_F(AudioManagerTest, SoundsWithoutAnEntryOrWithoutAChannelAreSkipped) {
  // The two calls fail at different steps: the first finds no sound for the id, the second finds a
  // sound but no source for its channel.
  mAudio->SetSound(SoundId::Diffuse);    // no sound entry
  mAudio->SetSound(SoundId::EndMusic);   // no Music channel
  EXPECT_FALSE(mSfx->IsPlaying() || mCrowd->IsPlaying() || mSpare->IsPlaying());
  // The skip also leaves the source's clip unset.
  EXPECT_EQ(Clip(*mSfx), "");
}

}  // namespace
}  // namespace vx
