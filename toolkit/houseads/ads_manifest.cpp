/*
 * Turns manifest text into an AdsManifest, all or nothing: the first value that breaks a rule ends
 * the parse with a reason and no partial result. ParseAdsManifest checks size, JSON form and shape
 * in that order, then reads the stamp and button addresses through ReadAddress, which leaves the
 * format test to IsFetchableAddress. Refuse passes the reason on when the caller asked for one.
 */
#include "toolkit/houseads/ads_manifest.h"

#include <nlohmann/json.hpp>

namespace vardeno::ads {

namespace {
// The result is always false, so ReadAddress can report and fail in one statement.
bool Refuse(std::string* error, std::string why) {
  if (error) *error = std::move(why);
  return false;
}

// A string member (missing or null reads as empty); false when present with another type.
bool ReadAddress(const nlohmann::json& object, const char* key, std::string* out, std::string* error,
                 bool mustFetch) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) return Refuse(error, std::string("\"") + key + "\" is not a string");
  *out = it->get<std::string>();
  if (out->size() > AdsManifest::MAX_ADDRESS_BYTES) return Refuse(error, std::string("\"") + key + "\" is too long");
  if (mustFetch && !out->empty() && !IsFetchableAddress(*out))
    return Refuse(error, std::string("\"") + key + "\" is not an http(s) address: " + out->substr(0, 80));
  return true;
}
}  // namespace

bool IsFetchableAddress(std::string_view address) {
  if (address.size() > AdsManifest::MAX_ADDRESS_BYTES) return false;
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return false;
  // Read as unsigned so that bytes from 0x80 up, as in UTF-8 text, stay above 0x20 and pass; as
  // signed values they would be negative and be refused.
  for (unsigned char c : address) {
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

std::optional<AdsManifest> ParseAdsManifest(std::string_view text, std::string* error) {
  if (text.size() > AdsManifest::MAX_BYTES) {
    Refuse(error, "manifest larger than " + std::to_string(AdsManifest::MAX_BYTES) + " bytes");
    return std::nullopt;
  }
  // The last argument turns exceptions off: broken text yields a discarded value instead of a
  // throw.
  auto json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded()) {
    Refuse(error, "manifest is not valid JSON");
    return std::nullopt;
  }
  if (!json.is_object()) {
    Refuse(error, "manifest is not a JSON object");
    return std::nullopt;
  }
  AdsManifest manifest;
  if (!ReadAddress(json, "stamp", &manifest.stamp, error, true)) return std::nullopt;
  // A missing or null list leaves no buttons; a list of 64 entries passes and one of 65 refuses
  // the whole manifest.
  if (auto it = json.find("buttons"); it != json.end() && !it->is_null()) {
    if (!it->is_array() || it->size() > AdsManifest::MAX_ENTRIES) {
      Refuse(error, "\"buttons\" is not a list of at most " + std::to_string(AdsManifest::MAX_ENTRIES) + " entries");
      return std::nullopt;
    }
    for (const auto& entry : *it) {
      if (!entry.is_object()) {
        Refuse(error, "a button entry is not an object");
        return std::nullopt;
      }
      AdsButton button;
      if (!ReadAddress(entry, "image", &button.image, error, true) ||
          !ReadAddress(entry, "googleLink", &button.googleLink, error, true) ||
          !ReadAddress(entry, "appleLink", &button.appleLink, error, true) ||
          !ReadAddress(entry, "amazonLink", &button.amazonLink, error, true))
        return std::nullopt;
      manifest.buttons.push_back(std::move(button));
    }
  }
  if (auto it = json.find("videos"); it != json.end() && !it->is_null()) {
    if (!it->is_array() || it->size() > AdsManifest::MAX_ENTRIES) {
      Refuse(error, "\"videos\" is not a list of at most " + std::to_string(AdsManifest::MAX_ENTRIES) + " entries");
      return std::nullopt;
    }
    for (const auto& entry : *it) {
      // The type test must come first, because get_ref throws on a value that is not a string. An
      // empty video address is refused here, whereas an empty image or link passes ReadAddress.
      if (!entry.is_string() || entry.get_ref<const std::string&>().size() > AdsManifest::MAX_ADDRESS_BYTES ||
          !IsFetchableAddress(entry.get_ref<const std::string&>())) {
        Refuse(error, "a video address is not an http(s) address");
        return std::nullopt;
      }
      manifest.videos.push_back(entry.get<std::string>());
    }
  }
  return manifest;
}

}  // namespace vardeno::ads
