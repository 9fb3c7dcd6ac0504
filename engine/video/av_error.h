#pragma once
// FFmpeg's text for one of its error codes, for the engine's and the tools' messages.
#include <string>

extern "C" {
#include <libavutil/error.h>
}

namespace engine {

inline std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace engine
