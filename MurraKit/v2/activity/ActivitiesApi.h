#pragma once
// The activity endpoints of the social service:
//   GET  /me/activities?size=<n>[&page_cursor=<cursor>]   a page of RemoteActivity
//   POST /activities/<remote id>/read                       the answer's body is not read
// Ids and cursors are percent-encoded. An activity that does not decode is dropped (and logged)
// and the rest of its page kept; a page whose own shape is wrong does not decode.
//
// Any thread once built; the listener is set once, before any call.
#include <v2/activity/RemoteActivity.h>
#include <v2/models/RemoteId.h>
#include <v2/network/Api.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace murra::v2::activities {

class ActivitiesApi : public network::Api {
 public:
  virtual platform::Task<network::Response<network::PagingResponse<RemoteActivity>>> getActivities(
      std::int32_t size, std::optional<std::string> pageCursor) = 0;
  virtual platform::Task<network::Response<network::Nothing>> markAsRead(models::RemoteId activityId) = 0;
};

class ActivitiesApiImpl final : public ActivitiesApi {
 public:
  ActivitiesApiImpl(std::string baseUrl, std::shared_ptr<network::MurraHttpClient> httpClient);

  void setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) override;
  platform::Task<network::Response<network::PagingResponse<RemoteActivity>>> getActivities(
      std::int32_t size, std::optional<std::string> pageCursor) override;
  platform::Task<network::Response<network::Nothing>> markAsRead(models::RemoteId activityId) override;

 private:
  std::string baseUrl_;
  std::shared_ptr<network::MurraHttpClient> httpClient_;
  std::shared_ptr<network::ExceptionListener> listener_;
};

}  // namespace murra::v2::activities
