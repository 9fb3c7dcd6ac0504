#pragma once
// A monkey run (--monkey SEED): random taps, drags and keys over every scene of the game in
// turn, for a set number of frames, with the process's memory sampled after each round of
// scenes. The warm-up first opens every level of the catalogue for a moment (the art of each
// world and key shape is loaded and kept once it is first seen, and random play would reach
// the last of it only by chance, late), then plays every scene twice (caches filled, pools
// grown); after it the heap the game holds must not grow by 1 % or more. A round's figure is
// the lowest of its samples, one as each scene ends: what a scene holds while it plays (a
// transition half done, sounds read, pictures decoded) moves by more than that from one visit
// to the next, and a leak raises every sample. The resident size is reported beside it (it
// also moves with the pages the allocator keeps).
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace brookmere::app {

class MonkeyRun {
 public:
  // Frames each scene is played before the next one is loaded (half a minute of play).
  static constexpr int FRAMES_PER_SCENE = 1800;
  static constexpr int WARM_UP_ROUNDS = 2;
  // Frames each level is shown during the tour that opens the warm-up.
  static constexpr int FRAMES_PER_LEVEL = 20;
  static constexpr double MAX_GROWTH = 0.01;

  MonkeyRun(uint32_t seed, int frames);
  // Runs before every frame: starts the input at frame 0, opens the next level of the tour,
  // then loads the next scene and samples memory when a scene's time is up.
  void BeforeFrame(int frame);
  // Prints the report to stdout; 0, or 1 when memory grew too much after the warm-up (or the
  // run was too short to tell).
  int Finish(int framesRun);

 private:
  std::vector<std::string> _scenes;
  // The levels of the tour, as (world, level) ids.
  std::vector<std::pair<int32_t, int32_t>> _tour;
  uint32_t _seed;
  int _frames;
  int _round = 0;
  struct Sample {
    size_t heap = 0;
    size_t resident = 0;
  };
  // The lowest memory of each round (every scene played once), sampled as each scene ends,
  // and of the round under way.
  std::vector<Sample> _roundEnds;
  Sample _roundLow;
  bool _roundSampled = false;
};

}  // namespace brookmere::app
