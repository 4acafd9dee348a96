/*
 * Carries image URL options across the boundary between the app and the library as plain values.
 * Options arrive all at once through a constructor or one by one through the builder, and either
 * way end up in a single stored library configuration. The getters wrap parts of it for the app,
 * while `config` gives library-side code the whole. Enumeration entries have two texts: the
 * capitalised name used in descriptions and the lower-case key.
 */
#pragma once
// The exported options of an image URL (`RemoteImageUrlConfig`, every field optional), its
// builder and its three enumerations, each entry carrying its wire text as `key`. Exported under
// names of their own, without the MurraKit prefix. Each holds the library's own value. Pure
// values; the builder is used by one thread at a time.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitEnumeration.h>

#include <v2/remote_file/RemoteImageUrlProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Passes itself to its base as a template argument, which lets the base reach this class's names
// without a virtual call. The other two enumerations follow the same pattern.
class MURRAKIT_EXPORT RemoteImageUrlConfigOptimization
    : public MurraKitEnumeration<RemoteImageUrlConfigOptimization,
                                 murra::v2::remote_file::RemoteImageUrlProvider::UrlConfig::Optimization> {
 public:
  static constexpr std::array<const char*, 3> kNames{"LOW", "MEDIUM", "HIGH"};
  // Explicit, so a library value does not turn into an exported one unnoticed.
  explicit RemoteImageUrlConfigOptimization(Value value) : MurraKitEnumeration(value) {}

  static RemoteImageUrlConfigOptimization low();
  static RemoteImageUrlConfigOptimization medium();
  static RemoteImageUrlConfigOptimization high();
  /// "low", "medium", "high".
  std::string key() const;
};

class MURRAKIT_EXPORT RemoteImageUrlConfigFormat
    : public MurraKitEnumeration<RemoteImageUrlConfigFormat,
                                 murra::v2::remote_file::RemoteImageUrlProvider::UrlConfig::Format> {
 public:
  // These are names, not wire texts: WEBP_LOSSLESS stands here, while its key is "webpll".
  static constexpr std::array<const char*, 7> kNames{"AVIF", "JPG",           "PNG",       "PJPG",
                                                     "WEBP", "WEBP_LOSSLESS", "WEBP_LOSSY"};
  explicit RemoteImageUrlConfigFormat(Value value) : MurraKitEnumeration(value) {}

  static RemoteImageUrlConfigFormat avif();
  static RemoteImageUrlConfigFormat jpg();
  static RemoteImageUrlConfigFormat png();
  static RemoteImageUrlConfigFormat pjpg();
  static RemoteImageUrlConfigFormat webp();
  static RemoteImageUrlConfigFormat webpLossless();
  static RemoteImageUrlConfigFormat webpLossy();
  /// "avif" … "webpll", "webply".
  std::string key() const;
};

// A separate type from the other enumerations, so a fit cannot be passed where a format or an
// optimization is expected.
class MURRAKIT_EXPORT RemoteImageUrlConfigFit
    : public MurraKitEnumeration<RemoteImageUrlConfigFit,
                                 murra::v2::remote_file::RemoteImageUrlProvider::UrlConfig::Fit> {
 public:
  static constexpr std::array<const char*, 3> kNames{"BOUNDS", "COVER", "CROP"};
  explicit RemoteImageUrlConfigFit(Value value) : MurraKitEnumeration(value) {}

  static RemoteImageUrlConfigFit bounds();
  static RemoteImageUrlConfigFit cover();
  static RemoteImageUrlConfigFit crop();
  /// "bounds", "cover", "crop".
  std::string key() const;
};

// Stores the library's configuration directly instead of a second set of fields, so the two forms
// cannot drift apart. After construction only assignment changes it; every other member function
// is const.
class MURRAKIT_EXPORT RemoteImageUrlConfig {
 public:
  using UrlConfig = murra::v2::remote_file::RemoteImageUrlProvider::UrlConfig;

  // Every argument must be given, with std::nullopt for an option to leave out. An absent width
  // and a width of 0 are different inputs.
  RemoteImageUrlConfig(std::optional<float> devicePixelRatio, std::optional<RemoteImageUrlConfigFormat> format,
                       std::optional<RemoteImageUrlConfigFit> fit, std::optional<std::int32_t> width,
                       std::optional<std::int32_t> height, std::optional<RemoteImageUrlConfigOptimization> optimization,
                       std::optional<std::int32_t> quality);
  // Takes the configuration by value and moves it in, so a caller passing a temporary avoids a
  // copy. The builder's `build` ends here.
  explicit RemoteImageUrlConfig(UrlConfig config) : config_(std::move(config)) {}

  // Named after its first parameter only, but it sets all seven options.
  RemoteImageUrlConfig doCopyDevicePixelRatio(std::optional<float> devicePixelRatio,
                                              std::optional<RemoteImageUrlConfigFormat> format,
                                              std::optional<RemoteImageUrlConfigFit> fit,
                                              std::optional<std::int32_t> width, std::optional<std::int32_t> height,
                                              std::optional<RemoteImageUrlConfigOptimization> optimization,
                                              std::optional<std::int32_t> quality) const;

  // Returns the optional itself, so the caller must test it before use; no default is put in for
  // an absent option.
  std::optional<float> devicePixelRatio() const { return config_.devicePixelRatio; }
  std::optional<RemoteImageUrlConfigFormat> format() const;
  std::optional<RemoteImageUrlConfigFit> fit() const;
  std::optional<std::int32_t> width() const { return config_.width; }
  std::optional<std::int32_t> height() const { return config_.height; }
  std::optional<RemoteImageUrlConfigOptimization> optimization() const;
  std::optional<std::int32_t> quality() const { return config_.quality; }

  // Gives the same answer as operator==, since both compare the library values. Keep `hash` in
  // step with that comparison: equal configurations must hash equally.
  bool isEqual(const RemoteImageUrlConfig& other) const { return config_ == other.config_; }
  std::size_t hash() const;
  /// "UrlConfig(devicePixelRatio=2.0, format=WEBP, fit=null, …)".
  std::string description() const;

  // The reference lives only as long as this object. Binding it from a temporary, as in `const
  // auto& c = builder.build().config();`, leaves it dangling after that statement.
  const UrlConfig& config() const { return config_; }

  friend bool operator==(const RemoteImageUrlConfig& a, const RemoteImageUrlConfig& b) {
    return a.config_ == b.config_;
  }

 private:
  UrlConfig config_;
};

/// Collects the options one setter at a time; options never set stay absent.
class MURRAKIT_EXPORT RemoteImageUrlConfigBuilder {
 public:
  RemoteImageUrlConfigBuilder() = default;

  // Returns a reference to this same builder, not a copy. Chaining on a temporary works up to
  // `build()` within one expression, but a reference kept from such a chain outlives its builder.
  RemoteImageUrlConfigBuilder& withDevicePixelRatio(float devicePixelRatio);
  RemoteImageUrlConfigBuilder& withFormat(const RemoteImageUrlConfigFormat& format);
  RemoteImageUrlConfigBuilder& withFit(const RemoteImageUrlConfigFit& fit);
  RemoteImageUrlConfigBuilder& withWidth(std::int32_t width);
  RemoteImageUrlConfigBuilder& withHeight(std::int32_t height);
  RemoteImageUrlConfigBuilder& withOptimization(const RemoteImageUrlConfigOptimization& optimization);
  RemoteImageUrlConfigBuilder& withQuality(std::int32_t quality);
  RemoteImageUrlConfig build() const;

 private:
  // The only state of the builder: the setters write to it and `build` reads it.
  murra::v2::remote_file::RemoteImageUrlProvider::UrlConfigBuilder builder_;
};
