/*
 * Gets a decoder by calling a factory function looked up by name in the optional module; the
 * caller owns the result.
 */
#include "engine/core/optional_module.h"
#include "engine/video/video_decoder.h"

namespace engine {

std::unique_ptr<VideoDecoder> VideoDecoder::Create(std::string* error) {
  using NewFn = VideoDecoder* (*)();
  auto make = reinterpret_cast<NewFn>(OptionalModule::Symbol("ffmpeg_video", "BrookmereNewVideoDecoder", error));
  if (!make) return nullptr;
  return std::unique_ptr<VideoDecoder>(make());
}

}  // namespace engine
