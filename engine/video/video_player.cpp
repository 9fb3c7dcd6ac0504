/*
 * Shows decoded frames in a texture by a clock of its own and hands the decoder's sound to an
 * audio source. Prepare opens the file, Play starts the clock and the sound, and Advance adds each
 * frame's delta to the clock and takes the pictures that have come due. The clock follows those
 * deltas alone, not the audio position. A set _decoder means an open file; Stop drops it, and the
 * next Play opens the file anew.
 */
#include "engine/video/video_player.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_stream.h"
#include "engine/audio/mixer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/texture.h"
#include "engine/video/video_decoder.h"

namespace engine {

VideoPlayer::VideoPlayer(const VideoPlayer& other)
    : Component(other),
      url(other.url),
      isLooping(other.isLooping),
      audioVolume(other.audioVolume),
      targetAudioSource(other.targetAudioSource) {}

VideoPlayer::VideoPlayer() = default;
// Defined here because destroying the unique_ptr needs the full VideoDecoder type, which the
// header only declares.
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Prepare() {
  // While a file is open this does nothing, so a new url or isLooping takes effect only after
  // Stop.
  if (_decoder) return;
  _error.clear();
  _prepared = false;
  std::string path = url.rfind("file://", 0) == 0 ? url.substr(7) : url;
  if (path.empty()) {
    _error = "no video file given";
    return;
  }
  auto decoder = VideoDecoder::Create(&_error);
  if (!decoder || !decoder->Open(path, isLooping, AudioMixerEngine::Instance().outputFrequency(), &_error)) {
    Log::Warning("VideoPlayer: " + _error);
    return;
  }
  if (!_texture || _texture->width() != decoder->width || _texture->height() != decoder->height) {
    _texture = std::make_shared<Texture2D>(decoder->width, decoder->height);
    _texture->name = "VideoPlayer";
  }
  _decoder = std::move(decoder);
  _time = 0;
  _framesShown = 0;
}

bool VideoPlayer::isPrepared() const {
  if (_prepared) return true;
  return _decoder && const_cast<VideoDecoder&>(*_decoder).Peek() != nullptr;
}

void VideoPlayer::Play() {
  Prepare();
  if (!_decoder) return;
  _prepared = _prepared || isPrepared();
  if (_playing) return;
  _playing = true;
  StartSound();
}

void VideoPlayer::StartSound() {
  if (!_decoder->audio) return;
  AudioSource* source = targetAudioSource.Get();
  if (!source) source = GetComponent<AudioSource>();
  if (!source) {
    source = gameObject().AddComponent<AudioSource>();
    source->playOnAwake = false;
  }
  targetAudioSource = source;
  AudioClip* clip = source->clip.Get();
  // After a pause the clip still streams from this decoder and is kept; a newly opened decoder
  // needs a new clip.
  if (!clip || !clip->pcm() || clip->pcm()->stream != _decoder->audio) {
    // The clip of an earlier preparation streamed from a decoder that is gone.
    if (AudioClip* old = _streamClip.Get()) AudioClip::Destroy(old);
    int rate = _decoder->audio->frequency();
    // The length is in sample frames: 2.5 s at 48000 Hz gives 120000.
    clip = AudioClip::CreateStream(url, _decoder->audio, static_cast<int64_t>(_decoder->duration * rate));
    source->clip = clip;
    _streamClip = clip;
  }
  source->volume = audioVolume;
  // The decoder loops the sound together with the pictures.
  source->loop = false;
  if (source->time() > 0 && !source->isPlaying()) {
    source->UnPause();
  } else {
    source->Play();
  }
}

void VideoPlayer::Pause() {
  if (!_playing) return;
  _playing = false;
  if (targetAudioSource) targetAudioSource->Pause();
}

void VideoPlayer::Stop() {
  _playing = false;
  _prepared = false;
  _decoder.reset();
  if (targetAudioSource) targetAudioSource->Stop();
  _time = 0;
}

void VideoPlayer::Rewind() {
  _time = 0;
  if (_decoder) _decoder->Restart();
  if (targetAudioSource && targetAudioSource->isPlaying()) targetAudioSource->SetTime(0);
}

double VideoPlayer::length() const { return _decoder ? _decoder->duration : 0; }
int VideoPlayer::width() const { return _texture ? _texture->width() : 0; }
int VideoPlayer::height() const { return _texture ? _texture->height() : 0; }

void VideoPlayer::Advance(double deltaSeconds) {
  if (!_decoder) return;
  if (!_prepared) {
    // The first picture shows as soon as it is decoded, even before playing.
    if (const auto* first = _decoder->Peek(); first && _framesShown == 0) {
      // The picture is not popped, so the loop below takes it again, and counts it, once playing
      // reaches its time.
      _texture->CopyRawRgba(first->rgba.data(), first->rgba.size());
      _texture->Apply();
      _prepared = true;
    }
    if (!_playing) return;
  }
  if (!_playing) return;
  _time += deltaSeconds;
  // Every frame that is due reaches the texture in order; when behind, the last one stays.
  bool shown = false;
  // With frames at 0, 0.04 and 0.08 and the clock at 0.05, the first two are copied and Apply runs
  // once, for the second.
  while (const auto* next = _decoder->Peek()) {
    if (next->pts > _time) break;
    _texture->CopyRawRgba(next->rgba.data(), next->rgba.size());
    _decoder->Pop();
    ++_framesShown;
    shown = true;
  }
  if (shown) {
    _texture->Apply();
  } else if (_decoder->ended && !_decoder->Peek()) {
    // The ended flag is read before the queue; the other way round, a last frame queued between
    // the two reads would be missed.
    _playing = false;
  }
}

void VideoPlayer::Update() { Advance(Time::unscaledDeltaTime()); }

void VideoPlayer::OnDisable() { Stop(); }

void VideoPlayer::OnDestroy() {
  _decoder.reset();
  if (AudioClip* clip = _streamClip.Get()) AudioClip::Destroy(clip);
}

}  // namespace engine
