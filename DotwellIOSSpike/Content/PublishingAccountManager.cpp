#include <Content/PublishingAccountManager.h>

#include <OrvikPublishingSDK/AccountManager.h>

namespace dotwell {

void PublishingAccountManager::accessToken(Completion completion) {
  sdk_->accessTokenWithCompletionHandler(std::move(completion));
}

void PublishingAccountManager::refreshAccessToken(Completion completion) {
  sdk_->refreshAccessTokenWithCompletionHandler(std::move(completion));
}

}  // namespace dotwell
