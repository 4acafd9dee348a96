#pragma once
// The content client's state (internal to this module): its configuration, session, queue and
// memos. Touched only on the client's queue.
#include <Content/ContentClient.h>

#include <Platform/Core/SerialQueue.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

struct ContentClient::Impl {
  explicit Impl(Configuration c);

  platform::UserDefaults& defaults() const;
  std::shared_ptr<AccountManager> accountManager() const;
  std::shared_ptr<MurraBridge> bridge() const;
  std::string timeZone() const;
  /// The device cache entry's id when it was written for `appVersion` less than a day ago.
  std::optional<std::string> cachedCatalogFileId(const std::string& appVersion) const;

  static platform::Task<std::string> resolve(std::shared_ptr<Impl> self);
  static platform::Task<std::vector<ShortEvent>> shortEvents(std::shared_ptr<Impl> self);
  static platform::Task<std::string> accessToken(std::shared_ptr<Impl> self, bool refresh);
  static platform::Task<std::string> authorizedData(std::shared_ptr<Impl> self, RequestBuilder build);

  Configuration config;
  std::shared_ptr<platform::net::HTTPClient> session;
  platform::SerialQueue queue;

  std::optional<std::string> resolvedCatalogFileId;
  std::optional<CatalogConfig> cachedConfig;
  std::optional<std::vector<std::string>> cachedPrompts;
  std::optional<std::vector<std::string>> cachedSecretIds;
  std::optional<std::vector<std::string>> cachedRewardedLockedIds;
  std::optional<std::vector<ShortEvent>> cachedEvents;
  std::optional<std::vector<std::string>> cachedGiftIds;
  std::optional<std::vector<DailyMonth>> cachedDaily;
};

}  // namespace dotwell
