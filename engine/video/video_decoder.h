#pragma once
// The FFmpeg side of the video player: opens a file and decodes it on a thread of its own, its
// pictures into a bounded ring of RGBA frames (bottom row first) and its sound into a bounded
// audio stream that the mixer reads while it plays. Every buffer is made at open, so steady
// decoding reuses them. The pictures pace the thread: it waits while their ring is full, and
// sound that finds no room in its ring is dropped rather than held.
//
// The decoder lives in the optional module "ffmpeg_video" (engine/modules/ffmpeg_video, see
// engine/core/optional_module.h), opened by the first Create(): its operations are virtual so
// that the engine calls them without linking FFmpeg.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class AudioStream;

struct VideoDecoder {
  static constexpr int QUEUE_FRAMES = 4;
  // Larger pictures are refused: the ads show small promotional clips.
  static constexpr int MAX_SIDE = 4096;

  struct Frame {
    std::vector<uint8_t> rgba;
    double pts = 0;
  };

  // A decoder from the module; none, with the reason, when the module is not available.
  static std::unique_ptr<VideoDecoder> Create(std::string* error);

  // Made by the module only (Create).
  VideoDecoder() = default;
  virtual ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Seconds of sound the stream holds ahead of the mixer, at most.
  static constexpr int AUDIO_BUFFER_SECONDS = 2;

  // Opens the file and starts the decode thread; its sound is made for the rate audioRate
  // (the mixer's output rate). False with the reason on failure.
  virtual bool Open(const std::string& path, bool loop, int audioRate, std::string* error);
  virtual void Close();

  // The oldest decoded frame, or none; Pop() releases it for reuse.
  virtual const Frame* Peek();
  virtual void Pop();
  // Drops queued frames and decodes again from the start.
  virtual void Restart();

  int width = 0;
  int height = 0;
  double duration = 0;
  // The sound, stereo at the rate asked for; none when the file has no sound track.
  std::shared_ptr<AudioStream> audio;
  // Sound frames that found the stream full and were dropped.
  std::atomic<int64_t> audioDropped{0};
  // The thread reached the end (and does not loop).
  std::atomic<bool> ended{false};

 private:
  void Run();
  bool OpenSound(int rate);
  // Decodes every sound frame the codec holds into the stream.
  void DrainSound();
  void SeekToStart();

  struct Impl;
  Impl* _impl = nullptr;
  std::thread _thread;
  std::mutex _mutex;
  std::condition_variable _changed;
  Frame _ring[QUEUE_FRAMES];
  int _head = 0;   // oldest full slot
  int _count = 0;  // full slots
  bool _stop = false;
  bool _restart = false;
  bool _loop = false;
};

}  // namespace engine
