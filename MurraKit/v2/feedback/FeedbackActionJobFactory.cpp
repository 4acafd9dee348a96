/*
 * Turns a feedback action into a deferred job that sends it through the feedback API and maps the
 * response to a final status: a network error becomes a failure, anything else a success.
 */
#include <v2/feedback/FeedbackActionJobFactory.h>

#include <v2/action/JobEnd.h>
#include <v2/feedback/FeedbackApi.h>

namespace murra::v2::feedback {

namespace {

platform::Task<action::ActionStatus> handleRecommendationFeedback(std::shared_ptr<FeedbackApi> api,
                                                                  action::Feedback action) {
  auto response = co_await api->sendFeedback(action.eventType(), action.value(), action.appVersion(),
                                             action.localTsMillis());
  if (const auto* error = std::get_if<network::Error>(&response)) co_return action::failedWithNetworkError(*error);
  co_return action::ActionStatusSucceeded{};
}

}  // namespace

FeedbackActionJobFactory::FeedbackActionJobFactory(std::shared_ptr<FeedbackApi> api) : api_(std::move(api)) {}

action::ActionJob FeedbackActionJobFactory::invoke(const action::Feedback& action) const {
  // The job captures its own copies of the API pointer and the action, so it can run after the
  // factory and the caller's action are gone.
  return [api = api_, action]() { return action::endingWithStatus(handleRecommendationFeedback(api, action)); };
}

}  // namespace murra::v2::feedback
