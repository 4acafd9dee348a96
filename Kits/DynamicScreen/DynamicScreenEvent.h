#pragma once
// The screen events ("ds3_…") a server-driven screen reports to its host: a name and one flat
// JSON object saying where in the screen the step happened. Each class writes its parent's keys
// first, then its own; absent optional values are left out (never null); UUID fields are
// upper-case text while `placementRequestId` is already lower-case text. The event name is never
// inside the JSON.
//
// Also here: what a screen is asked to show (`DynamicScreenDestination`), the placement failure
// reasons and the origin of an operation chain. Events are built once, filled and never changed;
// any thread.
#include <DynamicScreenCore/Identifier.h>
#include <Platform/Core/Uuid.h>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvik {

/// Who started an operation chain.
enum class OperationChainOrigin { user, background };
std::string_view toString(OperationChainOrigin origin);

enum class PlacementFailureReason { noConfiguration, invalidConfiguration, cancelled, other };
/// "no_configuration", "invalid_configuration", "cancelled", "other".
std::string_view toString(PlacementFailureReason reason);

/// What a screen shows: the root page container of a placement's graph, or one page container.
struct DynamicScreenDestination {
  struct Placement {
    std::string placementKey;
  };
  struct PageContainer {
    PageContainerId pageContainerId;
  };
  std::variant<Placement, PageContainer> value;

  static DynamicScreenDestination placement(std::string key) { return {Placement{std::move(key)}}; }
  static DynamicScreenDestination pageContainer(PageContainerId id) { return {PageContainer{id}}; }
};

class DynamicScreenEvent {
 public:
  virtual ~DynamicScreenEvent();
  /// Writes this event's keys, parents' first.
  virtual void encode(nlohmann::ordered_json& container) const;
  virtual std::string_view eventName() const = 0;
  /// The event's JSON text, as the host receives it.
  std::string jsonPayload() const;

  std::string placementKey;
  std::string placementRequestId;
};

/// The flow fields that most events carry.
struct DynamicScreenFlowFields {
  platform::Uuid navigationPackId{};
  platform::Uuid navigationGraphId{};
  std::int64_t elapsedMsSinceFlowStarted = 0;
  platform::Uuid navigationFlowId{};
};

class DynamicScreenPlacementEvent final : public DynamicScreenEvent {
 public:
  enum class EventType { requested, failed, succeeded, retryClicked };
  void encode(nlohmann::ordered_json& container) const override;
  std::string_view eventName() const override;

  EventType eventType = EventType::requested;
  std::int64_t elapsedMsSincePlacementRequested = 0;
  std::optional<std::string> failureReason;
};

/// Base of every event that carries the flow fields.
class DynamicScreenFlowEvent : public DynamicScreenEvent {
 public:
  void encode(nlohmann::ordered_json& container) const override;
  DynamicScreenFlowFields flow;
};

class DynamicScreenNavigationFlowEvent final : public DynamicScreenFlowEvent {
 public:
  enum class EventType { started, actionDone, stopped };
  void encode(nlohmann::ordered_json& container) const override;
  std::string_view eventName() const override;

  EventType eventType = EventType::started;
  std::optional<platform::Uuid> fromPageContainerId;
  std::optional<platform::Uuid> toPageContainerId;
};

class DynamicScreenPageContainerEvent final : public DynamicScreenFlowEvent {
 public:
  enum class EventType { displayed, dismissed, pageChanged };
  void encode(nlohmann::ordered_json& container) const override;
  std::string_view eventName() const override;

  EventType eventType = EventType::displayed;
  platform::Uuid pageContainerId{};
  std::string pageContainerType;
  std::optional<std::int32_t> pageIndex;
  std::optional<std::int32_t> pagesNumber;
  std::optional<std::string> fromPageId;
  std::optional<std::string> toPageId;
  std::optional<std::string> layerType;
};

class DynamicScreenPageEvent final : public DynamicScreenFlowEvent {
 public:
  enum class EventType { displayed, dismissed };
  void encode(nlohmann::ordered_json& container) const override;
  std::string_view eventName() const override;

  EventType eventType = EventType::displayed;
  platform::Uuid pageContainerId{};
  std::string pageId;
  std::vector<std::string> pageCapabilities;
};

class DynamicScreenEmbeddedUIViewEvent final : public DynamicScreenFlowEvent {
 public:
  enum class EventType { actionDone };
  void encode(nlohmann::ordered_json& container) const override;
  std::string_view eventName() const override;

  EventType eventType = EventType::actionDone;
  platform::Uuid pageContainerId{};
  std::string pageId;
  std::string embeddedViewId;
  std::string actionType;
  std::string actionValue;
};

class DynamicScreenWebPageEvent final : public DynamicScreenFlowEvent {
 public:
  enum class EventType { actionDone, close, retryLoadUrl };
  void encode(nlohmann::ordered_json& container) const override;
  std::string_view eventName() const override;

  EventType eventType = EventType::actionDone;
  platform::Uuid pageContainerId{};
  std::string pageId;
  std::string webPageURL;
  std::optional<std::string> actionType;
  std::optional<std::string> actionValue;
  std::optional<std::int64_t> retries;
};

class DynamicScreenOperationEvent : public DynamicScreenFlowEvent {
 public:
  enum class EventType {
    buttonCliked,
    registerStarted,
    registerSucceeded,
    registerFailed,
    loginStarted,
    loginSucceeded,
    loginFailed,
    onboardingCompleted,
    surveyAnswered,
    permissionRequestStarted,
    permissionRequestSucceeded,
    permissionRequestFailed,
    ratingRequestStarted,
    ratingRequestSucceeded,
    ratingRequestFailed,
  };
  static std::string_view name(EventType type);

  void encode(nlohmann::ordered_json& container) const override;
  std::string_view eventName() const override { return name(eventType); }

  EventType eventType = EventType::buttonCliked;
  OperationChainOrigin operationChainOrigin = OperationChainOrigin::user;
  platform::Uuid operationChainId{};
  std::int64_t operationChainIndex = 0;
  platform::Uuid operationChainOriginPageContainerId{};
  std::string operationChainOriginPageId;
  platform::Uuid operationId{};
  OperationChainOrigin operationOrigin = OperationChainOrigin::user;
};

class DynamicScreenAccountOperationEvent final : public DynamicScreenOperationEvent {
 public:
  void encode(nlohmann::ordered_json& container) const override;
  std::string authProvider;
};

class DynamicScreenSurveyAnswerOperationEvent final : public DynamicScreenOperationEvent {
 public:
  void encode(nlohmann::ordered_json& container) const override;
  std::string surveyQuestionId;
  std::vector<std::string> surveyAnswerIds;
};

class DynamicScreenPermissionRequestOperationEvent final : public DynamicScreenOperationEvent {
 public:
  void encode(nlohmann::ordered_json& container) const override;
  std::vector<std::string> permissionIds;
};

class DynamicScreenRatingRequestOperationEvent final : public DynamicScreenOperationEvent {
 public:
  void encode(nlohmann::ordered_json& container) const override;
  std::optional<std::int64_t> elapsedMsSinceStarted;
  std::optional<std::string> errorMessage;
};

}  // namespace orvik
