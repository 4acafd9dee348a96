#include <v2/ios/MurraKitMurraConfigNetwork.h>

#include <v2/ios/MurraKitMurraAsyncTokenProvider.h>

#include <core/Dispatchers.h>
#include <core/Hashing.h>

#include <Platform/Core/Task.h>

namespace murra::v2::ios {

using AccessToken = config::MurraConfig::Network::AccessToken;
using MaybeToken = std::optional<AccessToken>;

/// The library's face of an app token provider, living inside it. Every question runs on the
/// token dispatcher: an asynchronous provider is awaited without holding a thread; a blocking one
/// holds one of the dispatcher's workers, never a thread anything else waits on.
class TokenProviderFace final : public config::MurraConfig::Network::TokenProvider {
 public:
  explicit TokenProviderFace(MurraKitMurraConfigNetworkTokenProvider& owner) : owner_(owner) {}

  platform::Task<MaybeToken> getToken() override { return ask(false); }
  platform::Task<MaybeToken> refreshToken() override { return ask(true); }
  std::string description() const override { return owner_.description(); }

 private:
  static MaybeToken library(const std::optional<MurraKitMurraConfigNetworkAccessToken>& token) {
    return token ? MaybeToken(token->config()) : std::nullopt;
  }

  static platform::Task<MaybeToken> askAsync(MurraKitMurraAsyncTokenProvider& provider, bool refresh) {
    co_return co_await platform::withContinuation<MaybeToken>(
        [&provider, refresh](platform::Continuation<MaybeToken> continuation) {
          auto handler = [continuation](std::optional<MurraKitMurraConfigNetworkAccessToken> token,
                                        std::exception_ptr error) {
            if (error) {
              continuation.resumeThrowing(std::move(error));
            } else {
              continuation.resume(library(token));
            }
          };
          if (refresh) {
            provider.refreshTokenAsyncWithCompletionHandler(std::move(handler));
          } else {
            provider.getTokenAsyncWithCompletionHandler(std::move(handler));
          }
        });
  }

  static platform::Task<MaybeToken> askBlocking(MurraKitMurraConfigNetworkTokenProvider& provider, bool refresh) {
    co_return library(refresh ? provider.refreshToken() : provider.getToken());
  }

  platform::Task<MaybeToken> ask(bool refresh) {
    auto dispatcher = core::DarwinDispatcherProvider::shared().tokenDispatcher();
    if (auto* async = dynamic_cast<MurraKitMurraAsyncTokenProvider*>(&owner_)) {
      co_return co_await platform::runOn(std::move(dispatcher), askAsync(*async, refresh));
    }
    co_return co_await platform::runOn(std::move(dispatcher), askBlocking(owner_, refresh));
  }

  MurraKitMurraConfigNetworkTokenProvider& owner_;
};

}  // namespace murra::v2::ios

namespace {

using Network = murra::v2::config::MurraConfig::Network;
using Environment = murra::v2::config::MurraConfig::App::Environment;

}  // namespace

MurraKitMurraConfigNetworkLogLevel MurraKitMurraConfigNetworkLogLevel::none() {
  return MurraKitMurraConfigNetworkLogLevel(Network::LogLevel::NONE);
}
MurraKitMurraConfigNetworkLogLevel MurraKitMurraConfigNetworkLogLevel::info() {
  return MurraKitMurraConfigNetworkLogLevel(Network::LogLevel::INFO);
}
MurraKitMurraConfigNetworkLogLevel MurraKitMurraConfigNetworkLogLevel::headers() {
  return MurraKitMurraConfigNetworkLogLevel(Network::LogLevel::HEADERS);
}
MurraKitMurraConfigNetworkLogLevel MurraKitMurraConfigNetworkLogLevel::all() {
  return MurraKitMurraConfigNetworkLogLevel(Network::LogLevel::ALL);
}

std::size_t MurraKitMurraConfigNetworkAccessToken::hash() const {
  return murra::core::hashFields(token_.value, token_.type);
}
std::string MurraKitMurraConfigNetworkAccessToken::description() const { return murra::v2::config::toString(token_); }

MurraKitMurraConfigNetworkTokenProvider::MurraKitMurraConfigNetworkTokenProvider()
    : face_(std::make_unique<murra::v2::ios::TokenProviderFace>(*this)) {}
MurraKitMurraConfigNetworkTokenProvider::~MurraKitMurraConfigNetworkTokenProvider() = default;

std::shared_ptr<Network::TokenProvider> MurraKitMurraConfigNetworkTokenProvider::libraryProvider(
    const std::shared_ptr<MurraKitMurraConfigNetworkTokenProvider>& provider) {
  if (!provider) return nullptr;
  // Shares the provider's ownership and points at its face: the same pointer every time.
  return std::shared_ptr<Network::TokenProvider>(provider, provider->face_.get());
}

MurraKitMurraConfigNetworkUrlProvider::~MurraKitMurraConfigNetworkUrlProvider() = default;

std::string MurraKitMurraConfigNetworkUrlProvider::getCreationBaseUrl(Environment environment) {
  return getCreationBaseUrlEnvironment(MurraKitMurraConfigAppEnvironment(environment));
}
std::string MurraKitMurraConfigNetworkUrlProvider::getFeedbacksBaseUrl(Environment environment) {
  return getFeedbacksBaseUrlEnvironment(MurraKitMurraConfigAppEnvironment(environment));
}
std::string MurraKitMurraConfigNetworkUrlProvider::getPerformanceTrackingBaseUrl(Environment environment) {
  return getPerformanceTrackingBaseUrlEnvironment(MurraKitMurraConfigAppEnvironment(environment));
}
std::string MurraKitMurraConfigNetworkUrlProvider::getRecommendationBaseUrl(Environment environment) {
  return getRecommendationBaseUrlEnvironment(MurraKitMurraConfigAppEnvironment(environment));
}
std::string MurraKitMurraConfigNetworkUrlProvider::getSocialBaseUrl(Environment environment) {
  return getSocialBaseUrlEnvironment(MurraKitMurraConfigAppEnvironment(environment));
}

MurraKitMurraConfigNetwork::MurraKitMurraConfigNetwork(
    const MurraKitMurraConfigNetworkLogLevel& logLevel,
    std::shared_ptr<MurraKitMurraConfigNetworkTokenProvider> tokenProvider,
    std::shared_ptr<MurraKitMurraConfigNetworkUrlProvider> urlProvider)
    : MurraKitMurraConfigNetwork(logLevel, std::move(tokenProvider), std::move(urlProvider),
                                 kDefaultMaxDownloadInParallel) {}

MurraKitMurraConfigNetwork::MurraKitMurraConfigNetwork(
    const MurraKitMurraConfigNetworkLogLevel& logLevel,
    std::shared_ptr<MurraKitMurraConfigNetworkTokenProvider> tokenProvider,
    std::shared_ptr<MurraKitMurraConfigNetworkUrlProvider> urlProvider, std::int32_t nbMaxDownloadInParallel)
    : tokenProvider_(std::move(tokenProvider)),
      urlProvider_(std::move(urlProvider)),
      network_{logLevel.value(), MurraKitMurraConfigNetworkTokenProvider::libraryProvider(tokenProvider_), urlProvider_,
               nbMaxDownloadInParallel} {}

MurraKitMurraConfigNetwork MurraKitMurraConfigNetwork::doCopyLogLevel(
    const MurraKitMurraConfigNetworkLogLevel& logLevel,
    std::shared_ptr<MurraKitMurraConfigNetworkTokenProvider> tokenProvider,
    std::shared_ptr<MurraKitMurraConfigNetworkUrlProvider> urlProvider, std::int32_t nbMaxDownloadInParallel) const {
  return MurraKitMurraConfigNetwork(logLevel, std::move(tokenProvider), std::move(urlProvider),
                                    nbMaxDownloadInParallel);
}

std::size_t MurraKitMurraConfigNetwork::hash() const { return murra::v2::config::hashOf(network_); }
std::string MurraKitMurraConfigNetwork::description() const { return murra::v2::config::toString(network_); }
