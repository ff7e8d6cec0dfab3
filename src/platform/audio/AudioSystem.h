#pragma once
// AudioSystem: the mixer. Every AudioSource owns one channel; playing on a channel cuts off what
// it played, and channels play at the same time. The state of every channel (its clip, whether
// it plays, loops, its volume) is kept here with or without a sound device, so headless runs and
// tests see exactly what would be heard.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace vx {

class AudioSystem {
 public:
  struct Channel {
    AudioClipPtr mClip;
    bool mLoop = false;
    bool mPlaying = false;
    float mVolume = 1;
    double mStartTime = 0;  ///< real seconds (Time::UnscaledTime) when the clip started
    bool mInUse = false;
  };

  static AudioSystem& Instance();

  /// Opens the sound device (SDL_mixer) unless pDevice is false; without a device everything
  /// still works, silently. Prints one line on stderr when a wanted device cannot be opened.
  void Start(bool pDevice);
  void Shutdown();
  bool HasDevice() const { return mDevice; }

  /// A free channel for a new source.
  int AcquireChannel();
  void ReleaseChannel(int pChannel);

  /// Plays pClip on pChannel from its start, cutting off whatever the channel played.
  void Play(int pChannel, const AudioClipPtr& pClip, bool pLoop, float pVolume);
  void Stop(int pChannel);
  void SetVolume(int pChannel, float pVolume);
  bool IsPlaying(int pChannel) const;
  const Channel* GetChannel(int pChannel) const;
  /// Channels playing now.
  int PlayingCount() const;
  /// Plays a clip on a channel kept for interface sounds (button clicks).
  void PlayInterfaceSound(const std::string& pClip);

  /// 0..1, applied on top of every channel's volume.
  void SetMasterVolume(float pVolume);
  float MasterVolume() const { return mMaster; }

 private:
  std::vector<Channel> mChannels;
  bool mDevice = false;
  bool mStarted = false;
  float mMaster = 1;
  int mInterfaceChannel = -1;
};

}  // namespace vx
