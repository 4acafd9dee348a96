#pragma once
// A client, a loopback server and the test loop, as the HTTP client tests use them.
#include <Platform/Net/HTTPClient.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <string>

namespace platform::net::test {

class HTTPClientFixture : public ::testing::Test {
 protected:
  URL url(const std::string& path) const { return URL::parse(server.baseURL() + path).value(); }

  Response get(const std::string& path) { return loop.await(client.data(URLRequest(url(path)))); }

  /// The URLError code `task` fails with (0 when it succeeds).
  int errorCode(Task<Response> task) {
    try {
      loop.await(std::move(task));
    } catch (const URLError& e) {
      return e.code();
    }
    return 0;
  }

  platform::test::TestLoop loop;
  platform::test::LoopbackServer server;
  HTTPClient client;
};

}  // namespace platform::net::test
