/*
 * Turns the command line into one run: a settings, notifications, benchmark or simulation command,
 * or the game itself when no subcommand is named. Validators check each value as text during
 * parsing, and rules that span several options are checked afterwards. Then the data folder, event
 * log, random seed and pilots are set up, in that order, before control passes to the chosen
 * command. A refused command line returns 2, a data folder or event log that cannot be opened
 * returns 1, and otherwise the command's own result is returned.
 */
#include "app/App.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "app/Autopilot.h"
#include "app/BenchCommand.h"
#include "app/GameLoop.h"
#include "app/MenuPilot.h"
#include "app/NotificationsCommand.h"
#include "app/PrefsCommand.h"
#include "app/SimulateCommand.h"
#include "app/TutorialPilot.h"
#include "bots/BotDifficultySettings.h"
#include "platform/BuildInfo.h"
#include "platform/runtime/Random.h"
#include "platform/store/DataFolder.h"
#include "services/EventLog.h"
#include "services/Tag_StatsWindow.h"
#include "services/UI_Scalling.h"

namespace vx::app {

namespace {

// Options that later work fills; declared now so scripts can rely on the names.
struct Reserved {
  // Main reads these after parsing. The initial values mean "not given".
  std::string mMode;
  // Zero can stand for "not given" because the validator accepts nothing below 1.
  int mMatches = 0;
  bool mAutoplay = false;
  // Here 0 is a real skill, so -1 marks a missing option and Main then picks the autopilot's
  // default.
  int mAutopilotSkill = -1;
  std::string mLogEvents;
  bool mSkipTutorial = false;
};

// Numbers are checked as written, before CLI11 converts them: its own ranges accept NaN, print
// DBL_MAX in full, and unsigned targets wrap "-1" or saturate a value that does not fit.

/// A decimal from pLow to pHigh; NaN and infinities are refused.
CLI::Validator NumberIn(double pLow, double pHigh) {
  // CLI11 takes the returned text as the error message; an empty string accepts the value.
  return CLI::Validator(
      [pLow, pHigh](std::string& pText) -> std::string {
        char* aEnd = nullptr;
        const double aValue = std::strtod(pText.c_str(), &aEnd);
        // strtod reads as far as it can, so "1.5x" is caught by the leftover "x". It also reads
        // "nan" and "inf", and NaN would pass both range comparisons, hence the isfinite test.
        if (pText.empty() || *aEnd != '\0' || !std::isfinite(aValue) || aValue < pLow || aValue > pHigh)
          return fmt::format("wants a number from {} to {} (got \"{}\")", pLow, pHigh, pText);
        return {};
      },
      fmt::format("{}..{}", pLow, pHigh));
}

/// A whole number from pLow to pHigh, written in decimal digits (an optional leading minus).
template <class T>
CLI::Validator WholeIn(T pLow, T pHigh) {
  // T comes from the bounds and should be the type of the option's target, which is why the
  // callers write 0u with UINT_MAX and name uint64_t for the seed.
  return CLI::Validator(
      [pLow, pHigh](std::string& pText) -> std::string {
        T aValue{};
        const char* aEnd = pText.data() + pText.size();
        // from_chars skips no spaces, takes no plus sign and reports overflow instead of wrapping.
        // For an int, "3000000000" gives an error and "12a" stops before the end; for an unsigned
        // type, "-1" is not a number at all.
        const auto [aStop, aError] = std::from_chars(pText.data(), aEnd, aValue);
        if (pText.empty() || aError != std::errc() || aStop != aEnd || aValue < pLow || aValue > pHigh)
          return fmt::format("wants a whole number from {} to {} (got \"{}\")", pLow, pHigh, pText);
        return {};
      },
      fmt::format("{}..{}", pLow, pHigh));
}

/// Adds --data-dir to a subcommand, so it may come before or after the subcommand's name.
void AddDataDir(CLI::App& pCommand, std::string& pDataDir) {
  pCommand.add_option("--data-dir", pDataDir, "Folder of settings.db, analytics.jsonl, notifications.json");
}

/// A run must end by itself or say how it ends: a headless run that nothing would stop is refused,
/// an autopilot with no match count plays until it is stopped, a screenshot waits for the scene to
/// settle. False (with the message) for a refused command line.
bool CheckRunEnds(GameLoop::Options& pRun, bool pAutoplay) {
  // Applies even when --frames is given, since the frames would pass with nobody playing.
  if (pRun.mHeadless && pRun.mMode && !pAutoplay) {
    fmt::print(stderr, "vexhurl: --mode in a headless run needs --autoplay: nobody would play the match\n");
    return false;
  }
  // A played match needs both the autopilot and a mode. Only this pair can end a headless run
  // without a frame count.
  const bool aAutoMatches = pAutoplay && pRun.mMode;
  if (pRun.mHeadless && !pRun.mFrames && !aAutoMatches) {
    fmt::print(stderr,
               "vexhurl: a headless run needs --frames N, or --autoplay --mode M [--matches N]: nothing else ends it\n");
    return false;
  }
  // Replaces the "not given" zero, so this must run after Main has copied the match count into
  // pRun. The note is printed only when neither a window nor a frame count offers another way to
  // end.
  if (aAutoMatches && pRun.mMatches == 0) {
    pRun.mMatches = MenuPilot::kUntilStopped;
    if (pRun.mHeadless && !pRun.mFrames)
      fmt::print(stderr, "vexhurl: playing matches until stopped (Ctrl+C); --matches N stops after N\n");
  }
  // Headless runs are left out: without frames they were refused above, or they are playing
  // matches.
  if (!pRun.mScreenshot.empty() && !pRun.mFrames && !pRun.mHeadless) {
    pRun.mSettleForScreenshot = true;
    fmt::print(stderr, "vexhurl: no --frames given: the screenshot is taken once the scene has settled\n");
  }
  return true;
}

/// Splits the words after "prefs" into the action's own and a --data-dir given among them.
bool TakeDataDir(const std::vector<std::string>& pWords, std::vector<std::string>& pArgs, std::string& pDataDir) {
  // The folder may stand anywhere among the words, and the last one given wins, also over one
  // given before "prefs". From "get KEY --data-dir d", pArgs receives "get" and "KEY", and
  // pDataDir becomes "d".
  for (std::size_t i = 0; i < pWords.size(); ++i) {
    const std::string& w = pWords[i];
    if (w == "--data-dir") {
      if (i + 1 == pWords.size()) {
        fmt::print(stderr, "vexhurl: --data-dir needs a folder\n");
        return false;
      }
      // The increment steps over the folder, so it does not end up among the action's words.
      pDataDir = pWords[++i];
    } else if (w.rfind("--data-dir=", 0) == 0) {
      // 11 is the length of "--data-dir=", so what remains is the folder alone.
      pDataDir = w.substr(11);
    } else {
      pArgs.push_back(w);
    }
  }
  return true;
}

}  // namespace

int Main(int argc, char** argv) {
  CLI::App aApp{"Vexhurl: a 3D dodgeball arena game.", "vexhurl"};
  aApp.set_version_flag("--version", build::kVersion);
  // None means the game; two subcommands in one call are refused.
  aApp.require_subcommand(0, 1);
  // Every message starts with the program's name, usage errors included.
  aApp.failure_message([](const CLI::App*, const CLI::Error& e) {
    return fmt::format("vexhurl: {}\nRun with --help for more information.\n", e.what());
  });

  GameLoop::Options aRun;
  std::string aDataDir;
  // Optional rather than a plain number, because 0 is a seed a user may ask for.
  std::optional<uint64_t> aSeed;
  Reserved aReserved;
  aApp.add_flag("--headless", aRun.mHeadless, "Run without a window, sound or GPU");
  aApp.add_option("--frames", aRun.mFrames, "Run this many frames, then exit")->check(WholeIn(0, INT_MAX));
  aApp.add_option("--dt", aRun.mFixedDt, "Seconds per headless frame (default 1/60)")->check(NumberIn(0.0001, 1.0));
  aApp.add_option("--seed", aSeed, "Seed of the random source")->check(WholeIn<uint64_t>(0, UINT64_MAX));
  aApp.add_option("--data-dir", aDataDir, "Folder of settings.db, analytics.jsonl, notifications.json");
  aApp.add_option("--scene", aRun.mScene, "Open this scene directly: a name from scenes.json or a scene file");
  aApp.add_option("--window", aRun.mWindowSize, "Window size, WIDTHxHEIGHT (default 1280x720)");
  aApp.add_flag("--fullscreen", aRun.mFullscreen, "Start in full screen (F11 toggles)");
  // Bound to the static itself, so parsing sets it and nothing has to be copied afterwards.
  // --verbose works the same way.
  aApp.add_flag("--fps", Tag_StatsWindow::sForceOn, "Show the frame-rate overlay (the ShowFpsOverlay setting keeps it on)");
  aApp.add_option("--screenshot", aRun.mScreenshot,
                  "Render, save a PNG of the last frame, exit (after --frames N, else once the scene has settled)");
  aApp.add_option("--mode", aReserved.mMode, "Match mode: league, death or 1v1")
      ->check(CLI::IsMember({"league", "death", "1v1"}));
  aApp.add_option("--matches", aReserved.mMatches, "Whole matches to play, then exit (default with --autoplay: until stopped)")
      ->check(WholeIn(1, INT_MAX));
  CLI::Option* aAutoplay =
      aApp.add_flag("--autoplay", aReserved.mAutoplay, "Let the autopilot play the human player");
  aApp.add_option("--autopilot-skill", aReserved.mAutopilotSkill,
                  "How often the autopilot aims true and dodges, 0..100 (default 60)")
      ->check(WholeIn(0, 100))
      ->needs(aAutoplay);
  aApp.add_flag("--skip-tutorial", aReserved.mSkipTutorial,
                "Skip the first-run tutorial as its skip button does (the same starting grant)");
  aApp.add_option("--log-events", aReserved.mLogEvents, "Write one JSON line per game event to this file");
  aApp.add_flag("--verbose", UI_Scalling::sNoteAspects, "Note on stderr how the interface is scaled for the screen's aspect");

  // Everything after "prefs" is its own: values such as -inf or -0 must not read as options.
  CLI::App* aPrefs = aApp.add_subcommand("prefs", "The settings store: list | get KEY | set KEY int|float|string VALUE | wipe");
  // Parsing stops at the first word that is not known here and leaves the rest in remaining().
  // That is why this subcommand gets no AddDataDir and TakeDataDir looks for the option instead.
  aPrefs->prefix_command();
  CLI::App* aNotifications = aApp.add_subcommand("notifications", "List the scheduled local notifications");
  AddDataDir(*aNotifications, aDataDir);
  CLI::App* aBench = aApp.add_subcommand("bench", "Run a whole-program benchmark");
  AddDataDir(*aBench, aDataDir);
  std::string aBenchName;
  BenchOptions aBenchOptions;
  // The lambda runs once, while the option is being declared, and joins the benchmark names with
  // commas for the help text. The name itself is not checked here; it is handed to
  // BenchCommand::Run as typed.
  aBench->add_option("name", aBenchName, "Benchmark: " + [] {
    std::string s;
    for (const auto& n : BenchCommand::Names()) s += (s.empty() ? "" : ", ") + n;
    return s;
  }())->required();
  aBench->add_option("--iterations", aBenchOptions.mIterations, "Iterations (default: the benchmark's own)")
      ->check(WholeIn(1, INT_MAX));
  aBench->add_option("--players", aBenchOptions.mPlayers, "match: players a side (default 5)")->check(WholeIn(2, 5));
  aBench->add_option("--balls", aBenchOptions.mBalls, "match: balls on the court (default 8)")->check(WholeIn(1, 24));
  CLI::App* aSimulate = aApp.add_subcommand("simulate", "Balance: play seeded matches at each bot level, chart the results");
  AddDataDir(*aSimulate, aDataDir);
  SimulateOptions aSim;
  // Kept as text and parsed only when simulate runs, so the defaults go through the same parsers
  // as typed values.
  std::string aSimLevels = "0-11", aSimSkills = "0,50,100";
  aSimulate->add_option("--mode", aSim.mMode, "league, death or 1v1 (default league)")
      ->check(CLI::IsMember({"league", "death", "1v1"}));
  aSimulate->add_option("--levels", aSimLevels, "Bot levels, A-B (default 0-11)");
  aSimulate->add_option("--matches", aSim.mMatches, "Matches per level and skill (default 200)")->check(WholeIn(1, INT_MAX));
  aSimulate->add_option("--autopilot-skill", aSimSkills, "Skills, comma-separated 0..100 (default 0,50,100)");
  aSimulate->add_option("--seed", aSim.mSeed, "Seed of the first batch (default 1)")->check(WholeIn(0u, UINT_MAX));
  aSimulate->add_option("--out", aSim.mOut, "Folder for results.csv, balance.png, balance.svg")->required();
  aSimulate->add_option("--jobs", aSim.mJobs, "Worker processes at once (default: one per core)")->check(WholeIn(1, INT_MAX));
  aSimulate->add_option("--career", aSim.mCareerMatches, "Matches of each skill's free career (default 40, 0: none)")
      ->check(WholeIn(0, INT_MAX));
  // The simulator's workers hold the bot level of their batch; players have no use for it.
  int aHeldLevel = -1;
  // The empty group name keeps this option out of the help text. It still parses as usual, and -1
  // remains when it is not given.
  aApp.add_option("--hold-bot-level", aHeldLevel, "")->group("")->check(WholeIn(0, INT_MAX));

  try {
    aApp.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // exit prints the message or the help text. It returns 0 for --help and --version; CLI11's
    // various error codes all become 2.
    return aApp.exit(e) == 0 ? 0 : 2;
  }
  std::vector<std::string> aPrefsArgs;
  if (aPrefs->parsed() && !TakeDataDir(aPrefs->remaining(), aPrefsArgs, aDataDir)) return 2;

  // Tested here because needs() is not used for this pair; a match count without a mode would have
  // nothing to count.
  if (aReserved.mMatches && aReserved.mMode.empty()) {
    fmt::print(stderr, "vexhurl: --matches needs --mode league, death or 1v1\n");
    return 2;
  }
  // The membership check during parsing leaves "1v1" as the only other value, so the last branch
  // needs no test.
  if (!aReserved.mMode.empty()) aRun.mMode = aReserved.mMode == "league" ? 1 : aReserved.mMode == "death" ? 2 : 3;
  aRun.mMatches = aReserved.mMatches;
  // Only the game can run on without end, so the subcommands skip CheckRunEnds.
  const bool aGame = !aPrefs->parsed() && !aNotifications->parsed() && !aBench->parsed() && !aSimulate->parsed();
  if (aGame && !CheckRunEnds(aRun, aReserved.mAutoplay)) return 2;

  // The folder of settings, analytics and reminders; a --data-dir that cannot be made is a failure.
  if (!DataFolder::Use(aDataDir) && !aDataDir.empty()) return 1;
  if (!aReserved.mLogEvents.empty() && !EventLog::Open(aReserved.mLogEvents)) {
    fmt::print(stderr, "vexhurl: cannot write the event log \"{}\"\n", aReserved.mLogEvents);
    return 1;
  }
  if (aSeed) Random::Seed(*aSeed);
  // The benchmark seed is narrower: the cast keeps the low 32 bits, so 4294967303 becomes 7, the
  // same as the default.
  aBenchOptions.mSeed = aSeed ? static_cast<unsigned>(*aSeed) : 7u;

  // Both pilots are installed before any command is started. If --autoplay and --skip-tutorial are
  // given together, the tutorial is skipped rather than walked through.
  if (aReserved.mAutoplay)
    Autopilot::Install(aReserved.mAutopilotSkill >= 0 ? aReserved.mAutopilotSkill : Autopilot::kDefaultSkill);
  if (aReserved.mAutoplay || aReserved.mSkipTutorial)
    TutorialPilot::Install(aReserved.mSkipTutorial ? TutorialPilot::Way::Skip : TutorialPilot::Way::Walk);

  if (aPrefs->parsed()) return RunPrefsCommand(aPrefsArgs, std::cout, std::cerr);
  if (aNotifications->parsed()) return RunNotificationsCommand(std::cout, std::cerr);
  if (aBench->parsed()) return BenchCommand::Run(aBenchName, aBenchOptions);
  if (aSimulate->parsed()) {
    // A bad range is found only here, after the folder and log were set up, but still returns 2
    // like other refused command lines.
    if (!SimulateCommand::ParseLevels(aSimLevels, aSim.mFirstLevel, aSim.mLastLevel)) {
      fmt::print(stderr, "vexhurl: --levels wants A-B with A <= B, e.g. 0-11 (got \"{}\")\n", aSimLevels);
      return 2;
    }
    if (!SimulateCommand::ParseSkills(aSimSkills, aSim.mSkills)) {
      fmt::print(stderr, "vexhurl: --autopilot-skill wants skills 0..100 separated by commas (got \"{}\")\n", aSimSkills);
      return 2;
    }
    return SimulateCommand::Run(aSim);
  }
  // Set only on the way into the game, and set even when the option is missing, in which case it
  // receives -1.
  BotDifficultySettings::sHeldLevel = aHeldLevel;
  return GameLoop::Run(aRun);
}

}  // namespace vx::app
