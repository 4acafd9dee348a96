#pragma once
// The reference rules of an unpacked configuration folder: file names resolved inside the folder
// only, page containers built from their entries and files, graphs resolved against the built
// containers and the pack against the built graphs. Each failure is a DynamicScreenError; the
// configuration builder calls these in order and keeps nothing from a failed build.
#include "DynamicScreenCore/DynamicConfiguration.h"
#include "DynamicScreenCore/RawConfiguration.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

enum class MemberNames;

/// The name of the configuration document inside the folder.
inline constexpr const char* kConfigurationDocumentName = "ds3_dynamic_configuration.json";

/// The path of a file that the configuration names, inside `folder`. Sub-folders are allowed;
/// an empty name, an absolute path, a ".." component, a backslash, a NUL, or a symbolic link
/// that leads out of the folder is refused with `inconsistentJSON`.
std::filesystem::path resolveConfigurationFile(const std::filesystem::path& folder, std::string_view name);

/// The bytes of a named file of the folder (bounded size); `inconsistentJSON` when it cannot be read.
std::string readConfigurationFile(const std::filesystem::path& folder, std::string_view name);

/// Reads and decodes the configuration document; `inconsistentJSON` carrying the failure's
/// description when it cannot be read or decoded.
std::shared_ptr<const RawDynamicConfiguration> readConfigurationDocument(const std::filesystem::path& folder,
                                                                         MemberNames names);

/// The document's UUID; `inconsistentJSON` with the reason "Missing configuration UUID".
platform::Uuid configurationId(const RawDynamicConfiguration& document);

/// Builds one page container from its entry: its file and every page file it names. Unknown
/// "type" gives `unsupportedPageContainerType`; a bad entry UUID or orientation gives
/// `inconsistentJSON` with the "Missing mandatory ..." reason; decoding failures are thrown as
/// they are (the builder wraps them).
std::shared_ptr<const PageContainer> buildPageContainer(const RawPageContainer& entry,
                                                        const std::filesystem::path& folder, MemberNames names);

/// Told about the failure of a page container before the build turns it into its own error.
using PageContainerFailureHandler = std::function<void(std::exception_ptr failure)>;

/// Every container in list order; the first failure goes to `onFailure` (when given), then
/// becomes `inconsistentJSON` carrying its description.
PageContainerList buildPageContainers(const RawDynamicConfiguration& document, const std::filesystem::path& folder,
                                      MemberNames names, const PageContainerFailureHandler& onFailure = {});

/// A graph resolved against the built containers.
std::shared_ptr<const NavigationGraph> buildNavigationGraph(const RawNavigationGraph& raw,
                                                            const PageContainerList& containers);

/// The pack resolved against the built graphs; unparsable graph UUIDs drop their placement.
std::shared_ptr<const NavigationPack> buildNavigationPack(
    const RawNavigationPack& raw, const std::vector<std::shared_ptr<const NavigationGraph>>& graphs);

/// The whole configuration of a folder, in the building order; the first failure ends it.
DynamicConfiguration decodeConfigurationFolder(const std::filesystem::path& folder, MemberNames names,
                                               const PageContainerFailureHandler& onContainerFailure = {});

}  // namespace orvik
