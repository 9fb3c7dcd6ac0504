#pragma once
// The software mixer: voices (a clip playing with its own volume, pitch, pan and loop) routed
// through a tree of groups whose volumes multiply, summed into interleaved float stereo.
//
// Mix() runs on the sound device's thread (or on the main thread for the null output). Every
// other call is made on the main thread. One mutex guards the shared state; Mix() allocates and
// frees nothing: finished voices keep their samples until the main thread's Collect() drops them.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/pcm.h"

namespace engine {

class AudioClip;
class AudioStream;

// 0 is no voice. A stale id (its voice ended) reads as not playing.
using AudioVoiceId = uint64_t;
// 0 is the root group, "Master"; -1 is none.
using AudioGroupId = int;

enum class EAudioEvent { Play = 0, Stop, End, Pause, UnPause };

// What the mixer did and when, in seconds of mixed output.
struct AudioEvent {
  EAudioEvent type;
  double time;
  AudioVoiceId voice;
  std::string clip;
  std::string label;
};

struct AudioVoiceSettings {
  float volume = 1.0f;
  // Speed: 2 plays twice as fast (an octave up) and lasts half as long; negative plays backwards.
  float pitch = 1.0f;
  // -1 full left, 0 centre, 1 full right.
  float pan = 0.0f;
  bool loop = false;
  AudioGroupId group = 0;
  // Where in the clip to begin, in seconds.
  double startTime = 0.0;
};

class AudioMixerEngine {
 public:
  static constexpr int MAX_VOICES = 256;
  static constexpr int MAX_GROUPS = 64;
  static constexpr int CHANNELS = 2;
  static constexpr int DEFAULT_FREQUENCY = 48000;
  static constexpr AudioGroupId MASTER = 0;
  static constexpr size_t MAX_EVENTS = 8192;

  // The mixer the sound device and the components use.
  static AudioMixerEngine& Instance();

  explicit AudioMixerEngine(int outputFrequency = DEFAULT_FREQUENCY);
  ~AudioMixerEngine();
  AudioMixerEngine(const AudioMixerEngine&) = delete;
  AudioMixerEngine& operator=(const AudioMixerEngine&) = delete;

  int outputFrequency() const;
  void SetOutputFrequency(int frequency);

  // Voices. Play returns 0 (and logs) when the clip is empty or every voice is busy. A voice of
  // compressed sound (AudioPcm::ogg) decodes it as it plays; it plays backwards only when it
  // starts so (then its clip is decoded whole for it), and a negative pitch set later holds it.
  AudioVoiceId Play(const AudioClip& clip, const AudioVoiceSettings& settings, std::string_view label = {});
  AudioVoiceId Play(std::shared_ptr<const AudioPcm> pcm, const AudioVoiceSettings& settings, std::string_view clipName,
                    std::string_view label = {});
  void Stop(AudioVoiceId voice);
  void Pause(AudioVoiceId voice);
  void UnPause(AudioVoiceId voice);
  void StopAll();
  bool IsPlaying(AudioVoiceId voice) const;
  bool IsPaused(AudioVoiceId voice) const;
  // Playing or paused.
  bool IsActive(AudioVoiceId voice) const;
  // Position in the clip in seconds (0 for a voice that is gone).
  double Time(AudioVoiceId voice) const;
  void SetTime(AudioVoiceId voice, double seconds);
  void SetVolume(AudioVoiceId voice, float volume);
  void SetPitch(AudioVoiceId voice, float pitch);
  void SetPan(AudioVoiceId voice, float pan);
  void SetLoop(AudioVoiceId voice, bool loop);
  void SetGroup(AudioVoiceId voice, AudioGroupId group);
  // Volume, pitch, pan, loop and group at once (not the start time).
  void Apply(AudioVoiceId voice, const AudioVoiceSettings& settings);
  int ActiveVoiceCount() const;

  // Groups. A new group starts at its volume; a destroyed group's voices and children move
  // to its parent.
  AudioGroupId CreateGroup(std::string_view name, AudioGroupId parent = MASTER, float volume = 1.0f);
  void DestroyGroup(AudioGroupId group);
  bool GroupExists(AudioGroupId group) const;
  // Fades linearly from the current volume over fadeSeconds of mixed output (0: at once).
  void SetGroupVolume(AudioGroupId group, float volume, double fadeSeconds = 0.0);
  // The group's own volume now (mid-fade: the value reached so far).
  float GroupVolume(AudioGroupId group) const;
  // The listener's own level for a group (a volume setting), multiplied with the group's
  // volume, which snapshots and fades drive; 1 when the group is made.
  void SetGroupUserGain(AudioGroupId group, float gain);
  float GroupUserGain(AudioGroupId group) const;
  float GroupTargetVolume(AudioGroupId group) const;
  // The product of the volumes from the group up to "Master".
  float EffectiveVolume(AudioGroupId group) const;
  std::string GroupName(AudioGroupId group) const;
  AudioGroupId GroupParent(AudioGroupId group) const;

  // Adds frames of interleaved stereo into out (overwritten, clamped to [-1, 1]) and advances
  // the clock, fades and voices. Sound thread.
  void Mix(float* out, int frames);

  // Frames and seconds mixed since start (or the last ResetClock).
  int64_t clockFrames() const;
  double clockSeconds() const;
  // Largest absolute sample produced since the last call (before clamping).
  float TakePeak();

  // Main thread: drops voices that reached their end and records their End events.
  void Collect();

  std::vector<AudioEvent> events() const;
  void ClearEvents();
  // Stops every voice, clears the events and puts the clock back to 0. Groups stay.
  void Reset();

 private:
  enum class EVoiceState : uint8_t { Free = 0, Playing, Paused, Ended };
  struct Decoding;
  struct Voice {
    uint32_t generation = 1;
    EVoiceState state = EVoiceState::Free;
    std::shared_ptr<const AudioPcm> pcm;
    const float* data = nullptr;
    const int16_t* data16 = nullptr;  // the samples when held as 16-bit integers
    // Streamed sound (kept alive by pcm): read as it arrives instead of from data.
    AudioStream* stream = nullptr;
    // Compressed sound: its decoder and the frames decoded last.
    std::unique_ptr<Decoding> decoding;
    int64_t frames = 0;
    int channels = 1;
    int frequency = 1;
    double position = 0.0;  // in clip frames
    float volume = 1.0f, pitch = 1.0f, pan = 0.0f;
    bool loop = false;
    AudioGroupId group = MASTER;
    bool rampFromCurrent = false;
    float gainL = 0.0f, gainR = 0.0f;  // gains applied at the end of the last block
    int64_t endFrame = 0;
    std::string clip;
    std::string label;
  };
  struct Group {
    bool used = false;
    AudioGroupId parent = -1;
    float volume = 1.0f, from = 1.0f, target = 1.0f;
    int64_t fadeFrames = 0, fadeDone = 0;
    float effective = 1.0f;
    float userGain = 1.0f;
    std::string name;
  };

  Voice* Find(AudioVoiceId id);
  const Voice* Find(AudioVoiceId id) const;
  static AudioVoiceId MakeId(int slot, uint32_t generation);
  void FreeVoice(Voice& v);
  void Record(EAudioEvent type, double time, const Voice& v, AudioVoiceId id);
  double Now() const { return static_cast<double>(_clock) / _frequency; }
  float EffectiveLocked(AudioGroupId group) const;
  void AdvanceGroups(int frames);
  void MixVoice(Voice& v, float* out, int frames, int64_t blockStart);
  // Interpolates the voice's frames, which frameAt(i0, a, b) puts into a and b (one value per
  // channel; false: there are none).
  template <typename FrameAt>
  void MixFrames(Voice& v, float* out, int frames, int64_t blockStart, float startL, float startR, float stepL,
                 float stepR, double step, FrameAt frameAt);
  void MixStream(Voice& v, float* out, int frames, int64_t blockStart, float startL, float startR, float stepL,
                 float stepR);

  mutable std::mutex _lock;
  int _frequency;
  int64_t _clock = 0;
  float _peak = 0.0f;
  std::vector<Voice> _voices;
  std::vector<Group> _groups;
  std::vector<AudioEvent> _events;
};

}  // namespace engine
