/*
 * Stores the kind and parsed JSON body of reports sent through the shared ActivityReportSender, in
 * order of arrival. install() puts a recorder in the shared slot, senders append under a mutex,
 * and readers get copies, so a test can walk a result while reports still come in.
 */
#pragma once
// Collects the activity reports the code under test sends (installed for the test's lifetime).
#include <Content/AIGenerationAnalytics.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dotwell::test {

class RecordingReports final : public ActivityReportSender {
 public:
  struct Report {
    std::string kind;
    nlohmann::json content;
  };

  static std::shared_ptr<RecordingReports> install() {
    auto reports = std::make_shared<RecordingReports>();
    ActivityReportSender::setShared(reports);
    return reports;
  }
  ~RecordingReports() override = default;

  void sendActivityReport(const std::string& kind, const std::string& content) override {
    std::lock_guard lock(mutex_);
    // Empty content becomes JSON null, since parsing an empty text throws. Malformed content does
    // throw, out of the sender's own call, and nothing is recorded.
    reports_.push_back({kind, content.empty() ? nlohmann::json() : nlohmann::json::parse(content)});
  }
  std::vector<Report> all() const {
    std::lock_guard lock(mutex_);
    return reports_;
  }
  std::vector<Report> ofKind(const std::string& kind) const {
    std::vector<Report> out;
    // Locking here as well would deadlock, because all() takes the same non-recursive mutex.
    for (auto& r : all())
      if (r.kind == kind) out.push_back(r);
    return out;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    reports_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Report> reports_;
};

/// Installs a recorder and removes it at the end of the scope.
struct ScopedReports {
  std::shared_ptr<RecordingReports> reports = RecordingReports::install();
  ~ScopedReports() { ActivityReportSender::setShared(nullptr); }
  RecordingReports* operator->() const { return reports.get(); }
};

}  // namespace dotwell::test
