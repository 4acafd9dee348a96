/*
 * Writes complete but tiny configuration folders to disk, gives a manifest that the default folder
 * satisfies, and records what the kit logs in the meantime. A test changes the public fields of a
 * ConfigurationFixture and then calls write, which turns them into a main document, one container
 * file and one page file for a builder to read. Each field feeds only the places that mention it,
 * so a test can break one part and leave the rest valid. ScopedConfigurationLogger puts its
 * recorder in the logger's static slot, so it must be alive before the code whose lines are wanted
 * runs.
 */
#pragma once
// Small configuration folders for the kit's tests: one single-page container, one graph and a
// pack that maps each given placement to that graph.
#include <DynamicConfigurationKit/AppManifestProvider.h>
#include <DynamicConfigurationKit/ConfigurationSynchroniserLogger.h>
#include <DynamicScreenCore/DynamicScreenError.h>
#include <Platform/Core/Task.h>
#include <DynamicScreenCore/ConfigurationFolder.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace orvik::configtest {

// The files refer to one another by these ids: the container id is the graph's root, the entry in
// the container list and the uuid inside container.json, so all three must stay equal.
inline constexpr const char* kContainerId = "11111111-1111-1111-1111-111111111111";
inline constexpr const char* kGraphId = "33333333-3333-3333-3333-333333333333";
inline constexpr const char* kPackId = "44444444-4444-4444-4444-444444444444";
inline constexpr const char* kConfigurationId = "55555555-5555-5555-5555-555555555555";

struct ConfigurationFixture {
  std::string configurationId = kConfigurationId;
  std::vector<std::string> placements{"onboarding"};
  // Matches the one requirement portraitManifest sets for each placement, so the default pair
  // agrees.
  std::vector<std::string> graphCapabilities{"orientation_portrait"};
  std::vector<std::string> graphRequirements;
  std::string containerType = "single_page_container";
  // Changes only the reference in the main document; write still names the file container.json.
  // The same holds for pageFile and page.json, which lets a test point at a name without creating
  // anything there.
  std::string containerFile = "container.json";
  std::string pageFile = "page.json";
  // A base that tests may alter; write overwrites uuid, type and page_filename, so values set here
  // for those three keys are lost.
  nlohmann::json containerJson = nlohmann::json::parse(
      R"({"orientation":"portrait","platform_dependant_properties":{}})");

  nlohmann::json document() const {
    // The map starts as an explicit empty object, so it is written as {} and not null when no
    // placement is given. A placement listed twice collapses into one key.
    nlohmann::json pack{{"uuid", kPackId}, {"placement_key_to_navigation_graph_uuid", nlohmann::json::object()}};
    for (const auto& key : placements) pack["placement_key_to_navigation_graph_uuid"][key] = kGraphId;
    // The extra braces around the graph and the container make each a one-element array; without
    // them the list of pairs would become a plain object.
    return {{"uuid", configurationId},
            {"navigation_pack", pack},
            {"navigation_graphs",
             {{{"uuid", kGraphId},
               {"root_page_container_uuid", kContainerId},
               {"requirements", graphRequirements},
               {"capabilities", graphCapabilities},
               {"navigation_target_to_page_container_uuid", nlohmann::json::object()}}}},
            {"page_containers", {{{"uuid", kContainerId}, {"type", containerType}, {"filename", containerFile}}}},
            {"extra_keys", {{"theme", "dark"}}}};
  }

  // Creates missing parent folders too and replaces files of an earlier write. Each stream is a
  // temporary that closes at the end of its statement, so the files are complete on return.
  void write(const std::filesystem::path& folder) const {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / kConfigurationDocumentName) << document().dump();
    // Works on a copy, so the fixture stays unchanged and can be written again elsewhere.
    nlohmann::json container = containerJson;
    container["uuid"] = kContainerId;
    container["type"] = containerType;
    container["page_filename"] = pageFile;
    std::ofstream(folder / "container.json") << container.dump();
    std::ofstream(folder / "page.json") << nlohmann::json{{"portrait",
                                                           {{"viewID", "welcome"},
                                                            {"viewConstraints", nlohmann::json::array()},
                                                            {"views", nlohmann::json::array()},
                                                            {"isOverriden", false},
                                                            {"scrollable", false},
                                                            {"backgroundColor", "#FFFFFF"},
                                                            {"requirements", nlohmann::json::array()},
                                                            {"capabilities", nlohmann::json::array()}}}}
                                               .dump();
  }
};

/// A phone manifest asking for each placement in portrait.
inline AppManifest portraitManifest(const std::vector<std::string>& placements = {"onboarding"},
                                    std::vector<std::string> capabilities = {}) {
  std::map<std::string, std::vector<std::string>> requirements;
  for (const auto& key : placements) requirements[key] = {"orientation_portrait"};
  return AppManifest("install-1", "1.0", "2.0", std::move(requirements), std::move(capabilities), {0, 0, 390, 844}, {},
                     UserInterfaceIdiom::phone);
}

/// Records every line the kit logs.
class RecordingConfigurationLogger final : public DynamicConfigurationSynchronizerLoggerDelegate {
 public:
  // Holds owned strings because log receives views, which need not outlive the call.
  struct Line {
    LogLevel level;
    std::string message;
    std::string error;
    std::string subsystem;
    std::string category;
    std::string function;
    std::string file;
    int line;
  };
  void log(LogLevel level, std::string_view message, std::exception_ptr error, std::string_view subsystem,
           std::string_view category, std::string_view function, std::string_view file, int line) override {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(message), describe(error), std::string(subsystem), std::string(category),
                      std::string(function), std::string(file), line});
  }
  /// The error's description, and its reason for a DynamicScreenError.
  static std::string describe(const std::exception_ptr& error) {
    // An exception_ptr can be inspected only by rethrowing it, hence the try block. A null
    // pointer, meaning a line logged without an error, gives empty text.
    if (!error) return "";
    try {
      std::rethrow_exception(error);
    } catch (const DynamicScreenError& e) {
      // Description "D" with reason "R" gives "D / R"; without a reason it is just "D".
      return e.errorDescription() + (e.reason() ? " / " + *e.reason() : "");
    } catch (...) {
      return platform::describeError(error);
    }
  }
  // Returns a copy taken under the lock, so a test can walk it while more lines arrive.
  std::vector<Line> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

/// Installs a recording logger for the scope.
struct ScopedConfigurationLogger {
  std::shared_ptr<RecordingConfigurationLogger> logger = std::make_shared<RecordingConfigurationLogger>();
  ScopedConfigurationLogger() { ConfigurationSynchroniserLogger::setDelegate(logger); }
  // Clears the delegate instead of restoring an earlier one, so these scopes must not be nested:
  // the end of the inner one would stop the recording of the outer one.
  ~ScopedConfigurationLogger() { ConfigurationSynchroniserLogger::setDelegate(nullptr); }
};

}  // namespace orvik::configtest
