#pragma once
// Sound that arrives while it plays: a bounded ring of interleaved float samples written by one
// thread (a decoder) and read by the mixer on the sound thread. The ring is made once; neither
// side allocates, locks or waits on the other. What does not fit is left to the writer (the
// video decoder drops it), and a reader that finds the ring empty plays silence.
#include <atomic>
#include <cstdint>
#include <vector>

namespace engine {

class AudioStream {
 public:
  AudioStream(int channels, int frequency, int capacityFrames);
  AudioStream(const AudioStream&) = delete;
  AudioStream& operator=(const AudioStream&) = delete;

  int channels() const { return _channels; }
  int frequency() const { return _frequency; }
  int capacityFrames() const { return _capacity; }

  // Writer: copies as many of the frames as fit; returns how many did.
  int Write(const float* samples, int frames);
  // Writer: the room left now.
  int FreeFrames() const;
  // Writer: nothing more will come; the reader ends once it has read what is queued.
  void MarkEnded();
  // Writer: what is queued and not read yet is dropped (the sound starts again elsewhere),
  // the end mark is cleared and the played time goes back to 0.
  void Discard();

  // Reader: copies up to frames frames; returns how many.
  int Read(float* out, int frames);
  int QueuedFrames() const;
  // Marked ended and everything read.
  bool ended() const;
  // Frames read since the start or the last discard.
  int64_t playedFrames() const { return _played.load(std::memory_order_relaxed); }

 private:
  static constexpr uint64_t NO_DISCARD = ~uint64_t{0};
  int _channels;
  int _frequency;
  int _capacity;
  std::vector<float> _ring;
  // Frames written and read since the start; the ring index is the count modulo capacity.
  std::atomic<uint64_t> _written{0};
  std::atomic<uint64_t> _read{0};
  // Set by Discard to the write count of that moment; the reader jumps there.
  std::atomic<uint64_t> _discardTo{NO_DISCARD};
  std::atomic<bool> _ended{false};
  std::atomic<int64_t> _played{0};
};

}  // namespace engine
