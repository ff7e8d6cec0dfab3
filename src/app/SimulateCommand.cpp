/*
 * Plays many matches by running the program as parallel headless worker processes, then gathers
 * their output into a CSV file, charts and a printed table. Run cuts the request into batches,
 * each with its own folder and seed. PrepareFolder fills the folder's settings, Start forks the
 * worker, and the parent polls for exits while counting summary lines for the progress display.
 * Once all workers are done, ReadBatch joins each one's summaries with its event log. A failed
 * batch adds no rows, keeps its folder and makes the exit code 1.
 */
#include "app/SimulateCommand.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <thread>

#include "app/BalanceChart.h"
#include "platform/store/SettingsStore.h"
#include "progression/PlayerPrefHandler.h"
#include "services/TutorialManager.h"

namespace vx::app {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// Matches per worker run: small enough that the work spreads over every core, large enough that
/// starting the program is a small part of a run.
constexpr int kBatchMatches = 10;

/// One worker run: matches of one skill at one held level (or a free career, level not held).
struct Batch {
  int mSkill = 0;
  int mLevel = -1;  ///< -1: a career, the level follows the results
  int mMatches = 0;
  unsigned mSeed = 0;
  // Holds the worker's settings, summaries, errors and event log. It must be unique per batch,
  // since workers run side by side.
  fs::path mFolder;
  pid_t mPid = -1;
  // Set only when the worker has exited normally with code 0.
  bool mOk = false;
};

// A file that cannot be opened reads as empty text, so a worker that wrote nothing simply counts
// as zero matches.
std::string ReadText(const fs::path& pPath) {
  std::ifstream aIn(pPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(aIn), std::istreambuf_iterator<char>()};
}

/// The worker's own complaint (its last "vexhurl:" line), else the first line it printed.
std::string WorkerError(const std::string& pErrors) {
  std::string aFirst, aOwn;
  std::istringstream aLines(pErrors);
  for (std::string aLine; std::getline(aLines, aLine);) {
    if (aFirst.empty()) aFirst = aLine;
    // 9 is the length of "vexhurl: ". Each later match overwrites the earlier one, which leaves
    // the last complaint.
    if (aLine.starts_with("vexhurl: ")) aOwn = aLine.substr(9);
  }
  return aOwn.empty() ? aFirst : aOwn;
}

// Counts newlines, so a summary still being written is not counted until its line is complete.
int CountLines(const fs::path& pPath) {
  std::ifstream aIn(pPath, std::ios::binary);
  return static_cast<int>(std::count(std::istreambuf_iterator<char>(aIn), std::istreambuf_iterator<char>(), '\n'));
}

/// A worker's data folder starts where the first-run tutorial leaves a new player.
bool PrepareFolder(const fs::path& pFolder) {
  std::error_code e;
  // Leftovers of an earlier run would mix old progress and summaries into this one.
  fs::remove_all(pFolder, e);
  // create_directories returns true only when it made a folder, so one that could not be removed
  // above also counts as a failure.
  if (!fs::create_directories(pFolder, e)) return false;
  // A local store, destroyed on return and so before the worker starts on the same file.
  SettingsStore aStore(pFolder / "settings.db");
  using Prefs = PlayerPrefHandler;
  constexpr int kGrant = TutorialManager::kStartGrant;
  return aStore.SetAll({{TutorialManager::kFirstPlayKey, 1},
                        {Prefs::mTrophies, kGrant},
                        {Prefs::mPlayerCoinPrefs, kGrant},
                        {Prefs::mPlayerLevel, 1},
                        {std::string(Prefs::mAccessoryBoughtState) + "0", 1},
                        {std::string(Prefs::mArenaBoughtPrefix) + "0", 1},
                        {TutorialManager::kPlayerNameKey, std::string("Sim")}});
}

// Starts one worker and returns its process id to the parent, or -1 when the fork failed. The
// child sends its output and errors to files in the batch folder, reads from /dev/null so that it
// cannot take terminal input, and then becomes the program.
pid_t Start(const std::string& pProgram, const SimulateOptions& o, const Batch& b) {
  std::vector<std::string> aArgs{pProgram, "--headless", "--autoplay", "--mode", o.mMode, "--matches",
                                 std::to_string(b.mMatches), "--seed", std::to_string(b.mSeed), "--autopilot-skill",
                                 std::to_string(b.mSkill), "--data-dir", b.mFolder.string(), "--log-events",
                                 (b.mFolder / "events.jsonl").string()};
  // A career gets no level option, so its level is free to move with the results.
  if (b.mLevel >= 0) {
    aArgs.push_back("--hold-bot-level");
    aArgs.push_back(std::to_string(b.mLevel));
  }
  const std::string aOut = (b.mFolder / "summaries.txt").string();
  const std::string aErr = (b.mFolder / "errors.txt").string();
  const pid_t aPid = ::fork();
  if (aPid != 0) return aPid;
  const int aOutFd = ::open(aOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int aErrFd = ::open(aErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int aNull = ::open("/dev/null", O_RDONLY);
  // _exit ends the child without running the parent's exit handlers or flushing its copied
  // buffers. Code 126 means the files could not be opened, 127 that the program could not be run.
  if (aOutFd < 0 || aErrFd < 0 || aNull < 0) ::_exit(126);
  ::dup2(aNull, 0);
  ::dup2(aOutFd, 1);
  ::dup2(aErrFd, 2);
  std::vector<char*> aArgv;
  // These pointers lead into the strings of aArgs, which must stay unchanged until execv. The list
  // has to end in a null pointer.
  for (std::string& s : aArgs) aArgv.push_back(s.data());
  aArgv.push_back(nullptr);
  ::execv(pProgram.c_str(), aArgv.data());
  ::_exit(127);
}

/// The terminal line: a bar, the count and an estimate of the time left.
void ShowProgress(int pDone, int pTotal, Clock::time_point pStart, bool pTerminal, int& pLastTenth) {
  const double aShare = pTotal ? static_cast<double>(pDone) / pTotal : 1.0;
  const double aSpent = std::chrono::duration<double>(Clock::now() - pStart).count();
  // With 25 of 100 matches done after 30 seconds, 30 / 0.25 - 30 leaves 90 seconds. Before the
  // first match is done there is no rate to go by, and 0 is shown.
  const double aLeft = aShare > 0 ? aSpent / aShare - aSpent : 0;
  if (pTerminal) {
    constexpr int kBar = 30;
    const int aFilled = static_cast<int>(aShare * kBar);
    fmt::print(stderr, "\r  [{}{}] {}/{} matches, {:.0f} s left   ", std::string(aFilled, '#'), std::string(kBar - aFilled, '.'),
               pDone, pTotal, aLeft);
  } else if (const int aTenth = static_cast<int>(aShare * 10); aTenth > pLastTenth) {
    // Outside a terminal a line is printed only when a new tenth is reached, which keeps logs
    // short. Starting from -1 lets the first call print as well.
    pLastTenth = aTenth;
    fmt::print(stderr, "vexhurl: simulate: {}/{} matches\n", pDone, pTotal);
  }
}

void PrintTable(const std::vector<SimulatedMatch>& pMatches, const std::string& pMode) {
  const BalanceChart::Cells aCells = BalanceChart::Summarise(pMatches);
  fmt::print("{:>5} {:>5} {:>7} {:>9} {:>9} {:>7} {:>7} {:>8}{}\n", "skill", "level", "matches", "blue_won", "median_s",
             "p10_s", "p90_s", "min_s", pMode == "1v1" ? "  on_points" : "");
  for (const auto& [aSkill, aLevels] : aCells)
    for (const auto& [aLevel, c] : aLevels)
      fmt::print("{:>5} {:>5} {:>7} {:>8.0f}% {:>9.1f} {:>7.1f} {:>7.1f} {:>8.1f}{}\n", aSkill, aLevel, c.mMatches,
                 c.WinRate() * 100, c.mMedianSeconds, c.mP10Seconds, c.mP90Seconds, c.mShortestSeconds,
                 pMode == "1v1" ? fmt::format(" {:>9.0f}%", c.mMatches ? 100.0 * c.mOnPoints / c.mMatches : 0.0) : "");
  // Holds pointers into pMatches, grouped by skill and kept in playing order, so the level list
  // reads as the course of the career.
  std::map<int, std::vector<const SimulatedMatch*>> aCareers;
  for (const SimulatedMatch& m : pMatches)
    if (m.mCareer) aCareers[m.mSkill].push_back(&m);
  for (const auto& [aSkill, aRun] : aCareers) {
    std::string aLevels;
    int aLateWins = 0, aLate = 0;
    for (std::size_t i = 0; i < aRun.size(); ++i) {
      aLevels += fmt::format("{}{}", aLevels.empty() ? "" : " ", aRun[i]->mLevel);
      // An odd match falls in the second half: of 5 matches, indexes 2, 3 and 4 count as late.
      if (i >= aRun.size() / 2) {
        ++aLate;
        aLateWins += aRun[i]->mWinner == "blue";
      }
    }
    fmt::print("career skill {}: levels {}; second half won {}/{}\n", aSkill, aLevels, aLateWins, aLate);
  }
}

}  // namespace

bool SimulateCommand::ParseLevels(const std::string& pText, int& pFirst, int& pLast) {
  // Three digits at most keep std::stoi within range. "3" gives 3 to 3 and "1-6" gives 1 to 6,
  // while "6-1" matches the pattern but is refused by the final comparison.
  static const std::regex kRange(R"((\d{1,3})(?:-(\d{1,3}))?)");
  std::smatch m;
  if (!std::regex_match(pText, m, kRange)) return false;
  pFirst = std::stoi(m[1]);
  pLast = m[2].matched ? std::stoi(m[2]) : pFirst;
  return pFirst <= pLast;
}

bool SimulateCommand::ParseSkills(const std::string& pText, std::vector<int>& pSkills) {
  pSkills.clear();
  std::stringstream aIn(pText);
  std::string aWord;
  while (std::getline(aIn, aWord, ',')) {
    // The length is checked before std::stoi, so a long run of digits is refused instead of
    // throwing. An empty word, as in "5,,7", is refused too.
    if (aWord.empty() || aWord.size() > 3 || !std::all_of(aWord.begin(), aWord.end(), ::isdigit)) return false;
    const int aSkill = std::stoi(aWord);
    if (aSkill > 100) return false;
    // A repeated skill would produce two batches with the same folder name, so each is kept once,
    // in the order given.
    if (std::find(pSkills.begin(), pSkills.end(), aSkill) == pSkills.end()) pSkills.push_back(aSkill);
  }
  return !pSkills.empty();
}

std::vector<SimulatedMatch> SimulateCommand::ReadBatch(const std::string& pSummaries, const std::string& pEventLog) {
  // Tied to the field order of the summary line. A summary that no longer fits is passed over, and
  // Run then fails the batch because the count falls short.
  static const std::regex kLine(
      R"(match=(\d+) mode=(\S+) winner=(blue|red) rank=\d+ players=\d+ points=(-?\d+) kills=(\d+) deaths=(\d+) coins=\d+ time_s=([\d.]+))");
  std::vector<SimulatedMatch> aOut;
  for (std::sregex_iterator it(pSummaries.begin(), pSummaries.end(), kLine), aEnd; it != aEnd; ++it) {
    const std::smatch& m = *it;
    SimulatedMatch s;
    s.mMatch = std::stoi(m[1]);
    s.mMode = m[2];
    s.mWinner = m[3];
    s.mPoints = std::stoi(m[4]);
    s.mKills = std::stoi(m[5]);
    s.mDeaths = std::stoi(m[6]);
    s.mSeconds = std::stod(m[7]);
    aOut.push_back(s);
  }
  // The event log: each match from its matchmaking line to the next one.
  int aIndex = -1;
  std::stringstream aIn(pEventLog);
  std::string aLine;
  while (std::getline(aIn, aLine)) {
    // With exceptions off, a broken or half-written line yields a discarded value, which is not an
    // object and is skipped below.
    const nlohmann::json e = nlohmann::json::parse(aLine, nullptr, false);
    if (!e.is_object() || !e.contains("event")) continue;
    const std::string aKind = e["event"].get<std::string>();
    if (aKind == "matchmaking") ++aIndex;
    // The first matchmaking line belongs to the first summary, and so on. Events before it, or
    // from a match that never got a summary, are dropped.
    if (aIndex < 0 || aIndex >= static_cast<int>(aOut.size())) continue;
    SimulatedMatch& s = aOut[static_cast<std::size_t>(aIndex)];
    if (aKind == "match_start" && e.contains("bot_level")) s.mLevel = e["bot_level"].get<int>();
    if (aKind == "game_over" && e.contains("reason")) s.mReason = e["reason"].get<std::string>();
    s.mThrows += aKind == "throw";
    s.mHits += aKind == "hit";
    s.mPowers += aKind == "power";
  }
  return aOut;
}

void SimulateCommand::WriteCsv(const std::vector<SimulatedMatch>& pMatches, std::ostream& pOut) {
  // The names must stay in step with the values formatted below, which are written without
  // quoting.
  pOut << "mode,level,skill,seed,match,career,winner,reason,points,kills,deaths,seconds,throws,hits,powers\n";
  for (const SimulatedMatch& m : pMatches)
    pOut << fmt::format("{},{},{},{},{},{},{},{},{},{},{},{:.2f},{},{},{}\n", m.mMode, m.mLevel, m.mSkill, m.mSeed, m.mMatch,
                        m.mCareer ? 1 : 0, m.mWinner, m.mReason, m.mPoints, m.mKills, m.mDeaths, m.mSeconds, m.mThrows,
                        m.mHits, m.mPowers);
}

int SimulateCommand::Run(const SimulateOptions& o) {
  std::error_code e;
  const fs::path aOut = o.mOut;
  const fs::path aWork = aOut / "work";
  // The call also returns false when the folder already exists, so only a set error code is a
  // failure.
  if (!fs::create_directories(aWork, e) && e) {
    fmt::print(stderr, "vexhurl: cannot make the folder \"{}\": {}\n", aWork.string(), e.message());
    return 1;
  }
  // On Linux this link names the running executable, so by default the workers are the same
  // program as the parent.
  const std::string aProgram = o.mProgram.empty() ? fs::read_symlink("/proc/self/exe", e).string() : o.mProgram;

  // The batches: every skill at every held level, then one career per skill.
  std::vector<Batch> aBatches;
  for (int aSkill : o.mSkills)
    for (int aLevel = o.mFirstLevel; aLevel <= o.mLastLevel; ++aLevel)
      for (int aFirst = 0; aFirst < o.mMatches; aFirst += kBatchMatches) {
        Batch b;
        b.mSkill = aSkill;
        b.mLevel = aLevel;
        // The last batch takes the remainder: 25 matches become runs of 10, 10 and 5.
        b.mMatches = std::min(kBatchMatches, o.mMatches - aFirst);
        // Depends only on the options and the batch's place, so the same request gives the same
        // seeds. Seed 1, skill 50, level 2 and first match 10 give 7919 + 50,000,150 + 20,014 + 10
        // = 50,028,093.
        b.mSeed = o.mSeed * 7919u + static_cast<unsigned>(aSkill * 1'000'003 + aLevel * 10'007 + aFirst);
        b.mFolder = aWork / fmt::format("s{}-l{}-m{}", aSkill, aLevel, aFirst);
        aBatches.push_back(b);
      }
  if (o.mCareerMatches > 0)
    for (int aSkill : o.mSkills) {
      Batch b;
      b.mSkill = aSkill;
      // A career stays in one run, because each match builds on the progress stored by those
      // before it.
      b.mMatches = o.mCareerMatches;
      b.mSeed = o.mSeed * 7919u + static_cast<unsigned>(aSkill) + 77u;
      b.mFolder = aWork / fmt::format("career-s{}", aSkill);
      aBatches.push_back(b);
    }
  // Careers are long: start them first so they do not finish last on their own.
  std::stable_partition(aBatches.begin(), aBatches.end(), [](const Batch& b) { return b.mLevel < 0; });

  int aTotal = 0;
  for (const Batch& b : aBatches) aTotal += b.mMatches;
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one job.
  const int aJobs = o.mJobs > 0 ? o.mJobs : std::max(1u, std::thread::hardware_concurrency());
  fmt::print(stderr, "vexhurl: simulate: {} {} matches in {} runs, {} at once, into {}\n", aTotal, o.mMode, aBatches.size(), aJobs,
             aOut.string());
  const bool aTerminal = ::isatty(2);
  const Clock::time_point aStart = Clock::now();
  int aLastTenth = -1;
  std::size_t aNext = 0;
  int aRunning = 0, aFinished = 0;
  std::vector<std::size_t> aActive;
  while (aNext < aBatches.size() || aRunning > 0) {
    while (aRunning < aJobs && aNext < aBatches.size()) {
      Batch& b = aBatches[aNext];
      if (!PrepareFolder(b.mFolder) || (b.mPid = Start(aProgram, o, b)) < 0) {
        fmt::print(stderr, "\nvexhurl: cannot start a worker in \"{}\"\n", b.mFolder.string());
        return 1;
      }
      aActive.push_back(aNext++);
      ++aRunning;
    }
    int aStatus = 0;
    // WNOHANG returns at once with 0 when no worker has exited, which lets the loop go on to show
    // progress. After a finished worker the loop restarts without sleeping, so the free slot is
    // refilled straight away.
    const pid_t aDone = ::waitpid(-1, &aStatus, WNOHANG);
    if (aDone > 0) {
      auto it = std::find_if(aActive.begin(), aActive.end(), [&](std::size_t i) { return aBatches[i].mPid == aDone; });
      if (it != aActive.end()) {
        Batch& b = aBatches[*it];
        b.mOk = WIFEXITED(aStatus) && WEXITSTATUS(aStatus) == 0;
        // The whole batch is counted even if it failed, so the progress still reaches the total.
        aFinished += b.mMatches;
        aActive.erase(it);
        --aRunning;
      }
      continue;
    }
    int aDoneMatches = aFinished;
    // Capped at the batch size, so extra lines in a summaries file cannot push the count beyond
    // the total.
    for (std::size_t i : aActive) aDoneMatches += std::min(CountLines(aBatches[i].mFolder / "summaries.txt"), aBatches[i].mMatches);
    ShowProgress(aDoneMatches, aTotal, aStart, aTerminal, aLastTenth);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ShowProgress(aTotal, aTotal, aStart, aTerminal, aLastTenth);
  if (aTerminal) fmt::print(stderr, "\n");

  std::vector<SimulatedMatch> aMatches;
  int aFailed = 0;
  // Reads in batch order, not in the order of finishing, so the rows do not depend on which worker
  // was quicker.
  for (const Batch& b : aBatches) {
    std::vector<SimulatedMatch> aRead = ReadBatch(ReadText(b.mFolder / "summaries.txt"), ReadText(b.mFolder / "events.jsonl"));
    if (!b.mOk || static_cast<int>(aRead.size()) != b.mMatches) {
      ++aFailed;
      const std::string aError = WorkerError(ReadText(b.mFolder / "errors.txt"));
      fmt::print(stderr, "vexhurl: a worker run failed ({} of {} matches; kept in {}){}{}\n", aRead.size(), b.mMatches,
                 b.mFolder.string(), aError.empty() ? "" : ": ", aError);
      continue;
    }
    for (SimulatedMatch& m : aRead) {
      // The worker's output does not carry these three values, so they are filled in from the
      // batch.
      m.mSkill = b.mSkill;
      m.mSeed = b.mSeed;
      m.mCareer = b.mLevel < 0;
      aMatches.push_back(std::move(m));
    }
    fs::remove_all(b.mFolder, e);
  }
  // fs::remove deletes the folder only if it is empty, so anything else still in it is kept.
  if (aFailed == 0) fs::remove(aWork, e);

  std::ofstream aCsv(aOut / "results.csv");
  WriteCsv(aMatches, aCsv);
  const std::string aTitle = fmt::format("Vexhurl balance: {} matches, {} per level and skill", o.mMode, o.mMatches);
  std::ofstream aSvg(aOut / "balance.svg");
  aSvg << BalanceChart::Svg(aTitle, aMatches);
  const bool aPng = BalanceChart::SavePng((aOut / "balance.png").string(), aTitle, aMatches);
  // Closing flushes the last buffered output, so a write that fails only then still shows in the
  // check below.
  aCsv.close();
  aSvg.close();
  if (!aCsv || !aSvg || !aPng) {
    fmt::print(stderr, "vexhurl: cannot write the results into \"{}\"\n", aOut.string());
    return 1;
  }
  PrintTable(aMatches, o.mMode);
  fmt::print("wrote {} rows to {}, and {} / .svg\n", aMatches.size(), (aOut / "results.csv").string(),
             (aOut / "balance.png").string());
  return aFailed ? 1 : 0;
}

}  // namespace vx::app
