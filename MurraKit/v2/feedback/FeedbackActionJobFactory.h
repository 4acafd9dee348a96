#pragma once
// The job of a Feedback action: sends its event to the feedback service once. Succeeded when the
// service accepts it, Failed with the service's NetworkException otherwise; the action is not
// persistable, so a failed feedback is dropped. Nothing is written locally.
//
// Jobs run on the executor's worker; the factory holds only the shared API.
#include <v2/action/ActionJobFactory.h>
#include <v2/activity/Feedback.h>

#include <memory>

namespace murra::v2::feedback {

class FeedbackApi;

class FeedbackActionJobFactory {
 public:
  explicit FeedbackActionJobFactory(std::shared_ptr<FeedbackApi> api);

  /// The job of `action`; building it does no work.
  action::ActionJob invoke(const action::Feedback& action) const;

 private:
  std::shared_ptr<FeedbackApi> api_;
};

}  // namespace murra::v2::feedback
