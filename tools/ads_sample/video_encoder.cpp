/*
 * Encodes drawn pictures and a mono tune into an MP4 file with the FFmpeg libraries. WriteMp4
 * opens both encoders, adds a stream for each and writes the header; then for each picture it
 * sends one video frame and enough sound to reach that picture's end. Drain moves finished packets
 * from an encoder to the file after each frame sent. At the end both encoders are flushed before
 * the trailer is written. One Output object holds every FFmpeg resource, so an early return
 * releases them too.
 */
#include "tools/ads_sample/video_encoder.h"

#include "engine/video/av_error.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>

namespace adssample {

namespace {

// Owns all it points to except the two streams, which belong to the format context and go with it.
struct Output {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* soundFrame = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scale = nullptr;
  bool opened = false;
  // Runs on every way out, including half-finished set-ups: the FFmpeg free functions used here
  // accept pointers that are still null.
  ~Output() {
    sws_freeContext(scale);
    av_packet_free(&packet);
    av_frame_free(&frame);
    av_frame_free(&soundFrame);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) {
      // The file has to be closed before the context that holds its handle is freed.
      if (opened) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

int Drain(Output& o, AVCodecContext* codec, AVStream* stream) {
  while (true) {
    int r = avcodec_receive_packet(codec, o.packet);
    // EAGAIN means the encoder wants more input, EOF that it has been emptied after a flush; both
    // are a normal end.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
    if (r < 0) return r;
    // Encoder times count frames or samples, while the muxer may choose its own unit when the
    // header is written. With 1/25 and 1/12800, frame 2 becomes 1024.
    av_packet_rescale_ts(o.packet, codec->time_base, stream->time_base);
    o.packet->stream_index = stream->index;
    // This call takes over the packet's data and leaves the packet blank, so the next round can
    // reuse it.
    if ((r = av_interleaved_write_frame(o.format, o.packet)) < 0) return r;
  }
}
}  // namespace

bool WriteMp4(const std::filesystem::path& file, const ClipFormat& clip,
              const std::function<std::vector<uint8_t>(int)>& drawFrame, const std::vector<float>& sound,
              std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  Output o;
  std::string path = file.string();
  int r = avformat_alloc_output_context2(&o.format, nullptr, "mp4", path.c_str());
  if (r < 0) return fail("cannot make an MP4 file: " + engine::AvErrorText(r));

  const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!mpeg4 || !aac) return fail("the MPEG-4 or AAC encoder is missing from this FFmpeg");
  o.video = avcodec_alloc_context3(mpeg4);
  o.video->width = clip.width;
  o.video->height = clip.height;
  o.video->pix_fmt = AV_PIX_FMT_YUV420P;
  o.video->time_base = AVRational{1, clip.fps};
  o.video->framerate = AVRational{clip.fps, 1};
  o.video->gop_size = clip.fps;
  o.video->bit_rate = 600000;
  // MP4 stores the codec's set-up data once in the file's header, not in the stream; the flag only
  // works if set before the encoder is opened.
  if (o.format->oformat->flags & AVFMT_GLOBALHEADER) o.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((r = avcodec_open2(o.video, mpeg4, nullptr)) < 0) return fail("cannot open the MPEG-4 encoder: " + engine::AvErrorText(r));
  o.videoStream = avformat_new_stream(o.format, nullptr);
  // Copied after opening, because that is when the encoder fills in its set-up data.
  avcodec_parameters_from_context(o.videoStream->codecpar, o.video);
  o.videoStream->time_base = o.video->time_base;

  o.audio = avcodec_alloc_context3(aac);
  o.audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
  o.audio->sample_rate = clip.sampleRate;
  o.audio->bit_rate = 96000;
  av_channel_layout_default(&o.audio->ch_layout, 1);
  o.audio->time_base = AVRational{1, clip.sampleRate};
  if (o.format->oformat->flags & AVFMT_GLOBALHEADER) o.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((r = avcodec_open2(o.audio, aac, nullptr)) < 0) return fail("cannot open the AAC encoder: " + engine::AvErrorText(r));
  o.audioStream = avformat_new_stream(o.format, nullptr);
  avcodec_parameters_from_context(o.audioStream->codecpar, o.audio);
  o.audioStream->time_base = o.audio->time_base;

  if ((r = avio_open(&o.format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) return fail("cannot write " + path + ": " + engine::AvErrorText(r));
  o.opened = true;
  if ((r = avformat_write_header(o.format, nullptr)) < 0) return fail("cannot write the MP4 header: " + engine::AvErrorText(r));

  o.packet = av_packet_alloc();
  o.frame = av_frame_alloc();
  // Format and size come first: the buffer is allocated from them.
  o.frame->format = AV_PIX_FMT_YUV420P;
  o.frame->width = clip.width;
  o.frame->height = clip.height;
  av_frame_get_buffer(o.frame, 0);
  // The size stays the same; only RGBA is turned into the planar YUV the encoder takes.
  o.scale = sws_getContext(clip.width, clip.height, AV_PIX_FMT_RGBA, clip.width, clip.height, AV_PIX_FMT_YUV420P,
                           SWS_BILINEAR, nullptr, nullptr, nullptr);

  // Sound and pictures are written interleaved, in time order.
  const int soundChunk = o.audio->frame_size > 0 ? o.audio->frame_size : 1024;
  o.soundFrame = av_frame_alloc();
  o.soundFrame->format = AV_SAMPLE_FMT_FLTP;
  o.soundFrame->nb_samples = soundChunk;
  o.soundFrame->sample_rate = clip.sampleRate;
  av_channel_layout_default(&o.soundFrame->ch_layout, 1);
  av_frame_get_buffer(o.soundFrame, 0);
  size_t soundAt = 0;
  // Sends whole chunks until the given time is reached, so it may run past it, and the next call
  // goes on from there. At 44100 Hz and 25 frames per second the first picture needs 1764 samples:
  // two chunks of 1024 go out and soundAt stands at 2048.
  auto writeSoundUntil = [&](double seconds) -> int {
    size_t until = std::min(sound.size(), size_t(seconds * clip.sampleRate));
    while (soundAt < until) {
      // The encoder may still hold the last buffer; this makes a fresh one if so, instead of
      // changing sound already sent.
      av_frame_make_writable(o.soundFrame);
      float* out = reinterpret_cast<float*>(o.soundFrame->data[0]);
      // The last chunk is filled up with silence.
      for (int i = 0; i < soundChunk; ++i) out[i] = soundAt + i < sound.size() ? sound[soundAt + i] : 0.f;
      o.soundFrame->pts = int64_t(soundAt);
      soundAt += size_t(soundChunk);
      int e = avcodec_send_frame(o.audio, o.soundFrame);
      if (e < 0 || (e = Drain(o, o.audio, o.audioStream)) < 0) return e;
    }
    return 0;
  };

  for (int i = 0; i < clip.frames; ++i) {
    std::vector<uint8_t> rgba = drawFrame(i);
    av_frame_make_writable(o.frame);
    // Source rows are bottom-up: start at the last row and step backwards.
    const uint8_t* src[1] = {rgba.data() + size_t(clip.height - 1) * clip.width * 4};
    int srcStride[1] = {-clip.width * 4};
    sws_scale(o.scale, src, srcStride, 0, clip.height, o.frame->data, o.frame->linesize);
    o.frame->pts = i;
    if ((r = avcodec_send_frame(o.video, o.frame)) < 0 || (r = Drain(o, o.video, o.videoStream)) < 0)
      return fail("cannot encode a picture: " + engine::AvErrorText(r));
    if ((r = writeSoundUntil(double(i + 1) / clip.fps)) < 0) return fail("cannot encode the sound: " + engine::AvErrorText(r));
  }
  // An empty frame marks the end of input; the encoder then gives out the packets it was holding
  // back, which must reach the file before the trailer.
  avcodec_send_frame(o.video, nullptr);
  Drain(o, o.video, o.videoStream);
  avcodec_send_frame(o.audio, nullptr);
  Drain(o, o.audio, o.audioStream);
  if ((r = av_write_trailer(o.format)) < 0) return fail("cannot finish the MP4 file: " + engine::AvErrorText(r));
  return true;
}

}  // namespace adssample
