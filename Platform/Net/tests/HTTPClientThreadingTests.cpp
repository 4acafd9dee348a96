// One client used from many threads at once: callers on the I/O pool that drive their own requests
// while nothing else is in flight, while transfers that only the client's thread may drive
// (downloads, streamed uploads) are in flight, and while requests are cancelled. Every request ends
// once, with its own answer.
#include "HTTPClientFixture.h"

#include <Platform/TestSupport/TempDir.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace platform::net::test {
namespace {

using platform::test::LoopbackAnswer;
using platform::test::TempDir;
using namespace std::chrono_literals;

using HTTPClientThreadingTests = HTTPClientFixture;

// `body` sent 1000 bytes at a time, `pause` apart.
LoopbackAnswer piecemeal(std::string body, std::chrono::milliseconds pause) {
  LoopbackAnswer answer;
  answer.body = std::move(body);
  answer.chunkSize = 1000;
  answer.delayBetweenChunks = pause;
  return answer;
}

// How many of `count` sequential GETs of "/echo/<caller>/<i>" came back with their own path.
Task<int> fetchOwnAnswers(HTTPClient& client, std::string base, int caller, int count) {
  int ok = 0;
  for (int i = 0; i < count; ++i) {
    const std::string path = "/echo/" + std::to_string(caller) + "/" + std::to_string(i);
    URLRequest request(URL::parse(base + path).value());
    auto response = co_await client.data(std::move(request));
    if (response.statusCode() == 200 && response.body == path) ++ok;
  }
  co_return ok;
}

TEST_F(HTTPClientThreadingTests, CallersOnManyThreadsGetTheirOwnAnswersBesideDownloadsAndUploads) {
  server.setFallback([](const platform::test::LoopbackRequest& request) { return LoopbackAnswer::text(request.path); });
  server.on("GET", "/file", piecemeal(std::string(20'000, 'f'), 2ms));
  server.on("POST", "/upload", LoopbackAnswer::text("stored"));

  constexpr int kCallers = 6;
  constexpr int kEach = 60;
  std::vector<TaskHandle<int>> callers;
  for (int c = 0; c < kCallers; ++c)
    callers.push_back(spawn(ioPool(), fetchOwnAnswers(client, server.baseURL(), c, kEach)));

  // Meanwhile, transfers that only the client's thread drives.
  TempDir dir;
  auto download = spawn(loop.executor(), client.download(URLRequest(url("/file")), dir / "file.bin"));
  auto bytes = std::make_shared<std::size_t>(0);
  auto upload = spawn(loop.executor(),
                      client.upload(URLRequest(url("/upload"), "POST"), [bytes](std::span<char> buffer) -> std::size_t {
                        if (*bytes >= 5000) return 0;
                        const std::size_t n = std::min<std::size_t>(buffer.size(), 500);
                        std::fill_n(buffer.begin(), n, 'u');
                        *bytes += n;
                        return n;
                      }));
  // And requests cancelled midway.
  for (int i = 0; i < 5; ++i) {
    auto doomed = spawn(ioPool(), client.data(URLRequest(url("/file"))));
    doomed.cancel();
    EXPECT_TRUE(doomed.join(5s));
  }

  for (auto& caller : callers) EXPECT_EQ(loop.await(caller.value()), kEach);
  EXPECT_EQ(loop.await(download.value()).statusCode(), 200);
  EXPECT_EQ(std::filesystem::file_size(dir / "file.bin"), 20'000u);
  EXPECT_EQ(loop.await(upload.value()).body, "stored");
}

// A pool caller drives its request only for a moment: an answer slower than that reaches it whole
// through the client's thread, and a second caller meanwhile gets its own.
TEST_F(HTTPClientThreadingTests, APoolCallersSlowAnswerReachesItWholeThroughTheClientThread) {
  server.on("GET", "/slow", piecemeal(std::string(10'000, 's'), 5ms));
  server.on("GET", "/quick", LoopbackAnswer::text("quick"));
  auto slow = spawn(ioPool(), client.data(URLRequest(url("/slow"))));
  auto quick = spawn(ioPool(), client.data(URLRequest(url("/quick"))));
  EXPECT_EQ(loop.await(quick.value()).body, "quick");
  EXPECT_EQ(loop.await(slow.value()).body, std::string(10'000, 's'));
  // Once both have ended, the next pool caller may drive its own again.
  EXPECT_EQ(loop.await(spawn(ioPool(), client.data(URLRequest(url("/quick")))).value()).body, "quick");
}

}  // namespace
}  // namespace platform::net::test
