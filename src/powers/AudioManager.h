#pragma once
// AudioManager: plays the game's sounds by id, each on the channel the sound belongs to; a sound
// cuts off whatever its channel was playing, sounds on different channels overlap.
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class AudioSource;

class AudioManager : public Component {
 public:
  enum class SoundId {
    BGMusic = 0,
    EndMusic = 1,
    Applause = 2,
    Boo = 3,
    BallWoosh = 4,
    Blast1 = 5,
    Blast2 = 6,
    Cheer = 7,
    Diffuse = 8,
    MiniCheer = 9
  };
  /// The audio channels.
  enum class AudioSourceIDs { Music = 0, Audience = 1, SFX = 2 };

  /// One channel: an audio source that plays one clip at a time.
  struct AudioSourceInfo {
    std::string mSourceName;
    AudioSourceIDs mSourceId = AudioSourceIDs::Music;
    Ref<AudioSource> mSource;

    static void DescribeFields(FieldTable<AudioSourceInfo>& pTable);
  };
  /// One sound and the channel that plays it.
  struct SoundInfo {
    std::string mSoundName;
    SoundId mSoundId = SoundId::BGMusic;
    AudioSourceIDs mSourceId = AudioSourceIDs::Music;
    AudioClipPtr mAudio;

    static void DescribeFields(FieldTable<SoundInfo>& pTable);
  };

  static inline Ref<AudioManager> mInstance;

  std::vector<AudioSourceInfo> mSourceList;
  std::vector<SoundInfo> mSounds;

  /// Plays the first sound of that id on the first channel of its channel id, from the start. A
  /// sound without an entry, or whose channel has none, is skipped.
  void SetSound(SoundId pSoundId);
  /// SetSound on the scene's instance, when there is one.
  static void Play(SoundId pSoundId);

  void Awake() override;

  static void DescribeFields(FieldTable<AudioManager>& pTable);
};

}  // namespace vx

VX_ENUM_NAMES(vx::AudioManager::SoundId, {"BGMusic", vx::AudioManager::SoundId::BGMusic},
              {"EndMusic", vx::AudioManager::SoundId::EndMusic}, {"Applause", vx::AudioManager::SoundId::Applause},
              {"Boo", vx::AudioManager::SoundId::Boo}, {"BallWoosh", vx::AudioManager::SoundId::BallWoosh},
              {"Blast1", vx::AudioManager::SoundId::Blast1}, {"Blast2", vx::AudioManager::SoundId::Blast2},
              {"Cheer", vx::AudioManager::SoundId::Cheer}, {"Diffuse", vx::AudioManager::SoundId::Diffuse},
              {"MiniCheer", vx::AudioManager::SoundId::MiniCheer});
VX_ENUM_NAMES(vx::AudioManager::AudioSourceIDs, {"Music", vx::AudioManager::AudioSourceIDs::Music},
              {"Audience", vx::AudioManager::AudioSourceIDs::Audience},
              {"SFX", vx::AudioManager::AudioSourceIDs::SFX});
