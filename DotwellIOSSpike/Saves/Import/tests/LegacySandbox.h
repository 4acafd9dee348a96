#pragma once
// A temporary container holding one of the previous generation's documents folders (made by
// tools/make-legacy-fixtures.py) with its old user-defaults keys, and recording doubles for what
// the import reports to: the activity-report sender, the crash reporter, the community bridge and
// the log.
#include <Saves/Import/UnityMigrator.h>

#include <Content/AIGenerationAnalytics.h>
#include <Content/MurraBridge.h>

#include <Platform/Core/Log.h>
#include <Platform/Storage/CredentialStore.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/Vendors/CrashReporter.h>
#include <Platform/TestSupport/TempDir.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dotwell::import_test {

struct SentReport {
  std::string kind;
  std::string content;
};

class RecordingReportSender : public ActivityReportSender {
 public:
  void sendActivityReport(const std::string& kind, const std::string& content) override {
    reports.push_back({kind, content});
  }
  std::vector<SentReport> reports;
};

struct CreatedProject {
  std::string data;
  std::string type;
  std::string generatedId;
};

class RecordingBridge : public MurraBridge {
 public:
  void executeProjectCreate(const std::string& dataJson, const std::string& type,
                            const std::string& generatedProjectId) override {
    created.push_back({dataJson, type, generatedProjectId});
  }
  std::vector<DotwellProject> allProjects() override { return projects; }

  std::vector<CreatedProject> created;
  std::vector<DotwellProject> projects;
};

/// The folder of the generated fixtures.
std::filesystem::path legacyFixturesFolder();

class LegacySandbox {
 public:
  /// An empty container; `fixture` names a folder of legacyFixturesFolder() to copy in (its
  /// Documents, links kept as links, and its defaults.plist loaded into the defaults).
  explicit LegacySandbox(std::string_view fixture = {});
  ~LegacySandbox();
  LegacySandbox(const LegacySandbox&) = delete;
  LegacySandbox& operator=(const LegacySandbox&) = delete;

  UnityMigrator::Environment environment();

  std::filesystem::path documents() const { return tmp_.path() / "Documents"; }
  void writeDocument(std::string_view name, std::string_view text);
  std::string document(std::string_view name) const;

  /// Every telemetry entry queued now.
  platform::DefaultsValue::Array telemetry() const;
  /// The lines the import logged since the sandbox was made.
  std::vector<std::string> importLines() const;
  bool logged(std::string_view line) const;
  /// Every text the import wrote anywhere a secret must never be: log lines, the report file,
  /// the queued telemetry and the sent reports.
  std::string everythingReported() const;

  platform::UserDefaults& defaults() { return *defaults_; }
  platform::CredentialStore& credentials() { return *credentials_; }
  platform::vendors::CrashReporter& reporter() { return *reporter_; }
  RecordingReportSender& sender() { return *sender_; }
  RecordingBridge& bridge() { return *bridge_; }
  bool senderInstalled = true;
  bool bridgeInstalled = true;
  orvik::account::AccountKitEnvironment accountEnvironment = orvik::account::AccountKitEnvironment::prod;

 private:
  platform::test::TempDir tmp_;
  std::unique_ptr<platform::UserDefaults> defaults_;
  std::unique_ptr<platform::CredentialStore> credentials_;
  std::shared_ptr<platform::vendors::CrashReporter> reporter_;
  std::shared_ptr<RecordingReportSender> sender_ = std::make_shared<RecordingReportSender>();
  std::shared_ptr<RecordingBridge> bridge_ = std::make_shared<RecordingBridge>();
  mutable std::mutex linesMutex_;
  std::vector<platform::LogRecord> lines_;
};

}  // namespace dotwell::import_test
