#include <v2/activity/ActivitiesApi.h>

#include <v2/network/WirePage.h>

namespace murra::v2::activities {

ActivitiesApiImpl::ActivitiesApiImpl(std::string baseUrl, std::shared_ptr<network::MurraHttpClient> httpClient)
    : baseUrl_(std::move(baseUrl)), httpClient_(std::move(httpClient)) {}

void ActivitiesApiImpl::setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) {
  listener_ = std::move(listener);
}

platform::Task<network::Response<network::PagingResponse<RemoteActivity>>> ActivitiesApiImpl::getActivities(
    std::int32_t size, std::optional<std::string> pageCursor) {
  std::function<platform::Task<network::Response<std::string>>()> call =
      [client = httpClient_, url = network::pageUrl(baseUrl_, {"me", "activities"}, size, pageCursor)]() {
        return client->get(url, std::nullopt);
      };
  auto parse = network::wirePageParser<RemoteActivity>(&RemoteActivity::fromJson);
  auto response = co_await network::safeResponse<network::PagingResponse<RemoteActivity>>(listener_, std::move(call),
                                                                                          std::move(parse));
  co_return response;
}

platform::Task<network::Response<network::Nothing>> ActivitiesApiImpl::markAsRead(models::RemoteId activityId) {
  std::function<platform::Task<network::Response<std::string>>()> call =
      [client = httpClient_, url = network::endpointUrl(baseUrl_, {"activities", activityId.value, "read"})]() {
        return client->post(url, std::nullopt);
      };
  auto response = co_await network::safeNothingResponse(listener_, std::move(call));
  co_return response;
}

}  // namespace murra::v2::activities
