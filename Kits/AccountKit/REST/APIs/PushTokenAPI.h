#pragma once
// The account service's endpoints for push tokens of an account.
// Each operation has an asynchronous form (the decoded answer, or ErrorResponse) and a builder
// form that returns a new, unstarted request builder. Stateless; any thread.
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/RequestBuilder.h>
#include <AccountKit/REST/Models/ModelsPushToken.h>
#include <AccountKit/REST/Models/PushTokenPushTokenBody.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>

#include <vector>

namespace orvik::account {

class PushTokenAPI {
 public:
  PushTokenAPI() = delete;

  /// GET "/push-token/app-key/{appKey}/user-id/{userID}" (needs authentication).
  static platform::Task<std::vector<ModelsPushToken>> getPushtokenAppkeyUserid(
      std::string userID, std::string appKey, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<std::vector<ModelsPushToken>>> getPushtokenAppkeyUseridWithRequestBuilder(
      std::string userID, std::string appKey, std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  /// POST "/push-token" (needs authentication).
  static platform::Task<void> postPushtoken(std::optional<PushTokenPushTokenBody> pushTokenPushTokenBody,
                                            std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<Empty>> postPushtokenWithRequestBuilder(
      std::optional<PushTokenPushTokenBody> pushTokenPushTokenBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
};

}  // namespace orvik::account
