// The server itself: loopback binding on a chosen or free port, health, request limits, error
// bodies, the request log, folders and stopping.
#include "ServicesFixture.h"

#include <Platform/Core/Log.h>
#include <Services/AttributionTokenModule.h>
#include <Services/HealthModule.h>
#include <Services/ServiceModule.h>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <vector>

namespace dotwell::services::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ServerTest : public ServicesFixture {};

TEST_F(ServerTest, PortZeroPicksAFreeLoopbackPortAndHealthAnswers) {
  // The server was started with port 0, so port() has to report the port actually bound, not the
  // one asked for.
  ASSERT_NE(server().port(), 0);
  EXPECT_EQ(server().baseUrl(), "http://127.0.0.1:" + std::to_string(server().port()));
  EXPECT_TRUE(server().isRunning());

  // A second server gets a port of its own.
  ServicesServer other({.port = 0, .contentDir = contentDir(), .stateDir = dir_ / "other"});
  // Both servers run at the same time, so the second one has a state folder of its own. They share
  // the content folder.
  other.start();
  EXPECT_NE(other.port(), server().port());

  const HttpReply reply = client().get("/health");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.header("content-type"), "application/json");
  EXPECT_EQ(reply.json(), nlohmann::json({{"status", "ok"}}));
  EXPECT_EQ(TestHttpClient(other.port()).get("/health").status, 200);
}

TEST_F(ServerTest, ListensOnTheRequestedPort) {
  // Take a free port from a first server, free it, and ask a second one for it.
  const std::uint16_t port = server().port();
  // The port number was copied beforehand. Stopping frees both the port and the state folder,
  // which the next server takes over.
  server().stop();
  ServicesServer fixed({.port = port, .contentDir = contentDir(), .stateDir = dir_ / "state"});
  fixed.start();
  EXPECT_EQ(fixed.port(), port);
  EXPECT_EQ(TestHttpClient(port).get("/health").status, 200);

  // The port is taken now: a third server cannot have it.
  ServicesServer clash({.port = port, .contentDir = contentDir(), .stateDir = dir_ / "state"});
  // Only start() is expected to throw: the constructor above is outside the check and has to
  // succeed even though the port is taken.
  EXPECT_THROW(clash.start(), ServicesError);
}

TEST_F(ServerTest, UnknownPathsAndMethodsGetJsonErrors) {
  const HttpReply missing = client().get("/no/such/service");
  EXPECT_EQ(missing.status, 404);
  EXPECT_TRUE(missing.json().contains("error"));

  const HttpReply wrongMethod = client().send("DELETE", "/health", {}, {});
  // The path is known, so a wrong method gives 405 and names the allowed one, unlike the 404
  // above.
  EXPECT_EQ(wrongMethod.status, 405);
  EXPECT_EQ(wrongMethod.header("allow"), "GET");
}

TEST_F(ServerTest, BodiesOverTheLimitAreRefused) {
  // SetUp has already started a server with the default limit. It is stopped first, then
  // startServer puts a new server and client in its place. It overwrites the folders in the
  // options but leaves maxBodyBytes alone.
  server().stop();
  ServicesOptions options;
  options.maxBodyBytes = 64;
  startServer(options);
  const std::string path = AttributionTokenModule::kPath;
  // At the limit the body reaches the service (which finds it is not JSON); one byte more is 413.
  EXPECT_EQ(client().postJson(path, std::string(64, 'x')).status, 400);
  const HttpReply tooLarge = client().postJson(path, std::string(65, 'x'));
  EXPECT_EQ(tooLarge.status, 413);
  EXPECT_THAT(tooLarge.json().value("error", ""), HasSubstr("64 bytes"));
}

TEST(ServerDefaultsTest, DefaultBodyLimitIsSixteenMebibytes) {
  // That is 16,777,216 bytes. The unsigned literal keeps the comparison between unsigned values.
  EXPECT_EQ(ServicesOptions{}.maxBodyBytes, 16u * 1024 * 1024);
}

TEST_F(ServerTest, MalformedJsonIsABadRequestWithTheReason) {
  const HttpReply reply = client().postJson(AttributionTokenModule::kPath, R"({"token": )");
  EXPECT_EQ(reply.status, 400);
  EXPECT_THAT(reply.json().value("error", ""), HasSubstr("JSON"));
}

TEST_F(ServerTest, LogsMethodPathAndStatusButNoBodyOrCredentials) {
  // The sink can be called from server threads while this thread goes on sending requests, so the
  // list needs a lock.
  std::mutex mutex;
  std::vector<std::string> lines;
  // The sink refers to local variables and has to be removed before they go out of scope.
  platform::setLogSink([&](const platform::LogRecord& record) {
    std::lock_guard lock(mutex);
    lines.push_back(record.message);
  });
  client().postJson(AttributionTokenModule::kPath,
                    R"({"token":"BODY-SECRET","device_type":"ios","app_key":"k","installation_id":"i"})",
                    {{"Authorization", "Bearer HEADER-SECRET"}});
  client().get("/health%0Aforged%20line");
  server().stop();  // every answer, and so every log line, is done once stop returns
  platform::setLogSink(nullptr);

  // Contains is used because the server may log other messages besides these.
  EXPECT_THAT(lines, ::testing::Contains(std::string("POST /attribution/token 200")));
  EXPECT_THAT(lines, ::testing::Contains(std::string("GET /health?forged line 404")));
  for (const auto& line : lines) {
    // Both planted values, in the body and in the Authorization header, contain this word, so one
    // check covers the two.
    EXPECT_THAT(line, Not(HasSubstr("SECRET")));
    EXPECT_THAT(line, Not(HasSubstr("\n")));
  }
}

TEST_F(ServerTest, CreatesTheStateFolderAndRefusesAMissingContentFolder) {
  const auto state = dir_ / "deep" / "state";
  ServicesServer created({.port = 0, .contentDir = contentDir(), .stateDir = state});
  // The constructor alone creates the folder, with its missing parent; start() is never called
  // here.
  EXPECT_TRUE(std::filesystem::is_directory(state));
  EXPECT_EQ(created.stateDir(), state);

  // The content folder is different: it must already exist. A plain file in place of the state
  // folder is refused as well.
  EXPECT_THROW(ServicesServer({.port = 0, .contentDir = dir_ / "missing", .stateDir = state}), ServicesError);
  writeFile(dir_ / "file", "x");
  EXPECT_THROW(ServicesServer({.port = 0, .contentDir = contentDir(), .stateDir = dir_ / "file"}), ServicesError);
}

// A later service plugs in as a module of its own.
class EchoModule final : public ServiceModule {
 public:
  std::string name() const override { return "echo"; }
  void registerRoutes(Router& router) override {
    router.put("/echo/:word", [](const Request& request) {
      return Response::json({{"word", request.param("word")}, {"body", request.jsonBody()}});
    });
  }
};

TEST_F(ServerTest, AddedModulesServeTheirRoutes) {
  // The next server uses the same state folder, so the fixture's own server is stopped first.
  server().stop();
  ServicesServer withEcho({.port = 0, .contentDir = contentDir(), .stateDir = dir_ / "state"});
  // Modules have to be added before start(). Once the server has started, addModule throws, as
  // checked below.
  withEcho.addModule(std::make_unique<EchoModule>());
  withEcho.start();
  EXPECT_THAT(withEcho.routes(), ::testing::Contains(std::string("PUT /echo/:word")));
  EXPECT_THROW(withEcho.addModule(std::make_unique<EchoModule>()), std::logic_error);

  const HttpReply reply = TestHttpClient(withEcho.port()).send("PUT", "/echo/hello", {}, R"({"n":1})");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.json(), nlohmann::json({{"word", "hello"}, {"body", {{"n", 1}}}}));
}

TEST_F(ServerTest, StopIsIdempotentAndClosesThePort) {
  const std::uint16_t port = server().port();
  server().stop();
  server().stop();
  EXPECT_FALSE(server().isRunning());
  // Nothing listens on the port any more, so the client fails to connect and throws instead of
  // returning a reply.
  EXPECT_THROW(TestHttpClient(port).get(HealthModule::kPath), std::runtime_error);
  // A stopped server cannot be started again; a new ServicesServer has to be built, as startServer
  // does.
  EXPECT_THROW(server().start(), std::logic_error);
}

}  // namespace
}  // namespace dotwell::services::test
