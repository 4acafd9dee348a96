#pragma once
// The exported network part of the configuration (`MurraKitMurraConfigNetwork`) with its log
// level, the access token value, and the two provider protocols the app implements: tokens and
// the services' base URLs.
//
// Providers keep their identity across the boundary: the library holds the app's own provider
// objects (sharing their ownership), so two configurations compare equal exactly when they hold
// the same provider objects. The URL provider is the library's interface itself; the token
// provider, whose blocking selectors clash with the library's awaited ones, carries a library
// face of its own for its whole life.
//
// Records and enumerations are pure values; providers are called on the library's workers.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitEnumeration.h>
#include <v2/ios/MurraKitMurraConfigApp.h>

#include <v2/config/MurraConfig.h>

#include <core/TextForm.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace murra::v2::ios {
class TokenProviderFace;
}

class MURRAKIT_EXPORT MurraKitMurraConfigNetworkLogLevel
    : public MurraKitEnumeration<MurraKitMurraConfigNetworkLogLevel,
                                 murra::v2::config::MurraConfig::Network::LogLevel> {
 public:
  static constexpr std::array<const char*, 4> kNames{"NONE", "INFO", "HEADERS", "ALL"};
  explicit MurraKitMurraConfigNetworkLogLevel(Value value) : MurraKitEnumeration(value) {}

  static MurraKitMurraConfigNetworkLogLevel none();
  static MurraKitMurraConfigNetworkLogLevel info();
  static MurraKitMurraConfigNetworkLogLevel headers();
  static MurraKitMurraConfigNetworkLogLevel all();
};

/// One access token as the app hands it out; the library sends "<type> <value>".
class MURRAKIT_EXPORT MurraKitMurraConfigNetworkAccessToken {
 public:
  MurraKitMurraConfigNetworkAccessToken(std::string value, std::string type)
      : token_{std::move(value), std::move(type)} {}
  explicit MurraKitMurraConfigNetworkAccessToken(murra::v2::config::MurraConfig::Network::AccessToken token)
      : token_(std::move(token)) {}

  MurraKitMurraConfigNetworkAccessToken doCopyValue(std::string value, std::string type) const {
    return MurraKitMurraConfigNetworkAccessToken(std::move(value), std::move(type));
  }

  const std::string& value() const { return token_.value; }
  const std::string& type() const { return token_.type; }

  bool isEqual(const MurraKitMurraConfigNetworkAccessToken& other) const { return token_ == other.token_; }
  std::size_t hash() const;
  /// "AccessToken(type=Bearer)": never the token itself.
  std::string description() const;

  const murra::v2::config::MurraConfig::Network::AccessToken& config() const { return token_; }

  friend bool operator==(const MurraKitMurraConfigNetworkAccessToken& a,
                         const MurraKitMurraConfigNetworkAccessToken& b) {
    return a.token_ == b.token_;
  }

 private:
  murra::v2::config::MurraConfig::Network::AccessToken token_;
};

/// Implemented by the app. Both calls block the calling library worker until they answer; the
/// library makes them on its token dispatcher, never on the main thread. None: no token.
/// `MurraKitMurraAsyncTokenProvider` answers them from completion handlers instead.
class MURRAKIT_EXPORT MurraKitMurraConfigNetworkTokenProvider {
 public:
  virtual ~MurraKitMurraConfigNetworkTokenProvider();

  virtual std::optional<MurraKitMurraConfigNetworkAccessToken> getToken() = 0;
  virtual std::optional<MurraKitMurraConfigNetworkAccessToken> refreshToken() = 0;
  /// Its text form in the configuration's; by default the class name and address.
  virtual std::string description() const { return murra::core::objectDescription(this, typeid(*this)); }

  /// The provider as the library holds it: one object for the provider's whole life, which
  /// shares the provider's ownership. Null for a null provider.
  static std::shared_ptr<murra::v2::config::MurraConfig::Network::TokenProvider> libraryProvider(
      const std::shared_ptr<MurraKitMurraConfigNetworkTokenProvider>& provider);

 protected:
  MurraKitMurraConfigNetworkTokenProvider();
  MurraKitMurraConfigNetworkTokenProvider(const MurraKitMurraConfigNetworkTokenProvider&) = delete;
  MurraKitMurraConfigNetworkTokenProvider& operator=(const MurraKitMurraConfigNetworkTokenProvider&) = delete;

 private:
  std::unique_ptr<murra::v2::ios::TokenProviderFace> face_;
};

/// Implemented by the app: the base URL of each community service for an environment. The
/// library asks each once, when it builds the client of that service.
class MURRAKIT_EXPORT MurraKitMurraConfigNetworkUrlProvider
    : public murra::v2::config::MurraConfig::Network::UrlProvider {
 public:
  using Environment = murra::v2::config::MurraConfig::App::Environment;

  ~MurraKitMurraConfigNetworkUrlProvider() override;

  virtual std::string getCreationBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& environment) = 0;
  virtual std::string getFeedbacksBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& environment) = 0;
  virtual std::string getPerformanceTrackingBaseUrlEnvironment(
      const MurraKitMurraConfigAppEnvironment& environment) = 0;
  virtual std::string getRecommendationBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& environment) = 0;
  virtual std::string getSocialBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& environment) = 0;

  // The library's side of the same questions.
  std::string getCreationBaseUrl(Environment environment) final;
  std::string getFeedbacksBaseUrl(Environment environment) final;
  std::string getPerformanceTrackingBaseUrl(Environment environment) final;
  std::string getRecommendationBaseUrl(Environment environment) final;
  std::string getSocialBaseUrl(Environment environment) final;
};

class MURRAKIT_EXPORT MurraKitMurraConfigNetwork {
 public:
  static constexpr std::int32_t kDefaultMaxDownloadInParallel =
      murra::v2::config::MurraConfig::Network::kDefaultMaxDownloadInParallel;

  /// With 4 downloads in parallel.
  MurraKitMurraConfigNetwork(const MurraKitMurraConfigNetworkLogLevel& logLevel,
                             std::shared_ptr<MurraKitMurraConfigNetworkTokenProvider> tokenProvider,
                             std::shared_ptr<MurraKitMurraConfigNetworkUrlProvider> urlProvider);
  /// Nothing is checked here: a parallelism below 1 is raised to 1 where the downloads start.
  MurraKitMurraConfigNetwork(const MurraKitMurraConfigNetworkLogLevel& logLevel,
                             std::shared_ptr<MurraKitMurraConfigNetworkTokenProvider> tokenProvider,
                             std::shared_ptr<MurraKitMurraConfigNetworkUrlProvider> urlProvider,
                             std::int32_t nbMaxDownloadInParallel);

  MurraKitMurraConfigNetwork doCopyLogLevel(const MurraKitMurraConfigNetworkLogLevel& logLevel,
                                            std::shared_ptr<MurraKitMurraConfigNetworkTokenProvider> tokenProvider,
                                            std::shared_ptr<MurraKitMurraConfigNetworkUrlProvider> urlProvider,
                                            std::int32_t nbMaxDownloadInParallel) const;

  MurraKitMurraConfigNetworkLogLevel logLevel() const { return MurraKitMurraConfigNetworkLogLevel(network_.logLevel); }
  const std::shared_ptr<MurraKitMurraConfigNetworkTokenProvider>& tokenProvider() const { return tokenProvider_; }
  const std::shared_ptr<MurraKitMurraConfigNetworkUrlProvider>& urlProvider() const { return urlProvider_; }
  std::int32_t nbMaxDownloadInParallel() const { return network_.nbMaxDownloadInParallel; }

  bool isEqual(const MurraKitMurraConfigNetwork& other) const { return network_ == other.network_; }
  std::size_t hash() const;
  std::string description() const;

  const murra::v2::config::MurraConfig::Network& config() const { return network_; }

  friend bool operator==(const MurraKitMurraConfigNetwork& a, const MurraKitMurraConfigNetwork& b) {
    return a.network_ == b.network_;
  }

 private:
  std::shared_ptr<MurraKitMurraConfigNetworkTokenProvider> tokenProvider_;
  std::shared_ptr<MurraKitMurraConfigNetworkUrlProvider> urlProvider_;
  murra::v2::config::MurraConfig::Network network_;
};
