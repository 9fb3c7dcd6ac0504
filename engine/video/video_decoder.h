#pragma once
// The FFmpeg side of the video player: opens a file, decodes its sound once, and decodes its
// pictures on a thread of its own into a bounded ring of RGBA frames (bottom row first). The
// ring's buffers are made at open, so steady decoding reuses them.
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

  // Opens the file and starts the decode thread; false with the reason on failure.
  virtual bool Open(const std::string& path, bool loop, std::string* error);
  virtual void Close();

  // The oldest decoded frame, or none; Pop() releases it for reuse.
  virtual const Frame* Peek();
  virtual void Pop();
  // Drops queued frames and decodes again from the start.
  virtual void Restart();

  int width = 0;
  int height = 0;
  double duration = 0;
  // Sound decoded at open: interleaved float samples.
  int audioChannels = 0;
  int audioRate = 0;
  std::vector<float> audioSamples;
  // The thread reached the end (and does not loop).
  std::atomic<bool> ended{false};

 private:
  void Run();
  bool DecodeSound(const std::string& path);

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
