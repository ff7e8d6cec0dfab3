#pragma once
// AudioSource: plays one clip at a time on a mixer channel of its own. Playing cuts off what the
// source was playing; two sources play at once. Without a sound device its state is kept all
// the same (IsPlaying turns false when a clip that does not loop has run its length).
#include "platform/audio/AudioClip.h"
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"

namespace vx {

class AudioSource : public Component {
 public:
  void Awake() override;
  void OnDestroy() override;

  void Play();
  void Stop();
  bool IsPlaying() const;
  const AudioClipPtr& GetClip() const { return mClip; }
  /// Takes effect at the next Play (a playing clip goes on).
  void SetClip(AudioClipPtr pClip) { mClip = std::move(pClip); }
  float GetVolume() const { return mVolume; }
  void SetVolume(float pVolume);
  int Channel() const { return mChannel; }

  static void DescribeFields(FieldTable<AudioSource>& t) {
    t.Field("mClip", &AudioSource::mClip)
        .Field("mLoop", &AudioSource::mLoop)
        .Field("mVolume", &AudioSource::mVolume)
        .Field("mPlayOnAwake", &AudioSource::mPlayOnAwake);
  }

  AudioClipPtr mClip;
  bool mLoop = false;
  float mVolume = 1;        ///< 0..1
  bool mPlayOnAwake = false;

 private:
  int mChannel = -1;
};

}  // namespace vx
