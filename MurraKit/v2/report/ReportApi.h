#pragma once
// The report endpoint of the social service: POST "/<entity word>/<remote id>/report" with
// {"reason_type", "details"}; the answer's body is not read. The remote id is one path segment,
// percent-encoded, so an id cannot address another endpoint.
//
// Report details are the user's own words: they are sent, never logged.
// Any thread once built; the listener is set once, before any call.
#include <v2/models/RemoteId.h>
#include <v2/network/Api.h>

#include <memory>
#include <string>
#include <string_view>

namespace murra::v2::report {

class ReportApi : public network::Api {
 public:
  /// What can be reported, in declaration order; each names its path word.
  enum class EntityType { Post, Profile, Comment };

  virtual platform::Task<network::Response<network::Nothing>> report(EntityType entityType, models::RemoteId remoteId,
                                                                     std::string reasonType, std::string details) = 0;
};

/// "post", "profile", "comment".
std::string_view pathWord(ReportApi::EntityType entityType);

class ReportApiImpl final : public ReportApi {
 public:
  ReportApiImpl(std::string baseUrl, std::shared_ptr<network::MurraHttpClient> httpClient);

  void setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) override;
  platform::Task<network::Response<network::Nothing>> report(EntityType entityType, models::RemoteId remoteId,
                                                             std::string reasonType, std::string details) override;

 private:
  std::string baseUrl_;
  std::shared_ptr<network::MurraHttpClient> httpClient_;
  std::shared_ptr<network::ExceptionListener> listener_;
};

}  // namespace murra::v2::report
