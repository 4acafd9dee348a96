/*
 * Builds an image URL by appending to one string. The constructor fixes the prefix, `getUrl` adds
 * the encoded remote id and then the options that are set, and the `key` overloads and `floatText`
 * turn option values into query text.
 */
#include <v2/remote_file/RemoteImageUrlProvider.h>

#include <Platform/Net/URL.h>

#include <fmt/format.h>

namespace murra::v2::remote_file {

using UrlConfig = RemoteImageUrlProvider::UrlConfig;

std::string_view key(UrlConfig::Optimization value) {
  switch (value) {
    case UrlConfig::Optimization::LOW:
      return "low";
    case UrlConfig::Optimization::MEDIUM:
      return "medium";
    case UrlConfig::Optimization::HIGH:
      return "high";
  }
  // Reached only by a value outside the enumerators, which then has an empty word.
  return "";
}

std::string_view key(UrlConfig::Format value) {
  switch (value) {
    case UrlConfig::Format::AVIF:
      return "avif";
    case UrlConfig::Format::JPG:
      return "jpg";
    case UrlConfig::Format::PNG:
      return "png";
    case UrlConfig::Format::PJPG:
      return "pjpg";
    case UrlConfig::Format::WEBP:
      return "webp";
    case UrlConfig::Format::WEBP_LOSSLESS:
      return "webpll";
    case UrlConfig::Format::WEBP_LOSSY:
      return "webply";
  }
  return "";
}

std::string_view key(UrlConfig::Fit value) {
  switch (value) {
    case UrlConfig::Fit::BOUNDS:
      return "bounds";
    case UrlConfig::Fit::COVER:
      return "cover";
    case UrlConfig::Fit::CROP:
      return "crop";
  }
  return "";
}

std::string floatText(float value) {
  std::string text = fmt::format("{}", value);
  // A text that is digits only gets a point: "2" becomes "2.0", while "1.5" stays. An exponent
  // form such as "1e+20" is left alone, and the "n" also matches "nan" and "inf", so neither gets
  // ".0" appended.
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

RemoteImageUrlProviderImpl::RemoteImageUrlProviderImpl(std::string cdnBaseUrl) : address_(std::move(cdnBaseUrl)) {
  // Bases "cdn" and "cdn/" both end up as "cdn/raw_files/". The empty test must come first,
  // because `back()` on an empty string is undefined.
  if (address_.empty() || address_.back() != '/') address_ += '/';
  address_ += "raw_files/";
}

std::optional<std::string> RemoteImageUrlProviderImpl::getUrl(const RemoteFileEntry& entry,
                                                              const std::optional<UrlConfig>& urlConfig) const {
  if (!entry.remoteId || *entry.remoteId == models::RemoteId::INVALID()) return std::nullopt;
  std::string url = address_ + platform::net::percentEncodePathSegment(entry.remoteId->value);
  if (!urlConfig) return url;
  // Follows every given config, so one with no option set gives a URL ending in "?".
  url += '?';
  // Every pair ends in "&", the last one too: width 200 with ratio 2 gives "?width=200&dpr=2.0&".
  // Names and values are appended unencoded, so pass only fixed words and numbers.
  auto add = [&url](std::string_view name, std::string_view value) {
    url += name;
    url += '=';
    url += value;
    url += '&';
  };
  const UrlConfig& c = *urlConfig;
  // The order of these lines is the order in the URL, so equal configs give equal text whatever
  // order their setters ran in.
  if (c.width) add("width", std::to_string(*c.width));
  if (c.height) add("height", std::to_string(*c.height));
  if (c.optimization) add("optimize", key(*c.optimization));
  if (c.quality) add("quality", std::to_string(*c.quality));
  if (c.format) add("format", key(*c.format));
  if (c.fit) add("fit", key(*c.fit));
  if (c.devicePixelRatio) add("dpr", floatText(*c.devicePixelRatio));
  return url;
}

}  // namespace murra::v2::remote_file
