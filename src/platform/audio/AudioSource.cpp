/*
 * Forwards playback calls to AudioSystem for the one channel the component holds, taken in Awake
 * and given back in OnDestroy. An mChannel of -1 means none, which AudioSystem ignores.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/io/ComponentRegistry.h"

namespace vx {

VX_REGISTER_COMPONENT(AudioSource);

void AudioSource::Awake() {
  mChannel = AudioSystem::Instance().AcquireChannel();
  if (mPlayOnAwake) Play();
}

void AudioSource::OnDestroy() {
  AudioSystem::Instance().ReleaseChannel(mChannel);
  mChannel = -1;
}

void AudioSource::Play() {
  if (mChannel < 0) mChannel = AudioSystem::Instance().AcquireChannel();
  AudioSystem::Instance().Play(mChannel, mClip, mLoop, mVolume);
}

void AudioSource::Stop() { AudioSystem::Instance().Stop(mChannel); }

bool AudioSource::IsPlaying() const { return AudioSystem::Instance().IsPlaying(mChannel); }

void AudioSource::SetVolume(float pVolume) {
  // Kept here as well, so the next Play uses it.
  mVolume = pVolume;
  AudioSystem::Instance().SetVolume(mChannel, pVolume);
}

}  // namespace vx
