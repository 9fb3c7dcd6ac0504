// brookmere-sfx: renders the game's sounds into content/sounds/.
//   brookmere-sfx [--out DIR] [--only NAME] [--wav]
// Effects are written as 48 kHz 16-bit WAV; the long loops as Ogg Vorbis (--wav: WAV too).
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/audio/wav_writer.h"
#include "tools/sfx/ogg_encoder.h"
#include "tools/sfx/sounds.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  fs::path out = fs::path(BM_CONTENT_DIR) / "sounds";
  std::string only;
  bool wavOnly = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (a == "--wav") {
      wavOnly = true;
    } else {
      std::cerr << "usage: brookmere-sfx [--out DIR] [--only NAME] [--wav]\n";
      return 2;
    }
  }
  std::error_code ec;
  fs::create_directories(out, ec);
  std::vector<sfx::Recipe> recipes = sfx::EffectSounds();
  for (auto& r : sfx::LoopSounds()) recipes.push_back(std::move(r));
  int failures = 0;
  for (const sfx::Recipe& r : recipes) {
    if (!only.empty() && r.name != only) continue;
    sfx::Buffer b = r.render();
    fs::path file;
    bool ok = false;
    if (r.loop && !wavOnly) {
      file = out / (r.name + ".ogg");
      std::string error;
      ok = sfx::WriteOggVorbis(file, b.samples, b.channels, sfx::RATE, 5.0, &error);
      if (!ok) std::cerr << r.name << ": " << error << "; writing WAV instead\n";
    }
    if (!ok) {
      file = out / (r.name + ".wav");
      ok = engine::WriteWav16(file, b.samples, b.channels, sfx::RATE);
    }
    if (!ok) {
      std::cerr << "cannot write " << file << "\n";
      ++failures;
      continue;
    }
    std::cout << file.filename().string() << "  " << b.seconds() << " s  " << b.channels << " ch  peak " << b.Peak()
              << "  " << fs::file_size(file, ec) << " bytes\n";
  }
  return failures ? 1 : 0;
}
