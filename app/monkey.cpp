/*
 * Drives an unattended run through the game and judges whether its memory keeps growing. The
 * constructor lists the scenes and the catalogue's levels; BeforeFrame, called with a rising frame
 * number, first tours the levels and then cycles through the scenes, folding memory samples into
 * one low figure per round. Finish compares those figures and turns them into an exit code.
 */
#include "app/monkey.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/memory_usage.h"
#include "engine/core/scene.h"
#include "engine/input/monkey_input.h"
#include "engine/render/screen.h"
#include "game/progress/global_game_settings.h"
#include "game/progress/puzzle_settings.h"
#include "game/puzzle/game_scene.h"

namespace brookmere::app {

MonkeyRun::MonkeyRun(uint32_t seed, int frames) : _seed(seed), _frames(frames) {
  for (int i = 0; i < engine::SceneManager::sceneCountInBuildSettings(); ++i)
    _scenes.push_back(engine::SceneManager::GetSceneNameByBuildIndex(i));
  namespace data = vardeno::brookmere::data;
  if (const data::GlobalGameSettings* catalogue = data::GlobalGameSettings::instance())
    for (int32_t w = 0; w < catalogue->worldCount(); ++w)
      if (const data::WorldConfiguration* world = catalogue->world(w))
        for (size_t l = 0; l < world->levels.size(); ++l) _tour.emplace_back(w, static_cast<int32_t>(l));
}

// With 10 levels the tour takes 200 frames: frame 20 opens the first level and frame 200 the last.
// Scene time is counted from there, so the first sample comes at frame 2000.
void MonkeyRun::BeforeFrame(int frame) {
  if (frame == 0) {
    engine::Vector2 screen(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
    engine::MonkeyInput(_seed, _frames, screen).Play();
  }
  // The game's start scene is being loaded at frame 0; the tour starts after it.
  const int tourFrames = static_cast<int>(_tour.size()) * FRAMES_PER_LEVEL;
  if (frame > 0 && frame <= tourFrames) {
    if (frame % FRAMES_PER_LEVEL != 0) return;
    const auto [world, level] = _tour[static_cast<size_t>(frame / FRAMES_PER_LEVEL - 1)];
    vardeno::brookmere::data::PuzzleSettings::SelectWorld(world);
    vardeno::brookmere::data::PuzzleSettings::SelectLevel(world, level);
    engine::SceneManager::LoadSceneAsync(vardeno::brookmere::GAME_SCENE);
    return;
  }
  const int played = frame - tourFrames;
  // The test for an empty list also protects the remainder by _scenes.size() below.
  if (_scenes.empty() || played <= 0 || played % FRAMES_PER_SCENE != 0) return;
  size_t next = static_cast<size_t>(played / FRAMES_PER_SCENE) % _scenes.size();
  const Sample now{engine::HeapBytesInUse(), engine::ResidentBytes()};
  // The sample is taken before the next scene is requested, so it belongs to the scene that is
  // ending. Heap and resident size keep their minimum separately and may come from different
  // scenes.
  _roundLow = _roundSampled ? Sample{std::min(_roundLow.heap, now.heap), std::min(_roundLow.resident, now.resident)}
                            : now;
  _roundSampled = true;
  // Wrapping back to scene 0 closes the round. With 12 scenes that is every 12 * 1800 = 21600
  // frames after the tour.
  if (next == 0) {
    _roundEnds.push_back(_roundLow);
    _roundSampled = false;
    ++_round;
  }
  engine::Log::Info("Monkey: frame " + std::to_string(frame) + ", scene " + _scenes[next]);
  engine::SceneManager::LoadSceneAsync(_scenes[next]);
}

int MonkeyRun::Finish(int framesRun) {
  std::printf("Monkey: seed %u, %d frames over %zu scenes, %zu rounds\n", _seed, framesRun, _scenes.size(),
              _roundEnds.size());
  for (size_t i = 0; i < _roundEnds.size(); ++i)
    std::printf("Monkey: least memory in round %zu: heap %zu KB, resident %zu KB\n", i + 1, _roundEnds[i].heap / 1024,
                _roundEnds[i].resident / 1024);
  // At least one round beyond the warm-up is required; this return also keeps the baseline index
  // below within range.
  if (_roundEnds.size() <= static_cast<size_t>(WARM_UP_ROUNDS)) {
    std::printf("Monkey: too short to judge memory: more than %d rounds of %d frames per scene are needed\n",
                WARM_UP_ROUNDS, FRAMES_PER_SCENE);
    return 1;
  }
  // The largest growth over the sample at the end of the warm-up.
  auto growth = [this](size_t Sample::*field) {
    // The baseline is the last warm-up round, and the highest later round counts, even if memory
    // fell again afterwards. From 50000 KB to a peak of 50400 KB is 0.8 % and passes; 50600 KB is
    // 1.2 % and fails. A baseline of zero gives no growth instead of a division by zero.
    const size_t warm = _roundEnds[WARM_UP_ROUNDS - 1].*field;
    size_t most = warm;
    for (size_t i = WARM_UP_ROUNDS; i < _roundEnds.size(); ++i) most = std::max(most, _roundEnds[i].*field);
    return warm ? static_cast<double>(most) / static_cast<double>(warm) - 1.0 : 0.0;
  };
  const double heap = growth(&Sample::heap);
  std::printf("Monkey: resident size after the warm-up grew by %.2f %%\n", growth(&Sample::resident) * 100.0);
  std::printf("Monkey: memory after the warm-up grew by %.2f %% (heap in use; at most %.0f %%)\n", heap * 100.0,
              MAX_GROWTH * 100.0);
  return heap < MAX_GROWTH ? 0 : 1;
}

}  // namespace brookmere::app
