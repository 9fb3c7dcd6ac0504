/*
 * Turns the command line into an Options value, or into one error message. ParseOptions walks the
 * arguments once, checking each value as it is read, and looks at combinations of options only
 * after the loop, so their order does not matter there. The first problem ends the parse and the
 * half-filled Options is dropped. The error pointer is written without a test, so callers have to
 * pass a real string.
 */
#include "app/options.h"

#include <charconv>

#include "engine/device/device.h"

namespace brookmere::app {

// Accepts a string only if all of it is one decimal int: "12x", " 12", "+12", an empty string and
// a number too large for int are refused. A minus sign is allowed, so callers check the range
// themselves. On failure *out keeps its value.
static bool ParseInt(const std::string& s, int* out) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  *out = v;
  return true;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options o;
  // Fetches the value after an option and moves the loop's own index onto it, so that the value is
  // not read as an option next time round. When the arguments run out it sets the error itself;
  // callers only have to return.
  auto need = [&](size_t& i, const std::string& name) -> const std::string* {
    if (i + 1 >= args.size()) {
      *error = "option " + name + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Help and version merely set a flag and parsing goes on, so a bad option later in the line
    // still makes the whole parse fail.
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--windowed") {
      // The last of --fullscreen and --windowed wins.
      o.fullscreen = false;
    } else if (a == "--nosound") {
      o.nosound = true;
    } else if (a == "--frames") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      // Zero is accepted. Negative numbers are refused, which keeps the default of -1 as the sole
      // sign of a run without a frame limit.
      if (!ParseInt(*v, &o.frames) || o.frames < 0) {
        *error = "--frames needs a whole number of frames, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--monkey") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      int seed = 0;
      // The seed is read as an int, so the largest one accepted is the int maximum although the
      // field is unsigned.
      if (!ParseInt(*v, &seed) || seed < 0) {
        *error = "--monkey needs a whole number as its seed, not '" + *v + "'";
        return std::nullopt;
      }
      o.monkey = true;
      o.monkeySeed = static_cast<uint32_t>(seed);
    } else if (a == "--scene") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      o.scene = *v;
    } else if (a == "--data-dir") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      o.dataDir = *v;
    } else if (a == "--screenshot") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      o.screenshot = *v;
    } else if (a == "--lang") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      // The lookup only checks that the language is known; the code is stored as it was typed.
      if (engine::SystemLanguageFromLocale(*v) == engine::ESystemLanguage::Unknown) {
        *error = "--lang needs a language code such as en, fr, ar or ja, not '" + *v + "'";
        return std::nullopt;
      }
      o.lang = *v;
    } else if (a == "--ads-server") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      // rfind with position 0 tests just the start of the string. The match is case-sensitive, and
      // nothing after the prefix is checked.
      if (v->rfind("http://", 0) != 0 && v->rfind("https://", 0) != 0) {
        *error = "--ads-server needs an http:// or https:// address, not '" + *v + "'";
        return std::nullopt;
      }
      o.adsServer = *v;
    } else if (a == "--size") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      // For "1280x720" the x is at index 4, giving "1280" and "720". Only a small x separates
      // them, and a missing side fails in ParseInt as an empty string. Both sides may be from 64
      // to 8192, limits included.
      size_t x = v->find('x');
      if (x == std::string::npos || !ParseInt(v->substr(0, x), &o.width) || !ParseInt(v->substr(x + 1), &o.height) ||
          o.width < 64 || o.height < 64 || o.width > 8192 || o.height > 8192) {
        *error = "--size needs WIDTHxHEIGHT, for example 1280x720, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--play") {
      const std::string* w = need(i, a);
      // Takes two values in a row. If the first is missing the second is not asked for, and the
      // error set for the first stands.
      const std::string* l = w ? need(i, a) : nullptr;
      if (!l) return std::nullopt;
      if (!ParseInt(*w, &o.playWorld) || !ParseInt(*l, &o.playLevel) || o.playWorld < 0 || o.playLevel < 0) {
        *error = "--play needs a world and a level number from 0, not '" + *w + " " + *l + "'";
        return std::nullopt;
      }
    } else if (a == "--level" || a == "--world" || a == "--input" || a == "--record") {
      // These four options take any text and share one branch. The chain picks the field to
      // assign, and its last arm catches whatever is left, so a name added to the condition needs
      // an arm of its own or it would land in recordFile.
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      (a == "--level" ? o.levelFile : a == "--world" ? o.levelWorld : a == "--input" ? o.inputScript : o.recordFile) = *v;
    } else if (a == "--dpi") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      // The lower limit keeps 0 free to mean that the display is asked.
      if (!ParseInt(*v, &o.dpi) || o.dpi < 40 || o.dpi > 1200) {
        *error = "--dpi needs the screen's dots per inch, from 40 to 1200, not '" + *v + "'";
        return std::nullopt;
      }
    } else {
      *error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // A playWorld of 0 or more proves that --play was given, since negative numbers were refused
  // above.
  if (o.playWorld >= 0 && !o.levelFile.empty()) {
    *error = "--play and --level cannot be used together";
    return std::nullopt;
  }
  if (!o.levelWorld.empty() && o.levelFile.empty()) {
    *error = "--world goes with --level";
    return std::nullopt;
  }
  return o;
}

// This text is written by hand apart from the parser, so a new option has to be added in both
// places.
std::string Usage() {
  return "Usage: brookmere [options]\n"
         "  --help               show this help\n"
         "  --version            print the version\n"
         "  --data-dir DIR       keep the save file and preferences in DIR\n"
         "                       (default: $BROOKMERE_DATA_DIR, else $XDG_DATA_HOME/brookmere,\n"
         "                       else ~/.local/share/brookmere)\n"
         "  --headless           no window and no sound device\n"
         "  --frames N           quit after N frames\n"
         "  --scene NAME         start in the scene NAME\n"
         "  --screenshot FILE    write a PNG of the last frame (with --frames: after frame N)\n"
         "  --lang CODE          show the game in this language (en, fr, ar, ja, ...)\n"
         "  --size WxH           window size in pixels (default 1280x720)\n"
         "  --fullscreen         start full screen (F11 toggles)\n"
         "  --play WORLD LEVEL   play a level of the catalogue (numbers from 0)\n"
         "  --level FILE.png     play one level image by itself (for level authors)\n"
         "  --world NAME         with --level: the world's look (default World_01_Settings)\n"
         "  --input SCRIPT       replay an input script (frames counted from the first frame)\n"
         "  --record FILE        write the session's input as a script\n"
         "  --ads-server URL     fetch house ads from URL for this run (off by default)\n"
         "  --windowed           start in a window (the default; overrides an earlier --fullscreen)\n"
         "  --nosound            no sound and no music\n"
         "  --monkey SEED        random taps, drags and keys over every scene, headless, with memory\n"
         "                       checked (with --frames N; 6000 frames by default)\n"
         "  --dpi N              the screen's dots per inch (default: what the display says)\n";
}

}  // namespace brookmere::app
