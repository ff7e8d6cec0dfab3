#pragma once
// AudioClip: a sound made from a recipe in assets/audio.json (no sound files). Recipes are read
// at start. Once a sound device is open, each clip is made in the background (or on its first play,
// whichever comes first) straight into the device's format, which is all that is kept: 16-bit
// samples as the device plays them, not the synthesiser's floats. Without a device nothing is made.
// Clips are shared by name for the program's lifetime.
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/io/FieldTable.h"

namespace vx {

class AudioClip {
 public:
  static constexpr int kSampleRate = 44100;

  AudioClip(std::string pName, nlohmann::json pRecipe, float pLength)
      : mName(std::move(pName)), mRecipe(std::move(pRecipe)), mLength(pLength) {}
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// The clip of that name (the library is read on first use), or nullptr.
  static std::shared_ptr<AudioClip> Find(const std::string& pName);
  /// Names of every clip in the library.
  static std::vector<std::string> Names();
  /// Reads and synthesises the library (assets/audio.json unless another file is given); false
  /// with one line on stderr when the file is missing or bad. Called by the first Find too.
  static bool LoadLibrary(const std::string& pFile = "audio.json");

  const std::string& Name() const { return mName; }
  /// Seconds (known from the recipe before the samples are made).
  float Length() const { return mLength; }
  /// Interleaved left, right, -1..1, synthesised anew on each call (they are not kept).
  std::vector<float> Samples() const;
  /// Makes every clip in the open device's format on a background thread.
  static void PrepareAllInBackground();

  /// The mixer's chunk for this clip in the device's format (an SDL_mixer chunk), made on first
  /// play if the background had not made it yet; nullptr without a device.
  void* DeviceChunk();
  static void ReleaseDeviceChunks();
  /// What this clip holds: its copy in the device's format, once made (empty before).
  const std::vector<uint8_t>& DeviceBytes() const { return mDeviceBytes; }

 private:
  std::string mName;
  nlohmann::json mRecipe;
  float mLength = 0;
  /// Fills mDeviceBytes for the device format pFormat (rate, SDL format, channels).
  void MakeDeviceBytes(int pRate, uint16_t pFormat, int pChannels);
  std::mutex mMaking;  // the background and the first play may make the same clip at once
  int mMadeRate = 0, mMadeChannels = 0;
  uint16_t mMadeFormat = 0;
  std::vector<uint8_t> mDeviceBytes;
  void* mChunk = nullptr;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

/// Scene files name a clip of the library ("BallWoosh"); null for none.
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
  static void Read(const Json& j, std::shared_ptr<AudioClip>& v, ReadContext& c);
};

}  // namespace vx
