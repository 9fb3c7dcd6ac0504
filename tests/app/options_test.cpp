// The game binary's --dpi option: a plain number of dots per inch in a sane range.
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

TEST(AppOptions, DpiTakesTheScreensDotsPerInchOrRefusesWithAReason) {
  std::string error;
  auto none = brookmere::app::ParseOptions({}, &error);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->dpi, 0) << "the display is asked by default";
  auto phone = brookmere::app::ParseOptions({"--size", "800x480", "--dpi", "160"}, &error);
  ASSERT_TRUE(phone) << error;
  EXPECT_EQ(phone->dpi, 160);
  for (const char* bad : {"0", "39", "1201", "160dpi", "-96", ""}) {
    SCOPED_TRACE(bad);
    error.clear();
    EXPECT_FALSE(brookmere::app::ParseOptions({"--dpi", bad}, &error));
    EXPECT_NE(error.find("--dpi"), std::string::npos) << error;
  }
  EXPECT_FALSE(brookmere::app::ParseOptions({"--dpi"}, &error));
}

}  // namespace
