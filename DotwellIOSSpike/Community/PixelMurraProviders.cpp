/*
 * Answers the community library from three sources: deployment settings for the base URLs, the
 * account manager for tokens and the publishing bundle for the flags. Both token calls meet in
 * `answerTokenRequest`, which moves to the main run loop before it touches the manager. The
 * bundle's dictionary and the flags parsed from it are cached in function-local statics, so they
 * stay fixed for the life of the process.
 */
#include <Community/PixelMurraProviders.h>

#include <Community/CommunityLog.h>
#include <Content/AccountManager.h>
#include <AppContext/AppInfo.h>

#include <Platform/Core/Executor.h>

#include <algorithm>
#include <cctype>

namespace dotwell {

namespace {

constexpr std::string_view kPublishingDataBundle = "OrvikPublishingData.bundle";

// The pointer leads into the dictionary, so it is valid only while that dictionary lives
// unchanged. Null means the key is absent.
const platform::DefaultsValue* providersFind(const platform::DefaultsValue::Dictionary& dictionary,
                                             std::string_view key) {
  const auto it = dictionary.find(std::string(key));
  return it == dictionary.end() ? nullptr : &it->second;
}

const PublishingDataFlags& processFlags() {
  static const PublishingDataFlags flags = PublishingDataFlags::read(publishingDataInfo());
  return flags;
}

enum class TokenRequest { current, refreshed };

// Hops to the main run loop, where the account manager is read, and answers from its completion.
void answerTokenRequest(TokenRequest request, MurraKitMurraAsyncTokenProvider::CompletionHandler completion) {
  // The lambda is mutable so that the completion can be moved on into `answer`; in a const one the
  // move would fall back to a copy.
  platform::post(platform::mainExecutor(), [request, completion = std::move(completion)]() mutable {
    const auto manager = AccountManager::shared();
    if (!manager) {
      completion(std::nullopt, std::make_exception_ptr(AccountManagerUnavailable()));
      return;
    }
    auto answer = [completion = std::move(completion)](std::optional<std::string> token, std::exception_ptr error) {
      if (error || !token) {
        // An error wins even if a token came with it. Neither token nor error is reported as an
        // unavailable manager, so the library is not given an empty success.
        completion(std::nullopt, error ? error : std::make_exception_ptr(AccountManagerUnavailable()));
        return;
      }
      completion(MurraKitMurraConfigNetworkAccessToken(std::move(*token), "Bearer"), nullptr);
    };
    if (request == TokenRequest::current) {
      manager->accessToken(std::move(answer));
    } else {
      manager->refreshAccessToken(std::move(answer));
    }
  });
}

}  // namespace

PublishingDataFlags PublishingDataFlags::read(const std::optional<platform::DefaultsValue::Dictionary>& info) {
  PublishingDataFlags flags;
  if (!info) return flags;
  if (const auto* environment = providersFind(*info, "Environment")) {
    if (auto text = environment->stringValue()) {
      // The cast to unsigned char matters because `std::tolower` is undefined for negative values,
      // which a plain char may hold.
      std::transform(text->begin(), text->end(), text->begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      // Only the beginning counts: "Production" becomes "production" and matches, while "preprod"
      // does not.
      flags.isProductionEnvironment = text->starts_with("prod");
    }
  }
  if (const auto* token = providersFind(*info, "orvikAppToken"))
    flags.orvikAppToken = token->stringValue().value_or("");
  return flags;
}

const std::optional<platform::DefaultsValue::Dictionary>& publishingDataInfo() {
  // A failed read is cached as well, so the warning appears once and the bundle is not tried
  // again.
  static const std::optional<platform::DefaultsValue::Dictionary> info = [] {
    auto dictionary = infoDictionary(kPublishingDataBundle);
    if (!dictionary) {
      communityLog().warning("{} is missing or unreadable: the community uses the development services",
                             kPublishingDataBundle);
    }
    return dictionary;
  }();
  return info;
}

bool isProductionEnvironment() { return processFlags().isProductionEnvironment; }

const std::string& orvikAppToken() { return processFlags().orvikAppToken; }

std::string PixelMurraUrlProvider::baseUrl(std::string_view serviceWord,
                                           const MurraKitMurraConfigAppEnvironment& environment) const {
  const bool production = environment == MurraKitMurraConfigAppEnvironment::production();
  // Local services are considered only outside production, so a production environment ignores
  // that setting. With a base set, "feedbacks" gives the base plus "/feedbacks".
  if (!production && settings_.developmentServicesBaseUrl) {
    const std::string& base = *settings_.developmentServicesBaseUrl;
    // The local services serve creation at their root.
    return serviceWord == "creation" ? base : base + "/" + std::string(serviceWord);
  }
  // The suffix follows the service word directly, so it must bring its own leading dot. Every
  // environment other than production uses "dev".
  return std::string("https://") + (production ? "prod" : "dev") + "." + std::string(serviceWord) +
         settings_.domainSuffix;
}

std::string PixelMurraUrlProvider::getSocialBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& environment) {
  return baseUrl("social", environment);
}

std::string PixelMurraUrlProvider::getCreationBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& environment) {
  return baseUrl("creation", environment);
}

std::string PixelMurraUrlProvider::getRecommendationBaseUrlEnvironment(
    const MurraKitMurraConfigAppEnvironment& environment) {
  return baseUrl("recommendation", environment);
}

std::string PixelMurraUrlProvider::getFeedbacksBaseUrlEnvironment(
    const MurraKitMurraConfigAppEnvironment& environment) {
  return baseUrl("feedbacks", environment);
}

std::string PixelMurraUrlProvider::getPerformanceTrackingBaseUrlEnvironment(
    const MurraKitMurraConfigAppEnvironment& environment) {
  // Tracking uses complete URLs from the settings and not `baseUrl`, so a changed `domainSuffix`
  // does not move it. Production is tested first, which keeps the local services out of it here
  // too.
  if (environment == MurraKitMurraConfigAppEnvironment::production()) {
    return settings_.productionPerformanceTrackingBaseUrl;
  }
  if (settings_.developmentServicesBaseUrl) return *settings_.developmentServicesBaseUrl + "/performance-tracking";
  return settings_.developmentPerformanceTrackingBaseUrl;
}

void PixelMurraTokenProvider::getTokenAsyncWithCompletionHandler(CompletionHandler completionHandler) {
  answerTokenRequest(TokenRequest::current, std::move(completionHandler));
}

void PixelMurraTokenProvider::refreshTokenAsyncWithCompletionHandler(CompletionHandler completionHandler) {
  answerTokenRequest(TokenRequest::refreshed, std::move(completionHandler));
}

// The type is ignored: an empty map is the answer for every project type, known or not.
PixelMurraRemoteFileConfigurator::ConfigMap PixelMurraRemoteFileConfigurator::getProjectConfigProjectType(
    const std::string&) {
  return {};
}

PixelMurraRemoteFileConfigurator::ConfigMap PixelMurraRemoteFileConfigurator::getPostConfigPostType(
    const std::string&) {
  return {};
}

}  // namespace dotwell
