/*
 * Turns screen events into their names and JSON payloads. A payload starts as an empty object and
 * goes to the virtual `encode`, where each override first calls its parent's version and then adds
 * its own keys. The ordered JSON type keeps that order, so placement keys come first, flow keys
 * next and the most specific keys last. Optional values that are not set leave no key behind.
 * UUIDs are written in upper case, while page identifiers are written as they stand. Key and event
 * names are a contract with whoever reads the events, so renaming a C++ field must not change
 * them.
 */
#include <DynamicScreen/DynamicScreenEvent.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

namespace orvik {

// Tests for `user` alone, so any other origin is written as "background".
std::string_view toString(OperationChainOrigin origin) {
  return origin == OperationChainOrigin::user ? "user" : "background";
}

std::string_view toString(PlacementFailureReason reason) {
  switch (reason) {
    case PlacementFailureReason::noConfiguration:
      return "no_configuration";
    case PlacementFailureReason::invalidConfiguration:
      return "invalid_configuration";
    case PlacementFailureReason::cancelled:
      return "cancelled";
    case PlacementFailureReason::other:
      return "other";
  }
  // Reached only by a value outside the enumerators; unlike the event names below, which fall back
  // to an empty text, a reason falls back to "other".
  return "other";
}

namespace {

// Leaves the key out when there is no value, so readers see a missing key and not null.
template <typename T>
void putIfPresent(nlohmann::ordered_json& container, const char* key, const std::optional<T>& value) {
  if (value) container[key] = *value;
}

// Overload resolution prefers this plain function to the template when both fit equally well, so
// an optional UUID lands here and gets the same upper case as the required ones.
void putIfPresent(nlohmann::ordered_json& container, const char* key, const std::optional<platform::Uuid>& value) {
  if (value) container[key] = value->uppercased();
}

}  // namespace

DynamicScreenEvent::~DynamicScreenEvent() = default;

// The root of each `encode` chain in this file. An override that skipped its parent's call would
// lose these two keys, and with them the link to the placement request.
void DynamicScreenEvent::encode(nlohmann::ordered_json& container) const {
  container["placement_key"] = placementKey;
  container["placement_request_id"] = placementRequestId;
}

// `encode` is virtual, so the call reaches the most derived override. An account operation, for
// instance, collects the placement, flow and operation keys and then "auth_provider", all in one
// flat object.
std::string DynamicScreenEvent::jsonPayload() const {
  nlohmann::ordered_json container = nlohmann::ordered_json::object();
  encode(container);
  return platform::json::write(container);
}

// The elapsed time is written for every event type, the request itself included. The failure
// reason depends only on whether it is set, not on the event type, so whoever builds the event
// must set it just for failures.
void DynamicScreenPlacementEvent::encode(nlohmann::ordered_json& container) const {
  DynamicScreenEvent::encode(container);
  container["elapsed_ms_since_placement_requested"] = elapsedMsSincePlacementRequested;
  putIfPresent(container, "failure_reason", failureReason);
}

std::string_view DynamicScreenPlacementEvent::eventName() const {
  // The switch has no default, so compilers that warn about unhandled enumerators can point out a
  // new one. The return after it serves only values outside the enumeration.
  switch (eventType) {
    case EventType::requested:
      return "ds3_pl_placement_requested";
    case EventType::failed:
      return "ds3_pl_placement_request_failed";
    case EventType::succeeded:
      return "ds3_pl_placement_request_succeeded";
    case EventType::retryClicked:
      return "ds3_pl_retry_btn_clicked";
  }
  return {};
}

// Shared by the navigation, container, page, embedded view, web page and operation events; a key
// added here shows up in all of them.
void DynamicScreenFlowEvent::encode(nlohmann::ordered_json& container) const {
  DynamicScreenEvent::encode(container);
  container["navigation_pack_id"] = flow.navigationPackId.uppercased();
  container["navigation_graph_id"] = flow.navigationGraphId.uppercased();
  container["elapsed_ms_since_flow_started"] = flow.elapsedMsSinceFlowStarted;
  container["navigation_flow_id"] = flow.navigationFlowId.uppercased();
}

void DynamicScreenNavigationFlowEvent::encode(nlohmann::ordered_json& container) const {
  DynamicScreenFlowEvent::encode(container);
  // Either end may be missing, and the event type is not consulted: the keys follow the values
  // alone.
  putIfPresent(container, "from_page_container_id", fromPageContainerId);
  putIfPresent(container, "to_page_container_id", toPageContainerId);
}

std::string_view DynamicScreenNavigationFlowEvent::eventName() const {
  switch (eventType) {
    case EventType::started:
      return "ds3_nfl_navigation_flow_started";
    case EventType::actionDone:
      return "ds3_nfl_navigation_action_done";
    case EventType::stopped:
      return "ds3_nfl_navigation_flow_stopped";
  }
  return {};
}

// Some keys differ from their fields: `fromPageId` is written as "old_page_id", `toPageId` as
// "new_page_id" and `layerType` as "layer". The container's identifier and type are required,
// while the rest appear only when set.
void DynamicScreenPageContainerEvent::encode(nlohmann::ordered_json& container) const {
  DynamicScreenFlowEvent::encode(container);
  container["page_container_id"] = pageContainerId.uppercased();
  container["page_container_type"] = pageContainerType;
  putIfPresent(container, "page_index", pageIndex);
  putIfPresent(container, "pages_number", pagesNumber);
  putIfPresent(container, "old_page_id", fromPageId);
  putIfPresent(container, "new_page_id", toPageId);
  putIfPresent(container, "layer", layerType);
}

std::string_view DynamicScreenPageContainerEvent::eventName() const {
  switch (eventType) {
    case EventType::displayed:
      return "ds3_pcl_page_container_displayed";
    case EventType::dismissed:
      return "ds3_pcl_page_container_dismissed";
    case EventType::pageChanged:
      return "ds3_pcl_hmp_container_page_changed";
  }
  return {};
}

void DynamicScreenPageEvent::encode(nlohmann::ordered_json& container) const {
  DynamicScreenFlowEvent::encode(container);
  container["page_container_id"] = pageContainerId.uppercased();
  container["page_id"] = pageId;
  container["page_capabilities"] = pageCapabilities;
}

// A two-way choice: anything but `displayed` is named as dismissed, so a third event type would
// need a case of its own here.
std::string_view DynamicScreenPageEvent::eventName() const {
  return eventType == EventType::displayed ? "ds3_pgl_page_displayed" : "ds3_pgl_page_dismissed";
}

// The action's type and value are required here, whereas a web page event may leave both out.
void DynamicScreenEmbeddedUIViewEvent::encode(nlohmann::ordered_json& container) const {
  DynamicScreenFlowEvent::encode(container);
  container["page_container_id"] = pageContainerId.uppercased();
  container["page_id"] = pageId;
  container["embedded_view_id"] = embeddedViewId;
  container["action_type"] = actionType;
  container["action_value"] = actionValue;
}

std::string_view DynamicScreenEmbeddedUIViewEvent::eventName() const { return "ds3_evl_action_done"; }

// The address is always written; action and retry keys appear only when set, whichever of the
// three event types is sent.
void DynamicScreenWebPageEvent::encode(nlohmann::ordered_json& container) const {
  DynamicScreenFlowEvent::encode(container);
  container["page_container_id"] = pageContainerId.uppercased();
  container["page_id"] = pageId;
  container["web_page_url"] = webPageURL;
  putIfPresent(container, "action_type", actionType);
  putIfPresent(container, "action_value", actionValue);
  putIfPresent(container, "retries", retries);
}

std::string_view DynamicScreenWebPageEvent::eventName() const {
  switch (eventType) {
    case EventType::actionDone:
      return "ds3_wpl_action_done";
    case EventType::close:
      return "ds3_wpl_close_btn_clicked";
    case EventType::retryLoadUrl:
      return "ds3_wpl_reload_url_btn_clicked";
  }
  return {};
}

// Registration, login, permission and rating requests each have a started, a succeeded and a
// failed name; the button, onboarding and survey events have just one name each.
std::string_view DynamicScreenOperationEvent::name(EventType type) {
  switch (type) {
    case EventType::buttonCliked:
      return "ds3_operation_button_clicked";
    case EventType::registerStarted:
      return "ds3_operation_register_started";
    case EventType::registerSucceeded:
      return "ds3_operation_register_succeeded";
    case EventType::registerFailed:
      return "ds3_operation_register_failed";
    case EventType::loginStarted:
      return "ds3_operation_login_started";
    case EventType::loginSucceeded:
      return "ds3_operation_login_succeeded";
    case EventType::loginFailed:
      return "ds3_operation_login_failed";
    case EventType::onboardingCompleted:
      return "ds3_operation_onboarding_completed";
    case EventType::surveyAnswered:
      return "ds3_operation_survey_answered";
    case EventType::permissionRequestStarted:
      return "ds3_operation_permission_request_started";
    case EventType::permissionRequestSucceeded:
      return "ds3_operation_permission_request_succeeded";
    case EventType::permissionRequestFailed:
      return "ds3_operation_permission_request_failed";
    case EventType::ratingRequestStarted:
      return "ds3_operation_rating_request_started";
    case EventType::ratingRequestSucceeded:
      return "ds3_operation_rating_request_succeeded";
    case EventType::ratingRequestFailed:
      return "ds3_operation_rating_request_failed";
  }
  return {};
}

// Adds the keys that place an operation in its chain. The chain and the operation each have their
// own identifier and origin, so events can be grouped by "operation_chain_id" and put in order by
// "operation_chain_index". The origin page's identifier is written as it stands, beside three
// upper-case UUIDs.
void DynamicScreenOperationEvent::encode(nlohmann::ordered_json& container) const {
  DynamicScreenFlowEvent::encode(container);
  container["operation_chain_origin"] = toString(operationChainOrigin);
  container["operation_chain_id"] = operationChainId.uppercased();
  container["operation_chain_index"] = operationChainIndex;
  container["operation_chain_origin_page_container_id"] = operationChainOriginPageContainerId.uppercased();
  container["operation_chain_origin_page_id"] = operationChainOriginPageId;
  container["operation_id"] = operationId.uppercased();
  container["operation_origin"] = toString(operationOrigin);
}

void DynamicScreenAccountOperationEvent::encode(nlohmann::ordered_json& container) const {
  DynamicScreenOperationEvent::encode(container);
  container["auth_provider"] = authProvider;
}

// The question and answer keys carry a "survey_choice_" prefix that the field names lack.
void DynamicScreenSurveyAnswerOperationEvent::encode(nlohmann::ordered_json& container) const {
  DynamicScreenOperationEvent::encode(container);
  container["survey_choice_question_id"] = surveyQuestionId;
  container["survey_choice_selected_answer_ids"] = surveyAnswerIds;
}

void DynamicScreenPermissionRequestOperationEvent::encode(nlohmann::ordered_json& container) const {
  DynamicScreenOperationEvent::encode(container);
  container["permission_ids"] = permissionIds;
}

// Both extra keys are optional: an event with neither value set has the same keys as a plain
// operation event.
void DynamicScreenRatingRequestOperationEvent::encode(nlohmann::ordered_json& container) const {
  DynamicScreenOperationEvent::encode(container);
  putIfPresent(container, "elapsed_ms_since_started", elapsedMsSinceStarted);
  putIfPresent(container, "error_message", errorMessage);
}

}  // namespace orvik
