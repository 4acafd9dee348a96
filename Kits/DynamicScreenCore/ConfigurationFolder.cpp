/*
 * Turns a folder of JSON files into a DynamicConfiguration. decodeConfigurationFolder drives the
 * work: the main document comes first, then the containers with their page files, then the graphs,
 * which look up their root among those containers, and last the pack, which looks up its graphs.
 * Each file read passes through resolveConfigurationFile and readConfigurationFile, so the path
 * and size checks hold for every name found in the JSON. The functions share no state: results are
 * handed on as arguments and failures travel as exceptions.
 */
#include "DynamicScreenCore/ConfigurationFolder.h"

#include "DynamicScreenCore/DynamicScreenError.h"
#include "DynamicScreenCore/ModelCoding.h"
#include "DynamicScreenCore/PageContainers.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace orvik {

namespace fs = std::filesystem;
using nlohmann::json;
using ErrorType = DynamicScreenError::ErrorType;

namespace {

constexpr const char* kMissingMandatory =
    "Missing mandatory RawSinglePageContainer property. uuid, orientation, statusBarStyle or contextualStates";

// Never returns, so a caller can go on after the call as if the name had passed the check.
[[noreturn]] void refuseName(std::string_view name, std::string_view why) {
  throw DynamicScreenError(ErrorType::inconsistentJSON,
                           fmt::format("The configuration names the file \"{}\", which {}", name, why));
}

// Compares whole path components rather than text, so "/a/conf2/x" is not taken to be inside
// "/a/conf" although the strings share a prefix. A candidate equal to the base counts as inside.
// Both paths must already be canonical, as links and dots are not resolved here.
bool isInside(const fs::path& base, const fs::path& candidate) {
  auto b = base.begin();
  auto c = candidate.begin();
  for (; b != base.end(); ++b, ++c) {
    if (c == candidate.end() || *b != *c) return false;
  }
  return true;
}

std::shared_ptr<const Page> readPage(const fs::path& folder, const std::string& name) {
  // Read outside the try block, so a refused or unreadable file keeps its own error; only a
  // JsonError from decoding is rethrown with the page file's name added.
  const std::string bytes = readConfigurationFile(folder, name);
  try {
    return Page::decode(bytes);
  } catch (const platform::json::JsonError& error) {
    throw ModelDecodingError(fmt::format("page file \"{}\": {}", name, error.what()));
  }
}

// A parse error leaves here unchanged, without the file name that readPage would add.
json parseFile(const fs::path& folder, const std::string& name) {
  return platform::json::parse(readConfigurationFile(folder, name), kMaxModelFileBytes);
}

// The checked values that both container kinds need, gathered before their page files are read.
struct ContainerBasics {
  PageContainerId id;
  Orientation orientation;
  StatusBarStyle statusBarStyle;
  ContextualStateList contextualStates;
};

// Combines two sources: the UUID comes from the entry in the main document, the rest from the
// container's own file. The properties pointer is tested here because the return statement
// dereferences it.
ContainerBasics basicsOf(const RawPageContainer& entry, const RawPageContainerFileCommon& file) {
  const auto uuid = platform::Uuid::parse(entry.uuid);
  const auto orientation = orientationFromString(file.orientation);
  if (!uuid || !orientation || !file.platformDependantProperties) {
    // The text goes in as the reason, with no description, so the error's message stays the
    // general one for inconsistentJSON.
    throw DynamicScreenError(ErrorType::inconsistentJSON, std::nullopt, kMissingMandatory);
  }
  return {PageContainerId(*uuid), *orientation,
          statusBarStyleFromString(file.platformDependantProperties->statusBarStyle),
          file.platformDependantProperties->contextualStates};
}

}  // namespace

fs::path resolveConfigurationFile(const fs::path& folder, std::string_view name) {
  // Must come first: front() below needs a non-empty name, and joining an empty name would give
  // the folder itself.
  if (name.empty()) refuseName(name, "is empty");
  // System calls end a path at the first NUL, so the file opened could differ from the name that
  // was checked.
  if (name.find('\0') != std::string_view::npos) refuseName(name, "holds a NUL character");
  // A backslash separates folders on Windows but is an ordinary character elsewhere; refusing it
  // gives a name one meaning on all platforms.
  if (name.find('\\') != std::string_view::npos) refuseName(name, "holds a backslash");
  // Joining an absolute path with the / operator would discard the folder altogether.
  if (name.front() == '/') refuseName(name, "is an absolute path");
  const fs::path relative{std::string(name)};
  // Compares components, so "a..b" is accepted, while "a/../b" is refused even though it would end
  // up inside the folder.
  for (const auto& part : relative) {
    if (part == "..") refuseName(name, "leaves the configuration folder");
  }
  const fs::path candidate = folder / relative;
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(folder, ec);
  if (ec) refuseName(name, "cannot be resolved");
  // Follows the symbolic links of the part that exists and accepts a missing remainder, so an
  // absent file passes here and fails later in readConfigurationFile. The base is made canonical
  // too, otherwise a link in the folder's own path would make the comparison fail.
  const fs::path resolved = fs::weakly_canonical(candidate, ec);
  if (ec) refuseName(name, "cannot be resolved");
  if (!isInside(base, resolved)) refuseName(name, "leads out of the configuration folder");
  return candidate;
}

std::string readConfigurationFile(const fs::path& folder, std::string_view name) {
  const fs::path path = resolveConfigurationFile(folder, name);
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // The size means something only when ec is clear, so ec is tested before the second call
  // overwrites it.
  if (ec || !fs::is_regular_file(path, ec)) {
    throw DynamicScreenError(ErrorType::inconsistentJSON, fmt::format("The file \"{}\" cannot be read", name));
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > kMaxModelFileBytes) {
    throw DynamicScreenError(ErrorType::inconsistentJSON,
                             fmt::format("The file \"{}\" is larger than {} bytes", name, kMaxModelFileBytes));
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes(size, '\0');
  // Succeeds only when all of size bytes arrive; a file that could not be opened, or that shrank
  // after it was measured, ends in the error below.
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) {
    throw DynamicScreenError(ErrorType::inconsistentJSON, fmt::format("The file \"{}\" cannot be read", name));
  }
  return bytes;
}

std::shared_ptr<const RawDynamicConfiguration> readConfigurationDocument(const fs::path& folder, MemberNames names) {
  try {
    // Reading, parsing and decoding share one try block, so a failure in any of them leaves as a
    // DynamicScreenError.
    return RawDynamicConfiguration::fromJson(parseFile(folder, kConfigurationDocumentName), names);
  } catch (const DynamicScreenError&) {
    // This handler has to stand before the general one, which would otherwise wrap the error again
    // and lose its type and reason.
    throw;
  } catch (const std::exception& error) {
    throw DynamicScreenError(ErrorType::inconsistentJSON, error.what());
  }
}

// Text that does not parse as a UUID gets the same error as an absent one.
platform::Uuid configurationId(const RawDynamicConfiguration& document) {
  const auto uuid = platform::Uuid::parse(document.uuid);
  if (!uuid) throw DynamicScreenError(ErrorType::inconsistentJSON, std::nullopt, "Missing configuration UUID");
  return *uuid;
}

std::shared_ptr<const PageContainer> buildPageContainer(const RawPageContainer& entry, const fs::path& folder,
                                                        MemberNames names) {
  // The type is settled before the container's file is opened, so an unknown type is reported
  // without touching the folder.
  const auto type = pageContainerTypeFromString(entry.type);
  if (!type) throw DynamicScreenError(ErrorType::unsupportedPageContainerType);
  const json file = parseFile(folder, entry.filename);
  // Any other type that parsed takes the horizontal multi-page path below, so a new enumerator
  // needs its own branch here.
  if (*type == PageContainerType::singlePageContainer) {
    const auto raw = RawSinglePageContainer::fromJson(file, names);
    auto basics = basicsOf(entry, *raw);
    auto page = readPage(folder, raw->pageFilename);
    return std::make_shared<const SinglePageContainer>(
        basics.id, entry.title, entry.requirements, entry.capabilities, basics.orientation, basics.statusBarStyle,
        std::move(basics.contextualStates), std::move(page), entry.screenshotFileIds);
  }
  const auto raw = RawHorizontalMultiPageContainer::fromJson(file, names);
  auto basics = basicsOf(entry, *raw);
  auto foreground = readPage(folder, raw->foregroundPageFilename);
  auto background = readPage(folder, raw->backgroundPageFilename);
  std::vector<std::shared_ptr<const MultiPageStepByStepPages>> steps;
  steps.reserve(raw->stepByStepPages.size());
  // Steps keep the order of the file, and each one reads its moving page before its static page.
  for (const auto& step : raw->stepByStepPages) {
    auto moving = readPage(folder, step->movingPageFilename);
    auto still = readPage(folder, step->staticPageFilename);
    steps.push_back(std::make_shared<const MultiPageStepByStepPages>(std::move(moving), std::move(still)));
  }
  return std::make_shared<const HorizontalMultiPageContainer>(
      basics.id, entry.title, entry.requirements, entry.capabilities, basics.orientation, basics.statusBarStyle,
      std::move(basics.contextualStates), raw->swipeable, std::move(foreground), std::move(background),
      std::move(steps), entry.screenshotFileIds);
}

// Stops at the first failure and returns no partial list. The wrapper is always inconsistentJSON,
// so an unsupported type also leaves under that type.
PageContainerList buildPageContainers(const RawDynamicConfiguration& document, const fs::path& folder,
                                      MemberNames names, const PageContainerFailureHandler& onFailure) {
  PageContainerList out;
  out.reserve(document.pageContainers.size());
  for (const auto& entry : document.pageContainers) {
    try {
      out.push_back(buildPageContainer(*entry, folder, names));
    } catch (const std::exception& error) {
      // Must run inside the catch block, where current_exception still holds the original error
      // with its type. If the handler itself throws, that exception escapes in place of the one
      // below.
      if (onFailure) onFailure(std::current_exception());
      throw DynamicScreenError(ErrorType::inconsistentJSON, std::string(error.what()));
    }
  }
  return out;
}

std::shared_ptr<const NavigationGraph> buildNavigationGraph(const RawNavigationGraph& raw,
                                                            const PageContainerList& containers) {
  const auto uuid = platform::Uuid::parse(raw.uuid);
  const auto rootUuid = platform::Uuid::parse(raw.rootPageContainerUuid);
  std::shared_ptr<const PageContainer> root;
  // An unparsable root UUID leaves root null and so shares the error below with a UUID that no
  // container has.
  if (rootUuid) {
    for (const auto& container : containers) {
      if (container->rawIdValue() == *rootUuid) {
        root = container;
        break;
      }
    }
  }
  if (!uuid || !root) {
    throw DynamicScreenError(ErrorType::inconsistentJSON, std::nullopt,
                             "Missing navigation graph UUID or can't find pageContainer with rootPageContainerUuid");
  }
  std::vector<std::shared_ptr<const NavigationAction>> actions;
  actions.reserve(raw.navigationTargetToPageContainerUuid.size());
  for (const auto& [key, value] : raw.navigationTargetToPageContainerUuid) {
    // Only the format of a target is checked; whether a container has that UUID is not looked up,
    // unlike for the root.
    const auto target = platform::Uuid::parse(value);
    if (!target) {
      throw DynamicScreenError(ErrorType::inconsistentJSON, std::nullopt,
                               "Invalid UUID format for navigation target : " + value);
    }
    actions.push_back(std::make_shared<const NavigationAction>(std::make_shared<const NavigationTarget>(key),
                                                               PageContainerId(*target)));
  }
  return std::make_shared<const NavigationGraph>(*uuid, root->id(), raw.requirements, raw.capabilities,
                                                 std::move(actions));
}

std::shared_ptr<const NavigationPack> buildNavigationPack(
    const RawNavigationPack& raw, const std::vector<std::shared_ptr<const NavigationGraph>>& graphs) {
  const auto uuid = platform::Uuid::parse(raw.uuid);
  if (!uuid) {
    throw DynamicScreenError(ErrorType::inconsistentJSON, std::nullopt,
                             "Invalid UUID format for navigationPack " + raw.uuid);
  }
  // Two outcomes for a bad reference: an unparsable graph UUID loses just its placement, while a
  // well-formed one that matches no graph fails the whole pack.
  std::map<std::string, std::shared_ptr<const NavigationGraph>> placements;
  for (const auto& [placementKey, graphText] : raw.placementKeyToNavigationGraphUuid) {
    const auto graphUuid = platform::Uuid::parse(graphText);
    if (!graphUuid) continue;  // an unparsable graph UUID drops its placement
    std::shared_ptr<const NavigationGraph> found;
    for (const auto& graph : graphs) {
      if (graph->id().rawValue == *graphUuid) {
        found = graph;
        break;
      }
    }
    if (!found) {
      throw DynamicScreenError(ErrorType::inconsistentJSON, std::nullopt,
                               "No corresponding graph for UUID " + graphUuid->uppercased());
    }
    placements.emplace(placementKey, std::move(found));
  }
  return std::make_shared<const NavigationPack>(*uuid, std::move(placements));
}

DynamicConfiguration decodeConfigurationFolder(const fs::path& folder, MemberNames names,
                                               const PageContainerFailureHandler& onContainerFailure) {
  const auto document = readConfigurationDocument(folder, names);
  // Checked before the containers are built, so a document without a usable UUID fails before
  // other files are read.
  const auto id = configurationId(*document);
  auto containers = buildPageContainers(*document, folder, names, onContainerFailure);
  std::vector<std::shared_ptr<const NavigationGraph>> graphs;
  graphs.reserve(document->navigationGraphs.size());
  for (const auto& raw : document->navigationGraphs) graphs.push_back(buildNavigationGraph(*raw, containers));
  // Needs the finished graphs. The pack shares ownership of those a placement names; the others
  // are released when this function returns.
  auto pack = buildNavigationPack(*document->navigationPack, graphs);
  return DynamicConfiguration(id, std::move(pack), std::move(containers), document->extraKeys);
}

}  // namespace orvik
