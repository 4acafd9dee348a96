// The drawing the shell fetches for `--drawing`: bad answers are clear errors, and services that
// do not answer are told apart from a post they do not have.
#include "ShellStateFixture.h"

#include <Shell/StartDrawing.h>

#include <Platform/TestSupport/LoopbackServer.h>

namespace dotwell::test {
namespace {

class StartDrawingTest : public ShellStateFixture {};

TEST_F(StartDrawingTest, BadAnswersAreClearErrors) {
  platform::test::LoopbackServer server;
  const std::string post =
      R"({"post_id":"p 1","local_id":"l1","reported":false,"data":{"colors":{"1":"#FF0000"},"matrix":[[1,1],[0,1]]}})";
  auto reply = [](std::string body, std::string type) {
    platform::test::LoopbackAnswer a;
    a.body = std::move(body);
    a.contentType = std::move(type);
    return a;
  };
  server.on("GET", "/content/posts/p%201.json", reply(post, "application/json"));
  server.on("GET", "/content/posts/html.json", reply("<html>oops</html>", "text/html"));
  server.on("GET", "/content/posts/cut.json", reply(post.substr(0, 40), "application/json"));
  server.on("GET", "/content/posts/empty.json",
            reply(R"({"post_id":"e","reported":false,"data":{"title":"no drawing"}})", "application/json"));
  // A port nothing listens on any more: the services are down.
  const std::string down = [] {
    platform::test::LoopbackServer gone;
    return gone.baseURL();
  }();
  struct Case {
    const char* id;
    bool ok;
    const char* errorPart;
    bool unreachable = false;
    const std::string* base = nullptr;
  };
  const Case cases[] = {{"p 1", true, ""},
                        {"missing", false, "404"},
                        {"html", false, "not a post"},
                        {"cut", false, "not a post"},
                        {"empty", false, "no drawing"},
                        {"p 1", false, "did not answer", true, &down}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.id) + (c.base ? " (services down)" : ""));
    // Real time: the answer comes over a socket, so the virtual clock must not run to the timeout.
    std::optional<StartDrawingResult> answer;
    auto fetch = [&answer](std::string base, std::string id) -> platform::Task<void> {
      auto task = fetchStartDrawing(std::move(base), std::move(id));
      answer = co_await std::move(task);
    };
    auto handle = platform::spawn(loop.executor(), fetch(c.base ? *c.base : server.baseURL(), c.id));
    loop.runUntil([&] { return answer.has_value(); });
    const auto& result = *answer;
    EXPECT_EQ(result.value.has_value(), c.ok);
    EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
    EXPECT_EQ(result.unreachable, c.unreachable);
    if (c.ok) {
      EXPECT_EQ(result.value->drawing.id, "p 1");
      EXPECT_EQ(result.value->postLocalId, "l1");
    }
  }
}

}  // namespace
}  // namespace dotwell::test
