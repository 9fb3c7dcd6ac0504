/*
 * Checks how the device layer turns locale strings and enum values into languages, how the null
 * device records requests, how a date packs into one integer, and what the review flow answers on
 * a desktop. Device keeps its state for the whole process, so the test that changes it calls Reset
 * at both ends. No frames are stepped here, so results must be there as soon as a call returns.
 */
#include "engine/device/device.h"

#include <gtest/gtest.h>

#include "engine/device/in_app_review.h"

using engine::Device;
using engine::ESystemLanguage;

TEST(DeviceTest, LocalesMapToTheSystemLanguages) {
  struct Case {
    const char* locale;
    ESystemLanguage expected;
  };
  // Encoding and modifier suffixes are ignored, and so are letter case and the choice between "-"
  // and "_". For Chinese the script or region picks the variant, and a bare "zh" stays general.
  // Both "iw" and "he" mean Hebrew.
  const Case cases[] = {
      {"fr", ESystemLanguage::French},           {"fr_FR.UTF-8", ESystemLanguage::French},
      {"pt-BR", ESystemLanguage::Portuguese},    {"de_CH.utf8@euro", ESystemLanguage::German},
      {"zh_TW", ESystemLanguage::ChineseTraditional}, {"zh-Hant-HK", ESystemLanguage::ChineseTraditional},
      {"zh_CN", ESystemLanguage::ChineseSimplified},  {"zh-Hans", ESystemLanguage::ChineseSimplified},
      {"zh", ESystemLanguage::Chinese},          {"iw_IL", ESystemLanguage::Hebrew},
      {"he", ESystemLanguage::Hebrew},           {"ar_EG.UTF-8", ESystemLanguage::Arabic},
      {"ja_JP", ESystemLanguage::Japanese},      {"hi_IN", ESystemLanguage::Hindi},
      {"nb_NO", ESystemLanguage::Norwegian},     {"EN_us", ESystemLanguage::English},
      {"C", ESystemLanguage::Unknown},           {"POSIX", ESystemLanguage::Unknown},
      {"", ESystemLanguage::Unknown},            {"xx_YY", ESystemLanguage::Unknown},
      {"tlh", ESystemLanguage::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::SystemLanguageFromLocale(c.locale), c.expected) << c.locale;
}

TEST(DeviceTest, NamesAndValuesRoundTrip) {
  // Pins the numbers themselves, so an entry added or moved ahead of these in the enum shows up
  // here.
  EXPECT_EQ(static_cast<int>(ESystemLanguage::English), 10);
  EXPECT_EQ(static_cast<int>(ESystemLanguage::ChineseSimplified), 40);
  EXPECT_EQ(static_cast<int>(ESystemLanguage::Unknown), 43);
  // Two languages sharing a name would fail here, as the name could lead back to only one of them.
  for (int i = 0; i < engine::SYSTEM_LANGUAGE_COUNT; ++i) {
    auto l = static_cast<ESystemLanguage>(i);
    EXPECT_EQ(engine::SystemLanguageFromName(engine::SystemLanguageName(l)), l);
  }
  // A value outside the enum still gets a name instead of reading past the end.
  EXPECT_EQ(engine::SystemLanguageName(static_cast<ESystemLanguage>(99)), "Unknown");
}

TEST(DeviceTest, NullDeviceRecordsAndTheOverrideWins) {
  Device::Reset();
  ASSERT_NE(Device::Null(), nullptr);
  Device::Null()->language = ESystemLanguage::German;
  EXPECT_EQ(Device::SystemLanguage(), ESystemLanguage::German);
  // The override is asked first; German stays set on the null device but is no longer seen.
  Device::SetLanguageOverride(ESystemLanguage::Arabic);
  EXPECT_EQ(Device::SystemLanguage(), ESystemLanguage::Arabic);
  EXPECT_TRUE(Device::OpenURL("https://example.org/"));
  Device::Quit();
  EXPECT_EQ(Device::Null()->openedUrls, std::vector<std::string>{"https://example.org/"});
  EXPECT_EQ(Device::Null()->quitCount, 1);
  Device::SetPackageIdentifier("org.example.app");
  EXPECT_EQ(Device::PackageIdentifier(), "org.example.app");
  Device::Reset();
  // Reset clears the override and the null device's German together, since either one left over
  // would show here.
  EXPECT_EQ(Device::SystemLanguage(), ESystemLanguage::English);
  EXPECT_EQ(Device::PackageIdentifier(), Device::DEFAULT_PACKAGE_IDENTIFIER);
  EXPECT_TRUE(Device::Null()->openedUrls.empty());
}

TEST(DeviceTest, PackedDates) {
  engine::LocalDate d{2025, 37};
  // The year is multiplied by 1000 and the day of the year added: 2025 * 1000 + 37 = 2025037.
  // Going back, 2024366 splits into 2024 and 366, the last day of a leap year.
  EXPECT_EQ(d.Packed(), 2025037);
  EXPECT_EQ(engine::LocalDate::FromPacked(2024366).dayOfYear, 366);
  EXPECT_EQ(engine::LocalDate::FromPacked(2024366).year, 2024);
}

TEST(DeviceTest, DesktopReviewAnswersWithAnError) {
  engine::InAppReview::Reset();
  auto request = engine::InAppReview::Get().RequestReviewFlow();
  ASSERT_TRUE(request->isDone);
  EXPECT_EQ(request->error, engine::EReviewErrorCode::PlayStoreNotFound);
  // The info of a failed request may still be passed on; the launch then answers with the same
  // error.
  auto launch = engine::InAppReview::Get().LaunchReviewFlow(request->info);
  EXPECT_EQ(launch->error, engine::EReviewErrorCode::PlayStoreNotFound);
}
