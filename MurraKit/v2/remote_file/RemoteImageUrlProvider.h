#pragma once
// Image URLs of remote files on the image CDN: "<cdn base>raw_files/<remote id>", optionally
// followed by "?" and the set options, each as "name=value&", in a fixed order: width, height,
// optimize, quality, format, fit, dpr. The remote id is percent-encoded, so no id can change the
// path or add parameters. Makes no request and reads no file. Stateless; any thread.
#include <v2/remote_file/RemoteFileEntry.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace murra::v2::remote_file {

class RemoteImageUrlProvider {
 public:
  struct UrlConfig {
    enum class Optimization { LOW, MEDIUM, HIGH };
    enum class Format { AVIF, JPG, PNG, PJPG, WEBP, WEBP_LOSSLESS, WEBP_LOSSY };
    enum class Fit { BOUNDS, COVER, CROP };

    std::optional<float> devicePixelRatio;
    std::optional<Format> format;
    std::optional<Fit> fit;
    std::optional<std::int32_t> width;
    std::optional<std::int32_t> height;
    std::optional<Optimization> optimization;
    std::optional<std::int32_t> quality;

    bool operator==(const UrlConfig&) const = default;
  };

  /// Collects the options one setter at a time; options never set stay absent.
  class UrlConfigBuilder {
   public:
    UrlConfigBuilder& devicePixelRatio(float value) {
      config_.devicePixelRatio = value;
      return *this;
    }
    UrlConfigBuilder& fit(UrlConfig::Fit value) {
      config_.fit = value;
      return *this;
    }
    UrlConfigBuilder& format(UrlConfig::Format value) {
      config_.format = value;
      return *this;
    }
    UrlConfigBuilder& height(std::int32_t value) {
      config_.height = value;
      return *this;
    }
    UrlConfigBuilder& optimization(UrlConfig::Optimization value) {
      config_.optimization = value;
      return *this;
    }
    UrlConfigBuilder& quality(std::int32_t value) {
      config_.quality = value;
      return *this;
    }
    UrlConfigBuilder& width(std::int32_t value) {
      config_.width = value;
      return *this;
    }
    UrlConfig build() const { return config_; }

   private:
    UrlConfig config_;
  };

  virtual ~RemoteImageUrlProvider() = default;
  /// None when the entry has no remote id or the invalid one.
  virtual std::optional<std::string> getUrl(const RemoteFileEntry& entry,
                                            const std::optional<UrlConfig>& urlConfig) const = 0;
};

std::string_view key(RemoteImageUrlProvider::UrlConfig::Optimization value);
std::string_view key(RemoteImageUrlProvider::UrlConfig::Format value);
std::string_view key(RemoteImageUrlProvider::UrlConfig::Fit value);

class RemoteImageUrlProviderImpl final : public RemoteImageUrlProvider {
 public:
  static constexpr const char* kDefaultCdnBaseUrl = "https://images.murra.orvik.com/";

  explicit RemoteImageUrlProviderImpl(std::string cdnBaseUrl = kDefaultCdnBaseUrl);
  std::optional<std::string> getUrl(const RemoteFileEntry& entry,
                                    const std::optional<UrlConfig>& urlConfig) const override;

 private:
  std::string address_;  // the base URL and "raw_files/"
};

/// The float's shortest text that reads back as the same float, always with a point ("2.0", "1.5").
std::string floatText(float value);

}  // namespace murra::v2::remote_file
