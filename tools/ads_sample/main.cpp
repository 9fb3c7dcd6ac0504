// brookmere-ads-sample OUT [--base URL]: draws the house-ads sample folder — a stamp, seven app
// buttons, two short promotional videos with sound, and the manifest listing them under URL
// (http://127.0.0.1:8765 by default, brookmere-ads-server's default port); and under
// ANDROID/1/ the content packages of the older, package-built panel.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/content/content_package.h"
#include "engine/core/storage.h"
#include "engine/render/image_codec.h"
#include "tools/ads_sample/canvas.h"
#include "tools/ads_sample/video_encoder.h"

namespace fs = std::filesystem;
using adssample::Canvas;
using adssample::Rgba;

namespace {

// Indexed by app number 0 to 6; the button tile and the clip's sail take the same entry, so they
// match.
const Rgba APP_COLOURS[7] = {{66, 165, 245, 255}, {255, 167, 38, 255}, {102, 187, 106, 255}, {171, 71, 188, 255},
                             {239, 83, 80, 255},  {255, 213, 79, 255}, {38, 198, 218, 255}};
const Rgba WHITE{255, 255, 255, 255};

// Reports a failure on stderr itself, so the caller only has to stop.
bool SavePng(const fs::path& file, const Canvas& c) {
  std::string error;
  if (engine::WritePngFile(file, c.pixels().data(), c.width(), c.height(), &error)) return true;
  std::fprintf(stderr, "brookmere-ads-sample: %s\n", error.c_str());
  return false;
}

// The stamp: a round yellow badge with a white star, for a menu corner.
Canvas DrawStamp() {
  // The canvas starts fully transparent, so nothing shows outside the badge.
  Canvas c(128, 128, {0, 0, 0, 0});
  // The orange disc of radius 62 under the yellow one of radius 54 leaves a rim 8 pixels wide.
  c.Circle(64, 64, 62, {230, 120, 40, 255});
  c.Circle(64, 64, 54, {255, 200, 60, 255});
  c.Star(64, 66, 40, 17, 5, WHITE);
  return c;
}

// An app button: a rounded tile in the app's colour with its own emblem.
Canvas DrawButton(int app) {
  Canvas c(160, 160, {0, 0, 0, 0});
  Rgba colour = APP_COLOURS[app];
  // The same colour at 70 percent (66 becomes 46) makes a darker tile below the main one. The main
  // tile is inset by 10 at the bottom but only 4 at the top, so the dark part reads as a thick
  // lower edge.
  c.RoundedRect(4, 4, 156, 156, 30, {uint8_t(colour.r * 0.7), uint8_t(colour.g * 0.7), uint8_t(colour.b * 0.7), 255});
  c.RoundedRect(10, 14, 150, 152, 26, colour);
  // Four emblems serve seven apps: apps 0 and 4 both get the circle and differ by colour alone.
  switch (app % 4) {
    case 0: c.Circle(80, 84, 40, WHITE); break;
    case 1: c.Star(80, 84, 48, 20, 5, WHITE); break;
    case 2: c.Triangle(36, 50, 124, 50, 80, 128, WHITE); break;
    default: c.RoundedRect(42, 46, 118, 122, 14, WHITE); break;
  }
  // A dot in the tile's colour over the emblem looks like a hole through it.
  c.Circle(80, 84, 12, colour);
  return c;
}

// One frame of a promotional clip: sky, sun, a bobbing boat on rolling waves.
std::vector<uint8_t> DrawPromoFrame(int app, int frame, const adssample::ClipFormat& clip) {
  // Time in seconds. All movement below is worked out from it, so a frame depends on the arguments
  // alone and not on earlier frames.
  float t = float(frame) / clip.fps;
  Canvas c(clip.width, clip.height, WHITE);
  c.VerticalGradient({255, 236, 200, 255}, {120, 190, 255, 255});
  c.Circle(60 + 60 * t, 130 - 8 * t, 22, {255, 210, 70, 255});
  // The far wave is painted before the boat so that the hull covers it. The minus sign in its
  // phase makes it roll to the right, while the near wave rolls to the left.
  c.Wave(62, 6, 90, -2.5f * t, {60, 130, 220, 255});
  float bx = 40 + 70 * t, by = 66 + 4 * std::sin(3.f * t);
  Rgba sail = APP_COLOURS[app];
  // The hull is a four-sided shape, wider at the deck, made of two triangles that share a
  // diagonal.
  c.Triangle(bx - 28, by, bx + 28, by, bx + 18, by - 14, {140, 80, 40, 255});
  c.Triangle(bx - 28, by, bx + 18, by - 14, bx - 18, by - 14, {140, 80, 40, 255});
  c.Triangle(bx - 2, by + 6, bx - 2, by + 52, bx - 30, by + 10, sail);
  c.Triangle(bx + 2, by + 6, bx + 2, by + 44, bx + 22, by + 10, WHITE);
  // The near wave crests at 45 and the hull's bottom sinks no lower than 48 (66 - 4 - 14), so the
  // boat is never covered.
  c.Wave(40, 5, 70, 3.f * t, {40, 100, 200, 255});
  // Three places further on in the palette, wrapping at 7, so the star never has the sail's
  // colour.
  c.Star(float(clip.width) - 40, 140, 16, 7, 5, APP_COLOURS[(app + 3) % 7]);
  return c.pixels();
}

// A short tune: a rising arpeggio in the app's key, soft sine tones with a bell-like fade.
std::vector<float> SynthesiseTune(int app, const adssample::ClipFormat& clip) {
  const float PI = 3.14159265f;
  // Steps in semitones above the base note; 12 is an octave.
  const int notes[] = {0, 4, 7, 12, 7, 4, 0, 7};
  // Each app's tune sits one semitone higher than the one before: app 0 starts at 261.63 Hz, app 1
  // at about 277.2 Hz.
  float base = 261.63f * std::pow(2.f, app / 12.f);
  // As many samples as the pictures last, so sound and video end together. Multiplying before
  // dividing keeps the fraction of a second that would otherwise be lost.
  size_t total = size_t(clip.frames) * clip.sampleRate / clip.fps;
  std::vector<float> out(total);
  size_t noteLength = total / 8;
  for (size_t i = 0; i < total; ++i) {
    // When the total does not divide by 8, the samples left over would ask for a ninth note; the
    // limit adds them to the last one. With 100 samples a note has 12, and sample 99 gives 8, cut
    // to 7.
    size_t n = std::min<size_t>(7, i / noteLength);
    float local = float(i - n * noteLength) / clip.sampleRate;
    float f = base * std::pow(2.f, notes[n] / 12.f);
    // The second factor rises from 0 to 1 in 5 ms, so a note does not start with a click; the
    // first lets it fade to about 14 percent after half a second.
    float envelope = std::exp(-4.f * local) * std::min(1.f, local * 200.f);
    // The overtone an octave up gives the tone some colour. The sum stays within 0.3 * 1.3 = 0.39,
    // well inside the range of -1 to 1.
    out[i] = 0.3f * envelope * (std::sin(2 * PI * f * local) + 0.3f * std::sin(4 * PI * f * local));
  }
  return out;
}

std::vector<uint8_t> PngBytes(const Canvas& c) { return engine::EncodePng(c.pixels().data(), c.width(), c.height()); }
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Writes one content package of the older, package-built panel, with its text manifest.
bool WritePackage(const fs::path& folder, const std::string& name,
                  const std::vector<std::pair<std::string, std::vector<uint8_t>>>& assets) {
  std::string error;
  if (!engine::ContentPackage::Write(folder / name, assets, &error)) {
    std::fprintf(stderr, "brookmere-ads-sample: %s\n", error.c_str());
    return false;
  }
  std::vector<std::string> names;
  for (const auto& a : assets) names.push_back(a.first);
  // The manifest text is made from the finished package's bytes, so the package has to be written
  // first and is then read back.
  auto bytes = engine::Storage::ReadFile(folder / name);
  return engine::Storage::WriteTextAtomic(folder / (name + ".manifest"),
                                          engine::ContentPackageManifestText("ManifestFileVersion:", 1, *bytes, names));
}

// The package-built panel: a frame with a list and a close button, a stamp, two app cards and
// a video card. Served under ANDROID/1/, the platform and ads version this build asks for.
bool WritePackages(const fs::path& out) {
  fs::path folder = out / "ANDROID" / "1";
  fs::create_directories(folder);
  Canvas frame(64, 64, {255, 247, 230, 255});
  // Sprite names in these descriptions have to match the asset names packed beside them, here
  // "frame.png".
  std::string framePrefab = R"({"name": "Ads Frame", "rect": {"size": [900, 680]}, "image": {"sprite": "frame.png"}, "children": [
    {"name": "List", "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "position": [0, -30],
              "size": [800, 620]},
     "components": [{"type": "VerticalList", "spacing": 20}]},
    {"name": "Close", "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "position": [-10, -10], "size": [72, 72]},
     "image": {"color": [0.2, 0.25, 0.4, 1]}, "button": {}, "components": [{"type": "ReturnHome"}],
     "children": [{"name": "X", "rect": {"size": [72, 72]}, "text": {"text": "X", "size": 40, "color": [1, 1, 1, 1]}}]}]})";
  if (!WritePackage(folder, "mainframe", {{"mainframe.prefab", Bytes(framePrefab)}, {"frame.png", PngBytes(frame)}})) return false;
  std::string stampPrefab = R"({"name": "Package Stamp", "rect": {"size": [128, 128]}, "image": {"sprite": "stamp.png"},
    "button": {}, "components": [{"type": "StampAds"}]})";
  if (!WritePackage(folder, "timbre", {{"timbre.prefab", Bytes(stampPrefab)}, {"stamp.png", PngBytes(DrawStamp())}})) return false;
  // Collects the card and video entries while their packages are written; they join the main
  // manifest at the end.
  std::string list;
  for (int app = 0; app < 2; ++app) {
    // One name serves as the package file, the prefab inside it and the manifest entry, so the
    // three stay in step.
    std::string name = "card_app" + std::to_string(app);
    std::string prefab = R"({"name": "Card", "rect": {"size": [780, 170]}, "image": {"color": [1, 1, 1, 0.9]}, "children": [
      {"name": "Icon", "rect": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "position": [95, 0], "size": [150, 150]},
       "image": {"sprite": "icon.png"}},
      {"name": "Get", "rect": {"anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "position": [-130, 0], "size": [220, 80]},
       "image": {"color": [1, 0.72, 0.36, 1]}, "button": {},
       "components": [{"type": "AdsLink", "urlGoogle": "https://play.google.com/store/apps/details?id=com.vardeno.app)" +
                         std::to_string(app) + R"("}],
       "children": [{"name": "Label", "rect": {"size": [220, 80]}, "text": {"text": "Store", "size": 36, "color": [1, 1, 1, 1]}}]}]})";
    if (!WritePackage(folder, name, {{name + ".prefab", Bytes(prefab)}, {"icon.png", PngBytes(DrawButton(app))}})) return false;
    // Cards are numbered from 1 here: app 0 gets the value 1 and app 1 the value 2.
    list += "Bundle:\n  Name: " + name + "\n  Kind: card\n  Value: " + std::to_string(app + 1) + "\n";
  }
  // The clip is not packed: the prefab only names promo0.mp4, which is copied next to the packages
  // below.
  std::string videoPrefab = R"({"name": "Video Card", "rect": {"size": [480, 270]}, "rawImage": {},
    "components": [{"type": "VideoPlayer"}, {"type": "VideoPlayerToRawImage"},
                   {"type": "VideoPlayerResources", "files": ["promo0.mp4"]}]})";
  if (!WritePackage(folder, "video_app0", {{"video_app0.prefab", Bytes(videoPrefab)}})) return false;
  list += "Bundle:\n  Name: video_app0\n  Kind: video\n  Value: 0\n";
  std::error_code ec;
  // The clip must already have been made in the videos folder. Overwriting lets the tool run again
  // on the same output, and an error lands in ec instead of being thrown.
  fs::copy_file(out / "videos" / "promo0.mp4", folder / "promo0.mp4", fs::copy_options::overwrite_existing, ec);
  std::string header = "ManifestFileVersion: 1\nCRC: 0\nHashes:\nAssets:\n";
  std::string main = header + "Bundle:\n  Name: mainframe\n  Kind: frame\n  Value: 0\n" +
                     "Bundle:\n  Name: timbre\n  Kind: stamp\n  Value: 0\n" + list;
  // Written last, and not at all if the copy failed, so the main manifest appears only once
  // everything it lists is in place.
  return !ec && engine::Storage::WriteTextAtomic(folder / "ANDROID.manifest", main);
}

}  // namespace

// Makes the images, then the clips, then the packages, and writes the JSON manifest last, so that
// it names only files that exist. Returns 2 for wrong arguments and 1 as soon as a step fails;
// files already written stay.
int main(int argc, char** argv) {
  std::string out, base = "http://127.0.0.1:8765";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // A --base with nothing after it falls through to the usage message, as do unknown options and
    // a second folder name.
    if (arg == "--base" && i + 1 < argc) {
      base = argv[++i];
    } else if (out.empty() && arg.rfind("--", 0) != 0) {
      out = arg;
    } else {
      std::fprintf(stderr, "usage: brookmere-ads-sample OUT [--base URL]\n");
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: brookmere-ads-sample OUT [--base URL]\n");
    return 2;
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  fs::create_directories(fs::path(out) / "images");
  fs::create_directories(fs::path(out) / "videos");
  if (!SavePng(fs::path(out) / "images" / "stamp.png", DrawStamp())) return 1;
  std::string buttons;
  for (int app = 0; app < 7; ++app) {
    std::string name = "app" + std::to_string(app) + ".png";
    if (!SavePng(fs::path(out) / "images" / name, DrawButton(app))) return 1;
    // The separator goes before each entry except the first, so the JSON list has no trailing
    // comma.
    buttons += std::string(app ? ",\n    " : "") + "{\"image\": \"" + base + "/images/" + name +
               "\", \"googleLink\": \"https://play.google.com/store/apps/details?id=com.vardeno.app" + std::to_string(app) +
               "\", \"appleLink\": \"\", \"amazonLink\": \"\"}";
  }
  // Pictures and tune are made from this one format, which keeps their lengths equal.
  adssample::ClipFormat clip;
  std::string videos;
  for (int app = 0; app < 2; ++app) {
    std::string name = "promo" + std::to_string(app) + ".mp4";
    std::string error;
    // The encoder asks for the frames one at a time, so the clip's pictures are never all in
    // memory together; the tune is made whole beforehand.
    if (!adssample::WriteMp4(fs::path(out) / "videos" / name, clip,
                             [&](int frame) { return DrawPromoFrame(app, frame, clip); }, SynthesiseTune(app, clip), &error)) {
      std::fprintf(stderr, "brookmere-ads-sample: %s\n", error.c_str());
      return 1;
    }
    videos += std::string(app ? ", " : "") + "\"" + base + "/videos/" + name + "\"";
  }
  std::string manifest = "{\n  \"stamp\": \"" + base + "/images/stamp.png\",\n  \"buttons\": [\n    " + buttons +
                         "\n  ],\n  \"videos\": [" + videos + "]\n}\n";
  // Has to follow the loop above, because it copies promo0.mp4 from the videos folder.
  if (!WritePackages(out)) return 1;
  std::string error;
  if (!engine::Storage::WriteTextAtomic(fs::path(out) / "manifest.json", manifest, &error)) {
    std::fprintf(stderr, "brookmere-ads-sample: %s\n", error.c_str());
    return 1;
  }
  std::printf("House-ads sample written to %s for %s\n", out.c_str(), base.c_str());
  return 0;
}
