/*
 * A ring of audio frames for one writer and one reader, built on two growing counters whose
 * difference is the amount queued. Write and Read each copy first and then advance their own
 * counter with a release store, which the other side acquires, so a count never covers samples not
 * yet copied or slots still being read. Discard posts a request that the next Read carries out.
 */
#include "engine/audio/audio_stream.h"

#include <algorithm>

namespace engine {

AudioStream::AudioStream(int channels, int frequency, int capacityFrames)
    : _channels(std::clamp(channels, 1, 2)),
      _frequency(std::max(frequency, 1)),
      _capacity(std::max(capacityFrames, 1)),
      _ring(static_cast<size_t>(_capacity) * static_cast<size_t>(_channels)) {}

int AudioStream::FreeFrames() const {
  uint64_t queued = _written.load(std::memory_order_relaxed) - _read.load(std::memory_order_acquire);
  return _capacity - static_cast<int>(std::min<uint64_t>(queued, static_cast<uint64_t>(_capacity)));
}

int AudioStream::Write(const float* samples, int frames) {
  int n = std::min(std::max(frames, 0), FreeFrames());
  uint64_t at = _written.load(std::memory_order_relaxed);
  // At most two passes, split where the ring wraps: with capacity 8, count 6 and 5 frames, 2 go to
  // slots 6 and 7, then 3 from slot 0.
  for (int done = 0; done < n;) {
    size_t slot = static_cast<size_t>((at + static_cast<uint64_t>(done)) % static_cast<uint64_t>(_capacity));
    int run = std::min(n - done, _capacity - static_cast<int>(slot));
    std::copy_n(samples + static_cast<size_t>(done) * _channels, static_cast<size_t>(run) * _channels,
                _ring.begin() + static_cast<std::ptrdiff_t>(slot * _channels));
    done += run;
  }
  _written.store(at + static_cast<uint64_t>(n), std::memory_order_release);
  return n;
}

void AudioStream::MarkEnded() { _ended.store(true, std::memory_order_release); }

void AudioStream::Discard() {
  _ended.store(false, std::memory_order_release);
  // Only the reader moves _read, so the dropped frames still take up room until its next Read.
  _discardTo.store(_written.load(std::memory_order_relaxed), std::memory_order_release);
}

int AudioStream::Read(float* out, int frames) {
  uint64_t from = _read.load(std::memory_order_relaxed);
  uint64_t to = _discardTo.exchange(NO_DISCARD, std::memory_order_acq_rel);
  if (to != NO_DISCARD) {
    // A Read under way during Discard may already have passed the mark, and the counter must not
    // go back.
    if (to > from) from = to;
    _played.store(0, std::memory_order_relaxed);
  }
  uint64_t written = _written.load(std::memory_order_acquire);
  int n = static_cast<int>(std::min<uint64_t>(written - from, static_cast<uint64_t>(std::max(frames, 0))));
  for (int done = 0; done < n;) {
    size_t slot = static_cast<size_t>((from + static_cast<uint64_t>(done)) % static_cast<uint64_t>(_capacity));
    int run = std::min(n - done, _capacity - static_cast<int>(slot));
    std::copy_n(_ring.begin() + static_cast<std::ptrdiff_t>(slot * _channels), static_cast<size_t>(run) * _channels,
                out + static_cast<size_t>(done) * _channels);
    done += run;
  }
  _read.store(from + static_cast<uint64_t>(n), std::memory_order_release);
  _played.fetch_add(n, std::memory_order_relaxed);
  return n;
}

int AudioStream::QueuedFrames() const {
  uint64_t queued = _written.load(std::memory_order_acquire) - _read.load(std::memory_order_relaxed);
  return static_cast<int>(std::min<uint64_t>(queued, static_cast<uint64_t>(_capacity)));
}

bool AudioStream::ended() const {
  // A discard not yet carried out counts as not ended.
  return _ended.load(std::memory_order_acquire) && _discardTo.load(std::memory_order_acquire) == NO_DISCARD &&
         QueuedFrames() == 0;
}

}  // namespace engine
