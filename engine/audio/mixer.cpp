/*
 * Sums playing voices into interleaved stereo, one block of at most BLOCK_FRAMES at a time. Play
 * claims a free slot and readies its sample source; on each block Mix moves the group fades first,
 * then lets MixVoice pick a reader (stream, decoder, 16-bit or float samples) and ramp the gains.
 * A voice that runs out is merely marked Ended on the sound thread; Collect, Stop, StopAll or
 * Reset later frees it, because freeing may release memory. Voices, groups, the clock and the
 * event journal share one mutex, and ids carry a generation so that a reused slot does not answer
 * to an old id.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/ogg_reader.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Fades and gain ramps advance per block; short enough that a volume change never clicks.
constexpr int BLOCK_FRAMES = 256;
constexpr float MAX_PITCH = 8.0f;

// A setting that is not a finite number leaves the previous one: NaN would reach the sample
// index on the sound thread, and an infinite gain turns silence into NaN.
float Finite(float value, float otherwise) { return std::isfinite(value) ? value : otherwise; }
}  // namespace

// A voice's decoder and a window of the frames it decoded last: [start, start + count).
// The decoder always stands at start + count.
struct AudioMixerEngine::Decoding {
  // Room for the one frame carried over plus a long read, so the decoder is called once in many
  // output frames rather than for each.
  static constexpr int WINDOW_FRAMES = 2048;
  std::unique_ptr<OggDecoder> decoder;
  std::vector<float> window;
  int channels = 1;
  int64_t start = 0;
  int count = 0;
  bool ended = false;

  // Makes frames `first` and `first + 1` present as far as the stream has them; how many are
  // (0, 1 or 2), with `at` pointing at the first.
  int Frames(int64_t first, const float** at) {
    // Going back, or more than a window past the decoded end, needs a seek; a shorter gap is
    // decoded and dropped. With start 0 and count 2048, frame 4096 is reached by reading on and
    // 4097 by seeking.
    if (first < start || first > start + count + WINDOW_FRAMES) {
      count = 0;
      start = first;
      ended = !decoder->Seek(first);
    }
    // Each pass slides the window up to `first`, then appends. With start 0, count 2048 and first
    // 2047, frame 2048 is missing: 2047 frames are dropped, one moves to the front, and up to 2047
    // are read behind it. At most one frame survives the drop, so there is room to read.
    while (first + 2 > start + count && !ended) {
      // What lies before `first` is done with.
      const int drop = static_cast<int>(std::min<int64_t>(first - start, count));
      std::copy(window.begin() + static_cast<std::ptrdiff_t>(drop) * channels,
                window.begin() + static_cast<std::ptrdiff_t>(count) * channels, window.begin());
      start += drop;
      count -= drop;
      const int got = decoder->Read(window.data() + static_cast<size_t>(count) * channels, WINDOW_FRAMES - count);
      // Sticky until the next seek, so an exhausted decoder is not asked again for every output
      // frame.
      if (got <= 0)
        ended = true;
      else
        count += got;
    }
    // Zero or negative when the stream ended before `first`; the caller then gets no pointer.
    const int64_t have = start + count - first;
    if (have <= 0) return 0;
    *at = window.data() + static_cast<size_t>(first - start) * channels;
    return have >= 2 ? 2 : 1;
  }
};

AudioMixerEngine& AudioMixerEngine::Instance() {
  static AudioMixerEngine* mixer = new AudioMixerEngine();  // never destroyed: the sound thread may still call it
  return *mixer;
}

// Both tables get their full size here and are not resized afterwards, so slot numbers stay valid
// as ids and references into them hold. Master keeps the default parent -1, which is where the
// walk up the tree stops.
AudioMixerEngine::AudioMixerEngine(int outputFrequency)
    : _frequency(outputFrequency > 0 ? outputFrequency : DEFAULT_FREQUENCY), _voices(MAX_VOICES), _groups(MAX_GROUPS) {
  _groups[MASTER].used = true;
  _groups[MASTER].name = "Master";
  // The journal is bounded: taking its whole room now keeps the heap flat once sounds play.
  _events.reserve(MAX_EVENTS);
}

// Defined here, where Decoding is complete: a Voice owns one through a unique_ptr, which cannot
// delete an incomplete type.
AudioMixerEngine::~AudioMixerEngine() = default;

int AudioMixerEngine::outputFrequency() const {
  std::lock_guard lock(_lock);
  return _frequency;
}

void AudioMixerEngine::SetOutputFrequency(int frequency) {
  if (frequency <= 0) return;
  std::lock_guard lock(_lock);
  // Equal rates return early; otherwise the clock is rescaled. 48000 frames at 48000 Hz become
  // 44100 at 44100 Hz, still one second.
  if (frequency == _frequency) return;
  // Keep the clock's meaning in seconds.
  _clock = static_cast<int64_t>(std::llround(static_cast<double>(_clock) * frequency / _frequency));
  _frequency = frequency;
}

// The low 16 bits hold slot + 1 and the generation sits above them, so slot 0 of generation 1
// gives 65537 and no slot gives 0, the "no voice" id.
AudioVoiceId AudioMixerEngine::MakeId(int slot, uint32_t generation) {
  return (static_cast<uint64_t>(generation) << 16) | static_cast<uint64_t>(slot + 1);
}

// The caller holds _lock, and the pointer is good only while it does. Id 0 decodes to slot -1 and
// finds nothing. A voice that is Ended but not yet collected is still found, so callers that care
// check its state.
AudioMixerEngine::Voice* AudioMixerEngine::Find(AudioVoiceId id) {
  int slot = static_cast<int>(id & 0xFFFF) - 1;
  if (slot < 0 || slot >= MAX_VOICES) return nullptr;
  Voice& v = _voices[static_cast<size_t>(slot)];
  if (v.state == EVoiceState::Free || v.generation != static_cast<uint32_t>(id >> 16)) return nullptr;
  return &v;
}

const AudioMixerEngine::Voice* AudioMixerEngine::Find(AudioVoiceId id) const {
  return const_cast<AudioMixerEngine*>(this)->Find(id);
}

// The caller passes the id because a Voice does not know its own slot. Nothing under Mix calls
// this: copying the names may allocate.
void AudioMixerEngine::Record(EAudioEvent type, double time, const Voice& v, AudioVoiceId id) {
  // A full journal loses its older half in one go, so the shift is paid once per 4096 events and
  // the size stays within the reserved room.
  if (_events.size() >= MAX_EVENTS) _events.erase(_events.begin(), _events.begin() + MAX_EVENTS / 2);
  _events.push_back(AudioEvent{type, time, id, v.clip, v.label});
}

// Drops the samples and the raw pointers into them together. Raising the generation turns ids
// already handed out stale, so an event's id must be made before this call.
void AudioMixerEngine::FreeVoice(Voice& v) {
  v.state = EVoiceState::Free;
  v.pcm.reset();
  v.data = nullptr;
  v.data16 = nullptr;
  v.stream = nullptr;
  v.decoding.reset();
  ++v.generation;
  // On wrap-around the count restarts at 1, the value a new slot has.
  if (v.generation == 0 || v.generation > 0xFFFFFFFEu) v.generation = 1;
}

AudioVoiceId AudioMixerEngine::Play(const AudioClip& clip, const AudioVoiceSettings& settings, std::string_view label) {
  return Play(clip.pcm(), settings, clip.name, label);
}

// Checks, decoding and decoder setup come before the lock is taken, so a slow open does not hold
// up the sound thread. More than two channels are refused because the mixing code has room for two
// values per frame.
AudioVoiceId AudioMixerEngine::Play(std::shared_ptr<const AudioPcm> pcm, const AudioVoiceSettings& settings,
                                    std::string_view clipName, std::string_view label) {
  if (!pcm || pcm->frequency <= 0 || (pcm->channels != 1 && pcm->channels != 2)) {
    Log::Warning("AudioMixerEngine: \"" + std::string(clipName) + "\" has no playable samples");
    return 0;
  }
  // Opening a decoder allocates: here, not on the sound thread.
  std::unique_ptr<Decoding> decoding;
  // The decoding window only moves forwards, so a voice that starts backwards gets the whole clip
  // decoded and then plays like any uncompressed one.
  if (pcm->ogg && settings.pitch < 0.0f) {
    std::string error;
    pcm = DecodeAudio(*pcm->ogg, &error);
    if (!pcm) {
      Log::Warning("AudioMixerEngine: \"" + std::string(clipName) + "\" is not readable: " + error);
      return 0;
    }
  } else if (pcm->ogg) {
    std::string error;
    decoding = std::make_unique<Decoding>();
    decoding->decoder = OggDecoder::Open(pcm->ogg, &error);
    if (!decoding->decoder) {
      Log::Warning("AudioMixerEngine: \"" + std::string(clipName) + "\" is not readable: " + error);
      return 0;
    }
    decoding->channels = pcm->channels;
    // Sized once here, so that Frames() can refill it on the sound thread without allocating.
    decoding->window.resize(static_cast<size_t>(Decoding::WINDOW_FRAMES) * static_cast<size_t>(pcm->channels));
    // Puts the decoder at start + count, which is 0 for a fresh window. If the seek fails, the
    // first frame read finds nothing and the voice ends there.
    decoding->ended = !decoding->decoder->Seek(0);
  }
  std::unique_lock lock(_lock);
  int slot = -1;
  // Ended voices still occupy their slots until they are freed, so they count as busy here.
  for (int i = 0; i < MAX_VOICES; ++i)
    if (_voices[static_cast<size_t>(i)].state == EVoiceState::Free) {
      slot = i;
      break;
    }
  if (slot < 0) {
    // Logging happens without the lock so the sound thread need not wait for it.
    lock.unlock();
    Log::Warning("AudioMixerEngine: every voice is busy; \"" + std::string(clipName) + "\" is not played");
    return 0;
  }
  Voice& v = _voices[static_cast<size_t>(slot)];
  // The voice takes ownership first; data, data16 and stream below are borrowed from this object
  // and are valid only while v.pcm holds it.
  v.pcm = std::move(pcm);
  v.data = v.pcm->samples.data();
  // A null data16 is what sends MixVoice to the float samples.
  v.data16 = v.pcm->samples16.empty() ? nullptr : v.pcm->samples16.data();
  v.stream = v.pcm->stream.get();
  v.decoding = std::move(decoding);
  v.frames = v.pcm->frames();
  v.channels = v.pcm->channels;
  v.frequency = v.pcm->frequency;
  v.volume = std::max(0.0f, Finite(settings.volume, 1.0f));
  v.pitch = std::clamp(Finite(settings.pitch, 1.0f), -MAX_PITCH, MAX_PITCH);
  v.pan = std::clamp(Finite(settings.pan, 0.0f), -1.0f, 1.0f);
  v.loop = settings.loop;
  // An unknown or destroyed group falls back to Master, so v.group can index _groups without a
  // check while mixing.
  v.group = (settings.group >= 0 && settings.group < MAX_GROUPS && _groups[static_cast<size_t>(settings.group)].used)
                ? settings.group
                : MASTER;
  // Seconds to clip frames: 0.5 s of a 44100 Hz clip is frame 22050. A start past the end wraps
  // when looping and otherwise ends the voice at its first mixed frame.
  v.position = std::max(0.0, settings.startTime) * v.frequency;
  // Backwards without a start time begins just inside the end, as a position equal to the frame
  // count already counts as past it. For 1000 frames this is 999.999999, which reads frame 999.
  if (v.pitch < 0.0f && settings.startTime <= 0.0) v.position = static_cast<double>(v.frames) - 1e-6;
  // gainL and gainR may still hold the values of the slot's former voice, so the first block
  // starts at its own target gain instead of ramping from them.
  v.rampFromCurrent = false;
  v.endFrame = 0;
  v.clip.assign(clipName);
  v.label.assign(label);
  v.state = EVoiceState::Playing;
  AudioVoiceId id = MakeId(slot, v.generation);
  Record(EAudioEvent::Play, Now(), v, id);
  return id;
}

void AudioMixerEngine::Stop(AudioVoiceId id) {
  std::lock_guard lock(_lock);
  Voice* v = Find(id);
  if (!v) return;
  // The voice had already run out but was not collected yet: journal a natural End at the frame
  // where it happened, not a Stop now.
  if (v->state == EVoiceState::Ended)
    Record(EAudioEvent::End, static_cast<double>(v->endFrame) / _frequency, *v, id);
  else
    Record(EAudioEvent::Stop, Now(), *v, id);
  FreeVoice(*v);
}

void AudioMixerEngine::Pause(AudioVoiceId id) {
  std::lock_guard lock(_lock);
  Voice* v = Find(id);
  // Pausing twice, or pausing an ended voice, changes nothing and records nothing.
  if (!v || v->state != EVoiceState::Playing) return;
  v->state = EVoiceState::Paused;
  Record(EAudioEvent::Pause, Now(), *v, id);
}

void AudioMixerEngine::UnPause(AudioVoiceId id) {
  std::lock_guard lock(_lock);
  Voice* v = Find(id);
  if (!v || v->state != EVoiceState::Paused) return;
  v->state = EVoiceState::Playing;
  // Volume, pan or group may have changed during the pause; the voice resumes at the new gain
  // instead of gliding from the old one.
  v->rampFromCurrent = false;
  Record(EAudioEvent::UnPause, Now(), *v, id);
}

void AudioMixerEngine::StopAll() {
  std::lock_guard lock(_lock);
  for (int i = 0; i < MAX_VOICES; ++i) {
    Voice& v = _voices[static_cast<size_t>(i)];
    if (v.state == EVoiceState::Free) continue;
    // Made before FreeVoice, which changes the generation the id is built from.
    AudioVoiceId id = MakeId(i, v.generation);
    if (v.state == EVoiceState::Ended)
      Record(EAudioEvent::End, static_cast<double>(v.endFrame) / _frequency, v, id);
    else
      Record(EAudioEvent::Stop, Now(), v, id);
    FreeVoice(v);
  }
}

bool AudioMixerEngine::IsPlaying(AudioVoiceId id) const {
  std::lock_guard lock(_lock);
  const Voice* v = Find(id);
  return v && v->state == EVoiceState::Playing;
}

bool AudioMixerEngine::IsPaused(AudioVoiceId id) const {
  std::lock_guard lock(_lock);
  const Voice* v = Find(id);
  return v && v->state == EVoiceState::Paused;
}

bool AudioMixerEngine::IsActive(AudioVoiceId id) const {
  std::lock_guard lock(_lock);
  const Voice* v = Find(id);
  return v && (v->state == EVoiceState::Playing || v->state == EVoiceState::Paused);
}

double AudioMixerEngine::Time(AudioVoiceId id) const {
  std::lock_guard lock(_lock);
  const Voice* v = Find(id);
  // An ended voice reads 0 whether or not Collect has freed it, so the result does not depend on
  // when that runs.
  if (!v || v->state == EVoiceState::Ended) return 0.0;
  if (v->stream) return static_cast<double>(v->stream->playedFrames()) / v->frequency;
  // A looping voice can stand past either end between blocks, since wrapping waits for the next
  // mixed frame; the clamp hides that.
  return std::clamp(v->position, 0.0, static_cast<double>(v->frames)) / v->frequency;
}

void AudioMixerEngine::SetTime(AudioVoiceId id, double seconds) {
  std::lock_guard lock(_lock);
  Voice* v = Find(id);
  // A stream plays as it arrives: its source seeks (the video player restarts its decoder).
  if (!v || v->state == EVoiceState::Ended || v->stream || !std::isfinite(seconds)) return;
  // Only moves the position; a compressed voice seeks its decoder when the next frame is asked
  // for. At exactly the end, a looping voice wraps to 0 and another finishes on the next mixed
  // frame.
  v->position = std::clamp(seconds * v->frequency, 0.0, static_cast<double>(v->frames));
}

void AudioMixerEngine::SetVolume(AudioVoiceId id, float volume) {
  std::lock_guard lock(_lock);
  // Sets a target: MixVoice glides to it over the next block. A non-finite value keeps the present
  // volume, and a negative one becomes silence.
  if (Voice* v = Find(id)) v->volume = std::max(0.0f, Finite(volume, v->volume));
}

void AudioMixerEngine::SetPitch(AudioVoiceId id, float pitch) {
  std::lock_guard lock(_lock);
  if (Voice* v = Find(id)) v->pitch = std::clamp(Finite(pitch, v->pitch), -MAX_PITCH, MAX_PITCH);
}

void AudioMixerEngine::SetPan(AudioVoiceId id, float pan) {
  std::lock_guard lock(_lock);
  if (Voice* v = Find(id)) v->pan = std::clamp(Finite(pan, v->pan), -1.0f, 1.0f);
}

void AudioMixerEngine::SetLoop(AudioVoiceId id, bool loop) {
  std::lock_guard lock(_lock);
  if (Voice* v = Find(id)) v->loop = loop;
}

void AudioMixerEngine::SetGroup(AudioVoiceId id, AudioGroupId group) {
  std::lock_guard lock(_lock);
  Voice* v = Find(id);
  if (!v) return;
  v->group = (group >= 0 && group < MAX_GROUPS && _groups[static_cast<size_t>(group)].used) ? group : MASTER;
}

// Everything changes under one lock, so no block is mixed with half of the new settings.
void AudioMixerEngine::Apply(AudioVoiceId id, const AudioVoiceSettings& s) {
  std::lock_guard lock(_lock);
  Voice* v = Find(id);
  if (!v) return;
  v->volume = std::max(0.0f, Finite(s.volume, v->volume));
  v->pitch = std::clamp(Finite(s.pitch, v->pitch), -MAX_PITCH, MAX_PITCH);
  v->pan = std::clamp(Finite(s.pan, v->pan), -1.0f, 1.0f);
  v->loop = s.loop;
  v->group = (s.group >= 0 && s.group < MAX_GROUPS && _groups[static_cast<size_t>(s.group)].used) ? s.group : MASTER;
}

int AudioMixerEngine::ActiveVoiceCount() const {
  std::lock_guard lock(_lock);
  int n = 0;
  for (const Voice& v : _voices)
    if (v.state == EVoiceState::Playing || v.state == EVoiceState::Paused) ++n;
  return n;
}

AudioGroupId AudioMixerEngine::CreateGroup(std::string_view name, AudioGroupId parent, float volume) {
  std::unique_lock lock(_lock);
  if (parent < 0 || parent >= MAX_GROUPS || !_groups[static_cast<size_t>(parent)].used) parent = MASTER;
  // Slot 0 is Master. The first unused slot is taken, so the id of a destroyed group can be handed
  // out again.
  for (int i = 1; i < MAX_GROUPS; ++i) {
    Group& g = _groups[static_cast<size_t>(i)];
    if (g.used) continue;
    g = Group{};
    g.used = true;
    g.parent = parent;
    // All three agree, so no fade is pending and the group starts at its volume.
    g.volume = g.from = g.target = std::max(0.0f, volume);
    g.userGain = 1.0f;
    g.name.assign(name);
    return i;
  }
  lock.unlock();
  Log::Error("AudioMixerEngine: no room for group \"" + std::string(name) + "\"");
  return -1;
}

// Master cannot be destroyed. Children and voices are moved to the parent before the slot is
// cleared, so none is left pointing at an unused group.
void AudioMixerEngine::DestroyGroup(AudioGroupId group) {
  std::lock_guard lock(_lock);
  if (group <= MASTER || group >= MAX_GROUPS || !_groups[static_cast<size_t>(group)].used) return;
  AudioGroupId parent = _groups[static_cast<size_t>(group)].parent;
  for (Group& g : _groups)
    if (g.used && g.parent == group) g.parent = parent;
  for (Voice& v : _voices)
    if (v.state != EVoiceState::Free && v.group == group) v.group = parent;
  _groups[static_cast<size_t>(group)] = Group{};
}

bool AudioMixerEngine::GroupExists(AudioGroupId group) const {
  std::lock_guard lock(_lock);
  return group >= 0 && group < MAX_GROUPS && _groups[static_cast<size_t>(group)].used;
}

void AudioMixerEngine::SetGroupUserGain(AudioGroupId group, float gain) {
  std::lock_guard lock(_lock);
  if (group < 0 || group >= MAX_GROUPS || !_groups[static_cast<size_t>(group)].used) return;
  _groups[static_cast<size_t>(group)].userGain = std::clamp(gain, 0.0f, 1.0f);
}

float AudioMixerEngine::GroupUserGain(AudioGroupId group) const {
  std::lock_guard lock(_lock);
  if (group < 0 || group >= MAX_GROUPS || !_groups[static_cast<size_t>(group)].used) return 1.0f;
  return _groups[static_cast<size_t>(group)].userGain;
}

void AudioMixerEngine::SetGroupVolume(AudioGroupId group, float volume, double fadeSeconds) {
  std::lock_guard lock(_lock);
  if (group < 0 || group >= MAX_GROUPS || !_groups[static_cast<size_t>(group)].used) return;
  Group& g = _groups[static_cast<size_t>(group)];
  g.target = std::max(0.0f, Finite(volume, g.target));
  // A fade begun in the middle of another starts from the value reached so far, without a jump.
  g.from = g.volume;
  g.fadeDone = 0;
  // At least one frame, since 0 means no fade is running. Half a second at 48000 Hz gives 24000.
  g.fadeFrames = fadeSeconds > 0.0 ? std::max<int64_t>(1, std::llround(fadeSeconds * _frequency)) : 0;
  if (g.fadeFrames == 0) g.volume = g.from = g.target;
}

float AudioMixerEngine::GroupVolume(AudioGroupId group) const {
  std::lock_guard lock(_lock);
  if (group < 0 || group >= MAX_GROUPS || !_groups[static_cast<size_t>(group)].used) return 0.0f;
  return _groups[static_cast<size_t>(group)].volume;
}

float AudioMixerEngine::GroupTargetVolume(AudioGroupId group) const {
  std::lock_guard lock(_lock);
  if (group < 0 || group >= MAX_GROUPS || !_groups[static_cast<size_t>(group)].used) return 0.0f;
  return _groups[static_cast<size_t>(group)].target;
}

// The caller holds _lock. Multiplies volume and user gain up to Master: a group at 0.5 under one
// at 0.8, with the rest at 1, gives 0.4.
float AudioMixerEngine::EffectiveLocked(AudioGroupId group) const {
  float v = 1.0f;
  for (int depth = 0; group >= 0 && depth < MAX_GROUPS; ++depth) {
    const Group& g = _groups[static_cast<size_t>(group)];
    if (!g.used) break;
    v *= g.volume * g.userGain;
    group = g.parent;
  }
  return v;
}

float AudioMixerEngine::EffectiveVolume(AudioGroupId group) const {
  std::lock_guard lock(_lock);
  if (group < 0 || group >= MAX_GROUPS || !_groups[static_cast<size_t>(group)].used) return 0.0f;
  return EffectiveLocked(group);
}

std::string AudioMixerEngine::GroupName(AudioGroupId group) const {
  std::lock_guard lock(_lock);
  if (group < 0 || group >= MAX_GROUPS || !_groups[static_cast<size_t>(group)].used) return {};
  return _groups[static_cast<size_t>(group)].name;
}

AudioGroupId AudioMixerEngine::GroupParent(AudioGroupId group) const {
  std::lock_guard lock(_lock);
  if (group < 0 || group >= MAX_GROUPS || !_groups[static_cast<size_t>(group)].used) return -1;
  return _groups[static_cast<size_t>(group)].parent;
}

void AudioMixerEngine::AdvanceGroups(int frames) {
  for (Group& g : _groups) {
    if (!g.used || g.fadeFrames == 0) continue;
    // Progress is taken at the end of the coming block: a 1024-frame fade from 1 to 0 is at 0.75
    // after the first 256 frames, and the voices' gain ramps draw the line up to that point.
    g.fadeDone = std::min(g.fadeFrames, g.fadeDone + frames);
    double t = static_cast<double>(g.fadeDone) / static_cast<double>(g.fadeFrames);
    g.volume = static_cast<float>(g.from + (g.target - g.from) * t);
    if (g.fadeDone >= g.fadeFrames) {
      // Lands on the exact target rather than on a rounded result, then marks the fade as
      // finished.
      g.volume = g.from = g.target;
      g.fadeFrames = g.fadeDone = 0;
    }
  }
  // A second pass, because a product needs the new volumes of the parents too, and these may sit
  // in later slots. Voices then read the result without walking the tree.
  for (size_t i = 0; i < _groups.size(); ++i)
    if (_groups[i].used) _groups[i].effective = EffectiveLocked(static_cast<AudioGroupId>(i));
}

void AudioMixerEngine::MixVoice(Voice& v, float* out, int frames, int64_t blockStart) {
  float gain = v.volume * _groups[static_cast<size_t>(v.group)].effective;
  float targetL, targetR;
  // Panning lowers the far side and leaves the near one at full gain: pan 0.5 gives left 0.5 and
  // right 1. A stereo clip's channels are not blended into each other.
  if (v.channels == 1) {
    targetL = gain * std::min(1.0f, 1.0f - v.pan);
    targetR = gain * std::min(1.0f, 1.0f + v.pan);
  } else {
    targetL = gain * (1.0f - std::max(v.pan, 0.0f));
    targetR = gain * (1.0f + std::min(v.pan, 0.0f));
  }
  // Continues from the gain the last block aimed at, so a change is spread over the block. From
  // 0.5 to 1 over 256 frames each step is about 0.002, and the next block starts at exactly 1.
  float startL = v.rampFromCurrent ? v.gainL : targetL;
  float startR = v.rampFromCurrent ? v.gainR : targetR;
  float stepL = (targetL - startL) / static_cast<float>(frames);
  float stepR = (targetR - startR) / static_cast<float>(frames);
  v.gainL = targetL;
  v.gainR = targetR;
  v.rampFromCurrent = true;
  if (v.stream) {
    MixStream(v, out, frames, blockStart, startL, startR, stepL, stepR);
    return;
  }
  if (v.decoding) {
    // Decoded as it plays: only forwards. Across the loop's seam the last frame is held rather
    // than blended with the first.
    const double step = static_cast<double>(std::max(v.pitch, 0.0f)) * v.frequency / _frequency;
    MixFrames(v, out, frames, blockStart, startL, startR, stepL, stepR, step,
              [&v](int64_t i0, float* a, float* b) {
                const float* at = nullptr;
                const int have = v.decoding->Frames(i0, &at);
                if (have == 0) return false;
                // At the last decoded frame there is no successor, so it is blended with itself.
                const float* next = have == 2 ? at + v.channels : at;
                std::copy_n(at, v.channels, a);
                std::copy_n(next, v.channels, b);
                return true;
              });
    return;
  }
  // Clip frames per output frame: a 44100 Hz clip at pitch 1 into 48000 Hz moves 0.91875 each
  // time. The sign is kept, so a negative pitch walks backwards.
  const double step = static_cast<double>(v.pitch) * v.frequency / _frequency;
  auto neighbour = [&v](int64_t i0) {
    int64_t i1 = i0 + 1;
    // The last frame blends into the first when looping, else it is held. Of 1000 frames, 999
    // pairs with 0 or with 999.
    if (i1 >= v.frames) i1 = v.loop ? 0 : i0;
    return i1;
  };
  if (v.data16) {
    MixFrames(v, out, frames, blockStart, startL, startR, stepL, stepR, step, [&](int64_t i0, float* a, float* b) {
      const int16_t* first = v.data16 + i0 * v.channels;
      const int16_t* second = v.data16 + neighbour(i0) * v.channels;
      for (int c = 0; c < v.channels; ++c) {
        a[c] = first[c] * AudioPcm::INT16_SCALE;
        b[c] = second[c] * AudioPcm::INT16_SCALE;
      }
      return true;
    });
    return;
  }
  MixFrames(v, out, frames, blockStart, startL, startR, stepL, stepR, step, [&](int64_t i0, float* a, float* b) {
    std::copy_n(v.data + i0 * v.channels, v.channels, a);
    std::copy_n(v.data + neighbour(i0) * v.channels, v.channels, b);
    return true;
  });
}

// Shared by the decoded, 16-bit and float readers; they differ in frameAt alone. The position is
// kept in a local and written back when the block is done or the voice ends.
template <typename FrameAt>
void AudioMixerEngine::MixFrames(Voice& v, float* out, int frames, int64_t blockStart, float startL, float startR,
                                 float stepL, float stepR, double step, FrameAt frameAt) {
  const double frameCount = static_cast<double>(v.frames);
  double pos = v.position;
  // Marks the end at its exact output frame and frees nothing, as this runs on the sound thread.
  auto ended = [&](int at) {
    v.state = EVoiceState::Ended;
    v.endFrame = blockStart + at;
    v.position = frameCount;
  };
  // An empty clip must stop here: wrapping a loop of length 0 would divide by zero.
  if (v.frames == 0) {
    ended(0);
    return;
  }
  for (int i = 0; i < frames; ++i) {
    if (pos >= frameCount || pos < 0.0) {
      if (!v.loop) {
        ended(i);
        return;
      }
      // fmod also covers steps longer than the clip. Of 1000 frames, 1003.2 becomes 3.2, while
      // -2.5 stays negative and is lifted to 997.5.
      pos = std::fmod(pos, frameCount);
      if (pos < 0.0) pos += frameCount;
    }
    const int64_t i0 = static_cast<int64_t>(pos);
    float a[CHANNELS], b[CHANNELS];
    if (!frameAt(i0, a, b)) {
      // A decoded stream that holds fewer frames than it claimed: its end is here.
      if (!v.loop || i0 == 0) {
        ended(i);
        return;
      }
      // Sends the loop back to its start and repeats the same output frame, leaving no gap. If
      // 1000 frames are claimed and 990 exist, asking for 990 wraps to 0.
      pos = frameCount;
      --i;
      continue;
    }
    // The fraction between two frames: position 10.25 takes three quarters of frame 10 and one
    // quarter of frame 11.
    const float t = static_cast<float>(pos - static_cast<double>(i0));
    const float gl = startL + stepL * static_cast<float>(i);
    const float gr = startR + stepR * static_cast<float>(i);
    if (v.channels == 1) {
      const float sample = a[0] + (b[0] - a[0]) * t;
      out[2 * i] += sample * gl;
      out[2 * i + 1] += sample * gr;
    } else {
      out[2 * i] += (a[0] + (b[0] - a[0]) * t) * gl;
      out[2 * i + 1] += (a[1] + (b[1] - a[1]) * t) * gr;
    }
    pos += step;
  }
  v.position = pos;
  // Running out exactly at the block's edge counts now, so the voice does not pass for playing
  // until the next block. A looping voice keeps its raw position and wraps then.
  if (!v.loop && (pos >= frameCount || pos < 0.0)) ended(frames);
}

void AudioMixerEngine::MixStream(Voice& v, float* out, int frames, int64_t blockStart, float startL, float startR,
                                  float stepL, float stepR) {
  // Streamed samples play as they arrive, at the stream's pace (it is made at the output rate);
  // an empty ring is silence until the writer catches up, not the end.
  float buffer[BLOCK_FRAMES * CHANNELS];
  // The request is capped at what the stack buffer holds.
  const int got = v.stream->Read(buffer, std::min(frames, BLOCK_FRAMES));
  for (int i = 0; i < got; ++i) {
    float gl = startL + stepL * static_cast<float>(i);
    float gr = startR + stepR * static_cast<float>(i);
    if (v.channels == 1) {
      out[2 * i] += buffer[i] * gl;
      out[2 * i + 1] += buffer[i] * gr;
    } else {
      out[2 * i] += buffer[2 * i] * gl;
      out[2 * i + 1] += buffer[2 * i + 1] * gr;
    }
  }
  // Both are needed: a short read alone is a late writer, and a closed stream may still have
  // frames waiting.
  if (got < frames && v.stream->ended()) {
    v.state = EVoiceState::Ended;
    v.endFrame = blockStart + got;
  }
}

// The lock is held for the whole call, so changes from the main thread fall between calls, not
// between blocks.
void AudioMixerEngine::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * CHANNELS, 0.0f);
  std::lock_guard lock(_lock);
  for (int done = 0; done < frames;) {
    // 600 frames are mixed as 256, 256 and 88.
    int n = std::min(BLOCK_FRAMES, frames - done);
    // Before the voices, which read the effective volumes computed here.
    AdvanceGroups(n);
    float* block = out + static_cast<size_t>(done) * CHANNELS;
    for (Voice& v : _voices)
      if (v.state == EVoiceState::Playing) MixVoice(v, block, n, _clock + done);
    done += n;
  }
  // Moved after the blocks, which add `done` to the old value to get their own start frame.
  _clock += frames;
  // Carried across calls until TakePeak clears it, and measured before clamping, so a value above
  // 1 shows that the sum was too loud.
  float peak = _peak;
  for (size_t i = 0, n = static_cast<size_t>(frames) * CHANNELS; i < n; ++i) {
    float a = std::fabs(out[i]);
    if (a > peak) peak = a;
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
  }
  _peak = peak;
}

int64_t AudioMixerEngine::clockFrames() const {
  std::lock_guard lock(_lock);
  return _clock;
}

double AudioMixerEngine::clockSeconds() const {
  std::lock_guard lock(_lock);
  return Now();
}

float AudioMixerEngine::TakePeak() {
  std::lock_guard lock(_lock);
  float p = _peak;
  _peak = 0.0f;
  return p;
}

// Has to run regularly on the main thread: until then finished voices hold their slots and
// samples. The End event carries the frame where the sound ran out, not the time of this call.
void AudioMixerEngine::Collect() {
  std::lock_guard lock(_lock);
  for (int i = 0; i < MAX_VOICES; ++i) {
    Voice& v = _voices[static_cast<size_t>(i)];
    if (v.state != EVoiceState::Ended) continue;
    Record(EAudioEvent::End, static_cast<double>(v.endFrame) / _frequency, v, MakeId(i, v.generation));
    FreeVoice(v);
  }
}

// Copies under the lock and sorts after releasing it. The sort is stable, so events with equal
// times keep the order in which they were recorded.
std::vector<AudioEvent> AudioMixerEngine::events() const {
  std::vector<AudioEvent> out;
  {
    std::lock_guard lock(_lock);
    out = _events;
  }
  // End events are recorded when collected, possibly after later plays: order by time.
  std::stable_sort(out.begin(), out.end(), [](const AudioEvent& a, const AudioEvent& b) { return a.time < b.time; });
  return out;
}

void AudioMixerEngine::ClearEvents() {
  std::lock_guard lock(_lock);
  _events.clear();
}

void AudioMixerEngine::Reset() {
  std::lock_guard lock(_lock);
  // Freed without Stop events, as the journal is emptied next. Generations still move on, so ids
  // from before the reset stay stale.
  for (Voice& v : _voices)
    if (v.state != EVoiceState::Free) FreeVoice(v);
  _events.clear();
  _clock = 0;
  _peak = 0.0f;
}

}  // namespace engine
