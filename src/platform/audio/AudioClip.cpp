/*
 * Turns recipes from a JSON file into named clips, and each clip into bytes SDL_mixer can play. A
 * lookup by name reads the library if nothing has yet, then hands out shared clips. Synthesis and
 * conversion run under a per-clip lock, on a background thread or at the first play, whichever
 * gets there first. The mixer chunk only points into the finished bytes, so chunks must be
 * released before a clip is made again for another device format.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/core.h>

#include <algorithm>
#include <map>
#include <thread>

#include "platform/audio/ClipSynth.h"
#include "platform/io/Assets.h"
#include "platform/web/WebHost.h"

namespace vx {

namespace {
std::map<std::string, std::shared_ptr<AudioClip>>& Library() {
  static std::map<std::string, std::shared_ptr<AudioClip>> aLibrary;
  return aLibrary;
}
// Raw pointers to the clips whose mChunk is set, for ReleaseDeviceChunks to walk. A clip takes
// itself out when destroyed, or a dangling pointer would stay here.
std::vector<AudioClip*>& WithChunks() {
  static std::vector<AudioClip*> aClips;
  return aClips;
}
bool& Loaded() {
  static bool aLoaded = false;
  return aLoaded;
}
// FNV-1a hash of the clip's name, so a clip gets the same seed each time it is synthesised; a hash
// of 0 becomes 1.
uint32_t Seed(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h ? h : 1u;
}
}  // namespace

// The chunk goes first: mDeviceBytes, which it points into, is destroyed only after this body has
// run.
AudioClip::~AudioClip() {
  if (mChunk) {
    std::erase(WithChunks(), this);
    Mix_FreeChunk(static_cast<Mix_Chunk*>(mChunk));
  }
}

bool AudioClip::LoadLibrary(const std::string& pFile) {
  // Set before anything can fail, so a missing or malformed file is reported once and not read
  // again by every Find.
  Loaded() = true;
  std::string aText;
  try {
    aText = Assets::ReadText(Assets::Path(pFile));
  } catch (const std::exception&) {
    fmt::print(stderr, "vexhurl: the sound recipes \"{}\" are missing; no sounds\n", pFile);
    return false;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(aText);
  } catch (const std::exception& e) {
    fmt::print(stderr, "vexhurl: {}: malformed JSON; no sounds\n", pFile);
    return false;
  }
  if (!j.contains("clips") || !j["clips"].is_object()) {
    fmt::print(stderr, "vexhurl: {}: expected {{\"clips\": {{...}}}}; no sounds\n", pFile);
    return false;
  }
  bool aOk = true;
  for (auto it = j["clips"].begin(); it != j["clips"].end(); ++it) {
    // A bad recipe is found now (rendering a tiny slice of it), not when the sound first plays.
    try {
      // Only this copy is shortened; the clip below gets the untouched recipe and its real
      // duration.
      nlohmann::json aProbe = it.value();
      if (aProbe.is_object() && aProbe.contains("duration") && aProbe["duration"].is_number()) aProbe["duration"] = 0.01;
      ClipSynth::Render(aProbe, kSampleRate, 1);
      const float aLength = it.value()["duration"].get<float>();
      Library()[it.key()] = std::make_shared<AudioClip>(it.key(), it.value(), aLength);
    } catch (const std::exception& e) {
      fmt::print(stderr, "vexhurl: {}: clip \"{}\": {}\n", pFile, it.key(), e.what());
      // The other clips are still added: false means at least one was left out, not that the
      // library is empty.
      aOk = false;
    }
  }
  return aOk;
}

std::vector<float> AudioClip::Samples() const {
  try {
    return ClipSynth::Render(mRecipe, kSampleRate, Seed(mName));
  } catch (const std::exception&) {
    return std::vector<float>(2, 0.0f);  // checked when the library was read; nothing to play
  }
}

void AudioClip::MakeDeviceBytes(int pRate, uint16_t pFormat, int pChannels) {
  const std::lock_guard aLock(mMaking);
  // The made rate starts at 0, which no open device has, so the first call always goes on to
  // synthesise.
  if (mMadeRate == pRate && mMadeFormat == pFormat && mMadeChannels == pChannels) return;
  // Our samples as 16-bit stereo, then converted by SDL to whatever the device took. The floats
  // live only for this conversion.
  std::vector<int16_t> aPcm;
  {
    const std::vector<float> aSamples = Samples();
    aPcm.resize(aSamples.size());
    // Without the clamp a sample of 1.2 would become 39320, beyond the 32767 an int16_t holds.
    for (std::size_t i = 0; i < aSamples.size(); ++i)
      aPcm[i] = static_cast<int16_t>(std::clamp(aSamples[i], -1.0f, 1.0f) * 32767.0f);
  }
  SDL_AudioCVT aCvt;
  if (SDL_BuildAudioCVT(&aCvt, AUDIO_S16SYS, 2, kSampleRate, pFormat, static_cast<Uint8>(pChannels), pRate) < 0) return;
  const std::size_t aBytes = aPcm.size() * sizeof(int16_t);
  // SDL converts in place and may need len_mult times the input size while doing so. One second of
  // input is 44100 * 2 * 2 = 176400 bytes; len_cvt then gives the size that is really used.
  std::vector<uint8_t> aOut(aBytes * static_cast<std::size_t>(std::max(1, aCvt.len_mult)), 0);
  std::copy(reinterpret_cast<uint8_t*>(aPcm.data()), reinterpret_cast<uint8_t*>(aPcm.data()) + aBytes, aOut.begin());
  aPcm = {};
  if (aCvt.needed) {
    aCvt.buf = aOut.data();
    aCvt.len = static_cast<int>(aBytes);
    if (SDL_ConvertAudio(&aCvt) != 0) return;
    aOut.resize(static_cast<std::size_t>(aCvt.len_cvt));
  } else {
    aOut.resize(aBytes);
  }
  aOut.shrink_to_fit();
  // Bytes and format are recorded together, after the last step that can fail, so a failed
  // conversion is tried again on the next call.
  mDeviceBytes = std::move(aOut);
  mMadeRate = pRate;
  mMadeFormat = pFormat;
  mMadeChannels = pChannels;
}

void AudioClip::PrepareAllInBackground() {
  // A page has no threads: each clip is then made when it first plays.
  if constexpr (WebHost::kInBrowser) return;
  // The format is read here and passed by value, so the thread never asks the mixer for it. The
  // library is not loaded from here: clips not yet read are left to their first play.
  int aRate = 0, aChannels = 0;
  Uint16 aFormat = 0;
  if (!Mix_QuerySpec(&aRate, &aFormat, &aChannels)) return;
  std::vector<std::shared_ptr<AudioClip>> aClips;
  for (const auto& [aName, aClip] : Library()) aClips.push_back(aClip);
  // The clips live as long as the program; the thread holds them until it is done.
  std::thread([aClips, aRate, aFormat, aChannels] {
    for (const auto& c : aClips) c->MakeDeviceBytes(aRate, aFormat, aChannels);
  }).detach();
}

std::shared_ptr<AudioClip> AudioClip::Find(const std::string& pName) {
  if (!Loaded()) LoadLibrary();
  auto it = Library().find(pName);
  return it == Library().end() ? nullptr : it->second;
}

std::vector<std::string> AudioClip::Names() {
  if (!Loaded()) LoadLibrary();
  std::vector<std::string> aNames;
  for (const auto& [aName, aClip] : Library()) aNames.push_back(aName);
  return aNames;
}

void* AudioClip::DeviceChunk() {
  if (mChunk) return mChunk;
  int aRate = 0, aChannels = 0;
  Uint16 aFormat = 0;
  if (!Mix_QuerySpec(&aRate, &aFormat, &aChannels)) return nullptr;
  // If the background thread is busy with this clip, this waits on its lock and then finds the
  // bytes ready.
  MakeDeviceBytes(aRate, aFormat, aChannels);
  if (mDeviceBytes.empty()) return nullptr;
  // SDL_mixer does not copy these bytes, so mDeviceBytes must not change while the chunk exists.
  mChunk = Mix_QuickLoad_RAW(mDeviceBytes.data(), static_cast<Uint32>(mDeviceBytes.size()));
  if (mChunk) WithChunks().push_back(this);
  return mChunk;
}

// Frees the chunks but keeps the converted bytes, so a device reopened in the same format needs no
// new synthesis.
void AudioClip::ReleaseDeviceChunks() {
  for (AudioClip* c : WithChunks()) {
    Mix_FreeChunk(static_cast<Mix_Chunk*>(c->mChunk));
    c->mChunk = nullptr;
  }
  WithChunks().clear();
}

void FieldCodec<std::shared_ptr<AudioClip>>::Read(const Json& j, std::shared_ptr<AudioClip>& v, ReadContext& c) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) c.Fail("expected the name of a sound clip");
  // An unknown name leaves v null as well as being reported.
  v = AudioClip::Find(j.get<std::string>());
  if (!v) c.Fail("no sound clip \"" + j.get<std::string>() + "\" in audio.json");
}

}  // namespace vx
