/*
 * Loads, owns and decodes sounds. The store holds each clip in a unique_ptr, with two maps of
 * plain pointers beside it, by resource name and by file path; Load tries the name, then goes
 * through LoadFile, so two names for one file share a clip. Loading settles channels, rate and
 * length and mostly leaves the samples to pcm(), which fills mutable members on first use even
 * though it is const. Neither the store nor that late decoding takes a lock, so calls must not
 * overlap across threads.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

#include "engine/audio/audio_stream.h"
#include "engine/audio/ogg_reader.h"
#include "engine/audio/wav_reader.h"
#include "engine/core/file_bytes.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct ClipStore {
  std::vector<std::unique_ptr<AudioClip>> clips;
  std::map<std::string, AudioClip*, std::less<>> byName;
  std::map<std::string, AudioClip*, std::less<>> byFile;
};

ClipStore& Store() {
  static ClipStore* store = new ClipStore();  // never destroyed: voices may outlive static teardown
  return *store;
}

AudioClip* Keep(std::unique_ptr<AudioClip> clip) {
  AudioClip* raw = clip.get();
  Store().clips.push_back(std::move(clip));
  return raw;
}

// Content folders are searched in order, .ogg before .wav within each, and the resource roots only
// after all of them. The extension is appended to the name, so a dot in it survives: "hit.2" is
// looked for as "hit.2.ogg".
fs::path FindClipFile(std::string_view name) {
  static const char* EXTENSIONS[] = {".ogg", ".wav"};
  std::error_code ec;
  for (const fs::path& folder : Resources::ContentFolders())
    for (const char* ext : EXTENSIONS) {
      fs::path candidate = folder / (std::string(name) + ext);
      if (fs::is_regular_file(candidate, ec)) return candidate;
    }
  return Resources::FindFile(name, {".ogg", ".wav"});
}

}  // namespace

AudioClip::AudioClip(std::string clipName, std::shared_ptr<const AudioPcm> pcm)
    : name(std::move(clipName)), _pcm(std::move(pcm)) {
  if (_pcm) {
    _channels = _pcm->channels;
    _frequency = _pcm->frequency;
    _frames = _pcm->frames();
  }
}

AudioClip::AudioClip(std::string clipName, std::vector<uint8_t> ogg, const AudioPcm& header, int64_t frames)
    : name(std::move(clipName)),
      _encoded(std::move(ogg)),
      _channels(header.channels),
      _frequency(header.frequency),
      _frames(std::max<int64_t>(frames, 0)) {
  // A long clip's bytes move into an AudioPcm that voices can share, while a shorter one keeps
  // them in _encoded until pcm() decodes them. At 44100 Hz the limit is 220500 frames.
  if (_frequency > 0 && static_cast<double>(_frames) >= DECODE_AS_PLAYED_SECONDS * _frequency) {
    auto pcm = std::make_shared<AudioPcm>();
    pcm->channels = _channels;
    pcm->frequency = _frequency;
    pcm->ogg = std::make_shared<const std::vector<uint8_t>>(std::move(_encoded));
    pcm->oggFrames = _frames;
    _encoded = {};
    _pcm = std::move(pcm);
  }
}

// Decodes from the source the clip still holds, a WAV path or Ogg bytes, and gives that source up
// whether or not it reads. A failure is thus logged once, and later calls return null with a
// length of 0. The result refers to the member itself, so copy the shared_ptr to keep the samples
// beyond the clip's life.
const std::shared_ptr<const AudioPcm>& AudioClip::pcm() const {
  if (!_pcm && !_wavFile.empty()) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(_wavFile, bytes)) error = "cannot read " + _wavFile.string();
    std::shared_ptr<const AudioPcm> read = error.empty() ? DecodeAudio(bytes, &error) : nullptr;
    // The file was read whole when loaded; changed since, it is taken only as the same sound.
    if (read && (read->ogg || read->channels != _channels || read->frequency != _frequency))
      error = _wavFile.string() + " changed since it was loaded";
    if (error.empty()) {
      _pcm = std::move(read);
      // Channels and rate had to match, but a file of another length is accepted and its new
      // length taken over.
      _frames = _pcm->frames();
    } else {
      Log::Error("AudioClip: \"" + name + "\" is not a readable sound: " + error);
      _frames = 0;
    }
    _wavFile.clear();
  }
  if (!_pcm && !_encoded.empty()) {
    std::string error;
    std::optional<AudioPcm> decoded = ReadOgg(_encoded, &error);
    if (decoded) {
      _pcm = std::make_shared<const AudioPcm>(std::move(*decoded));
      _frames = _pcm->frames();
    } else {
      // The header read at load time; the rest of the stream is unreadable.
      Log::Error("AudioClip: \"" + name + "\" is not a readable sound: " + error);
      _frames = 0;
    }
    _encoded = {};
  }
  return _pcm;
}

float AudioClip::length() const {
  if (_frequency <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(_frames) / _frequency);
}

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
  const std::shared_ptr<const AudioPcm>& p = pcm();
  // pcm() has to run before this test, because decoding can change the frame count that samples()
  // reports.
  if (!p || p->stream || offsetSamples < 0 || offsetSamples > samples()) return false;
  if (p->ogg) {
    std::unique_ptr<OggDecoder> decoder = OggDecoder::Open(p->ogg);
    if (!decoder || !decoder->Seek(offsetSamples)) return false;
    const int channels = p->channels;
    size_t done = 0;
    // The decoder counts frames while out counts values, hence the factor of channels. Each read
    // asks for at most 65536 frames. Room for less than a whole frame is left to the zero fill: 5
    // values of a stereo clip get 2 frames and one 0.
    while (done + static_cast<size_t>(channels) <= out.size()) {
      int want = static_cast<int>(std::min<size_t>((out.size() - done) / static_cast<size_t>(channels), 1 << 16));
      int got = decoder->Read(out.data() + done, want);
      if (got <= 0) break;
      done += static_cast<size_t>(got) * static_cast<size_t>(channels);
    }
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), 0.0f);
    return true;
  }
  size_t from = static_cast<size_t>(offsetSamples) * static_cast<size_t>(p->channels);
  // The unsigned subtraction relies on the range check above keeping from within the sample count.
  // Whatever out holds past the clip's end becomes silence.
  size_t count = std::min(out.size(), p->sampleCount() - from);
  for (size_t i = 0; i < count; ++i) out[i] = p->Sample(from + i);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(count), out.end(), 0.0f);
  return true;
}

std::shared_ptr<const AudioPcm> DecodeAudio(std::span<const uint8_t> bytes, std::string* error, std::string* warning) {
  std::optional<AudioPcm> pcm;
  // Data without the Ogg mark goes to the WAV reader, so for an unknown format the reported error
  // is that reader's.
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
    pcm = ReadOgg(bytes, error);
  else
    pcm = ReadWav(bytes, error, warning);
  if (!pcm) return nullptr;
  return std::make_shared<const AudioPcm>(std::move(*pcm));
}

AudioClip* AudioClip::Load(std::string_view resourceName) {
  std::string key = Resources::NormalisePath(resourceName);
  auto& store = Store();
  if (auto it = store.byName.find(key); it != store.byName.end()) return it->second;
  fs::path file = FindClipFile(key);
  if (file.empty()) {
    Log::Warning("AudioClip: no sound named \"" + key + "\"");
    return nullptr;
  }
  AudioClip* clip = LoadFile(file);
  if (!clip) return nullptr;
  // Only a clip that loaded is recorded, so a missing name is searched for and logged again on
  // each call.
  store.byName[key] = clip;
  return clip;
}

AudioClip* AudioClip::LoadFile(const fs::path& file) {
  std::error_code ec;
  // Different spellings of one path reduce to the same key; if that fails, the path as given
  // serves.
  fs::path canonical = fs::weakly_canonical(file, ec);
  std::string key = (ec ? file : canonical).string();
  auto& store = Store();
  if (auto it = store.byFile.find(key); it != store.byFile.end()) return it->second;
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(file, bytes)) {
    Log::Error("AudioClip: cannot read " + file.string());
    return nullptr;
  }
  std::string error, warning;
  AudioClip* clip = nullptr;
  AudioPcm header;
  int64_t frames = 0;
  bool ogg = bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
  if (ogg && !ReadOggInfo(bytes, &header, &frames, &error)) {
    Log::Error("AudioClip: " + file.string() + " is not a readable sound: " + error);
    return nullptr;
  }
  // Without a frame count from the header the length would be unknown, so such an Ogg stream is
  // decoded whole in the other branch.
  if (ogg && frames > 0) {
    // Compressed: only its header now, the samples when it is first played.
    clip = Keep(std::make_unique<AudioClip>(file.stem().string(), std::move(bytes), header, frames));
  } else {
    std::shared_ptr<const AudioPcm> pcm = DecodeAudio(bytes, &error, &warning);
    if (!pcm) {
      Log::Error("AudioClip: " + file.string() + " is not a readable sound: " + error);
      return nullptr;
    }
    if (!warning.empty()) Log::Warning("AudioClip: " + file.string() + ": " + warning);
    clip = Keep(std::make_unique<AudioClip>(file.stem().string(), std::move(pcm)));
    if (!ogg) {
      // Checked whole now; its samples are read again when first played.
      clip->_pcm.reset();
      // The constructor has already copied channels, rate and length, so they stay available
      // without the samples. The path is kept as given, and a relative one needs the same working
      // directory at first use.
      clip->_wavFile = file;
    }
  }
  store.byFile[key] = clip;
  return clip;
}

AudioClip* AudioClip::FromMemory(std::string clipName, std::span<const uint8_t> bytes) {
  std::string error, warning;
  std::shared_ptr<const AudioPcm> pcm = DecodeAudio(bytes, &error, &warning);
  if (!pcm) {
    Log::Error("AudioClip: \"" + clipName + "\" is not a readable sound: " + error);
    return nullptr;
  }
  if (!warning.empty()) Log::Warning("AudioClip: \"" + clipName + "\": " + warning);
  return Keep(std::make_unique<AudioClip>(std::move(clipName), std::move(pcm)));
}

AudioClip* AudioClip::Create(std::string clipName, int channels, int frequency, std::vector<float> samples) {
  if ((channels != 1 && channels != 2) || frequency <= 0) {
    Log::Error("AudioClip: \"" + clipName + "\" needs 1 or 2 channels and a positive rate");
    return nullptr;
  }
  auto pcm = std::make_shared<AudioPcm>();
  pcm->channels = channels;
  pcm->frequency = frequency;
  pcm->samples = std::move(samples);
  // An incomplete last frame is cut off: 7 values in stereo become 6, which is 3 frames.
  pcm->samples.resize(pcm->samples.size() - pcm->samples.size() % static_cast<size_t>(channels));
  return Keep(std::make_unique<AudioClip>(std::move(clipName), std::move(pcm)));
}

AudioClip* AudioClip::CreateStream(std::string clipName, std::shared_ptr<AudioStream> stream, int64_t expectedFrames) {
  if (!stream) return nullptr;
  auto pcm = std::make_shared<AudioPcm>();
  pcm->channels = stream->channels();
  pcm->frequency = stream->frequency();
  pcm->stream = std::move(stream);
  pcm->streamFrames = std::max<int64_t>(expectedFrames, 0);
  return Keep(std::make_unique<AudioClip>(std::move(clipName), std::move(pcm)));
}

void AudioClip::Destroy(AudioClip* clip) {
  if (!clip) return;
  auto& store = Store();
  std::erase_if(store.byName, [clip](const auto& e) { return e.second == clip; });
  std::erase_if(store.byFile, [clip](const auto& e) { return e.second == clip; });
  // Erasing the owner deletes the clip, so this comes after both maps have dropped their pointers
  // to it. A clip the store does not own matches nothing and is left alone.
  std::erase_if(store.clips, [clip](const std::unique_ptr<AudioClip>& c) { return c.get() == clip; });
}

// Every clip pointer handed out earlier is invalid after this.
void AudioClip::UnloadAll() {
  auto& store = Store();
  store.byName.clear();
  store.byFile.clear();
  store.clips.clear();
}

}  // namespace engine
