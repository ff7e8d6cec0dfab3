#pragma once
// CourtBenchmark: a court-like world for measuring the physics step, built either through the
// engine (a scene with colliders, bodies and report receivers, stepped by its PhysicsWorld) or as
// a bare Bullet world with the same shapes, layers and motion and no engine layer (the limit).
// Floor, four walls, a ceiling, a net and its sensor; 10 players, each with three trigger volumes, a solid
// damage sensor and a trajectory sensor, walking in circles; 8 balls flying without gravity.
#include <cstdint>
#include <memory>

namespace vx {

class CourtBenchmark {
 public:
  enum class Mode { Engine, Bare };
  static constexpr int kPlayers = 10;
  static constexpr int kBalls = 8;

  explicit CourtBenchmark(Mode pMode, unsigned pSeed = 7);
  ~CourtBenchmark();
  CourtBenchmark(const CourtBenchmark&) = delete;
  CourtBenchmark& operator=(const CourtBenchmark&) = delete;

  /// Moves the players for the next step (game-side work, not part of the step).
  void Prepare();
  /// One 0.02 s physics step: for the engine everything its world does (sync, sweeps, step,
  /// write-back, reports); for the bare world the pose updates it needs and the step.
  void Step();
  /// Reports delivered so far (engine) or manifolds seen (bare): proof the work was done.
  uint64_t Reports() const;
  /// The balls' mean speed (units/s): the load stays the same only while it does.
  double MeanBallSpeed() const;
  /// A hash of the balls' positions.
  uint64_t Checksum() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> mImpl;
};

}  // namespace vx
