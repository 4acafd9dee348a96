/*
 * Decodes the configuration document and the page-container files into raw records, and encodes
 * them again. RawDynamicConfiguration is the root: its fromJson hands each nested value to the
 * record type that owns it. The MemberNames choice goes down through every nested reader, so one
 * document is read under one naming rule. Writers take no such choice and put out the camel-case
 * names. Nothing is caught here, so a failure in a nested record fails the whole read, and no
 * cross-reference between uuids is checked.
 */
#include "DynamicScreenCore/RawConfiguration.h"

#include "DynamicScreenCore/ModelCoding.h"

namespace orvik {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Absent lists become empty ones. The writers put out an empty array for them, so the difference
// is lost after a round trip.
std::vector<std::string> optionalList(const ObjectReader& reader, std::string_view key) {
  auto list = reader.optionalStrings(key);
  return list ? std::move(*list) : std::vector<std::string>{};
}

// Fills the base part shared by both page-container files. Both callers run it before reading
// their own members, so a missing common member is reported ahead of, say, a missing pageFilename.
void readCommon(const ObjectReader& reader, RawPageContainerFileCommon& out) {
  out.uuid = reader.requireString("uuid");
  // The text "unknow" is data that gets written back to files, and the header's defaults use the
  // same spelling; the places must stay equal.
  out.title = reader.optionalString("title").value_or("unknow");
  out.requirements = optionalList(reader, "requirements");
  out.capabilities = optionalList(reader, "capabilities");
  out.type = reader.requireString("type");
  out.orientation = reader.requireString("orientation");
  const auto names = reader.names();
  // Required, unlike the lists around it. The lambda captures names by value so that the nested
  // record is read under the same naming rule.
  out.platformDependantProperties = reader.nested("platformDependantProperties", [names](const json& v) {
    return RawPlatformDependantProperties::fromJson(v, names);
  });
  out.screenshotFileIds = optionalList(reader, "screenshotFileIds");
}

// Appends to the object it is given. Both callers pass a fresh one before adding their own
// members, which puts the common keys first. emplace keeps an existing value instead of replacing
// it, so a key already present in out would win.
void writeCommon(const RawPageContainerFileCommon& in, ordered_json& out) {
  out.emplace("uuid", in.uuid);
  out.emplace("title", in.title);
  out.emplace("requirements", stringArray(in.requirements));
  out.emplace("capabilities", stringArray(in.capabilities));
  out.emplace("type", in.type);
  out.emplace("orientation", in.orientation);
  // A record from fromJson has these properties; the test covers one built in code, where the
  // pointer starts null, and then leaves the key out.
  if (in.platformDependantProperties)
    out.emplace("platformDependantProperties", in.platformDependantProperties->toJson());
  out.emplace("screenshotFileIds", stringArray(in.screenshotFileIds));
}

}  // namespace

// Inside the initialisers the bare names mean the parameters, which hide the members. Only none
// leads to a generated uuid: an empty string is a value and is kept. Two packs built without a
// uuid therefore get different random ones.
RawNavigationPack::RawNavigationPack(std::optional<std::string> uuid,
                                     std::map<std::string, std::string> placementKeyToNavigationGraphUuid)
    : uuid(uuid ? std::move(*uuid) : platform::Uuid::random().lowercased()),
      placementKeyToNavigationGraphUuid(std::move(placementKeyToNavigationGraphUuid)) {}

// The uuid is required here, so the constructor's random one is not used for decoded packs.
std::shared_ptr<const RawNavigationPack> RawNavigationPack::fromJson(const json& value, MemberNames names) {
  const ObjectReader reader(value, names);
  // Read into a local first because the order in which function arguments are evaluated is
  // unspecified; this way a missing uuid is met before a bad map.
  auto uuid = reader.requireString("uuid");
  return std::make_shared<const RawNavigationPack>(std::move(uuid),
                                                   reader.requireStringMap("placementKeyToNavigationGraphUuid"));
}

ordered_json RawNavigationPack::toJson() const {
  ordered_json out = objectWithRoom(2);
  putMember(out, "uuid", uuid);
  putMember(out, "placementKeyToNavigationGraphUuid", stringMap(placementKeyToNavigationGraphUuid));
  return out;
}

// Every member is required, including requirements and capabilities, which a page container may
// leave out. An empty list has to be written as an empty array.
std::shared_ptr<const RawNavigationGraph> RawNavigationGraph::fromJson(const json& value, MemberNames names) {
  const ObjectReader reader(value, names);
  auto out = std::make_shared<RawNavigationGraph>();
  out->uuid = reader.requireString("uuid");
  out->rootPageContainerUuid = reader.requireString("rootPageContainerUuid");
  out->requirements = reader.requireStrings("requirements");
  out->capabilities = reader.requireStrings("capabilities");
  out->navigationTargetToPageContainerUuid = reader.requireStringMap("navigationTargetToPageContainerUuid");
  return out;
}

ordered_json RawNavigationGraph::toJson() const {
  ordered_json out = objectWithRoom(5);
  putMember(out, "uuid", uuid);
  putMember(out, "rootPageContainerUuid", rootPageContainerUuid);
  putMember(out, "requirements", stringArray(requirements));
  putMember(out, "capabilities", stringArray(capabilities));
  putMember(out, "navigationTargetToPageContainerUuid", stringMap(navigationTargetToPageContainerUuid));
  return out;
}

// The lists and the title may be missing; uuid, type and filename may not. The filename is only
// recorded here, and the file is not opened.
std::shared_ptr<const RawPageContainer> RawPageContainer::fromJson(const json& value, MemberNames names) {
  const ObjectReader reader(value, names);
  auto out = std::make_shared<RawPageContainer>();
  out->uuid = reader.requireString("uuid");
  out->title = reader.optionalString("title").value_or("unknow");
  out->requirements = optionalList(reader, "requirements");
  out->capabilities = optionalList(reader, "capabilities");
  out->type = reader.requireString("type");
  out->filename = reader.requireString("filename");
  out->screenshotFileIds = optionalList(reader, "screenshotFileIds");
  return out;
}

ordered_json RawPageContainer::toJson() const {
  ordered_json out = objectWithRoom(7);
  putMember(out, "uuid", uuid);
  putMember(out, "title", title);
  putMember(out, "requirements", stringArray(requirements));
  putMember(out, "capabilities", stringArray(capabilities));
  putMember(out, "type", type);
  putMember(out, "filename", filename);
  putMember(out, "screenshotFileIds", stringArray(screenshotFileIds));
  return out;
}

// All five members must be present, though the two arrays may be empty. Graphs and containers keep
// the order of the document, and one bad element fails the whole configuration.
std::shared_ptr<const RawDynamicConfiguration> RawDynamicConfiguration::fromJson(const json& value, MemberNames names) {
  const ObjectReader reader(value, names);
  auto out = std::make_shared<RawDynamicConfiguration>();
  out->uuid = reader.requireString("uuid");
  out->navigationPack = reader.nested("navigationPack",
                                      [names](const json& v) { return RawNavigationPack::fromJson(v, names); });
  out->navigationGraphs = reader.nested("navigationGraphs", [names](const json& v) {
    return readArray(v, [names](const json& e) { return RawNavigationGraph::fromJson(e, names); });
  });
  out->pageContainers = reader.nested("pageContainers", [names](const json& v) {
    return readArray(v, [names](const json& e) { return RawPageContainer::fromJson(e, names); });
  });
  out->extraKeys = reader.requireStringMap("extraKeys");
  return out;
}

// Needs a non-null navigationPack and non-null list elements, as each pointer is followed without
// a test. fromJson sets the pack, but a default-built record starts with a null one.
ordered_json RawDynamicConfiguration::toJson() const {
  ordered_json graphs = ordered_json::array();
  for (const auto& graph : navigationGraphs) graphs.push_back(graph->toJson());
  ordered_json containers = ordered_json::array();
  for (const auto& container : pageContainers) containers.push_back(container->toJson());
  ordered_json out = objectWithRoom(5);
  putMember(out, "uuid", uuid);
  putMember(out, "navigationPack", navigationPack->toJson());
  putMember(out, "navigationGraphs", std::move(graphs));
  putMember(out, "pageContainers", std::move(containers));
  putMember(out, "extraKeys", stringMap(extraKeys));
  return out;
}

std::shared_ptr<const RawPlatformDependantProperties> RawPlatformDependantProperties::fromJson(const json& value,
                                                                                               MemberNames names) {
  const ObjectReader reader(value, names);
  auto out = std::make_shared<RawPlatformDependantProperties>();
  out->statusBarStyle = reader.optionalString("statusBarStyle");
  // The outer optional tells whether the key was there; if not, the list keeps its empty default.
  // The elements are decoded as ContextualState, not as the RawContextualState further down.
  if (auto states = reader.optionalNested("contextualStates", [names](const json& v) {
        return readArray(v, [names](const json& e) { return ContextualState::fromJson(e, names); });
      })) {
    out->contextualStates = std::move(*states);
  }
  out->builderVersion = reader.optionalString("builderVersion");
  out->workspaceFileId = reader.optionalString("workspaceFileId");
  return out;
}

// The states are written even when empty, while the three optional texts are left out when none:
// an empty object read in comes back with only an empty contextualStates array.
ordered_json RawPlatformDependantProperties::toJson() const {
  ordered_json states = ordered_json::array();
  for (const auto& state : contextualStates) states.push_back(state->toJson());
  ordered_json out = objectWithRoom(4);
  if (statusBarStyle) putMember(out, "statusBarStyle", *statusBarStyle);
  putMember(out, "contextualStates", std::move(states));
  if (builderVersion) putMember(out, "builderVersion", *builderVersion);
  if (workspaceFileId) putMember(out, "workspaceFileId", *workspaceFileId);
  return out;
}

std::shared_ptr<const RawSinglePageContainer> RawSinglePageContainer::fromJson(const json& value, MemberNames names) {
  const ObjectReader reader(value, names);
  auto out = std::make_shared<RawSinglePageContainer>();
  // Passing *out binds to the common base part of the record, so the shared members are filled in
  // place.
  readCommon(reader, *out);
  out->pageFilename = reader.requireString("pageFilename");
  return out;
}

ordered_json RawSinglePageContainer::toJson() const {
  ordered_json out = objectWithRoom(1);
  writeCommon(*this, out);
  putMember(out, "pageFilename", pageFilename);
  return out;
}

// Both file names are required, so a step with only one of them fails, and with it the container
// that holds it.
std::shared_ptr<const RawStepByStepPages> RawStepByStepPages::fromJson(const json& value, MemberNames names) {
  const ObjectReader reader(value, names);
  auto out = std::make_shared<RawStepByStepPages>();
  out->movingPageFilename = reader.requireString("movingPageFilename");
  out->staticPageFilename = reader.requireString("staticPageFilename");
  return out;
}

ordered_json RawStepByStepPages::toJson() const {
  ordered_json out = objectWithRoom(2);
  putMember(out, "movingPageFilename", movingPageFilename);
  putMember(out, "staticPageFilename", staticPageFilename);
  return out;
}

// The swipeable flag must be given; its default of false in the header is no fallback for reading.
// The steps may be an empty array, but the key must exist.
std::shared_ptr<const RawHorizontalMultiPageContainer> RawHorizontalMultiPageContainer::fromJson(const json& value,
                                                                                                 MemberNames names) {
  const ObjectReader reader(value, names);
  auto out = std::make_shared<RawHorizontalMultiPageContainer>();
  readCommon(reader, *out);
  out->swipeable = reader.requireBool("swipeable");
  out->foregroundPageFilename = reader.requireString("foregroundPageFilename");
  out->backgroundPageFilename = reader.requireString("backgroundPageFilename");
  out->stepByStepPages = reader.nested("stepByStepPages", [names](const json& v) {
    return readArray(v, [names](const json& e) { return RawStepByStepPages::fromJson(e, names); });
  });
  return out;
}

// Steps are written in list order, after the common members and the container's own, and each
// pointer must be non-null.
ordered_json RawHorizontalMultiPageContainer::toJson() const {
  ordered_json steps = ordered_json::array();
  for (const auto& step : stepByStepPages) steps.push_back(step->toJson());
  ordered_json out = objectWithRoom(4);
  writeCommon(*this, out);
  putMember(out, "swipeable", swipeable);
  putMember(out, "foregroundPageFilename", foregroundPageFilename);
  putMember(out, "backgroundPageFilename", backgroundPageFilename);
  putMember(out, "stepByStepPages", std::move(steps));
  return out;
}

RawContextualState RawContextualState::fromJson(const json& value, MemberNames names) {
  const ObjectReader reader(value, names);
  // Braced initialisation evaluates its entries from left to right, so identifier is read before
  // values, and their order must match the member order in the struct.
  return RawContextualState{reader.requireString("identifier"), reader.requireStrings("values")};
}

ordered_json RawContextualState::toJson() const {
  ordered_json out = objectWithRoom(2);
  putMember(out, "identifier", identifier);
  putMember(out, "values", stringArray(values));
  return out;
}

}  // namespace orvik
