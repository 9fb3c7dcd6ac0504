// brookmere-sfx: renders the game's sounds into a folder.
//   brookmere-sfx (--out DIR | --content) [--only NAME] [--wav]
// Effects are written as 48 kHz 16-bit WAV; the long loops as Ogg Vorbis (--wav: WAV too).
// The committed sounds in content/sounds/ are replaced only when --content asks for it.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/audio/wav_writer.h"
#include "tools/sfx/ogg_encoder.h"
#include "tools/sfx/sounds.h"

namespace fs = std::filesystem;

namespace {

const char* USAGE =
    "usage: brookmere-sfx (--out DIR | --content) [--only NAME] [--wav]\n"
    "  --out DIR    write the sounds into DIR (made if missing)\n"
    "  --content    replace the game's committed sounds in " BM_CONTENT_DIR "/sounds\n"
    "  --only NAME  only the sound of that name\n"
    "  --wav        loops as WAV too, not Ogg Vorbis\n";

}  // namespace

int main(int argc, char** argv) {
  fs::path out;
  std::string only;
  bool wavOnly = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << USAGE;
      return 0;
    } else if (a == "--out" && i + 1 < argc) {
      // Takes the next word as its value; when there is none, the test above fails and the option
      // ends up reported as unknown.
      out = argv[++i];
    } else if (a == "--content") {
      // This and --out set the same path, so the later one on the command line wins.
      out = fs::path(BM_CONTENT_DIR) / "sounds";
    } else if (a == "--only" && i + 1 < argc) {
      only = argv[++i];
    } else if (a == "--wav") {
      wavOnly = true;
    } else {
      std::cerr << "brookmere-sfx: unknown option " << a << "\n" << USAGE;
      return 2;
    }
  }
  // There is no default folder, so a bare run cannot overwrite anything.
  if (out.empty()) {
    std::cerr << "brookmere-sfx: say where the sounds go\n" << USAGE;
    return 2;
  }
  // With an error code this call reports failure without throwing; a folder that cannot be made
  // shows up below as failed writes.
  std::error_code ec;
  fs::create_directories(out, ec);
  std::vector<sfx::Recipe> recipes = sfx::EffectSounds();
  for (auto& r : sfx::LoopSounds()) recipes.push_back(std::move(r));
  int failures = 0;
  for (const sfx::Recipe& r : recipes) {
    // Checked before render, so --only does not compute the other sounds.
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
    // Reached with ok false by effects, by loops under --wav and by loops whose Ogg encoding
    // failed, so all three go to WAV.
    if (!ok) {
      file = out / (r.name + ".wav");
      ok = engine::WriteWav16(file, b.samples, b.channels, sfx::RATE);
    }
    if (!ok) {
      std::cerr << "cannot write " << file << "\n";
      // One failed file does not stop the rest; it turns the exit status into 1.
      ++failures;
      continue;
    }
    std::cout << file.filename().string() << "  " << b.seconds() << " s  " << b.channels << " ch  peak " << b.Peak()
              << "  " << fs::file_size(file, ec) << " bytes\n";
  }
  return failures ? 1 : 0;
}
