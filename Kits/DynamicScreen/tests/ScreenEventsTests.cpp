// The JSON of the screen events: keys per class, absent optionals left out, UUID case.
#include <DynamicScreen/DynamicScreenEvent.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <set>

namespace orvik {
namespace {

// The letters in these ids are lower case, which makes upper-casing in the payload visible; ids of
// digits alone would compare equal either way.
const platform::Uuid kPackId = *platform::Uuid::parse("11111111-aaaa-4bbb-8ccc-000000000001");
const platform::Uuid kGraphId = *platform::Uuid::parse("11111111-aaaa-4bbb-8ccc-000000000002");
const platform::Uuid kFlowId = *platform::Uuid::parse("11111111-aaaa-4bbb-8ccc-000000000003");
const platform::Uuid kContainerId = *platform::Uuid::parse("11111111-aaaa-4bbb-8ccc-000000000004");

// Fills only what the flow events share and leaves the event type and the class's own fields at
// their defaults. Cases that use it bare therefore also pin the default type, such as the
// displayed event of the page container class. The concrete type is returned so that a case can
// set its own fields before the pointer converts to the base class.
template <typename Event>
std::unique_ptr<Event> flowEvent() {
  auto event = std::make_unique<Event>();
  event->placementKey = "onboarding";
  event->placementRequestId = "abcdef01-2345-4678-9abc-def012345678";
  // Filled by position: pack, graph, elapsed milliseconds, flow. The 1234 comes back as
  // elapsed_ms_since_flow_started and kFlowId as navigation_flow_id.
  event->flow = {kPackId, kGraphId, 1234, kFlowId};
  return event;
}

// Reduces a payload to its top-level key names, so values and key order play no part in the
// comparison. A key written with a null value still counts as present, and a payload that is not
// valid JSON throws from parse and fails the test.
std::set<std::string> keysOf(const DynamicScreenEvent& event) {
  std::set<std::string> keys;
  const auto json = nlohmann::json::parse(event.jsonPayload());
  for (const auto& [key, value] : json.items()) keys.insert(key);
  return keys;
}

const std::set<std::string> kRootKeys{"placement_key", "placement_request_id"};
const std::set<std::string> kFlowKeys{"placement_key",       "placement_request_id",          "navigation_pack_id",
                                      "navigation_graph_id", "elapsed_ms_since_flow_started", "navigation_flow_id"};

// The base set is taken by value, so the shared constants stay as they are and each case extends
// its own copy.
std::set<std::string> withKeys(std::set<std::string> base, std::initializer_list<const char*> more) {
  for (const char* key : more) base.insert(key);
  return base;
}

struct EventKeysCase {
  const char* label;
  // A factory instead of a ready event: the table is built from an initializer list, which copies
  // its elements, and a unique_ptr cannot be copied.
  std::function<std::unique_ptr<DynamicScreenEvent>()> make;
  std::string name;
  std::set<std::string> keys;
};

// Compares the whole key set for equality, so an extra key fails a case just as a missing one
// does. A new key in an event class needs its name added to each case that writes it.
TEST(ScreenEventsTest, EveryClassWritesItsKeysAndLeavesAbsentOptionalsOut) {
  const std::vector<EventKeysCase> cases{
      {"placement requested",
       [] {
         // No flow key is expected of placement events, only the two root keys and their own
         // elapsed time, so flowEvent is not used here.
         auto e = std::make_unique<DynamicScreenPlacementEvent>();
         e->eventType = DynamicScreenPlacementEvent::EventType::requested;
         return e;
       },
       "ds3_pl_placement_requested", withKeys(kRootKeys, {"elapsed_ms_since_placement_requested"})},
      {"placement failed",
       [] {
         auto e = std::make_unique<DynamicScreenPlacementEvent>();
         e->eventType = DynamicScreenPlacementEvent::EventType::failed;
         // Setting the reason is what brings in failure_reason; the requested case above leaves it
         // unset and expects no such key.
         e->failureReason = "cancelled";
         return e;
       },
       "ds3_pl_placement_request_failed",
       withKeys(kRootKeys, {"elapsed_ms_since_placement_requested", "failure_reason"})},
      {"flow started without containers", [] { return flowEvent<DynamicScreenNavigationFlowEvent>(); },
       "ds3_nfl_navigation_flow_started", kFlowKeys},
      {"navigation action",
       [] {
         auto e = flowEvent<DynamicScreenNavigationFlowEvent>();
         e->eventType = DynamicScreenNavigationFlowEvent::EventType::actionDone;
         // Both container ids are optional, as the flow started case shows by expecting the bare
         // flow keys. One id serves for both ends because only the key names are compared.
         e->fromPageContainerId = kContainerId;
         e->toPageContainerId = kContainerId;
         return e;
       },
       "ds3_nfl_navigation_action_done", withKeys(kFlowKeys, {"from_page_container_id", "to_page_container_id"})},
      {"container displayed", [] { return flowEvent<DynamicScreenPageContainerEvent>(); },
       "ds3_pcl_page_container_displayed", withKeys(kFlowKeys, {"page_container_id", "page_container_type"})},
      {"page changed",
       [] {
         auto e = flowEvent<DynamicScreenPageContainerEvent>();
         e->eventType = DynamicScreenPageContainerEvent::EventType::pageChanged;
         // These five fields account for the five keys that the displayed case lacks. Three of
         // them go out under other names: fromPageId as old_page_id, toPageId as new_page_id and
         // layerType as layer.
         e->pageIndex = 1;
         e->pagesNumber = 3;
         e->fromPageId = "a";
         e->toPageId = "b";
         e->layerType = "moving";
         return e;
       },
       "ds3_pcl_hmp_container_page_changed",
       withKeys(kFlowKeys, {"page_container_id", "page_container_type", "page_index", "pages_number", "old_page_id",
                            "new_page_id", "layer"})},
      {"page displayed", [] { return flowEvent<DynamicScreenPageEvent>(); }, "ds3_pgl_page_displayed",
       withKeys(kFlowKeys, {"page_container_id", "page_id", "page_capabilities"})},
      {"embedded action", [] { return flowEvent<DynamicScreenEmbeddedUIViewEvent>(); }, "ds3_evl_action_done",
       withKeys(kFlowKeys, {"page_container_id", "page_id", "embedded_view_id", "action_type", "action_value"})},
      {"web close without retries or action",
       [] {
         auto e = flowEvent<DynamicScreenWebPageEvent>();
         // With retries unset the payload has no retries key at all, not a zero; the next case
         // sets 3 and expects the key.
         e->eventType = DynamicScreenWebPageEvent::EventType::close;
         return e;
       },
       "ds3_wpl_close_btn_clicked", withKeys(kFlowKeys, {"page_container_id", "page_id", "web_page_url"})},
      {"web retry",
       [] {
         auto e = flowEvent<DynamicScreenWebPageEvent>();
         e->eventType = DynamicScreenWebPageEvent::EventType::retryLoadUrl;
         e->retries = 3;
         return e;
       },
       "ds3_wpl_reload_url_btn_clicked",
       withKeys(kFlowKeys, {"page_container_id", "page_id", "web_page_url", "retries"})},
      {"button clicked: chain keys only", [] { return flowEvent<DynamicScreenOperationEvent>(); },
       "ds3_operation_button_clicked",
       withKeys(kFlowKeys, {"operation_chain_origin", "operation_chain_id", "operation_chain_index",
                            "operation_chain_origin_page_container_id", "operation_chain_origin_page_id",
                            "operation_id", "operation_origin"})},
      {"rating only started",
       [] {
         auto e = flowEvent<DynamicScreenRatingRequestOperationEvent>();
         // With nothing but the type set, this class must write the same keys as the plain button
         // click above. The type enum is the one declared by the common operation event.
         e->eventType = DynamicScreenOperationEvent::EventType::ratingRequestStarted;
         return e;
       },
       "ds3_operation_rating_request_started",
       withKeys(kFlowKeys, {"operation_chain_origin", "operation_chain_id", "operation_chain_index",
                            "operation_chain_origin_page_container_id", "operation_chain_origin_page_id",
                            "operation_id", "operation_origin"})},
      {"survey answered",
       [] {
         auto e = flowEvent<DynamicScreenSurveyAnswerOperationEvent>();
         // Both survey keys are expected although neither field is set here, so they are not
         // treated as optionals.
         e->eventType = DynamicScreenOperationEvent::EventType::surveyAnswered;
         return e;
       },
       "ds3_operation_survey_answered",
       withKeys(kFlowKeys,
                {"operation_chain_origin", "operation_chain_id", "operation_chain_index",
                 "operation_chain_origin_page_container_id", "operation_chain_origin_page_id", "operation_id",
                 "operation_origin", "survey_choice_question_id", "survey_choice_selected_answer_ids"})},
  };
  for (const auto& c : cases) {
    // The label is attached to any failure below; without it a mismatch would not tell which row
    // of the table it came from.
    SCOPED_TRACE(c.label);
    auto event = c.make();
    EXPECT_EQ(event->eventName(), c.name);
    EXPECT_EQ(keysOf(*event), c.keys);
  }
}

// The request id is a plain string and is written exactly as given, while the ids held as Uuid are
// written in upper case although they were parsed from lower case.
TEST(ScreenEventsTest, RequestIdStaysLowerCaseWhileUuidFieldsAreUpperCase) {
  auto event = flowEvent<DynamicScreenSurveyAnswerOperationEvent>();
  // The two origins get different values so that a mix-up of their keys would show.
  event->operationChainOrigin = OperationChainOrigin::user;
  event->operationOrigin = OperationChainOrigin::background;
  const auto json = nlohmann::json::parse(event->jsonPayload());
  EXPECT_EQ(json["placement_request_id"], "abcdef01-2345-4678-9abc-def012345678");
  EXPECT_EQ(json["navigation_flow_id"], "11111111-AAAA-4BBB-8CCC-000000000003");
  EXPECT_EQ(json["elapsed_ms_since_flow_started"], 1234);
  EXPECT_EQ(json["operation_chain_origin"], "user");
  EXPECT_EQ(json["operation_origin"], "background");
  // An empty answer list is an empty array, not an absent key.
  EXPECT_EQ(json["survey_choice_selected_answer_ids"], nlohmann::json::array());
}

}  // namespace
}  // namespace orvik
