#pragma once
// A kit over a temporary container (user defaults and credential store in a temporary folder),
// a fresh HTTP client, and recording event sender, logger and observer, on the test loop's
// virtual clock.
#include "AccountKitTestSupport.h"

#include <AccountKit/AccountKit.h>
#include <AccountKit/AccountKitError.h>
#include <AccountKit/AccountKitStorageImpl.h>

#include <AccountKit/REST/URLSessionImplementations.h>

#include <Platform/Net/HTTPClient.h>
#include <Platform/Storage/CredentialStore.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

namespace orvik::account::test {

class RecordingObserver final : public AccountInfoObserver {
 public:
  void onAccountInfoUpdate(const AccountInfo& info) override {
    std::lock_guard lock(mutex_);
    infos_.push_back(info);
  }
  std::vector<AccountInfo> infos() const {
    std::lock_guard lock(mutex_);
    return infos_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<AccountInfo> infos_;
};

class AccountKitFixture : public ::testing::Test {
 protected:
  void TearDown() override { AccountKitLogger::setDelegate(nullptr); }

  /// A kit over this test's container; a second call is the next launch of the app.
  std::shared_ptr<AccountKit> makeKit(const std::string& baseURL) {
    auto kit = AccountKit::create(AccountKitOptions{
        .appId = "dotwell-dev",
        .installationId = "install-1",
        .baseURL = baseURL,
        .environment = AccountKitEnvironment::prod,
        .logger = logger_,
        .eventSender = events_,
        .userDefaults = &defaults_,
        .credentialStore = &store_,
        .requestBuilderFactory = std::make_shared<URLSessionRequestBuilderFactory>(
            std::make_shared<platform::net::HTTPClient>()),
        .languageCode = "en-US",
    });
    kit->addAccountInfoObserver(observer_);
    return kit;
  }

  /// Seconds since 1970 on the virtual clock, plus `offset`.
  long long nowPlus(std::chrono::seconds offset) const {
    return std::chrono::duration_cast<std::chrono::seconds>(
               (platform::Clock::shared().now() + offset).time_since_epoch())
        .count();
  }

  template <typename T>
  std::exception_ptr failureOf(platform::Task<T> task) {
    try {
      loop_.await(std::move(task));
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  }

  platform::test::TestLoop loop_;
  platform::test::TempDir dir_;
  platform::UserDefaults defaults_{"test", dir_.path() / "prefs"};
  platform::CredentialStore store_{dir_.path() / "credentials"};
  std::shared_ptr<RecordingEventSender> events_ = std::make_shared<RecordingEventSender>();
  std::shared_ptr<RecordingLogger> logger_ = std::make_shared<RecordingLogger>();
  std::shared_ptr<RecordingObserver> observer_ = std::make_shared<RecordingObserver>();
};

}  // namespace orvik::account::test
