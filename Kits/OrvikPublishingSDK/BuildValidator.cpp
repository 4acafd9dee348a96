/*
 * Records which integration events pass by and derives a verdict from them. `start()` registers
 * the object as an observer in development only; `onEventWillBeSent()` then raises flags, and
 * nothing here lowers them again.
 */
#include <OrvikPublishingSDK/BuildValidator.h>

#include <nlohmann/json.hpp>

#include <string_view>
#include <utility>

namespace orvik {

// The object must already be owned by a shared_ptr, or `shared_from_this()` throws.
void BuildValidator::start(const ObserverRegistration& registration) {
  if (environment_ != OrvikCoreEnvironment::dev || !registration) return;
  registration(shared_from_this());
}

// The instance ID is looked for in every event, before the name is matched, so one
// "ds3_pl_placement_requested" event carrying an ID sets two flags.
void BuildValidator::onEventWillBeSent(const OrvikEventPayload& payload) {
  if (const nlohmann::json* fields = payload.supplementaryFields()) {
    const auto id = fields->find("firebase_app_instance_id");
    // The type test must come first, since `get_ref` throws on a value that is not a string.
    if (id != fields->end() && id->is_string() && !id->get_ref<const std::string&>().empty()) {
      analytics_.firebaseAppInstanceIdPresent = true;
    }
  }
  const std::pair<std::string_view, std::atomic<bool>*> table[] = {
      {"att_tracking_authorization_requested", &att_.attRequested},
      {"att_tracking_authorization_completed", &att_.attCompleted},
      {"ds3_pl_placement_requested", &dynamicScreen_.placementRequested},
      {"ds3_pl_placement_request_succeeded", &dynamicScreen_.placementRequestSucceeded},
      {"ds3_nfl_navigation_flow_started", &dynamicScreen_.navigationFlowStarted},
      {"ds3_nfl_navigation_flow_stopped", &dynamicScreen_.navigationFlowStopped},
      {"ds3_pcl_page_container_displayed", &dynamicScreen_.pageContainerDisplayed},
      {"ds3_pcl_page_container_dismissed", &dynamicScreen_.pageContainerDismissed},
  };
  for (const auto& [name, flag] : table) {
    if (payload.event_type() == name) {
      *flag = true;
      return;
    }
  }
}

bool BuildValidator::isIntegrationComplete() const {
  return att_.attRequested && att_.attCompleted && dynamicScreen_.placementRequested &&
         dynamicScreen_.placementRequestSucceeded && dynamicScreen_.navigationFlowStarted &&
         dynamicScreen_.navigationFlowStopped && dynamicScreen_.pageContainerDisplayed &&
         dynamicScreen_.pageContainerDismissed && analytics_.firebaseAppInstanceIdPresent;
}

}  // namespace orvik
