#pragma once
// Writes an MP4 file (MPEG-4 Visual picture, AAC sound) from RGBA frames and float samples,
// through the FFmpeg libraries. Frames are RGBA rows from the bottom up.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace adssample {

struct ClipFormat {
  int width = 320;
  int height = 180;
  int fps = 25;
  int frames = 75;
  int sampleRate = 44100;
};

// drawFrame(i) returns frame i's pixels; sound is mono, sampleRate per second.
bool WriteMp4(const std::filesystem::path& file, const ClipFormat& clip,
              const std::function<std::vector<uint8_t>(int)>& drawFrame, const std::vector<float>& sound,
              std::string* error);

}  // namespace adssample
