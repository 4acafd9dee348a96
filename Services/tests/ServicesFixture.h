/*
 * Gives each test a running ServicesServer with folders inside a temporary directory, and an HTTP
 * client tied to its port. SetUp creates the content folder before startServer, because the server
 * refuses to be built without one. A test that needs other options stops the server and calls
 * startServer again, which replaces both server and client. The state() accessor reaches into the
 * same server, so it shows what requests have stored.
 */
#pragma once
// A started server on a free loopback port with its own content and state folders, and a client.
#include "TestHttpClient.h"

#include <Platform/TestSupport/TempDir.h>
#include <Services/ServicesServer.h>
#include <Services/StateStore.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace dotwell::services::test {

class ServicesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "content");
    startServer();
  }

  void startServer(ServicesOptions options = {}) {
    options.contentDir = contentDir();
    options.stateDir = dir_ / "state";
    server_ = std::make_unique<ServicesServer>(std::move(options));
    server_->start();
    client_ = std::make_unique<TestHttpClient>(server_->port());
  }

  std::filesystem::path contentDir() const { return dir_ / "content"; }

  static void writeFile(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

  /// A new anonymous account's access token, from the account service.
  std::string anonymousToken() {
    const HttpReply answer = client().postJson(
        "/account/anonymous/register", R"({"app_key":"dotwell-dev","device_type":"ios","installation_id":"i-1"})");
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.json().at("access_token").get<std::string>();
  }
  static HeaderList bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }

  ServicesServer& server() { return *server_; }
  TestHttpClient& client() { return *client_; }
  StateStore& state() { return server_->state(); }

  // Declared first, so it is destroyed last: the server and the client are gone before the folders
  // they use.
  platform::test::TempDir dir_;
  std::unique_ptr<ServicesServer> server_;
  std::unique_ptr<TestHttpClient> client_;
};

}  // namespace dotwell::services::test
