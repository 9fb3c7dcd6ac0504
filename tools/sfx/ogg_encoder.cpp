/*
 * Encodes interleaved float samples into an Ogg Vorbis file with FFmpeg. WriteOggVorbis sets up
 * the muxer and encoder, writes the header, then feeds the sound in chunks, with Drain moving
 * finished packets to the file after each; a flush and the trailer complete it. Errors return
 * through Fail with a reason, and the Encoder destructor releases whatever had been created by
 * then.
 */
#include "tools/sfx/ogg_encoder.h"

#include "engine/video/av_error.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace sfx {

namespace {

struct Encoder {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  bool opened = false;
  ~Encoder() {
    // These calls accept pointers that are still null, so the destructor works after a failure at
    // any step.
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format) {
      // pb is closed only if avio_open succeeded, and before the context that holds it is freed.
      if (opened) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }
};

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

int Drain(Encoder& e, AVStream* stream) {
  for (;;) {
    int r = avcodec_receive_packet(e.codec, e.packet);
    // Not errors: EAGAIN means the encoder wants more input, EOF that the flush is complete.
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return 0;
    if (r < 0) return r;
    // The encoder counts in samples, while the muxer may have chosen another time base when the
    // header was written.
    av_packet_rescale_ts(e.packet, e.codec->time_base, stream->time_base);
    e.packet->stream_index = stream->index;
    r = av_interleaved_write_frame(e.format, e.packet);
    if (r < 0) return r;
  }
}

}  // namespace

bool WriteOggVorbis(const std::filesystem::path& file, const std::vector<float>& interleaved, int channels, int rate,
                    double quality, std::string* error) {
  const AVCodec* vorbis = avcodec_find_encoder_by_name("libvorbis");
  if (!vorbis) return Fail(error, "FFmpeg has no libvorbis encoder");
  Encoder e;
  std::string path = file.string();
  int r = avformat_alloc_output_context2(&e.format, nullptr, "ogg", path.c_str());
  if (r < 0 || !e.format) return Fail(error, "no ogg muxer: " + engine::AvErrorText(r));
  // Same input, same bytes: no random stream serial, no encoder version in the header.
  e.format->flags |= AVFMT_FLAG_BITEXACT;
  e.codec = avcodec_alloc_context3(vorbis);
  e.codec->flags |= AV_CODEC_FLAG_BITEXACT;
  e.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
  e.codec->sample_rate = rate;
  av_channel_layout_default(&e.codec->ch_layout, channels);
  e.codec->time_base = AVRational{1, rate};
  e.codec->flags |= AV_CODEC_FLAG_QSCALE;
  // FFmpeg takes the quality in lambda units, 118 to a step: 5.0 becomes 590.
  e.codec->global_quality = static_cast<int>(quality * FF_QP2LAMBDA);
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((r = avcodec_open2(e.codec, vorbis, nullptr)) < 0) return Fail(error, "cannot open libvorbis: " + engine::AvErrorText(r));
  AVStream* stream = avformat_new_stream(e.format, nullptr);
  stream->time_base = AVRational{1, rate};
  avcodec_parameters_from_context(stream->codecpar, e.codec);
  if ((r = avio_open(&e.format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
    return Fail(error, "cannot write " + path + ": " + engine::AvErrorText(r));
  e.opened = true;
  if ((r = avformat_write_header(e.format, nullptr)) < 0) return Fail(error, "ogg header: " + engine::AvErrorText(r));

  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  const int chunk = e.codec->frame_size > 0 ? e.codec->frame_size : 1024;
  const int64_t total = static_cast<int64_t>(interleaved.size()) / channels;
  for (int64_t at = 0; at < total; at += chunk) {
    // The last chunk may be short: 2500 frames in chunks of 1024 go as 1024, 1024 and 452.
    int n = static_cast<int>(std::min<int64_t>(chunk, total - at));
    e.frame->nb_samples = n;
    e.frame->format = AV_SAMPLE_FMT_FLTP;
    e.frame->sample_rate = rate;
    av_channel_layout_copy(&e.frame->ch_layout, &e.codec->ch_layout);
    if ((r = av_frame_get_buffer(e.frame, 0)) < 0) return Fail(error, "frame buffer: " + engine::AvErrorText(r));
    for (int c = 0; c < channels; ++c) {
      auto* plane = reinterpret_cast<float*>(e.frame->data[c]);
      // The planar format wants one array per channel: in stereo, frame 1024 of the second channel
      // is sample 2049.
      for (int i = 0; i < n; ++i) plane[i] = interleaved[static_cast<size_t>((at + i) * channels + c)];
    }
    e.frame->pts = at;
    if ((r = avcodec_send_frame(e.codec, e.frame)) < 0) return Fail(error, "encode: " + engine::AvErrorText(r));
    // Drops this reference and clears the fields, which is why they are set again for each chunk;
    // the encoder keeps its own reference if it still needs the data.
    av_frame_unref(e.frame);
    if ((r = Drain(e, stream)) < 0) return Fail(error, "write: " + engine::AvErrorText(r));
  }
  // A null frame tells the encoder that no more input is coming, so the next Drain gets the
  // packets it was holding back.
  avcodec_send_frame(e.codec, nullptr);
  if ((r = Drain(e, stream)) < 0) return Fail(error, "write: " + engine::AvErrorText(r));
  if ((r = av_write_trailer(e.format)) < 0) return Fail(error, "ogg trailer: " + engine::AvErrorText(r));
  return true;
}

}  // namespace sfx
