// PuzzleManager, scene flow: the level selection and the save at wake, music and sounds,
// the intro zoom, and what follows a win or a loss.
#include <algorithm>
#include <array>
#include <random>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/core/random.h"
#include "engine/render/texture.h"
#include "game/progress/player_save.h"
#include "game/progress/progress_rules.h"
#include "game/progress/puzzle_settings.h"
#include "game/progress/ui_link.h"
#include "game/puzzle/game_scene.h"
#include "game/puzzle/puzzle_manager.h"
#include "game/tiles/gift.h"
#include "game/tiles/inventory.h"
#include "game/tiles/world_settings.h"
#include "toolkit/audio/global_sound_emmiter.h"
#include "toolkit/audio/sound_emitter.h"
#include "toolkit/framework/coroutine_holder.h"
#include "toolkit/framework/reduced_motion.h"
#include "toolkit/grownups/rate_me.h"
#include "toolkit/motion/tween.h"
#include "toolkit/scenes/transition.h"

namespace vardeno::brookmere {

using data::PuzzleSettings;
using engine::GameObject;

namespace {

constexpr const char* MIXER = "Audio/MainMixer";
constexpr const char* MUSIC_SOURCE = "MusicChannel";
constexpr const char* AMBIANCE_SOURCE = "AmbianceChannel";
constexpr float WIN_PANEL_SECONDS = 2.5f;
constexpr float MUSIC_END_SECONDS = 0.4f;

// A mixer that fails to load, or a name it does not know, leaves the mix as it is, so callers need
// no check of their own.
void Snapshot(const char* name, float seconds) {
  auto* mixer = engine::Resources::Load<engine::AudioMixer>(MIXER);
  if (engine::AudioMixerSnapshot* s = mixer ? mixer->FindSnapshot(name) : nullptr) s->TransitionTo(seconds);
}

// The music fades out and stops; it lives on the frame-task holder, past the scene.
engine::Routine EndMusic(engine::Ref<engine::AudioSource> music, float seconds) {
  // The starting volume is kept for after Stop(): the source gets it back and is not left near
  // zero by the fade.
  float from = music ? music->volume : 0;
  // Unscaled time keeps the fade at its real length whatever the game speed. The source is tested
  // again after every wait, since it can be destroyed between two frames. From 0.8 over 0.4 s, the
  // volume at t = 0.1 is 0.8 * (1 - 0.25) = 0.6.
  for (float t = 0; music && t < seconds; t += engine::Time::unscaledDeltaTime()) {
    music->volume = from * (1 - t / seconds);
    co_await engine::WaitFrame{};
  }
  if (music) {
    music->Stop();
    music->volume = from;
  }
  // Forgets the music only if it is still the one that was faded, so that a different one set
  // meanwhile stays known. Once this is empty, StartSounds can start a music again.
  if (PuzzleManager::audioMusic == music.Get()) PuzzleManager::audioMusic = nullptr;
}

void LoadScene(const std::string& name) {
  if (tools::Transition* t = tools::Transition::Instance()) t->LoadSceneByName_Transition(name);
}

}  // namespace

// Both ids are read from the selection at each call and not cached: as soon as Win() adds 1 to
// currentLevel, levelID() names the next level.
int32_t PuzzleManager::worldID() const { return PuzzleSettings::currentWorld; }
int32_t PuzzleManager::levelID() const { return PuzzleSettings::currentLevel; }

// Single-level play returns at once and keeps the image, the world settings and the friends the
// scene supplied. World play replaces all three. False means only that the selection has no level
// or no world; a level without an image still returns true and is stopped by the check in SetUp().
bool PuzzleManager::TakeSelection() {
  isFromSingleLevel = PuzzleSettings::isFromSingleLevel;
  if (isFromSingleLevel) return true;
  const data::WorldConfiguration::Level* level = PuzzleSettings::CurrentLevel();
  data::WorldConfiguration* world = PuzzleSettings::configuration.Get();
  if (!level || !world) {
    engine::Log::Error("PuzzleManager: no level " + std::to_string(PuzzleSettings::currentLevel) + " in world " +
                       std::to_string(PuzzleSettings::currentWorld));
    return false;
  }
  engine::Log::Info("Puzzle: world " + std::to_string(PuzzleSettings::currentWorld) + ", level " +
                    std::to_string(PuzzleSettings::currentLevel));
  levelTexture = level->level.Get();
  if (levelTexture) {
    // levelName() goes into the random seed of SetUp(), so an unnamed image takes the name of its
    // reference. Otherwise all unnamed levels of a world would share one seed.
    if (levelTexture->name.empty()) levelTexture->name = level->level.name();
    levelTexture->filterMode = engine::EFilterMode::Point;
  }
  worldSettings = world->worldSettings.Get();
  collectedFriends.clear();
  for (engine::GameObject* f : data::PlayerSave::GetFriendsCollected()) collectedFriends.push_back(f->name);
  return true;
}

void PuzzleManager::StartSounds() {
  if (!worldSettings) return;
  // Music that is already playing is left alone, so it runs on without a break from one level to
  // the next. The ambiance below is restarted on each load instead.
  if (!audioMusic && !worldSettings->music.empty()) {
    engine::AudioSource* music = tools::GlobalSoundEmmiter::PlaySound(
        engine::AudioClip::Load(worldSettings->music), engine::Vector3(0, 0, 0), 1, nullptr, true, nullptr, nullptr,
        MUSIC_SOURCE);
    if (music) {
      // Detached first, so that a parent destroyed with the scene cannot take the music with it.
      music->transform().SetParent(nullptr, true);
      engine::DontDestroyOnLoad(&music->gameObject());
      audioMusic = music;
    }
  }
  StopAmbiance();
  if (!worldSettings->ambiance.empty())
    audioAmbiance = tools::GlobalSoundEmmiter::PlaySound(engine::AudioClip::Load(worldSettings->ambiance),
                                                         engine::Vector3(0, 0, 0), 1, nullptr, true, nullptr, nullptr,
                                                         AMBIANCE_SOURCE);
}

void PuzzleManager::StopAmbiance() {
  // Clearing the loop flag ends the sound's release routine, which gives the source back.
  if (engine::AudioSource* ambiance = audioAmbiance.Get()) {
    ambiance->Stop();
    ambiance->loop = false;
  }
  audioAmbiance = nullptr;
}

// Works in two passes: the first picks an island and a place for each slot without creating
// anything, the second drops those that overlap and instantiates the rest.
void PuzzleManager::PlaceSurroundingIslands() {
  if (!worldSettings || worldSettings->prefabIslands.empty() || !_map) return;
  MapLimits l = _map->limits();
  if (l.xMin > l.xMax) return;
  const float x0 = l.xMin, y0 = l.yMin, w = l.xMax - l.xMin, h = l.yMax - l.yMin;
  std::array<int, 5> order{0, 1, 2, 3, 4};
  // This generator is separate from engine::Random, which SetUp() seeds from the level's name. The
  // slots are therefore served in a different order from one visit to the next, even where
  // engine::Random repeats its draws.
  std::mt19937 clock(static_cast<uint32_t>(engine::Time::realtimeSinceStartup() * 1e6));
  std::shuffle(order.begin(), order.end(), clock);
  struct Slot {
    engine::GameObject* island = nullptr;
    float X = 0, Z = 0, sx = 0, sy = 0;
  };
  std::array<Slot, 5> slots{};
  auto R = [](float a, float b) { return engine::Random::Range(a, b); };
  for (int k : order) {
    // About one slot in three stays empty, so some three of the five get as far as choosing an
    // island.
    if (engine::Random::value() < 0.33f) continue;
    const auto& ref = worldSettings->prefabIslands[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(worldSettings->prefabIslands.size())))];
    engine::GameObject* island = ref.Get();
    auto* box = island ? island->GetComponent<engine::BoxCollider>() : nullptr;
    // Without a box the island has no known size and cannot be placed. Only the template has been
    // read so far, so there is nothing to undo.
    if (!box) continue;
    // The box's x and y stand for width and depth on the ground: sy is compared with world Z
    // further down, not with height.
    const float cx = box->center.x, cy = box->center.y, sx = box->size.x, sy = box->size.y;
    float px = 0, py = 0;
    // The slots go clockwise from the lower left: 0 left of the land, 1 to 3 past its highest y, 4
    // at the lower right. With x0 = 2, cx = 1 and sx = 4, slot 0 starts from 2 - 1 - 4 = -3, and
    // the random gap takes it to between -4.5 and -3.75.
    switch (k) {
      case 0: px = x0 - cx - sx - R(0.75f, 1.5f), py = y0 - R(0, 4); break;
      case 1: px = x0 - cx - sx + R(0.5f, 1.5f), py = y0 + 1 + h + cy + sy; break;
      case 2: px = w * 0.5f, py = y0 + h + cy + sy + R(1, 3); break;
      case 3: px = w + x0 + cx + sx * 0.5f - 2, py = y0 + h + cy + sy + 1.24f; break;
      default: px = w + x0 + cx - sx * R(0.1f, 0.4f), py = y0 - R(3, 5) - cy - sy; break;
    }
    engine::Vector3 at = _map->CoordonateToWorldPositionUnsafe(px, py);
    // Stored by slot number and not by drawing order, because the overlap test relies on
    // neighbours in the array being neighbours around the island.
    slots[static_cast<size_t>(k)] = {island, at.x, at.z, sx, sy};
  }
  auto material = std::make_shared<engine::Material>("Unlit/Color");
  material->SetColor(worldSettings->floorColorCheckerboard_1);
  // X and Z are the low corner of each rectangle. The comparisons are strict, so islands that
  // merely touch do not overlap: one at X = 0 with width 4 and another at X = 4 give 4 < 4, which
  // is false.
  auto overlaps = [](const Slot& a, const Slot& b) {
    return a.X < b.X + b.sx && b.X < a.X + a.sx && a.Z < b.Z + b.sy && b.Z < a.Z + a.sy;
  };
  for (size_t k = 0; k < slots.size(); ++k) {
    const Slot& s = slots[k];
    // Each slot is compared only with the next one, and the lower number gives way. If 1 overlaps
    // 2 and 2 overlaps 3, both 1 and 2 are dropped, as a dropped slot still counts against the one
    // before it.
    if (!s.island || (k < 4 && overlaps(s, slots[k + 1]))) continue;
    engine::GameObject* made = engine::Instantiate(*s.island);
    made->name += " " + std::to_string(k);
    // From the low corner to the middle: X = -4 with a width of 4 puts the object at -2.
    made->transform().SetPosition({s.X + s.sx / 2, -1, s.Z + s.sy / 2});
    for (engine::MeshRenderer* r : made->GetComponentsInChildren<engine::MeshRenderer>(true))
      if (r->gameObject().tag == "FloorToPaint") r->SetSharedMaterial(material);
  }
}

void PuzzleManager::PlaySound(const char* clip) {
  if (_soundEmitter) _soundEmitter->PlayAudioClip(clip);
}

// At most one sound per event, and the door comes first: a key spent on a door gives "Door".
// Swapping one key for another counts as picking one up, while losing a key without opening a door
// is silent.
void PuzzleManager::PlayEventSound(const GameStatut& before, const GameStatut& after) {
  if (after.doorsRemaining < before.doorsRemaining)
    PlaySound("Door");
  else if (after.haveKey && (!before.haveKey || after.keyColor != before.keyColor || after.key != before.key))
    PlaySound("Key");
}

void PuzzleManager::Start() {
  // Every object of the scene has woken: the level's sound comes back.
  Snapshot("Default", timeAudioTransition);
  if (_levelReady) StartRoutine(IntroZoom());
}

engine::Routine PuzzleManager::IntroZoom() {
  engine::Camera* cam = MainCamera();
  // Reduced motion: the island shows at its resting view at once.
  if (!cam || tools::ReducedMotion::On()) co_return;
  engine::Ref<engine::Camera> camera(cam);
  const float F = cam->fieldOfView, k = fieldOfViewAnimationMaxCoef, d = animationFieldOfViewDuration;
  cam->fieldOfView = k * F;
  // Tells FrameCamera() which field of view to frame for if the window is resized during the zoom.
  _restFieldOfView = F;
  for (float t = 0; camera && t < d; t += engine::Time::deltaTime()) {
    // Goes from k * F down to F: with F = 60 and k = 1.2 it starts at 72 and is at 66 when the
    // eased value reaches 0.5. The clamp keeps the view between those two ends.
    camera->fieldOfView = k * F + (F - k * F) * std::clamp(tools::Tween::OutQuad(t / d, 3), 0.0f, 1.0f);
    co_await engine::WaitFrame{};
  }
  // The loop stops once t reaches d, without a step for the end itself, so the exact resting value
  // is set here.
  if (camera) camera->fieldOfView = F;
  _restFieldOfView = 0;
}

engine::Routine PuzzleManager::Win() {
  // Set directly, without SetGameState(), so switchGameState is not raised. Update() reads no
  // input in Ending, which keeps the path and the walk from being touched during the celebration.
  _gameState = EGameState::Ending;
  engine::Log::Info("Win ┏(･o･)┛♪┗ (･o･) ┓");
  PuzzleSettings::SetSpeedNormal();
  Character_ResetTrigger("Run", 0);
  Character_SetTrigger("Win", 0);
  if (ui) {
    ui->HideControls();
    ui->HideInventoryBt();
  }
  PlaySound("Win");
  // The list holds at least the sentinel added by ResetLevelDraw(), so the last index is valid.
  // The status is copied because this routine goes on over many frames.
  const GameStatut last = _destinationEvents[_destinationEvents.Count() - 1].save;
  data::progress::EAfterWin next = data::progress::EAfterWin::NextLevel;
  // Everything the win earns reaches the disk at once, before the celebration.
  if (!isFromSingleLevel) next = data::progress::RecordWin(worldID(), levelID(), last.friend_, last.tresor);
  // Every won level counts towards asking the grown-ups for a rating.
  if (tools::RateMe_Linker* rateMe = tools::RateMe_Linker::Instance()) rateMe->AddGame();
  if (last.tresor) {
    const data::WorldConfiguration::Level* level = isFromSingleLevel ? nullptr : PuzzleSettings::CurrentLevel();
    if (level && ui && ui->inventory) ui->inventory->AddCostumeInPlay(level->costume.part, level->costume.panoplieName);
    // The gift flies to the interface's gift panel; a scene without one (tools) skips it.
    if (GameObject* g = ui && ui->gift ? giftReference.Get() : nullptr) {
      Gift* gift = g->GetComponent<Gift>();
      if (!gift) gift = g->AddComponent<Gift>();
      std::shared_ptr<engine::Sprite> picture =
          isFromSingleLevel ? nullptr : data::PlayerSave::GetGiftSpriteByLevel(worldID(), levelID());
      co_await gift->WaitForGiftAnimation(engine::Vector3(0, _anchor ? _anchor->position().y : 0, 0), picture);
      // The condition looks the manager up again through instance and captures nothing, so it
      // stays valid if the puzzle is destroyed during the wait. A missing manager, interface or
      // inventory ends the wait as a closed inventory does.
      co_await engine::WaitUntil{[] {
        PuzzleManager* p = PuzzleManager::instance;
        return !p || !p->ui || !p->ui->inventory || !p->ui->inventory->isShown();
      }};
    }
    if (ui) {
      ui->HideControls();
      ui->HideInventoryBt();
    }
  }
  if (uiWin) uiWin->SetActive(true);
  co_await engine::WaitSeconds{WIN_PANEL_SECONDS};
  // Single-level play ends here with the win panel showing: the state stays Ending and no scene is
  // loaded.
  if (isFromSingleLevel) {
    co_await engine::WaitSeconds{0.2f};
    co_return;
  }
  // Must come after the save, the costume and the gift picture, which all look up the level just
  // won. Winning level 4 records 4, and only then does the selection become 5 for the next scene's
  // TakeSelection().
  PuzzleSettings::currentLevel += 1;
  if (next == data::progress::EAfterWin::NextLevel) {
    Snapshot("Transition Game-Game", timeAudioTransition);
    LoadScene(GAME_SCENE);
    co_return;
  }
  // Only the ways out of the puzzle end the music; the branch for the next level has returned
  // already and lets it play on.
  OnExitToMenu();
  LoadScene(next == data::progress::EAfterWin::Ending ? END_SCENE : MENU_SCENE);
}

// The attempt is undone but the drawing is not: ResetLevelData() leaves _destination and
// _destinationEvents alone, so the child can correct the same path.
engine::Routine PuzzleManager::Lose(bool isQuick) {
  _gameState = EGameState::Ending;
  engine::Log::Info("Game Over (╯°□°) ╯︵ ┻━┻");
  Character_ResetTrigger("Run", 0);
  Character_SetTrigger("Sad", 0);
  PlaySound("Lose");
  // A stopped walk is sad too: the party shows it for a moment before the curtain hides it.
  co_await engine::WaitSeconds{isQuick ? QUICK_LOSS_BEAT : 1.2f};
  co_await ResetLevelTransition();
  SetNextTimingMole();
  _currentMole = nullptr;
}

engine::Routine PuzzleManager::ResetLevelTransition() {
  tools::Transition* t = tools::Transition::Instance();
  if (!t || t->loading()) {
    // With no curtain, or one busy loading a scene, the reset is done at once. Skipping it would
    // leave the puzzle stuck in Ending.
    ResetLevelData();
    co_return;
  }
  co_await t->InOut([this] { ResetLevelData(); }, 0.2f, nullptr);
}

void PuzzleManager::OnExitToMenu() {
  engine::Time::SetTimeScale(1.0f);
  if (audioMusic) tools::CoroutineHolder::HoldCoroutine(EndMusic(audioMusic, MUSIC_END_SECONDS));
  // The mix stays on this snapshot until the Start() of a later puzzle moves it back to "Default".
  Snapshot("Mute", timeAudioTransition);
}

void PuzzleManager::TutorialStep() {
  auto show = [](engine::GameObject* g, bool shown) {
    // This runs every frame, so SetActive is called only when the state really changes.
    if (g && g->activeSelf() != shown) g->SetActive(shown);
  };
  // Neither hint over the walk, nor over the celebration or the reset that follow it.
  bool walking = _gameState == EGameState::Play || _gameState == EGameState::Ending;
  bool there = _pathHeadLocation == TUTORIAL_CELL;
  show(tutoDraw.Get(), !walking && !there);
  show(tutoPlay.Get(), !walking && there);
}

// Projects the hero's feet, sides and top to the screen and tests the point against that
// rectangle. With sides at x = 100 and 140, feet at y = 200 and top at y = 260, a press at (120,
// 250) is on him and one at (120, 270) is not.
bool PuzzleManager::IsPressOnHero(engine::Vector2 point) const {
  engine::Camera* cam = MainCamera();
  if (!cam || !zunka || !_map) return false;
  // Only before the walk, while the hero waits on his start cell.
  if (_gameState == EGameState::Play || _gameState == EGameState::Ending) return false;
  engine::Vector3 feet = zunka->transform().position();
  engine::Vector3 left = cam->WorldToScreenPoint(feet - engine::Vector3(HERO_FIGURE_HALF_WIDTH, 0, 0));
  engine::Vector3 right = cam->WorldToScreenPoint(feet + engine::Vector3(HERO_FIGURE_HALF_WIDTH, 0, 0));
  engine::Vector3 top = cam->WorldToScreenPoint(feet + engine::Vector3(0, HERO_FIGURE_HEIGHT, 0));
  return point.x >= left.x && point.x <= right.x && point.y >= std::min(left.y, top.y) &&
         point.y <= std::max(left.y, top.y);
}

// Single-level play does not consult the save, so the gift can be won again each time; the same
// goes for the friend below.
bool PuzzleManager::IsTresorAvailable() const {
  return isFromSingleLevel || !data::PlayerSave::IsGiftCollected(worldID(), levelID());
}

std::string PuzzleManager::UnQueueTresor() const { return DEFAULT_TRESOR; }

bool PuzzleManager::IsFriendAvailable() const {
  return isFromSingleLevel || !data::PlayerSave::IsFriendCollected(worldID(), levelID());
}

// A name comes back even when the level or its friend is missing: the error is logged and the
// default friend stands in.
std::string PuzzleManager::UnQueueFriend() const {
  if (isFromSingleLevel) return DEFAULT_FRIEND;
  const data::WorldConfiguration::Level* level = PuzzleSettings::CurrentLevel();
  if (!level || !level->hasFriend()) {
    engine::Log::Error("Friend Missing !!!!");
    return DEFAULT_FRIEND;
  }
  return level->FriendName();
}

}  // namespace vardeno::brookmere
