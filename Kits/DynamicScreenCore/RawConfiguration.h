/*
 * Declares the plain records that mirror the JSON of a configuration and its page containers, each
 * with a static fromJson and a toJson. Most readers return a shared pointer to const, so a decoded
 * record can be shared between holders without one changing it for the others. Records refer to
 * one another by uuid text or file name rather than by pointer; only nested values are held
 * directly. A default-built record is not a valid document by itself, as its required texts are
 * empty and its pointers null.
 */
#pragma once
// The raw records of a configuration's document ("ds3_dynamic_configuration.json") and its
// page-container files, as decoded before references are resolved. Member names may be written
// in camel case or lower snake case; the keys of map-valued members are data, kept exactly.
#include "DynamicScreenCore/ContextualState.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

// Declared without its enumerators, which is enough to pass it by value because a scoped enum has
// the underlying type int unless told otherwise. Code that names a value needs the full
// definition.
enum class MemberNames;

// Unlike the other records it has a constructor and so no default one: a pack has a uuid from the
// start.
struct RawNavigationPack {
  /// A new random lower-case UUID text when `uuid` is none.
  RawNavigationPack(std::optional<std::string> uuid,
                    std::map<std::string, std::string> placementKeyToNavigationGraphUuid);
  std::string uuid;
  std::map<std::string, std::string> placementKeyToNavigationGraphUuid;

  static std::shared_ptr<const RawNavigationPack> fromJson(const nlohmann::json& json, MemberNames names);
  nlohmann::ordered_json toJson() const;
};

struct RawNavigationGraph {
  std::string uuid;
  // Holds the uuid text of a page container; decoding does not check that such a container exists.
  std::string rootPageContainerUuid;
  std::vector<std::string> requirements;
  std::vector<std::string> capabilities;
  std::map<std::string, std::string> navigationTargetToPageContainerUuid;

  static std::shared_ptr<const RawNavigationGraph> fromJson(const nlohmann::json& json, MemberNames names);
  nlohmann::ordered_json toJson() const;
};

struct RawPageContainer {
  std::string uuid;
  // The same default that the reader falls back to, so a record built in code and one read without
  // a title agree.
  std::string title = "unknow";
  std::vector<std::string> requirements;
  std::vector<std::string> capabilities;
  std::string type;
  std::string filename;
  std::vector<std::string> screenshotFileIds;

  static std::shared_ptr<const RawPageContainer> fromJson(const nlohmann::json& json, MemberNames names);
  nlohmann::ordered_json toJson() const;
};

struct RawDynamicConfiguration {
  std::string uuid;
  // Null until set, and toJson follows it without a test, so set it before writing.
  std::shared_ptr<const RawNavigationPack> navigationPack;
  std::vector<std::shared_ptr<const RawNavigationGraph>> navigationGraphs;
  std::vector<std::shared_ptr<const RawPageContainer>> pageContainers;
  std::map<std::string, std::string> extraKeys;

  static std::shared_ptr<const RawDynamicConfiguration> fromJson(const nlohmann::json& json, MemberNames names);
  nlohmann::ordered_json toJson() const;
};

struct RawPlatformDependantProperties {
  std::optional<std::string> statusBarStyle;
  // Absent and empty are one state here, unlike the optional texts around it.
  std::vector<std::shared_ptr<const ContextualState>> contextualStates;
  std::optional<std::string> builderVersion;
  std::optional<std::string> workspaceFileId;

  static std::shared_ptr<const RawPlatformDependantProperties> fromJson(const nlohmann::json& json, MemberNames names);
  nlohmann::ordered_json toJson() const;
};

/// The members every page-container file holds.
struct RawPageContainerFileCommon {
  std::string uuid;
  std::string title = "unknow";
  std::vector<std::string> requirements;
  std::vector<std::string> capabilities;
  std::string type;
  std::string orientation;
  // May be null on a record built in code, and is then left out on writing; reading requires it.
  std::shared_ptr<const RawPlatformDependantProperties> platformDependantProperties;
  std::vector<std::string> screenshotFileIds;
};

// The common base has no virtual functions, so toJson must be called on the concrete type; a
// reference to the base cannot reach it.
struct RawSinglePageContainer : RawPageContainerFileCommon {
  std::string pageFilename;

  static std::shared_ptr<const RawSinglePageContainer> fromJson(const nlohmann::json& json, MemberNames names);
  nlohmann::ordered_json toJson() const;
};

struct RawStepByStepPages {
  std::string movingPageFilename;
  std::string staticPageFilename;

  static std::shared_ptr<const RawStepByStepPages> fromJson(const nlohmann::json& json, MemberNames names);
  nlohmann::ordered_json toJson() const;
};

struct RawHorizontalMultiPageContainer : RawPageContainerFileCommon {
  bool swipeable = false;
  std::string foregroundPageFilename;
  std::string backgroundPageFilename;
  // The order is kept both when reading and when writing.
  std::vector<std::shared_ptr<const RawStepByStepPages>> stepByStepPages;

  static std::shared_ptr<const RawHorizontalMultiPageContainer> fromJson(const nlohmann::json& json, MemberNames names);
  nlohmann::ordered_json toJson() const;
};

/// The raw record of a contextual-state object; both members required.
struct RawContextualState {
  std::string identifier;
  std::vector<std::string> values;

  static RawContextualState fromJson(const nlohmann::json& json, MemberNames names);
  nlohmann::ordered_json toJson() const;
};

}  // namespace orvik
