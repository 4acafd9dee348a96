// Streamed bodies: downloads into files and uploads from a source.
#include "HTTPClientFixture.h"

#include <Platform/Net/MultipartFormData.h>
#include <Platform/TestSupport/TempDir.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::net::test {
namespace {

using platform::test::LoopbackAnswer;
using platform::test::LoopbackRequest;
using platform::test::TempDir;
using namespace std::chrono_literals;

using HTTPClientTransferTests = HTTPClientFixture;

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::size_t fileCount(const std::filesystem::path& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST_F(HTTPClientTransferTests, DownloadWritesTheFileAndReportsProgress) {
  auto answer = LoopbackAnswer::text(std::string(300000, 'p'));
  answer.chunkSize = 65536;
  server.on("GET", "/file", answer);
  TempDir dir;
  std::int64_t lastReceived = 0;
  std::optional<std::int64_t> expected;
  int reports = 0;

  auto response = loop.await(client.download(URLRequest(url("/file")), dir / "file.bin",
                                             [&](std::int64_t received, std::optional<std::int64_t> total) {
                                               EXPECT_GE(received, lastReceived);
                                               lastReceived = received;
                                               expected = total;
                                               ++reports;
                                             }));
  loop.runUntilIdle();

  EXPECT_EQ(response.statusCode(), 200);
  EXPECT_TRUE(response.body.empty());
  EXPECT_EQ(readAll(dir / "file.bin"), std::string(300000, 'p'));
  EXPECT_EQ(fileCount(dir.path()), 1u);
  EXPECT_GE(reports, 1);
  EXPECT_EQ(lastReceived, 300000);
  EXPECT_EQ(expected, 300000);
}

TEST_F(HTTPClientTransferTests, FailedDownloadLeavesTheOldFileAndNoTemporary) {
  auto dropped = LoopbackAnswer::text(std::string(100000, 'n'));
  dropped.dropAfter = 5000;
  server.on("GET", "/dropped", dropped);
  server.on("GET", "/missing", LoopbackAnswer::text("not here", 404));
  TempDir dir;
  const auto dest = dir / "asset.bin";
  std::ofstream(dest) << "old";

  EXPECT_EQ(errorCode(client.download(URLRequest(url("/dropped")), dest)), URLError::NetworkConnectionLost);
  EXPECT_EQ(readAll(dest), "old");
  EXPECT_EQ(fileCount(dir.path()), 1u);

  // An error status keeps its body in memory and leaves the destination alone.
  auto response = loop.await(client.download(URLRequest(url("/missing")), dest));
  EXPECT_EQ(response.statusCode(), 404);
  EXPECT_EQ(response.body, "not here");
  EXPECT_EQ(readAll(dest), "old");
  EXPECT_EQ(fileCount(dir.path()), 1u);
}

TEST_F(HTTPClientTransferTests, CancelledDownloadRemovesItsTemporaryFile) {
  LoopbackAnswer answer;
  answer.body = std::string(100000, 'c');
  answer.chunkSize = 1000;
  answer.delayBetweenChunks = 10s;  // cut short when the server stops
  server.on("GET", "/slow", answer);
  TempDir dir;
  std::atomic<bool> started{false};

  auto handle = spawn(loop.executor(),
                      client.download(URLRequest(url("/slow")), dir / "slow.bin",
                                      [&](std::int64_t, std::optional<std::int64_t>) { started = true; }));
  loop.runUntil([&] { return started.load(); });
  EXPECT_EQ(fileCount(dir.path()), 1u);  // the temporary file, mid-body
  handle.cancel();
  loop.runUntil([&] { return handle.isDone(); }, false, 2s);

  EXPECT_THROW(loop.await(handle.value()), std::exception);
  EXPECT_EQ(fileCount(dir.path()), 0u);
}

TEST_F(HTTPClientTransferTests, DownloadFollowsRedirectsWithoutSavingTheirBodies) {
  auto redirect = LoopbackAnswer::redirect(302, "/real");
  redirect.body = "moved";
  server.on("GET", "/alias", redirect);
  server.on("GET", "/real", LoopbackAnswer::text("content"));
  TempDir dir;
  loop.await(client.download(URLRequest(url("/alias")), dir / "f"));
  EXPECT_EQ(readAll(dir / "f"), "content");
}

TEST_F(HTTPClientTransferTests, UploadStreamsFromTheSource) {
  server.on("PUT", "/upload", [](const LoopbackRequest& r) {
    return LoopbackAnswer::text(std::to_string(r.body.size()) + ":" + r.header("Transfer-Encoding").value_or("-"));
  });
  struct Case {
    std::optional<std::size_t> length;
    const char* expected;
  };
  const Case cases[] = {{std::nullopt, "30000:chunked"}, {30000, "30000:-"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    auto sent = std::make_shared<std::size_t>(0);
    BodySource source = [sent](std::span<char> buffer) {
      const std::size_t n = std::min<std::size_t>({buffer.size(), 7000, 30000 - *sent});
      std::fill_n(buffer.begin(), n, 'u');
      *sent += n;
      return n;
    };
    auto response = loop.await(client.upload(URLRequest(url("/upload"), "PUT"), source, c.length));
    EXPECT_EQ(response.body, c.expected);
    EXPECT_EQ(server.requests().back().body, std::string(30000, 'u'));
  }
}

TEST_F(HTTPClientTransferTests, UploadSourceThatThrowsFailsTheRequest) {
  BodySource source = [](std::span<char>) -> std::size_t { throw std::runtime_error("disk went away"); };
  EXPECT_THROW(loop.await(client.upload(URLRequest(url("/upload"), "POST"), source)), std::runtime_error);
}

TEST_F(HTTPClientTransferTests, MultipartBodyArrivesIntact) {
  server.on("POST", "/form", [](const LoopbackRequest&) { return LoopbackAnswer::text("ok"); });
  MultipartFormData form;
  form.addField("title", "Cat");
  form.addFile("image", "cat.png", "image/png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  URLRequest request(url("/form"), "POST");
  request.headers.set("Content-Type", form.contentType());
  request.body = form.body();
  loop.await(client.data(request));
  // The server's own multipart parser reads back what was built.
  const auto seen = server.requests().at(0);
  EXPECT_EQ(seen.header("Content-Type"), form.contentType());
  ASSERT_EQ(seen.formParts.size(), 2u);
  EXPECT_EQ(seen.formParts[0].name, "image");
  EXPECT_EQ(seen.formParts[0].filename, "cat.png");
  EXPECT_EQ(seen.formParts[0].contentType, "image/png");
  EXPECT_EQ(seen.formParts[0].content, std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  EXPECT_EQ(seen.formParts[1].name, "title");
  EXPECT_EQ(seen.formParts[1].content, "Cat");
}

}  // namespace
}  // namespace platform::net::test
