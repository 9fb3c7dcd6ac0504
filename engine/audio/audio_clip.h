#pragma once
// A decoded sound. Clips loaded by name or file are kept by a process-wide store and shared;
// the samples are shared with the voices playing them, so a clip destroyed mid-play is safe.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/pcm.h"
#include "engine/core/object.h"

namespace engine {

class AudioClip : public Object {
 public:
  std::string name;

  std::string TypeName() const override { return "AudioClip"; }

  // A clip by resource name without extension ("sounds/splash"): an .ogg or .wav file under
  // the content folders (and under the resource roots). Loaded once; none (logged) when missing
  // or unreadable.
  static AudioClip* Load(std::string_view resourceName);
  // A clip from a file (WAV or Ogg Vorbis, told apart by content). Loaded once per path.
  static AudioClip* LoadFile(const std::filesystem::path& file);
  // A clip decoded from bytes, owned by the store; not cached by name.
  static AudioClip* FromMemory(std::string name, std::span<const uint8_t> bytes);
  // A clip made in code from interleaved samples (channels 1 or 2), owned by the store.
  static AudioClip* Create(std::string name, int channels, int frequency, std::vector<float> samples);
  // A clip whose samples arrive while it plays (a video's sound), owned by the store; its
  // length is the expected one (0 when unknown). Played once through: it neither loops nor seeks.
  static AudioClip* CreateStream(std::string name, std::shared_ptr<AudioStream> stream, int64_t expectedFrames);
  // Frees a clip of the store; handles to it read as none, voices playing it finish normally.
  static void Destroy(AudioClip* clip);
  // Frees every clip of the store (tests).
  static void UnloadAll();

  // Seconds at pitch 1.
  float length() const;
  // Sample frames (one value per channel each).
  int samples() const { return static_cast<int>(_frames); }
  int channels() const { return _channels; }
  int frequency() const { return _frequency; }
  // Copies interleaved samples from frame offsetSamples on; false when out of range or when the
  // clip arrives as it plays (a video's sound).
  bool GetData(std::span<float> out, int offsetSamples) const;

  // Ogg Vorbis clips at least this long (music, ambiance) are never decoded whole: each voice
  // decodes them as it plays.
  static constexpr double DECODE_AS_PLAYED_SECONDS = 5.0;

  // The samples. A short clip loaded from an Ogg Vorbis file is decoded here, when it is first
  // played or read, not when it is loaded: a scene can name its sounds without waiting for them.
  // A long one stays compressed (AudioPcm::ogg). A WAV file's samples are read from it here
  // too (its header is read at load): sounds a scene names but never plays cost no memory. None
  // (logged) when the file can no longer be read.
  const std::shared_ptr<const AudioPcm>& pcm() const;
  // Its samples are held in memory: false for a long Ogg clip, and for a short one not yet used.
  bool decoded() const { return _pcm != nullptr && !_pcm->ogg; }

  AudioClip(std::string clipName, std::shared_ptr<const AudioPcm> pcm);
  // A clip of Ogg Vorbis bytes; `header` gives its channels, rate and length (its samples are
  // not read).
  AudioClip(std::string clipName, std::vector<uint8_t> ogg, const AudioPcm& header, int64_t frames);

 private:
  mutable std::shared_ptr<const AudioPcm> _pcm;
  // A short Ogg clip's bytes until it is decoded.
  mutable std::vector<uint8_t> _encoded;
  // A WAV clip's file until its samples are first needed.
  mutable std::filesystem::path _wavFile;
  int _channels = 0;
  int _frequency = 0;
  mutable int64_t _frames = 0;
};

// The bytes as WAV or Ogg Vorbis; none with the reason when neither reads.
std::shared_ptr<const AudioPcm> DecodeAudio(std::span<const uint8_t> bytes, std::string* error = nullptr,
                                            std::string* warning = nullptr);

}  // namespace engine
