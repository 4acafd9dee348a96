#pragma once
// What the content tests share: a virtual-clock loop, the local services on loopback with a
// content folder of the test's own, a private user-defaults suite, a fake account manager, and a
// content client pointed at all of them.
#include <Content/AccountManager.h>
#include <Content/ContentClient.h>

#include <Platform/Core/Json.h>
#include <Platform/Core/Log.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Services/ServicesServer.h>
#include <Services/TestAccounts.h>
#include <Services/StateStore.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dotwell::test {

inline constexpr const char* kCatalogId = "0b7d9c1e-4a2f-4c3b-9e8d-5f6a7b8c9d0e";
inline constexpr const char* kOtherCatalogId = "1c8e0d2f-5b3a-4d4c-8f9e-6a7b8c9d0e1f";
inline constexpr const char* kInstallationId = "3f2504e0-4f89-11d3-9a0c-0305e82c3301";

/// Hands out token n, n counting refreshes (the local services' real tokens once `tokens` is
/// set, so they pass its checks; "token-<n>" before); can be told to fail. Any thread.
class FakeAccountManager final : public AccountManager {
 public:
  void accessToken(Completion completion) override {
    ++asked;
    if (fail) return completion(std::nullopt, std::make_exception_ptr(std::runtime_error("signed out")));
    completion(tokenNumber(refreshes.load()), nullptr);
  }
  void refreshAccessToken(Completion completion) override {
    ++refreshes;
    completion(tokenNumber(refreshes.load()), nullptr);
  }
  std::string tokenNumber(int n) const {
    if (tokens.empty()) return "token-" + std::to_string(n);
    return tokens[std::min<std::size_t>(static_cast<std::size_t>(n), tokens.size() - 1)];
  }
  std::vector<std::string> tokens;  // set before the first request
  std::atomic<int> asked{0};
  std::atomic<int> refreshes{0};
  std::atomic<bool> fail{false};
};

/// Keeps the "[ContentClient]" lines.
class ContentLog {
 public:
  ContentLog() {
    platform::setLogSink([this](const platform::LogRecord& r) {
      std::lock_guard lock(mutex_);
      if (r.message.rfind("[ContentClient]", 0) == 0) lines_.push_back(r.message);
    });
  }
  ~ContentLog() { platform::setLogSink({}); }
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

class ContentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(contentDir() / "raw_files");
    server_ = std::make_unique<services::ServicesServer>(
        services::ServicesOptions{.port = 0, .contentDir = contentDir(), .stateDir = dir_ / "state"});
    server_->start();
    for (int i = 0; i < 3; ++i) accounts_->tokens.push_back(services::anonymousAccessToken(server_->port()));
    client_ = std::make_shared<ContentClient>(configuration());
  }

  ContentClient::Configuration configuration() {
    ContentClient::Configuration c;
    c.fastly = server_->baseUrl() + "/raw_files";
    c.remoteConfigDevelopmentURL = server_->baseUrl() + "/remote-config";
    c.remoteConfigProductionURL = "http://127.0.0.1:1/remote-config";  // never reached in development
    c.creationBase = server_->baseUrl();
    c.appVersion = "2.4.0";
    c.dataBundleAppToken = "app-token";
    c.installationId = [] { return std::string(kInstallationId); };
    c.accountManager = [this] { return accounts_; };
    c.defaults = &defaults_;
    c.session = session_;
    c.timeZone = [this] { return zone_; };
    return c;
  }

  std::filesystem::path contentDir() const { return dir_ / "content"; }

  void writeFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  /// The manifest naming the catalog file, and the catalog file itself.
  void serveCatalog(std::string_view json, const std::string& id = kCatalogId) {
    writeFile(contentDir() / "manifest.json", R"({"catalog_file_id": ")" + id + R"("})");
    writeFile(contentDir() / "raw_files" / id, json);
  }

  template <typename T>
  T await(platform::Task<T> task) {
    return loop_.await(std::move(task));
  }

  // Declared first so it goes last: the session's kept-alive connections close before the server.
  platform::test::TestLoop loop_;
  platform::test::TempDir dir_;
  ContentLog log_;
  std::string zone_ = "Europe/Berlin";
  platform::UserDefaults defaults_{"content-test", dir_ / "prefs"};
  std::shared_ptr<FakeAccountManager> accounts_ = std::make_shared<FakeAccountManager>();
  std::shared_ptr<platform::net::HTTPClient> session_ = std::make_shared<platform::net::HTTPClient>();
  std::unique_ptr<services::ServicesServer> server_;
  std::shared_ptr<ContentClient> client_;
};

}  // namespace dotwell::test
