#include "app/options.h"

#include <charconv>

namespace brookmere::app {

static bool ParseInt(const std::string& s, int* out) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  *out = v;
  return true;
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options o;
  auto need = [&](size_t& i, const std::string& name) -> const std::string* {
    if (i + 1 >= args.size()) {
      *error = "option " + name + " needs a value";
      return nullptr;
    }
    return &args[++i];
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--frames") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      if (!ParseInt(*v, &o.frames) || o.frames < 0) {
        *error = "--frames needs a whole number of frames, not '" + *v + "'";
        return std::nullopt;
      }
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
    } else if (a == "--play-input") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      o.playInput = *v;
    } else if (a == "--record-input") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      o.recordInput = *v;
    } else if (a == "--size") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      size_t x = v->find('x');
      if (x == std::string::npos || !ParseInt(v->substr(0, x), &o.width) || !ParseInt(v->substr(x + 1), &o.height) ||
          o.width < 64 || o.height < 64 || o.width > 8192 || o.height > 8192) {
        *error = "--size needs WIDTHxHEIGHT, for example 1280x720, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (a == "--dpi") {
      const std::string* v = need(i, a);
      if (!v) return std::nullopt;
      if (!ParseInt(*v, &o.dpi) || o.dpi < 40 || o.dpi > 1200) {
        *error = "--dpi needs the screen's dots per inch, from 40 to 1200, not '" + *v + "'";
        return std::nullopt;
      }
    } else {
      *error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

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
         "  --play-input FILE    play the input timeline in FILE from the first frame\n"
         "  --record-input FILE  write every key, mouse and finger event of the run to FILE\n"
         "  --size WxH           window size in pixels (default 1280x720)\n"
         "  --dpi N              the screen's dots per inch (default: what the display says)\n"
         "  --fullscreen         start full screen (F11 toggles)\n";
}

}  // namespace brookmere::app
