/*
 * Renders a JSON recipe into interleaved stereo floats. Render makes a silent buffer for the whole
 * duration, and each layer is added into it through Target; chords and sequences are broken into
 * calls of RenderTone. Echo, soft limit, level and end fades then run over the finished mix in
 * that order. The random layers share one Rng, so a recipe and seed repeat exactly, while changing
 * one such layer also alters the random layers after it. Bad recipes are reported by exceptions.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace vx {

namespace {

using Json = nlohmann::json;
constexpr double kTwoPi = 6.283185307179586;

// A xorshift generator. Its state must not be zero, since shifts and xors would keep it there;
// Render puts 1 in place of a zero seed.
struct Rng {
  uint32_t s;
  float Next() {  // -1..1
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The low 24 bits run from 0 to 16777215, so the division gives 0 to 2 and the result spans -1
    // to 1.
    return static_cast<float>(s & 0xFFFFFF) / 8388607.5f - 1.0f;
  }
  float Unit() { return Next() * 0.5f + 0.5f; }
};

// Times are in seconds. Attack rises in a straight line to 1, decay falls to mSustain, and release
// scales whatever level has been reached over the last mRelease seconds.
struct Envelope {
  double mAttack = 0.005, mDecay = 0.2, mSustain = 0, mRelease = 0.02;
  // Level at time t into a sound of length pLength.
  double At(double t, double pLength) const {
    if (t < 0 || t >= pLength) return 0;
    double v;
    if (t < mAttack) {
      v = t / mAttack;
    } else if (t < mAttack + mDecay) {
      const double u = (t - mAttack) / mDecay;
      // The divisor makes k exactly 1 at the end of the decay, so the level meets the sustain
      // without a step. With a sustain of 0 the level is already about 0.08 halfway through.
      const double k = (1 - std::exp(-5 * u)) / (1 - std::exp(-5.0));
      v = 1 + (mSustain - 1) * k;
    } else {
      v = mSustain;
    }
    const double aReleaseAt = pLength - mRelease;
    if (mRelease > 0 && t > aReleaseAt) {
      // Squared, so halfway through the release the level is down to a quarter.
      const double r = 1 - (t - aReleaseAt) / mRelease;
      v *= r * r;
    }
    return v;
  }
};

Envelope ReadEnvelope(const Json& j) {
  Envelope e;
  if (!j.contains("envelope")) return e;
  const Json& x = j["envelope"];
  // The floor on attack and decay keeps At from dividing by zero. Release needs none, as At skips
  // it when it is not positive.
  e.mAttack = std::max(0.0005, x.value("attack", e.mAttack));
  e.mDecay = std::max(0.0005, x.value("decay", e.mDecay));
  e.mSustain = x.value("sustain", e.mSustain);
  e.mRelease = x.value("release", e.mRelease);
  return e;
}

// A value or a [from, to] sweep; the sweep is exponential (even in pitch).
struct Sweep {
  double mFrom = 0, mTo = 0;
  double At(double u) const {
    // The exponential form needs a ratio of two positive ends, so other sweeps run in a straight
    // line. From 200 to 800 the midpoint is 400, where a straight line would give 500.
    if (mFrom <= 0 || mTo <= 0) return mFrom + (mTo - mFrom) * u;
    return mFrom * std::pow(mTo / mFrom, u);
  }
};

// A missing key or a single number gives equal ends, which makes At constant.
Sweep ReadSweep(const Json& j, const char* pKey, double pDefault) {
  Sweep s{pDefault, pDefault};
  if (!j.contains(pKey)) return s;
  const Json& v = j[pKey];
  if (v.is_number()) {
    s.mFrom = s.mTo = v.get<double>();
  } else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
    s.mFrom = v[0].get<double>();
    s.mTo = v[1].get<double>();
  } else {
    throw std::runtime_error(std::string("\"") + pKey + "\" must be a number or [from, to]");
  }
  return s;
}

enum class WaveKind { Sine, Square, Saw, Triangle };

WaveKind ParseWave(const std::string& pWave) {
  if (pWave == "sine") return WaveKind::Sine;
  if (pWave == "square") return WaveKind::Square;
  if (pWave == "saw") return WaveKind::Saw;
  if (pWave == "triangle") return WaveKind::Triangle;
  throw std::runtime_error("unknown wave \"" + pWave + "\" (sine, square, saw, triangle)");
}

double Wave(WaveKind pWave, double pPhase) {
  // Phase counts cycles and may grow without limit; the fraction is what matters, so 3.25 is a
  // quarter of the way through a cycle.
  const double p = pPhase - std::floor(pPhase);
  switch (pWave) {
    case WaveKind::Sine: return std::sin(p * kTwoPi);
    case WaveKind::Square: return p < 0.5 ? 0.8 : -0.8;
    case WaveKind::Saw: return (2 * p - 1) * 0.8;
    // Starts at 1, reaches -1 at p = 0.5 and climbs back.
    case WaveKind::Triangle: return 4 * std::fabs(p - 0.5) - 1;
  }
  return 0;
}

// A state-variable filter (Chamberlin), stable for sweeps at these rates.
struct Filter {
  // mLow and mBand carry over from sample to sample, so each sound needs its own Filter and must
  // feed it in order.
  enum class Kind { None, Lowpass, Highpass, Bandpass } mKind = Kind::None;
  double mLow = 0, mBand = 0;
  void SetKind(const std::string& pKind) {
    if (pKind == "none") mKind = Kind::None;
    else if (pKind == "lowpass") mKind = Kind::Lowpass;
    else if (pKind == "highpass") mKind = Kind::Highpass;
    else if (pKind == "bandpass") mKind = Kind::Bandpass;
    else throw std::runtime_error("unknown filter \"" + pKind + "\" (none, lowpass, highpass, bandpass)");
  }
  double Step(double x, double pCutoff, double pQ, int pRate) {
    if (mKind == Kind::None) return x;
    // The cutoff is capped at a sixth of the rate, 7350 Hz at 44100, where f reaches 2 * sin(30
    // degrees) = 1. Higher values would push the feedback towards instability.
    const double f = 2 * std::sin(std::numbers::pi * std::min(pCutoff, pRate / 6.0) / pRate);
    // q is the damping, so a larger pQ gives a sharper peak. The floor of 0.5 limits it to 2.
    const double q = 1.0 / std::max(0.5, pQ);
    const double aHigh = x - mLow - q * mBand;
    mBand += f * aHigh;
    // Uses the band value just updated; swapping these two steps would change the filter's
    // response.
    mLow += f * mBand;
    if (mKind == Kind::Lowpass) return mLow;
    if (mKind == Kind::Highpass) return aHigh;
    return mBand;
  }
};

struct Noise {
  enum class Color { White, Pink, Brown } mColor = Color::White;
  double b0 = 0, b1 = 0, b2 = 0, mBrown = 0;
  void SetColor(const std::string& pColor) {
    if (pColor == "white") mColor = Color::White;
    else if (pColor == "pink") mColor = Color::Pink;
    else if (pColor == "brown") mColor = Color::Brown;
    else throw std::runtime_error("unknown noise colour \"" + pColor + "\" (white, pink, brown)");
  }
  double Next(Rng& r) {
    const double w = r.Next();
    if (mColor == Color::White) return w;
    if (mColor == Color::Pink) {
      // Three leaky sums with long, medium and short memory are added, which weights the noise
      // towards low frequencies.
      b0 = 0.99765 * b0 + w * 0.0990460;
      b1 = 0.96300 * b1 + w * 0.2965164;
      b2 = 0.57000 * b2 + w * 1.0526913;
      return (b0 + b1 + b2 + w * 0.1848) * 0.22;
    }
    // A leaky running sum: at 1 with an input of 1 it stays at (1 + 0.02) / 1.02 = 1, so it cannot
    // drift beyond -1..1 before the final scaling.
    mBrown = (mBrown + 0.02 * w) / 1.02;
    return mBrown * 3.5;
  }
};

// Borrows Render's buffer, which must outlive it. Frame n is stored at samples 2n (left) and 2n +
// 1 (right).
struct Target {
  std::vector<float>& mOut;
  int mRate;
  /// Samples of a span that fall inside the clip (a note may run past its end).
  std::size_t Inside(std::size_t pFirst, std::size_t pCount) const {
    const std::size_t aFrames = mOut.size() / 2;
    // The start is tested first because the unsigned subtraction would wrap. With 1000 frames, a
    // span of 400 from frame 800 keeps 200.
    return pFirst >= aFrames ? 0 : std::min(pCount, aFrames - pFirst);
  }
  void Add(std::size_t pFrame, double pValue, double pPan) {
    // RenderClaps does not call Inside, so the tail of a late clap is dropped here.
    if (pFrame * 2 + 1 >= mOut.size()) return;
    // Equal-power panning: the squares of l and r add up to 1. After the factor of root 2 below,
    // the centre gives 1 on both sides and full right gives 0 and about 1.41. pPan must lie in
    // -1..1 for both roots to be real.
    const double l = std::sqrt(0.5 * (1 - pPan)), r = std::sqrt(0.5 * (1 + pPan));
    mOut[pFrame * 2] += static_cast<float>(pValue * l * 1.41421356);
    mOut[pFrame * 2 + 1] += static_cast<float>(pValue * r * 1.41421356);
  }
};

struct Span {
  double mStart, mLength;
  std::size_t mFirst, mCount;
};

Span ReadSpan(const Json& j, double pDuration, int pRate) {
  Span s;
  s.mStart = j.value("start", 0.0);
  s.mLength = j.value("length", pDuration - s.mStart);
  if (s.mLength <= 0) s.mLength = 0;
  s.mFirst = static_cast<std::size_t>(std::max(0.0, s.mStart) * pRate);
  s.mCount = static_cast<std::size_t>(s.mLength * pRate);
  return s;
}

// Sweeps and envelope follow the span's full length even when the clip ends sooner, so an
// overhanging note is cut off and not squeezed to fit.
void RenderTone(const Json& j, double f0Scale, const Span& s, Target& t, double pGain, double pPan, const Envelope& e,
                const Sweep& pFreq, const std::string& pWaveName) {
  const WaveKind pWave = ParseWave(pWaveName);
  const double aVibRate = j.contains("vibrato") ? j["vibrato"].value("rate", 5.0) : 0;
  const double aVibDepth = j.contains("vibrato") ? j["vibrato"].value("depth", 0.3) : 0;  // semitones
  const bool aWarm = j.value("warm", false);
  Filter f;
  f.SetKind(j.value("filter", std::string("none")));
  const Sweep aCutoff = ReadSweep(j, "cutoff", 4000);
  const double aQ = j.value("q", 0.8);
  double aPhase = 0;
  const std::size_t aCount = t.Inside(s.mFirst, s.mCount);
  for (std::size_t i = 0; i < aCount; ++i) {
    const double tt = static_cast<double>(i) / t.mRate;
    const double u = s.mLength > 0 ? tt / s.mLength : 0;
    double aHz = pFreq.At(u) * f0Scale;
    // Depth is divided by 12 to turn semitones into octaves: 0.3 moves the pitch by up to about
    // 1.7 percent each way.
    if (aVibRate > 0) aHz *= std::pow(2.0, aVibDepth / 12.0 * std::sin(kTwoPi * aVibRate * tt));
    // Phase is accumulated, not computed as frequency times time, so a changing pitch bends the
    // wave without jumps.
    aPhase += aHz / t.mRate;
    double v = Wave(pWave, aPhase);
    // A touch of the second harmonic makes pure tones less thin.
    if (pWave == WaveKind::Sine && aWarm) v = v * 0.8 + 0.25 * Wave(WaveKind::Sine, aPhase * 2);
    v = f.Step(v, aCutoff.At(u), aQ, t.mRate);
    t.Add(s.mFirst + i, v * e.At(tt, s.mLength) * pGain, pPan);
  }
}

// Handles span, sweep and envelope as RenderTone does, with noise in place of the oscillator. The
// cutoff has no effect unless a filter is named.
void RenderNoise(const Json& j, const Span& s, Target& t, double pGain, double pPan, const Envelope& e, Rng& r) {
  Noise n;
  n.SetColor(j.value("color", std::string("white")));
  Filter f;
  f.SetKind(j.value("filter", std::string("none")));
  const Sweep aCutoff = ReadSweep(j, "cutoff", 2000);
  const double aQ = j.value("q", 0.8);
  const std::size_t aCount = t.Inside(s.mFirst, s.mCount);
  for (std::size_t i = 0; i < aCount; ++i) {
    const double tt = static_cast<double>(i) / t.mRate;
    const double u = s.mLength > 0 ? tt / s.mLength : 0;
    double v = f.Step(n.Next(r), aCutoff.At(u), aQ, t.mRate);
    t.Add(s.mFirst + i, v * e.At(tt, s.mLength) * pGain, pPan);
  }
}

// Scatters claps at random times over the span. Density is claps per second, so 12 over 2 s makes
// 24.
void RenderClaps(const Json& j, const Span& s, Target& t, double pGain, const Envelope& e, Rng& r) {
  const double aDensity = j.value("density", 12.0);
  const std::size_t aClaps = static_cast<std::size_t>(aDensity * s.mLength);
  for (std::size_t k = 0; k < aClaps; ++k) {
    // The order of these draws is part of the result; rearranging them changes the sound for a
    // given seed.
    const double aAt = r.Unit() * s.mLength;
    const double aPan = r.Next() * 0.8;
    const double aTone = 900 + 900 * r.Unit();
    // The envelope is read once per clap, so it shapes how loud the claps are across the layer,
    // not the form of a single clap.
    const double aLevel = e.At(aAt, s.mLength) * (0.5 + 0.5 * r.Unit());
    Filter f;
    f.mKind = Filter::Kind::Bandpass;
    const std::size_t aFirst = s.mFirst + static_cast<std::size_t>(aAt * t.mRate);
    const std::size_t aLen = static_cast<std::size_t>(0.045 * t.mRate);
    for (std::size_t i = 0; i < aLen; ++i) {
      const double tt = static_cast<double>(i) / t.mRate;
      // A clap is two or three quick bursts.
      const double aBurst = std::exp(-tt * 90) + 0.6 * std::exp(-std::max(0.0, tt - 0.009) * 110) * (tt > 0.009);
      const double v = f.Step(r.Next(), aTone, 1.4, t.mRate) * aBurst;
      t.Add(aFirst + i, v * aLevel * pGain * 2.2, aPan);
    }
  }
}

void RenderCrowd(const Json& j, const Span& s, Target& t, double pGain, const Envelope& e, Rng& r) {
  const int aVoices = j.value("voices", 14);
  const std::string aMood = j.value("mood", std::string("cheer"));
  const bool aBoo = aMood == "boo";
  if (aMood != "cheer" && aMood != "boo" && aMood != "murmur") throw std::runtime_error("unknown crowd mood \"" + aMood + "\"");
  for (int v = 0; v < aVoices; ++v) {
    // Each voice: a buzzy source at its own pitch through two vowel formants, swelling on its own.
    const double aPitch = (aBoo ? 110 : 220) * (0.75 + 0.6 * r.Unit());
    // These are the centres of the two vowel bands: 380 to 460 and 800 to 950 Hz for a boo, 650 to
    // 900 and 1300 to 1800 Hz for the other moods.
    const double aF1 = aBoo ? 380 + 80 * r.Unit() : 650 + 250 * r.Unit();
    const double aF2 = aBoo ? 800 + 150 * r.Unit() : 1300 + 500 * r.Unit();
    const double aPan = r.Next() * 0.9;
    const double aSwellRate = 0.6 + 1.2 * r.Unit(), aSwellPhase = r.Unit();
    // Voices join at random within the first quarter of the span. The envelope still counts from
    // the span's start, so a late voice enters at the level reached by then.
    const double aStart = r.Unit() * 0.25 * s.mLength;
    const double aGlide = aBoo ? -0.25 : (aMood == "cheer" ? 0.3 : 0.0);  // octaves over the sound
    Filter f1, f2;
    f1.mKind = f2.mKind = Filter::Kind::Bandpass;
    Noise n;
    n.mColor = Noise::Color::Pink;
    double aPhase = r.Unit();
    const std::size_t aCount = t.Inside(s.mFirst, s.mCount);
    for (std::size_t i = static_cast<std::size_t>(aStart * t.mRate); i < aCount; ++i) {
      const double tt = static_cast<double>(i) / t.mRate;
      const double u = tt / s.mLength;
      // Over the sound a cheer climbs to about 1.23 times its pitch and a boo sinks to about 0.84.
      // Adding v shifts the wobble, so the voices do not waver together.
      aPhase += aPitch * std::pow(2.0, aGlide * u + 0.02 * std::sin(kTwoPi * 5.5 * tt + v)) / t.mRate;
      const double aSource = Wave(WaveKind::Saw, aPhase) * 0.6 + n.Next(r) * 0.7;
      const double x = f1.Step(aSource, aF1, 4, t.mRate) + 0.7 * f2.Step(aSource, aF2, 5, t.mRate);
      // Swings between 0.1 and 1, so a voice fades back without falling silent.
      const double aSwell = 0.55 + 0.45 * std::sin(kTwoPi * (aSwellRate * tt + aSwellPhase));
      // Independent voices add in power, so dividing by the root of their number keeps the
      // loudness about level: 14 voices are each divided by about 3.74.
      t.Add(s.mFirst + i, x * aSwell * e.At(tt, s.mLength) * pGain / std::sqrt(static_cast<double>(aVoices)) * 1.6, aPan);
    }
  }
}

// NoteFrequency returns 0 for a name it cannot read, which is refused here; plain numbers are
// taken as hertz.
std::vector<float> Freqs(const Json& pNotes) {
  std::vector<float> aOut;
  for (const Json& n : pNotes) {
    if (n.is_number()) aOut.push_back(n.get<float>());
    else if (n.is_string() && ClipSynth::NoteFrequency(n.get<std::string>()) > 0) aOut.push_back(ClipSynth::NoteFrequency(n.get<std::string>()));
    else throw std::runtime_error("a note must be a frequency or a name such as \"C4\"");
  }
  return aOut;
}

}  // namespace

float ClipSynth::NoteFrequency(const std::string& pNote) {
  static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (pNote.size() < 2) return 0;
  const char aLetter = static_cast<char>(std::toupper(static_cast<unsigned char>(pNote[0])));
  if (aLetter < 'A' || aLetter > 'G') return 0;
  int aSemi = kSemis[aLetter - 'A'];
  std::size_t i = 1;
  // The accidental may cross the octave: B#3 comes to 48 + 12 = 60, the same as C4.
  if (pNote[i] == '#') {
    ++aSemi;
    ++i;
  } else if (pNote[i] == 'b') {
    --aSemi;
    ++i;
  }
  if (i >= pNote.size() || !std::isdigit(static_cast<unsigned char>(pNote[i]))) return 0;
  // One digit is read, giving octaves 0 to 9; text after it is ignored.
  const int aOctave = pNote[i] - '0';
  // A4 gives 5 * 12 + 9 = 69, the 440 Hz reference, and C4 gives 60, about 261.6 Hz.
  const int aMidi = (aOctave + 1) * 12 + aSemi;
  return static_cast<float>(440.0 * std::pow(2.0, (aMidi - 69) / 12.0));
}

std::vector<float> ClipSynth::Render(const Json& pRecipe, int pRate, uint32_t pSeed) {
  if (!pRecipe.is_object()) throw std::runtime_error("a recipe must be an object");
  const double aDuration = pRecipe.value("duration", 0.0);
  // Written as a negated range so that NaN fails too. The limit also bounds the buffer: 30 s at
  // 44100 Hz is 2,646,000 floats.
  if (!(aDuration > 0 && aDuration <= 30)) throw std::runtime_error("\"duration\" must be 0 to 30 seconds");
  std::vector<float> aOut(static_cast<std::size_t>(aDuration * pRate) * 2, 0.0f);
  Target t{aOut, pRate};
  Rng r{pSeed ? pSeed : 1u};
  if (!pRecipe.contains("layers") || !pRecipe["layers"].is_array()) throw std::runtime_error("\"layers\" must be a list");
  for (const Json& j : pRecipe["layers"]) {
    const std::string aType = j.value("type", std::string());
    const Span s = ReadSpan(j, aDuration, pRate);
    const double aGain = j.value("gain", 1.0), aPan = j.value("pan", 0.0);
    const Envelope e = ReadEnvelope(j);
    if (aType == "tone") {
      RenderTone(j, 1.0, s, t, aGain, aPan, e, ReadSweep(j, "freq", 440), j.value("wave", std::string("sine")));
    } else if (aType == "chord") {
      const std::vector<float> aNotes = Freqs(j.at("notes"));
      const double aSpread = j.value("arpeggio", 0.0);
      for (std::size_t k = 0; k < aNotes.size(); ++k) {
        Span ks = s;
        // Each note starts later and is shortened by the same amount, so the notes end together:
        // with 0.1, the third starts 0.2 s in and is 0.2 s shorter.
        const double aShift = aSpread * static_cast<double>(k);
        ks.mFirst += static_cast<std::size_t>(aShift * pRate);
        ks.mLength = std::max(0.0, s.mLength - aShift);
        ks.mCount = static_cast<std::size_t>(ks.mLength * pRate);
        // Spreads the notes over 0.3 around the layer's pan: three notes get -0.15, 0 and 0.15. A
        // single note is kept apart because its divisor would be zero.
        const double aNotePan = aNotes.size() > 1 ? aPan + 0.3 * (static_cast<double>(k) / (aNotes.size() - 1) - 0.5) : aPan;
        // Dividing by the root of the note count holds the chord's loudness: four notes play at
        // half gain each.
        RenderTone(j, 1.0, ks, t, aGain / std::sqrt(static_cast<double>(aNotes.size())), aNotePan, e, Sweep{aNotes[k], aNotes[k]},
                   j.value("wave", std::string("sine")));
      }
    } else if (aType == "sequence") {
      const double aTempo = j.value("beat", 1.0);  // seconds per beat unit of the note times
      for (const Json& n : j.at("notes")) {
        if (!n.is_array() || n.size() < 3) throw std::runtime_error("a sequence note is [note, start, length]");
        // Wrapped in a list to reuse the checks in Freqs, which returns one entry or throws.
        const std::vector<float> f = Freqs(Json::array({n[0]}));
        Span ns;
        // Note times are beats from the layer's start: with a beat of 0.5 and a start of 1, ["C4",
        // 2, 1] begins at 2 s and lasts 0.5 s.
        ns.mStart = s.mStart + n[1].get<double>() * aTempo;
        ns.mLength = n[2].get<double>() * aTempo;
        ns.mFirst = static_cast<std::size_t>(ns.mStart * pRate);
        ns.mCount = static_cast<std::size_t>(ns.mLength * pRate);
        const double aNoteGain = n.size() > 3 ? n[3].get<double>() : 1.0;
        // Passing the whole layer gives each note its wave, filter, vibrato and envelope,
        // restarted per note.
        RenderTone(j, 1.0, ns, t, aGain * aNoteGain, aPan, e, Sweep{f[0], f[0]}, j.value("wave", std::string("sine")));
      }
    } else if (aType == "noise") {
      RenderNoise(j, s, t, aGain, aPan, e, r);
    } else if (aType == "claps") {
      RenderClaps(j, s, t, aGain, e, r);
    } else if (aType == "crowd") {
      RenderCrowd(j, s, t, aGain, e, r);
    } else {
      throw std::runtime_error("unknown layer type \"" + aType + "\" (tone, chord, sequence, noise, claps, crowd)");
    }
  }
  if (pRecipe.contains("echo")) {
    const Json& x = pRecipe["echo"];
    // Doubled after cutting to whole frames, so the delay is even and left echoes into left.
    const std::size_t aDelay = static_cast<std::size_t>(x.value("delay", 0.12) * pRate) * 2;
    const float aFeedback = x.value("feedback", 0.3f);
    // Reading samples already echoed gives repeats that fade by the feedback each time.
    if (aDelay > 0)
      for (std::size_t i = aDelay; i < aOut.size(); ++i) aOut[i] += aOut[i - aDelay] * aFeedback;
  }
  // Gain, then a soft limit, then the peak brought to the recipe's level.
  const float aGain = pRecipe.value("gain", 1.0f);
  float aPeak = 0;
  for (float& v : aOut) {
    // The two factors of 1.2 cancel for quiet samples, which pass nearly unchanged, while loud
    // ones stay within 1 / 1.2, about 0.83.
    v = std::tanh(v * aGain * 1.2f) / 1.2f;
    aPeak = std::max(aPeak, std::fabs(v));
  }
  const float aLevel = pRecipe.value("level", 0.85f);
  // A silent mix is skipped, as its peak would divide by zero. With "normalise" false the limited
  // mix stands and "level" has no effect.
  if (aPeak > 0 && pRecipe.value("normalise", true))
    for (float& v : aOut) v *= aLevel / aPeak;
  // Short fades at both ends so no clip starts or stops with a click.
  const std::size_t aFade = std::min<std::size_t>(aOut.size() / 4, static_cast<std::size_t>(0.003 * pRate) * 2);
  for (std::size_t i = 0; i < aFade; ++i) {
    // i / 2 gives both samples of a frame the same factor. At 44100 Hz a full fade is 132 frames,
    // rising from 0 in steps of 1/132.
    const float k = static_cast<float>(i / 2) / static_cast<float>(aFade / 2);
    aOut[i] *= k;
    aOut[aOut.size() - 1 - i] *= k;
  }
  return aOut;
}

}  // namespace vx
