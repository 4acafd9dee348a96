/*
 * Builds a throwaway app container on disk and hands UnityMigrator an Environment that points into
 * it. The constructor makes the stores and the log sink first and copies a fixture afterwards, so
 * a test can still add files or preset keys before it calls environment(). The Environment holds
 * raw pointers into the sandbox and must not outlive it. After a run the reading methods look
 * again at the same folder, defaults and recorded lines, so each call shows the state of that
 * moment.
 */
#include "LegacySandbox.h"

#include <Platform/Storage/PropertyList.h>
#include <Platform/TestSupport/SourcePath.h>

#include <fstream>
#include <sstream>

namespace dotwell::import_test {

namespace fs = std::filesystem;

fs::path legacyFixturesFolder() { return platform::test::sourceFolder(__FILE__) / "fixtures" / "legacy"; }

LegacySandbox::LegacySandbox(std::string_view fixture) {
  fs::create_directories(documents());
  defaults_ = std::make_unique<platform::UserDefaults>("import-test", tmp_.path() / "Preferences");
  credentials_ = std::make_unique<platform::CredentialStore>(tmp_.path() / "Credentials");
  reporter_ = std::make_shared<platform::vendors::CrashReporter>(tmp_.path() / "crash-report.json");
  // The sink captures this and locks linesMutex_ for each record, so code that logs must not run
  // while this class holds that mutex.
  platform::setLogSink([this](const platform::LogRecord& record) {
    std::lock_guard lock(linesMutex_);
    lines_.push_back(record);
  });
  if (fixture.empty()) return;
  const fs::path source = legacyFixturesFolder() / std::string(fixture);
  // A fixture without old files has no Documents folder in the repository (git keeps no empty
  // folder); the sandbox's own Documents stays empty then.
  if (fs::exists(source / "Documents"))
    fs::copy(source / "Documents", documents(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const std::string plist = platform::test::fileText(source / "defaults.plist");
  const auto keys = platform::PropertyList::parse(plist).dictionaryValue().value();
  for (const auto& [key, value] : keys) defaults_->set(key, value);
}

// This body runs before the members are destroyed. A sink left installed would write to lines_
// through a dangling this.
LegacySandbox::~LegacySandbox() { platform::setLogSink({}); }

UnityMigrator::Environment LegacySandbox::environment() {
  UnityMigrator::Environment env{
      .defaults = defaults_.get(),
      .documents = documents(),
      .credentials = credentials_.get(),
      .accountEnvironment = accountEnvironment,
      .crashReporter = reporter_.get(),
      .reportSender = {},
      .bridge = {},
      .reloadDiscoveredFeatures = {},
      .bundleInfo = platform::DefaultsValue::Dictionary{{"CFBundleShortVersionString",
                                                         platform::DefaultsValue("4.1.0")}},
      .timeZone = "UTC",
  };
  // Both flags are read here, so changing one takes effect only in an Environment built
  // afterwards. The lambdas copy the shared_ptr and keep the double alive by themselves.
  if (senderInstalled)
    env.reportSender = [sender = sender_] { return std::static_pointer_cast<ActivityReportSender>(sender); };
  if (bridgeInstalled) env.bridge = [bridge = bridge_] { return std::static_pointer_cast<MurraBridge>(bridge); };
  return env;
}

void LegacySandbox::writeDocument(std::string_view name, std::string_view text) {
  const fs::path path = documents() / std::string(name);
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string LegacySandbox::document(std::string_view name) const {
  return platform::test::fileText(documents() / std::string(name));
}

platform::DefaultsValue::Array LegacySandbox::telemetry() const {
  return defaults_->array(UnityMigrator::kPendingTelemetryKey).value_or(platform::DefaultsValue::Array{});
}

std::vector<std::string> LegacySandbox::importLines() const {
  std::lock_guard lock(linesMutex_);
  std::vector<std::string> out;
  for (const auto& record : lines_)
    if (record.category == "UnityMigrator") out.push_back(record.message);
  return out;
}

bool LegacySandbox::logged(std::string_view line) const {
  for (const auto& message : importLines())
    if (message == line) return true;
  return false;
}

std::string LegacySandbox::everythingReported() const {
  std::ostringstream out;
  {
    // The block releases the lock before the reads below. If one of them logged, the sink would
    // lock the same non-recursive mutex again.
    std::lock_guard lock(linesMutex_);
    for (const auto& record : lines_) out << record.message << '\n';
  }
  out << platform::test::fileText(reporter_->file()) << '\n';
  out << platform::PropertyList::toXml(platform::DefaultsValue(telemetry())) << '\n';
  for (const auto& report : sender_->reports) out << report.kind << ' ' << report.content << '\n';
  return out.str();
}

}  // namespace dotwell::import_test
