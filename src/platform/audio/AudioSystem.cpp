/*
 * Keeps a table of channels whose indexes are also SDL_mixer's channel numbers, and passes each
 * change on to the mixer when a device is open. Whether a clip is still playing is worked out from
 * its start time and length, not asked of the mixer, so the answer is the same without a device.
 * Channels may be acquired before Start, and the table survives Shutdown.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/runtime/Time.h"
#include "platform/web/WebHost.h"

namespace vx {

namespace {
/// Whether the kernel lists any sound card (Linux); true where it cannot tell (other systems).
bool HasSoundCard() {
  std::FILE* aCards = std::fopen("/proc/asound/cards", "r");
  // /proc/self tells Linux from systems without /proc, where the answer is true so that SDL tries
  // its usual drivers.
  if (!aCards) return !std::filesystem::exists("/proc/self");  // Linux without ALSA: no card
  char aLine[256] = {};
  const bool aAny = std::fgets(aLine, sizeof(aLine), aCards) && !std::strstr(aLine, "no soundcards");
  std::fclose(aCards);
  return aAny;
}
}  // namespace

AudioSystem& AudioSystem::Instance() {
  static AudioSystem aSystem;
  return aSystem;
}

void AudioSystem::Start(bool pDevice) {
  if (mStarted) return;
  // Set even when no device is wanted or opening fails; another Start then does nothing until
  // Shutdown.
  mStarted = true;
  if (!pDevice) return;
  if (!WebHost::kInBrowser && !HasSoundCard() && !SDL_getenv("SDL_AUDIODRIVER")) {
    // Without a sound card the ALSA driver can only fail, and it fills stderr while doing so:
    // try the sound servers alone.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio,jack");
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    fmt::print(stderr, "vexhurl: no sound device ({}); playing silently\n", SDL_GetError());
    return;
  }
  // A buffer of 1024 frames at 44100 Hz adds about 23 ms of delay. The device may settle on
  // another rate or channel count, which is why clips ask Mix_QuerySpec.
  if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    fmt::print(stderr, "vexhurl: no sound device ({}); playing silently\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  mDevice = true;
  // Covers channels handed out before the device was open.
  Mix_AllocateChannels(std::max<int>(16, static_cast<int>(mChannels.size())));
  AudioClip::PrepareAllInBackground();
}

void AudioSystem::Shutdown() {
  if (mDevice) {
    // Playback stops before the chunks are freed, and both happen while the mixer is still open.
    Mix_HaltChannel(-1);
    AudioClip::ReleaseDeviceChunks();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  mDevice = false;
  mStarted = false;
}

int AudioSystem::AcquireChannel() {
  for (std::size_t i = 0; i < mChannels.size(); ++i)
    if (!mChannels[i].mInUse) {
      mChannels[i] = Channel{};
      mChannels[i].mInUse = true;
      return static_cast<int>(i);
    }
  mChannels.push_back(Channel{});
  mChannels.back().mInUse = true;
  const int aIndex = static_cast<int>(mChannels.size()) - 1;
  // Mix_AllocateChannels(-1) only returns the current count. With 16 mixer channels the 17th
  // source gets index 16, so the mixer grows to 34.
  if (mDevice && Mix_AllocateChannels(-1) <= aIndex) Mix_AllocateChannels(static_cast<int>(mChannels.size()) * 2);
  return aIndex;
}

void AudioSystem::ReleaseChannel(int pChannel) {
  if (pChannel < 0 || pChannel >= static_cast<int>(mChannels.size())) return;
  Stop(pChannel);
  mChannels[static_cast<std::size_t>(pChannel)] = Channel{};
}

void AudioSystem::Play(int pChannel, const AudioClipPtr& pClip, bool pLoop, float pVolume) {
  // The range check matters beyond the table: SDL_mixer takes -1 as any free channel here, and as
  // all channels when halting or setting volume.
  if (pChannel < 0 || pChannel >= static_cast<int>(mChannels.size()) || !pClip) return;
  Channel& c = mChannels[static_cast<std::size_t>(pChannel)];
  c.mClip = pClip;
  c.mLoop = pLoop;
  c.mVolume = pVolume;
  // State is set before the device is tried, so a clip whose chunk cannot be made still counts as
  // playing for its length.
  c.mPlaying = true;
  c.mStartTime = Time::UnscaledTime();
  if (mDevice) {
    if (auto* aChunk = static_cast<Mix_Chunk*>(pClip->DeviceChunk())) {
      // Volume is cut to a whole step of 128: 0.7 at full master gives 89.6, so 89.
      Mix_Volume(pChannel, static_cast<int>(std::clamp(pVolume * mMaster, 0.0f, 1.0f) * MIX_MAX_VOLUME));
      Mix_PlayChannel(pChannel, aChunk, pLoop ? -1 : 0);  // a fixed channel: what it played stops
    }
  }
}

void AudioSystem::Stop(int pChannel) {
  if (pChannel < 0 || pChannel >= static_cast<int>(mChannels.size())) return;
  mChannels[static_cast<std::size_t>(pChannel)].mPlaying = false;
  if (mDevice) Mix_HaltChannel(pChannel);
}

void AudioSystem::SetVolume(int pChannel, float pVolume) {
  if (pChannel < 0 || pChannel >= static_cast<int>(mChannels.size())) return;
  // Stored without the master volume, so that SetMasterVolume can work out the product afresh.
  mChannels[static_cast<std::size_t>(pChannel)].mVolume = pVolume;
  if (mDevice) Mix_Volume(pChannel, static_cast<int>(std::clamp(pVolume * mMaster, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

bool AudioSystem::IsPlaying(int pChannel) const {
  const Channel* c = GetChannel(pChannel);
  if (!c || !c->mPlaying || !c->mClip) return false;
  if (c->mLoop) return true;
  // mPlaying stays true after a clip runs out; this comparison is what ends it.
  return Time::UnscaledTime() - c->mStartTime < c->mClip->Length();
}

// The pointer goes into mChannels, so an AcquireChannel that grows the table can invalidate it.
const AudioSystem::Channel* AudioSystem::GetChannel(int pChannel) const {
  if (pChannel < 0 || pChannel >= static_cast<int>(mChannels.size())) return nullptr;
  return &mChannels[static_cast<std::size_t>(pChannel)];
}

int AudioSystem::PlayingCount() const {
  int n = 0;
  for (std::size_t i = 0; i < mChannels.size(); ++i) n += IsPlaying(static_cast<int>(i)) ? 1 : 0;
  return n;
}

void AudioSystem::PlayInterfaceSound(const std::string& pClip) {
  AudioClipPtr aClip = AudioClip::Find(pClip);
  if (!aClip) return;
  // Taken at the first sound that exists and then kept, so a new interface sound cuts off the one
  // before.
  if (mInterfaceChannel < 0) mInterfaceChannel = AcquireChannel();
  Play(mInterfaceChannel, aClip, false, 0.7f);
}

void AudioSystem::SetMasterVolume(float pVolume) {
  mMaster = std::clamp(pVolume, 0.0f, 1.0f);
  // Passes each channel its own stored volume again: 0.8 under a master of 0.5 reaches the mixer
  // as 51 of 128.
  for (std::size_t i = 0; i < mChannels.size(); ++i) SetVolume(static_cast<int>(i), mChannels[i].mVolume);
}

}  // namespace vx
