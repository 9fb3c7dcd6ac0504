// Built as the optional module "ffmpeg_video": the only code that links FFmpeg for playback.
#include "engine/video/video_decoder.h"

#include "engine/audio/audio_stream.h"
#include "engine/video/av_error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace engine {

namespace {

// Local files only, whatever the file says: a downloaded playlist must not reach the network
// or other files through FFmpeg's nested protocols.
int OpenLocal(AVFormatContext** format, const std::string& path) {
  // The static makes this run once; the log level is shared by all FFmpeg use in the process.
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_FATAL);  // failures are reported through the player's error
    return true;
  }();
  (void)quiet;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  int r = avformat_open_input(format, path.c_str(), nullptr, &options);
  // FFmpeg leaves the options it did not use in the dictionary, so it is freed on success and
  // failure alike.
  av_dict_free(&options);
  return r;
}

// Opens a decoder for the best stream of a kind; -1 when there is none.
int OpenStream(AVFormatContext* format, AVMediaType kind, AVCodecContext** out) {
  const AVCodec* codec = nullptr;
  int index = av_find_best_stream(format, kind, -1, -1, &codec, 0);
  if (index < 0 || !codec) return -1;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context || avcodec_parameters_to_context(context, format->streams[index]->codecpar) < 0 ||
      avcodec_open2(context, codec, nullptr) < 0) {
    // Also fine when the allocation itself failed, as a null context is accepted. The caller's
    // pointer is written only on success.
    avcodec_free_context(&context);
    return -1;
  }
  *out = context;
  return index;
}
}  // namespace

struct VideoDecoder::Impl {
  // The most sound frames one conversion gives (an audio frame holds about a thousand).
  static constexpr int SCRATCH_FRAMES = 16384;

  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scale = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  double timeBase = 0;

  AVCodecContext* audioCodec = nullptr;
  SwrContext* resample = nullptr;
  AVFrame* audioFrame = nullptr;
  int audioStream = -1;
  std::vector<float> scratch;

  // Runs for half-opened files too: FFmpeg's free functions accept pointers that were never
  // filled, so Open can delete the Impl after any failed step.
  ~Impl() {
    swr_free(&resample);
    av_frame_free(&audioFrame);
    avcodec_free_context(&audioCodec);
    sws_freeContext(scale);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

VideoDecoder::~VideoDecoder() { Close(); }

// Starts from a closed state, builds the decoder step by step, and launches the worker at the end.
// On failure the Impl is deleted, no thread runs, and error, if given, tells why.
bool VideoDecoder::Open(const std::string& path, bool loop, int audioRate, std::string* error) {
  Close();
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    delete _impl;
    _impl = nullptr;
    return false;
  };
  _impl = new Impl();
  int r = OpenLocal(&_impl->format, path);
  if (r < 0) return fail("cannot open " + path + ": " + AvErrorText(r));
  if ((r = avformat_find_stream_info(_impl->format, nullptr)) < 0) return fail("cannot read " + path + ": " + AvErrorText(r));
  _impl->stream = OpenStream(_impl->format, AVMEDIA_TYPE_VIDEO, &_impl->codec);
  if (_impl->stream < 0) return fail(path + " has no picture that can be decoded");
  width = _impl->codec->width;
  height = _impl->codec->height;
  // Checked before the ring is allocated, because these sizes come from the file and decide how
  // much memory is taken.
  if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE)
    return fail(path + ": picture size " + std::to_string(width) + "x" + std::to_string(height) + " refused");
  AVStream* stream = _impl->format->streams[_impl->stream];
  _impl->timeBase = av_q2d(stream->time_base);
  // The container's duration counts in units of 1/AV_TIME_BASE second, so 12500000 is 12.5 s.
  // Otherwise the stream's own duration is used, and the max turns a negative "unknown" into 0.
  duration = _impl->format->duration > 0 ? static_cast<double>(_impl->format->duration) / AV_TIME_BASE
                                         : std::max(0.0, stream->duration * _impl->timeBase);
  _impl->scale = sws_getContext(width, height, _impl->codec->pix_fmt, width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                                nullptr, nullptr, nullptr);
  _impl->packet = av_packet_alloc();
  _impl->frame = av_frame_alloc();
  if (!_impl->scale || !_impl->packet || !_impl->frame) return fail(path + ": cannot convert its pictures");
  // Four bytes a pixel, so 640x360 takes 921600 bytes a slot. Slots are allocated once and reused
  // for all pictures.
  for (auto& slot : _ring) slot.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  OpenSound(audioRate);
  _loop = loop;
  _stop = false;
  _restart = false;
  _head = 0;
  _count = 0;
  ended = false;
  // Comes last because the worker uses the Impl, the ring and the sound set up above without
  // further checks.
  _thread = std::thread([this] { Run(); });
  return true;
}

// Converts whatever the file holds to interleaved stereo floats at the given rate. Open ignores
// the result, so a file without a sound stream still plays its pictures.
bool VideoDecoder::OpenSound(int rate) {
  Impl& d = *_impl;
  audio.reset();
  audioDropped = 0;
  d.audioStream = OpenStream(d.format, AVMEDIA_TYPE_AUDIO, &d.audioCodec);
  if (d.audioStream < 0 || rate <= 0) return false;
  AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
  d.audioFrame = av_frame_alloc();
  if (!d.audioFrame ||
      swr_alloc_set_opts2(&d.resample, &stereo, AV_SAMPLE_FMT_FLT, rate, &d.audioCodec->ch_layout,
                          d.audioCodec->sample_fmt, d.audioCodec->sample_rate, 0, nullptr) < 0 ||
      swr_init(d.resample) < 0) {
    // Run compares packets with this index, so -1 makes it pass over the sound packets.
    d.audioStream = -1;
    return false;
  }
  // Two floats per frame: 16384 frames take 32768 floats.
  d.scratch.assign(static_cast<size_t>(Impl::SCRATCH_FRAMES) * 2, 0.0f);
  audio = std::make_shared<AudioStream>(2, rate, rate * AUDIO_BUFFER_SECONDS);
  return true;
}

// Empties the sound decoder after each packet it was sent. Interleaved output has one plane, so a
// single output pointer is enough.
void VideoDecoder::DrainSound() {
  Impl& d = *_impl;
  while (avcodec_receive_frame(d.audioCodec, d.audioFrame) >= 0) {
    uint8_t* out = reinterpret_cast<uint8_t*>(d.scratch.data());
    // What does not fit in the scratch buffer stays in the resampler and comes with the next.
    int got = swr_convert(d.resample, &out, Impl::SCRATCH_FRAMES, const_cast<const uint8_t**>(d.audioFrame->extended_data),
                          d.audioFrame->nb_samples);
    av_frame_unref(d.audioFrame);
    if (got <= 0) continue;
    int kept = audio->Write(d.scratch.data(), got);
    // The worker does not wait for room in the stream, since that would hold up the pictures too;
    // what was not taken is counted.
    if (kept < got) audioDropped += got - kept;
  }
}

// Flushing drops pictures and packets from before the seek, and also lets a decoder that has
// reached its end accept packets again.
void VideoDecoder::SeekToStart() {
  Impl& d = *_impl;
  av_seek_frame(d.format, d.stream, 0, AVSEEK_FLAG_BACKWARD);
  avcodec_flush_buffers(d.codec);
  if (d.audioStream >= 0) {
    avcodec_flush_buffers(d.audioCodec);
    // The resampler's delay belongs to the sound before the seek.
    swr_init(d.resample);
  }
}

// The order matters: stop is set under the lock so the waiting worker cannot miss it, and the Impl
// is deleted only after the join, as Run uses it throughout. Works on a decoder that was never
// opened.
void VideoDecoder::Close() {
  {
    std::lock_guard lock(_mutex);
    _stop = true;
  }
  _changed.notify_all();
  if (_thread.joinable()) _thread.join();
  delete _impl;
  _impl = nullptr;
}

// Null when no picture is ready. The worker does not write to queued slots, so the picture stays
// intact until Pop or Restart, after which its slot may be reused.
const VideoDecoder::Frame* VideoDecoder::Peek() {
  std::lock_guard lock(_mutex);
  return _count > 0 ? &_ring[_head] : nullptr;
}

void VideoDecoder::Pop() {
  {
    std::lock_guard lock(_mutex);
    if (_count == 0) return;
    // Head moves up as count goes down, so their sum, which picks the worker's next slot, stays on
    // the same slot even while it is being filled.
    _head = (_head + 1) % QUEUE_FRAMES;
    --_count;
  }
  _changed.notify_all();
}

// Only empties the queue and raises the flag; the worker does the seek itself, so the FFmpeg state
// is touched by one thread.
void VideoDecoder::Restart() {
  {
    std::lock_guard lock(_mutex);
    _restart = true;
    _count = 0;
    ended = false;
  }
  _changed.notify_all();
}

// Each turn waits for a free slot, then asks the decoder for a picture. If one comes it is queued;
// at the end it loops or sleeps; otherwise one more packet is read and fed in.
void VideoDecoder::Run() {
  Impl& d = *_impl;
  bool flushing = false;
  double loopOffset = 0;
  double lastPts = 0;
  while (true) {
    {
      std::unique_lock lock(_mutex);
      _changed.wait(lock, [&] { return _stop || _restart || _count < QUEUE_FRAMES; });
      if (_stop) return;
      if (_restart) {
        _restart = false;
        _count = 0;
        loopOffset = 0;
        flushing = false;
        SeekToStart();
        if (audio) audio->Discard();
      }
    }
    int r = avcodec_receive_frame(d.codec, d.frame);
    if (r == 0) {
      // A picture without a timestamp takes the time of the one before it.
      double pts = d.frame->best_effort_timestamp != AV_NOPTS_VALUE ? d.frame->best_effort_timestamp * d.timeBase : lastPts;
      lastPts = pts;
      Frame* slot;
      {
        std::lock_guard lock(_mutex);
        // With 4 slots, head 3 and count 2, the free one is 5 % 4 = 1. It can be filled without
        // the lock because Peek cannot reach it until count goes up.
        slot = &_ring[(_head + _count) % QUEUE_FRAMES];
      }
      // Rows are written from the bottom up, the engine's image convention.
      uint8_t* dst[1] = {slot->rgba.data() + static_cast<size_t>(height - 1) * width * 4};
      int dstStride[1] = {-width * 4};
      sws_scale(d.scale, d.frame->data, d.frame->linesize, 0, height, dst, dstStride);
      slot->pts = pts + loopOffset;
      av_frame_unref(d.frame);
      {
        std::lock_guard lock(_mutex);
        // A restart asked for during the conversion makes this picture stale, so it is left
        // uncounted and its slot is reused.
        if (!_restart) ++_count;
      }
      continue;
    }
    if (r == AVERROR_EOF) {
      if (_loop) {
        // Keeps times rising across loops: with a duration of 10 s, the picture at 0.5 s of the
        // second pass gets 10.5.
        loopOffset += std::max(duration, lastPts);
        flushing = false;
        SeekToStart();
        continue;
      }
      if (audio) audio->MarkEnded();
      ended = true;
      std::unique_lock lock(_mutex);
      // The thread stays alive after the end so that Restart can play again without reopening the
      // file.
      _changed.wait(lock, [&] { return _stop || _restart; });
      if (_stop) return;
      continue;
    }
    if (flushing) continue;  // the decoder still empties its pictures
    if (av_read_frame(d.format, d.packet) < 0) {
      // A null packet tells the decoder that no more input comes; it then gives its remaining
      // pictures and finally AVERROR_EOF. A read error is handled like the end of the file.
      avcodec_send_packet(d.codec, nullptr);
      if (d.audioStream >= 0 && avcodec_send_packet(d.audioCodec, nullptr) >= 0) DrainSound();
      flushing = true;
      continue;
    }
    if (d.packet->stream_index == d.stream) {
      avcodec_send_packet(d.codec, d.packet);
    } else if (d.packet->stream_index == d.audioStream && avcodec_send_packet(d.audioCodec, d.packet) >= 0) {
      DrainSound();
    }
    // Releases the packet's data before the next read reuses it, also for streams that are not
    // played.
    av_packet_unref(d.packet);
  }
}

// The module's entry point, called by VideoDecoder::Create (engine/video/video_decoder_module.cpp).
extern "C" __attribute__((visibility("default"))) VideoDecoder* BrookmereNewVideoDecoder() { return new VideoDecoder(); }

}  // namespace engine
