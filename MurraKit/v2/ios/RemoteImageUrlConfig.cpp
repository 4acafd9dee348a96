/*
 * Translates image URL options between the exported classes and the library's own configuration.
 * Enumerations are unwrapped on the way in and wrapped again by the getters, while numbers pass
 * through as they are. Hash and text form are computed from the stored library value. The builder
 * hands each option to the library's builder and wraps the finished configuration at the end.
 */
#include <v2/ios/RemoteImageUrlConfig.h>

#include <core/Hashing.h>
#include <core/TextForm.h>

namespace {

using UrlConfig = murra::v2::remote_file::RemoteImageUrlProvider::UrlConfig;

// E appears only in the return type and cannot be deduced, and it comes second, so callers have to
// name both types.
template <class Exported, class E>
std::optional<E> library(const std::optional<Exported>& value) {
  // The optional is spelled out because a bare enumeration value and std::nullopt have no common
  // type for the conditional.
  return value ? std::optional<E>(value->value()) : std::nullopt;
}

// The reverse of `library`. Here E is deduced from the argument, so callers name only the exported
// class.
template <class Exported, class E>
std::optional<Exported> exported(const std::optional<E>& value) {
  return value ? std::optional<Exported>(Exported(*value)) : std::nullopt;
}

// Gives the entry's name, not its wire text: a format of WEBP_LOSSLESS appears in the description
// under that name and not as its `key`.
template <class E>
std::string nameText(const std::optional<E>& value) {
  return value ? value->name() : std::string("null");
}

}  // namespace

RemoteImageUrlConfigOptimization RemoteImageUrlConfigOptimization::low() {
  return RemoteImageUrlConfigOptimization(Value::LOW);
}
RemoteImageUrlConfigOptimization RemoteImageUrlConfigOptimization::medium() {
  return RemoteImageUrlConfigOptimization(Value::MEDIUM);
}
RemoteImageUrlConfigOptimization RemoteImageUrlConfigOptimization::high() {
  return RemoteImageUrlConfigOptimization(Value::HIGH);
}
// Qualified because a bare `key` would find this member. The result is copied into a string the
// caller owns.
std::string RemoteImageUrlConfigOptimization::key() const { return std::string(murra::v2::remote_file::key(value())); }

RemoteImageUrlConfigFormat RemoteImageUrlConfigFormat::avif() { return RemoteImageUrlConfigFormat(Value::AVIF); }
RemoteImageUrlConfigFormat RemoteImageUrlConfigFormat::jpg() { return RemoteImageUrlConfigFormat(Value::JPG); }
RemoteImageUrlConfigFormat RemoteImageUrlConfigFormat::png() { return RemoteImageUrlConfigFormat(Value::PNG); }
RemoteImageUrlConfigFormat RemoteImageUrlConfigFormat::pjpg() { return RemoteImageUrlConfigFormat(Value::PJPG); }
RemoteImageUrlConfigFormat RemoteImageUrlConfigFormat::webp() { return RemoteImageUrlConfigFormat(Value::WEBP); }
RemoteImageUrlConfigFormat RemoteImageUrlConfigFormat::webpLossless() {
  return RemoteImageUrlConfigFormat(Value::WEBP_LOSSLESS);
}
RemoteImageUrlConfigFormat RemoteImageUrlConfigFormat::webpLossy() {
  return RemoteImageUrlConfigFormat(Value::WEBP_LOSSY);
}
std::string RemoteImageUrlConfigFormat::key() const { return std::string(murra::v2::remote_file::key(value())); }

RemoteImageUrlConfigFit RemoteImageUrlConfigFit::bounds() { return RemoteImageUrlConfigFit(Value::BOUNDS); }
RemoteImageUrlConfigFit RemoteImageUrlConfigFit::cover() { return RemoteImageUrlConfigFit(Value::COVER); }
RemoteImageUrlConfigFit RemoteImageUrlConfigFit::crop() { return RemoteImageUrlConfigFit(Value::CROP); }
std::string RemoteImageUrlConfigFit::key() const { return std::string(murra::v2::remote_file::key(value())); }

// The braces fill the library's configuration by position, so the order here must follow its
// fields. Width and height share a type, so swapping them would still compile. No range is
// checked: a quality of 150 or a negative width is stored as given.
RemoteImageUrlConfig::RemoteImageUrlConfig(std::optional<float> devicePixelRatio,
                                           std::optional<RemoteImageUrlConfigFormat> format,
                                           std::optional<RemoteImageUrlConfigFit> fit,
                                           std::optional<std::int32_t> width, std::optional<std::int32_t> height,
                                           std::optional<RemoteImageUrlConfigOptimization> optimization,
                                           std::optional<std::int32_t> quality)
    : config_{devicePixelRatio,
              library<RemoteImageUrlConfigFormat, UrlConfig::Format>(format),
              library<RemoteImageUrlConfigFit, UrlConfig::Fit>(fit),
              width,
              height,
              library<RemoteImageUrlConfigOptimization, UrlConfig::Optimization>(optimization),
              quality} {}

// Reads nothing from this object. An absent argument means the new configuration lacks that
// option: copying a configuration of width 100 with no width given produces one without a width,
// and the original keeps its 100.
RemoteImageUrlConfig RemoteImageUrlConfig::doCopyDevicePixelRatio(
    std::optional<float> devicePixelRatio, std::optional<RemoteImageUrlConfigFormat> format,
    std::optional<RemoteImageUrlConfigFit> fit, std::optional<std::int32_t> width, std::optional<std::int32_t> height,
    std::optional<RemoteImageUrlConfigOptimization> optimization, std::optional<std::int32_t> quality) const {
  return RemoteImageUrlConfig(devicePixelRatio, format, fit, width, height, optimization, quality);
}

// Wraps the stored value afresh on each call; changing the returned object does not touch this
// configuration.
std::optional<RemoteImageUrlConfigFormat> RemoteImageUrlConfig::format() const {
  return exported<RemoteImageUrlConfigFormat>(config_.format);
}
std::optional<RemoteImageUrlConfigFit> RemoteImageUrlConfig::fit() const {
  return exported<RemoteImageUrlConfigFit>(config_.fit);
}
std::optional<RemoteImageUrlConfigOptimization> RemoteImageUrlConfig::optimization() const {
  return exported<RemoteImageUrlConfigOptimization>(config_.optimization);
}

std::size_t RemoteImageUrlConfig::hash() const {
  // Enumerations are hashed by their integer value. An absent one stays an empty optional instead
  // of becoming a number, so it is not confused with an entry whose integer value is zero.
  const auto ordinal = [](const auto& value) {
    return value ? std::optional<int>(static_cast<int>(*value)) : std::nullopt;
  };
  // Hashes all seven options. An option added to the configuration's equality may be left out here
  // without breaking the hash contract, but one that equality ignores must not be added.
  return murra::core::hashFields(config_.devicePixelRatio, ordinal(config_.format), ordinal(config_.fit), config_.width,
                                 config_.height, ordinal(config_.optimization), config_.quality);
}

std::string RemoteImageUrlConfig::description() const {
  // The ratio is turned into text beforehand, so that the library's own float format is used;
  // width, height and quality go to the text form as optionals.
  const std::string ratio = config_.devicePixelRatio ? murra::v2::remote_file::floatText(*config_.devicePixelRatio)
                                                     : std::string("null");
  // The text carries the library's name for the type, not the exported class name.
  return murra::core::TextForm("UrlConfig")
      .field("devicePixelRatio", ratio)
      .field("format", nameText(format()))
      .field("fit", nameText(fit()))
      .field("width", config_.width)
      .field("height", config_.height)
      .field("optimization", nameText(optimization()))
      .field("quality", config_.quality)
      .str();
}

// Changes the wrapped builder in place and ignores what its setter returns; returning this object
// is what lets calls be chained. The other setters work the same way.
RemoteImageUrlConfigBuilder& RemoteImageUrlConfigBuilder::withDevicePixelRatio(float devicePixelRatio) {
  builder_.devicePixelRatio(devicePixelRatio);
  return *this;
}
RemoteImageUrlConfigBuilder& RemoteImageUrlConfigBuilder::withFormat(const RemoteImageUrlConfigFormat& format) {
  // The library's builder takes its own enumeration, so the exported entry is unwrapped first.
  builder_.format(format.value());
  return *this;
}
RemoteImageUrlConfigBuilder& RemoteImageUrlConfigBuilder::withFit(const RemoteImageUrlConfigFit& fit) {
  builder_.fit(fit.value());
  return *this;
}
RemoteImageUrlConfigBuilder& RemoteImageUrlConfigBuilder::withWidth(std::int32_t width) {
  builder_.width(width);
  return *this;
}
RemoteImageUrlConfigBuilder& RemoteImageUrlConfigBuilder::withHeight(std::int32_t height) {
  builder_.height(height);
  return *this;
}
RemoteImageUrlConfigBuilder& RemoteImageUrlConfigBuilder::withOptimization(
    const RemoteImageUrlConfigOptimization& optimization) {
  builder_.optimization(optimization.value());
  return *this;
}
RemoteImageUrlConfigBuilder& RemoteImageUrlConfigBuilder::withQuality(std::int32_t quality) {
  builder_.quality(quality);
  return *this;
}
// Being const, it leaves the collected options in place, so more can be set and another
// configuration built from the same builder.
RemoteImageUrlConfig RemoteImageUrlConfigBuilder::build() const { return RemoteImageUrlConfig(builder_.build()); }
