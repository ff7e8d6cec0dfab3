/*
 * Turns a sound id into a clip playing on a channel, through two tables filled from scene data.
 * SetSound finds the sound's entry, then the channel entry with the matching source id. The static
 * Play forwards to the instance that Awake stored, so callers need no reference to the manager.
 */
#include "powers/AudioManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(AudioManager);

void AudioManager::AudioSourceInfo::DescribeFields(FieldTable<AudioSourceInfo>& pTable) {
  pTable.Field("mSourceName", &AudioSourceInfo::mSourceName)
      .Field("mSourceId", &AudioSourceInfo::mSourceId)
      .Field("mSource", &AudioSourceInfo::mSource);
}

void AudioManager::SoundInfo::DescribeFields(FieldTable<SoundInfo>& pTable) {
  pTable.Field("mSoundName", &SoundInfo::mSoundName)
      .Field("mSoundId", &SoundInfo::mSoundId)
      .Field("mSourceId", &SoundInfo::mSourceId)
      .Field("mAudio", &SoundInfo::mAudio);
}

void AudioManager::DescribeFields(FieldTable<AudioManager>& pTable) {
  pTable.Field("mSourceList", &AudioManager::mSourceList).Field("mSounds", &AudioManager::mSounds);
}

void AudioManager::Awake() {
  // A second manager does not take over while the first is still referenced.
  if (!mInstance) mInstance = this;
}

void AudioManager::SetSound(SoundId pSoundId) {
  const SoundInfo* aSound = nullptr;
  for (const SoundInfo& s : mSounds) {
    if (s.mSoundId == pSoundId) {
      aSound = &s;
      break;
    }
  }
  // A sound with no entry is silently ignored.
  if (!aSound) return;
  for (const AudioSourceInfo& aChannel : mSourceList) {
    if (aChannel.mSourceId != aSound->mSourceId) continue;
    // Only the first channel of that id plays; one whose source is gone plays nothing.
    if (AudioSource* aSource = aChannel.mSource.Get()) {
      // The clip is set before Play, so the source starts the new sound and not its previous one.
      aSource->SetClip(aSound->mAudio);
      aSource->Play();
    }
    return;
  }
}

void AudioManager::Play(SoundId pSoundId) {
  // Does nothing when no manager is present, so callers need not check.
  if (AudioManager* aManager = mInstance.Get()) aManager->SetSound(pSoundId);
}

}  // namespace vx
