#pragma once
// The house-ads manifest: a stamp image, one button (image and store links) per app of the
// built-in list, and promotional videos. Read from JSON with hard limits, because the text
// comes from the network.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vardeno::ads {

struct AdsButton {
  std::string image;
  std::string googleLink;
  std::string appleLink;
  std::string amazonLink;
};

struct AdsManifest {
  static constexpr size_t MAX_BYTES = 256 * 1024;
  static constexpr size_t MAX_ENTRIES = 64;
  static constexpr size_t MAX_ADDRESS_BYTES = 2048;
  std::string stamp;
  std::vector<AdsButton> buttons;
  std::vector<std::string> videos;
};

// Parses a manifest; none with the reason when the text is too large, not JSON, not shaped as
// a manifest, or holds an address that is not a plain http(s) address of reasonable length.
// Missing keys read as empty, as the platform's JSON reader leaves them.
std::optional<AdsManifest> ParseAdsManifest(std::string_view text, std::string* error = nullptr);

// Whether an address may be fetched: "http://" or "https://", at most MAX_ADDRESS_BYTES, no
// blanks or control characters.
bool IsFetchableAddress(std::string_view address);

}  // namespace vardeno::ads
