#pragma once
// AudioClip: a sound held in memory, made from a recipe in assets/audio.json (no sound files).
// Recipes are read at start; their samples are made in the background once a sound device is
// open, or on first use, whichever comes first. Clips are shared by name for the program's lifetime.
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
  /// Interleaved left, right, -1..1; made now if they were not yet.
  const std::vector<float>& Samples();
  /// Makes the samples of every clip on a background thread (once a device is open).
  static void PrepareAllInBackground();

  /// The mixer's copy in the device's format, made on first play (an SDL_mixer chunk).
  void* DeviceChunk();
  static void ReleaseDeviceChunks();

 private:
  std::string mName;
  nlohmann::json mRecipe;
  float mLength = 0;
  std::once_flag mMade;
  std::vector<float> mSamples;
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
