#pragma once
// Plays a video file (anything FFmpeg reads) into a texture, with its sound sent to an audio
// source. Prepare() opens the file on a decode thread, which fills a bounded queue of frames;
// Update() shows the frame that is due, so a steady playing frame reuses the queue's buffers
// and allocates nothing. The sound track is decoded by the same thread while the video plays,
// into a bounded stream that a streamed clip of the target source (added when missing) plays.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

namespace engine {

class AudioClip;
class AudioSource;
class Texture2D;
struct VideoDecoder;

class VideoPlayer : public Component {
  ENGINE_COMPONENT(VideoPlayer)
 public:
  VideoPlayer();
  // A copy keeps the settings, never the open file.
  VideoPlayer(const VideoPlayer& other);
  ~VideoPlayer() override;

  std::string url;  // a file path (or "file://" + path)
  bool isLooping = false;
  float audioVolume = 1.0f;
  // Where the sound goes; none: a source on the same object, added at preparation.
  Ref<AudioSource> targetAudioSource;

  // Opens the file and starts decoding; isPrepared() turns true once the first frame is ready.
  void Prepare();
  bool isPrepared() const;
  // Prepares when needed, then plays (picture and sound) from the current time.
  void Play();
  void Pause();
  // Closes the file; the texture keeps its last picture.
  void Stop();
  bool isPlaying() const { return _playing; }
  bool isPaused() const { return _prepared && !_playing; }
  // Back to the first frame (only the start is supported).
  void Rewind();
  double length() const;
  double time() const { return _time; }
  int width() const;
  int height() const;
  // The picture, made at preparation; the same texture for the whole video.
  const std::shared_ptr<Texture2D>& texture() const { return _texture; }
  // Why preparation failed; empty otherwise.
  const std::string& error() const { return _error; }
  int64_t framesShown() const { return _framesShown; }

  // Advances playing time by delta seconds and shows the frame due; Update() calls it with the
  // frame's unscaled delta (tools and benchmarks call it directly).
  void Advance(double deltaSeconds);

 protected:
  // Runs every frame while enabled: moves the picture on while playing.
  void Update() override;
  // Runs when the player is disabled or deactivated: playback stops.
  void OnDisable() override;
  // Runs when the player is destroyed: the decode thread is joined.
  void OnDestroy() override;

 private:
  void StartSound();
  std::unique_ptr<VideoDecoder> _decoder;
  // The streamed clip made for the target source, replaced at each preparation.
  Ref<AudioClip> _streamClip;
  std::shared_ptr<Texture2D> _texture;
  std::string _error;
  bool _prepared = false;
  bool _playing = false;
  double _time = 0;
  int64_t _framesShown = 0;
};

}  // namespace engine
