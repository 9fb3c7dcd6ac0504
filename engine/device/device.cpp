/*
 * Answers questions about the device through one installed service, and translates between
 * language values, names, codes and locale strings. A single DeviceState holds the service, the
 * language override and the package identifier, and the static Device methods read and change it.
 * SystemDevice asks SDL, the environment and the C library. Its language lookup passes what it
 * finds through SystemLanguageFromLocale, which reduces a locale to one entry of the LANGUAGES
 * table.
 */
#include "engine/device/device.h"

#include <sys/utsname.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <optional>

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct LanguageInfo {
  std::string_view name;
  std::string_view code;
};

// Indexed by the value of ESystemLanguage, so the rows must keep the enum's order: English is 10
// and stands at index 10. A row out of place would give a wrong name and code without an error.
constexpr std::array<LanguageInfo, SYSTEM_LANGUAGE_COUNT> LANGUAGES{{
    {"Afrikaans", "af"}, {"Arabic", "ar"}, {"Basque", "eu"}, {"Belarusian", "be"}, {"Bulgarian", "bg"},
    {"Catalan", "ca"}, {"Chinese", "zh"}, {"Czech", "cs"}, {"Danish", "da"}, {"Dutch", "nl"},
    {"English", "en"}, {"Estonian", "et"}, {"Faroese", "fo"}, {"Finnish", "fi"}, {"French", "fr"},
    {"German", "de"}, {"Greek", "el"}, {"Hebrew", "he"}, {"Hungarian", "hu"}, {"Icelandic", "is"},
    {"Indonesian", "id"}, {"Italian", "it"}, {"Japanese", "ja"}, {"Korean", "ko"}, {"Latvian", "lv"},
    {"Lithuanian", "lt"}, {"Norwegian", "no"}, {"Polish", "pl"}, {"Portuguese", "pt"}, {"Romanian", "ro"},
    {"Russian", "ru"}, {"SerboCroatian", "sh"}, {"Slovak", "sk"}, {"Slovenian", "sl"}, {"Spanish", "es"},
    {"Swedish", "sv"}, {"Thai", "th"}, {"Turkish", "tr"}, {"Ukrainian", "uk"}, {"Vietnamese", "vi"},
    {"ChineseSimplified", "zh_CN"}, {"ChineseTraditional", "zh_TW"}, {"Hindi", "hi"}, {"Unknown", ""},
}};

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold for bytes above 127.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct DeviceState {
  std::unique_ptr<IDevice> device = std::make_unique<NullDevice>();
  std::optional<ESystemLanguage> languageOverride;
  std::string packageIdentifier = Device::DEFAULT_PACKAGE_IDENTIFIER;
};

DeviceState& State() {
  static DeviceState* state = new DeviceState();  // never destroyed: used until the process ends
  return *state;
}

}  // namespace

std::string_view SystemLanguageName(ESystemLanguage language) {
  int i = static_cast<int>(language);
  return i >= 0 && i < SYSTEM_LANGUAGE_COUNT ? LANGUAGES[i].name : std::string_view("Unknown");
}

std::string_view SystemLanguageCode(ESystemLanguage language) {
  int i = static_cast<int>(language);
  return i >= 0 && i < SYSTEM_LANGUAGE_COUNT ? LANGUAGES[i].code : std::string_view();
}

// The match is exact and case-sensitive: "French" is found, "french" gives Unknown.
ESystemLanguage SystemLanguageFromName(std::string_view name) {
  for (int i = 0; i < SYSTEM_LANGUAGE_COUNT; ++i)
    if (LANGUAGES[i].name == name) return static_cast<ESystemLanguage>(i);
  return ESystemLanguage::Unknown;
}

ESystemLanguage SystemLanguageFromLocale(std::string_view locale) {
  // "pt_BR.UTF-8@euro" -> language "pt", region "br", script none.
  std::string text = Lower(locale.substr(0, locale.find_first_of(".@")));
  size_t sep = text.find_first_of("_-");
  std::string language = text.substr(0, sep);
  std::string rest = sep == std::string::npos ? "" : text.substr(sep + 1);
  // "C" and "POSIX" name the default locale, not a language; "C.UTF-8" also ends here, since its
  // suffix is already cut.
  if (language.empty() || language == "c" || language == "posix") return ESystemLanguage::Unknown;
  if (language == "zh") {
    // A script may stand anywhere in the rest, but a region counts only when it is all of it.
    // "zh_TW" leaves "tw" and is Traditional; "zh-Hans-HK" leaves "hans-hk", which fails the "hk"
    // test and becomes Simplified below.
    if (rest.find("hant") != std::string::npos || rest == "tw" || rest == "hk" || rest == "mo")
      return ESystemLanguage::ChineseTraditional;
    if (rest.find("hans") != std::string::npos || rest == "cn" || rest == "sg")
      return ESystemLanguage::ChineseSimplified;
    return ESystemLanguage::Chinese;
  }
  // Older or alternative codes of the same languages.
  if (language == "iw") return ESystemLanguage::Hebrew;
  if (language == "in") return ESystemLanguage::Indonesian;
  if (language == "nb" || language == "nn") return ESystemLanguage::Norwegian;
  if (language == "sr" || language == "hr" || language == "bs") return ESystemLanguage::SerboCroatian;
  // Only the language part is compared, so "pt_BR" and "pt_PT" both give Portuguese. The table's
  // "zh_CN" and "zh_TW" cannot match here, as the text is lower case and cut at the separator.
  for (int i = 0; i < SYSTEM_LANGUAGE_COUNT; ++i)
    if (LANGUAGES[i].code == language) return static_cast<ESystemLanguage>(i);
  return ESystemLanguage::Unknown;
}

IDevice& Device::Get() { return *State().device; }
NullDevice* Device::Null() { return dynamic_cast<NullDevice*>(State().device.get()); }

// A null argument installs a fresh NullDevice, so Get always has an object to return. The previous
// service is deleted, and references taken from Get before the call must not be used again.
void Device::Install(std::unique_ptr<IDevice> device) {
  State().device = device ? std::move(device) : std::make_unique<NullDevice>();
}

void Device::Reset() {
  DeviceState& s = State();
  s.device = std::make_unique<NullDevice>();
  s.languageOverride.reset();
  s.packageIdentifier = DEFAULT_PACKAGE_IDENTIFIER;
}

ESystemLanguage Device::SystemLanguage() {
  // The override wins even when it is set to Unknown, because only its presence is tested.
  if (State().languageOverride) return *State().languageOverride;
  return Get().SystemLanguage();
}
void Device::SetLanguageOverride(ESystemLanguage language) { State().languageOverride = language; }
void Device::ClearLanguageOverride() { State().languageOverride.reset(); }
bool Device::HasLanguageOverride() { return State().languageOverride.has_value(); }
const std::string& Device::PackageIdentifier() { return State().packageIdentifier; }
void Device::SetPackageIdentifier(const std::string& identifier) { State().packageIdentifier = identifier; }

ESystemLanguage SystemDevice::SystemLanguage() const {
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    ESystemLanguage found = ESystemLanguage::Unknown;
    // SDL lists the locales in order of preference and ends the array with an entry whose language
    // is null. The first one the table knows wins.
    for (SDL_Locale* l = locales; l->language && found == ESystemLanguage::Unknown; ++l) {
      std::string code = l->language;
      // Language "zh" with country "TW" becomes "zh_TW", which the parser needs to tell
      // Traditional from plain Chinese.
      if (l->country) code += std::string("_") + l->country;
      found = SystemLanguageFromLocale(code);
    }
    SDL_free(locales);
    if (found != ESystemLanguage::Unknown) return found;
  }
  // The first variable that is set and not empty decides, even when it gives Unknown: with
  // LC_ALL=C, LANG is not looked at.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(var); value && *value) return SystemLanguageFromLocale(value);
  return ESystemLanguage::Unknown;
}

EDevicePlatform SystemDevice::Platform() const {
  std::string_view name = SDL_GetPlatform();
  if (name == "Android") return EDevicePlatform::Android;
  if (name == "iOS") return EDevicePlatform::IPhonePlayer;
  if (name == "Windows") return EDevicePlatform::WindowsPlayer;
  if (name == "Mac OS X") return EDevicePlatform::OSXPlayer;
  // Any other platform name counts as Linux.
  return EDevicePlatform::LinuxPlayer;
}

std::string SystemDevice::DeviceModel() const {
  utsname u{};
  if (uname(&u) != 0) return "Unknown";
  // Gives the machine type with the host name in brackets, such as "x86_64 (myhost)".
  return std::string(u.machine) + " (" + u.nodename + ")";
}

std::string SystemDevice::OperatingSystem() const {
  utsname u{};
  if (uname(&u) != 0) return SDL_GetPlatform();
  return std::string(SDL_GetPlatform()) + " " + u.sysname + " " + u.release;
}

LocalDate SystemDevice::Today() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_yday from 0, so 1 January 2025 arrives as 125 and 0 and is
  // returned as 2025 and 1.
  return {local.tm_year + 1900, local.tm_yday + 1};
}

bool SystemDevice::OpenURL(const std::string& url) {
  // SDL_OpenURL returns 0 when it succeeds.
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning(std::string("Device: cannot open the address: ") + SDL_GetError());
    return false;
  }
  return true;
}

void SystemDevice::Quit() { Engine::Instance().RequestQuit(); }

}  // namespace engine
