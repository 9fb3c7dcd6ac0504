#pragma once
// What the app asks of the device it runs on: the system language, who the device is, the
// local date, opening an address (web page, store page, "mailto:") in the system's handler,
// and quitting. One service is installed at a time; until the app installs the system one,
// the null one answers, so tests never open anything and can read what would have opened.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The platform's system-language values, stored as 32-bit integers.
enum class ESystemLanguage : int32_t {
  Afrikaans = 0, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
  English = 10, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
  Indonesian = 20, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese, Romanian,
  Russian = 30, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish, Ukrainian, Vietnamese,
  ChineseSimplified = 40, ChineseTraditional, Hindi, Unknown = 43
};
constexpr int SYSTEM_LANGUAGE_COUNT = 44;

// "English", "ChineseSimplified", ...; "Unknown" for values out of range.
std::string_view SystemLanguageName(ESystemLanguage language);
// The language of a name as SystemLanguageName gives it; Unknown when none matches.
ESystemLanguage SystemLanguageFromName(std::string_view name);
// The language of a locale or language code: "fr", "fr_FR.UTF-8", "pt-BR", "zh_TW", "zh-Hans",
// "he", "iw"; Unknown when none fits.
ESystemLanguage SystemLanguageFromLocale(std::string_view locale);
// The short code of a language ("fr", "zh_CN", "zh_TW"); empty for Unknown.
std::string_view SystemLanguageCode(ESystemLanguage language);

enum class EDevicePlatform { Android = 0, IPhonePlayer = 1, LinuxPlayer = 2, WindowsPlayer = 3, OSXPlayer = 4 };

struct LocalDate {
  int year = 1970;
  int dayOfYear = 1;  // 1 to 366
  // Year * 1000 + day of the year: how dates are kept in the stored preferences.
  int Packed() const { return year * 1000 + dayOfYear; }
  static LocalDate FromPacked(int packed) { return {packed / 1000, packed % 1000}; }
};

class IDevice {
 public:
  virtual ~IDevice() = default;
  virtual ESystemLanguage SystemLanguage() const = 0;
  virtual EDevicePlatform Platform() const = 0;
  virtual std::string DeviceModel() const = 0;
  virtual std::string OperatingSystem() const = 0;
  // Today by the device's local clock.
  virtual LocalDate Today() const = 0;
  // Hands the address to the system's handler; false when it refused.
  virtual bool OpenURL(const std::string& url) = 0;
  virtual void Quit() = 0;
};

// Answers set by hand; records the addresses it was asked to open and the quit requests.
class NullDevice : public IDevice {
 public:
  ESystemLanguage language = ESystemLanguage::English;
  EDevicePlatform platform = EDevicePlatform::LinuxPlayer;
  std::string model = "Null device";
  std::string operatingSystem = "Null OS 1.0";
  LocalDate today{2025, 100};
  std::vector<std::string> openedUrls;
  int quitCount = 0;

  ESystemLanguage SystemLanguage() const override { return language; }
  EDevicePlatform Platform() const override { return platform; }
  std::string DeviceModel() const override { return model; }
  std::string OperatingSystem() const override { return operatingSystem; }
  LocalDate Today() const override { return today; }
  bool OpenURL(const std::string& url) override {
    openedUrls.push_back(url);
    return true;
  }
  void Quit() override { ++quitCount; }
};

// The running system: the locale from SDL's preferred locales, else $LC_ALL, $LC_MESSAGES,
// $LANG; the machine and kernel from uname; addresses through SDL_OpenURL; quitting through
// the engine's quit request.
class SystemDevice : public IDevice {
 public:
  ESystemLanguage SystemLanguage() const override;
  EDevicePlatform Platform() const override;
  std::string DeviceModel() const override;
  std::string OperatingSystem() const override;
  LocalDate Today() const override;
  bool OpenURL(const std::string& url) override;
  void Quit() override;
};

class Device {
 public:
  // The installed service (a NullDevice until Install is called).
  static IDevice& Get();
  // The installed null device, or none when another service is installed.
  static NullDevice* Null();
  static void Install(std::unique_ptr<IDevice> device);
  // Back to a fresh null device, with no language override and the default identifier.
  static void Reset();

  // The system language, or the override when one is set (--lang).
  static ESystemLanguage SystemLanguage();
  static void SetLanguageOverride(ESystemLanguage language);
  static void ClearLanguageOverride();
  static bool HasLanguageOverride();

  static constexpr const char* DEFAULT_PACKAGE_IDENTIFIER = "com.vardeno.brookmere";
  static const std::string& PackageIdentifier();
  static void SetPackageIdentifier(const std::string& identifier);

  static EDevicePlatform Platform() { return Get().Platform(); }
  static std::string DeviceModel() { return Get().DeviceModel(); }
  static std::string OperatingSystem() { return Get().OperatingSystem(); }
  static LocalDate Today() { return Get().Today(); }
  static bool OpenURL(const std::string& url) { return Get().OpenURL(url); }
  static void Quit() { Get().Quit(); }
};

}  // namespace engine
