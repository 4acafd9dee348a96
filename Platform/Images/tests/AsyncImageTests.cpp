// AsyncImage: what it loads (http, and file URLs only inside the container), what it refuses (a
// 404, HTML, undecodable or oversized bytes, a file outside the container, a server that never
// answers within 15 s), and the view's phases as a URL loads.
#include <Platform/Images/AsyncImage.h>

#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/JPEGFixture.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <span>

namespace platform::ui::decl {
namespace {

using platform::test::LoopbackAnswer;

// Each test gets its own loop, folder and loopback server. The container is set up one level down
// in that folder, which leaves room beside it for a file that lies outside the container. The
// picture is 40 × 30, so a bitmap 40 wide is the one served or written here.
struct AsyncImageTest : ::testing::Test {
  test::TestLoop loop;
  test::TempDir dir;
  test::LoopbackServer server;
  std::vector<std::uint8_t> jpeg = test::encodeTestJPEG(test::JPEGKind::Baseline, 40, 30);

  void SetUp() override { Container::setUp(dir / "container"); }
  std::string bytes() const { return {jpeg.begin(), jpeg.end()}; }
  /// The load on real time: the virtual clock stands still, so only a real answer ends it.
  std::optional<ui::Image> load(const std::string& url) {
    auto handle = spawn(mainExecutor(), loadAsyncImage(url));
    loop.runUntil([&] { return handle.isDone(); });
    return loop.await(handle.value());
  }
};

TEST_F(AsyncImageTest, LoadsWhatItMayAndRefusesTheRest) {
  LoopbackAnswer picture = LoopbackAnswer::text(bytes());
  picture.contentType = "image/jpeg";
  server.on("GET", "/a.jpg", picture);
  server.on("GET", "/page", LoopbackAnswer::text("<html>not a picture</html>"));
  server.on("GET", "/missing", LoopbackAnswer::text("gone", 404));
  // One byte over the limit, the smallest body that has to be refused.
  server.on("GET", "/huge", LoopbackAnswer::text(std::string(AsyncImage::kMaxBytes + 1, 'x')));
  const auto inside = Container::shared().documents() / "avatar.jpg";
  writeFileAtomically(inside, std::as_bytes(std::span(jpeg)));
  // The same bytes lie on both sides of the container's boundary, so only the location can explain
  // why one file loads and the other does not.
  const auto outside = dir / "outside.jpg";
  writeFileAtomically(outside, std::as_bytes(std::span(jpeg)));

  struct Case {
    std::string name, url;
    bool loads;
  };
  // The path with .. begins with the documents folder's own path and then climbs two levels, so a
  // comparison of the unresolved prefix alone would let it through.
  const Case cases[] = {
      {"http", server.baseURL() + "/a.jpg", true},
      {"file inside the container", "file://" + inside.string(), true},
      {"file outside the container", "file://" + outside.string(), false},
      {"a way out through ..", "file://" + (Container::shared().documents() / ".." / ".." / "outside.jpg").string(),
       false},
      {"404", server.baseURL() + "/missing", false},
      {"HTML", server.baseURL() + "/page", false},
      {"larger than the limit", server.baseURL() + "/huge", false},
      {"another scheme", "ftp://127.0.0.1/a.jpg", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto image = load(c.url);
    EXPECT_EQ(image.has_value(), c.loads);
    if (image) {
      EXPECT_EQ(image->bitmap().width(), 40);
    }
  }
}

TEST_F(AsyncImageTest, AServerThatNeverAnswersGivesNothingAfter15Seconds) {
  LoopbackAnswer slow = LoopbackAnswer::text(bytes());
  // The server waits in real time while the loop's clock is virtual, so the steps below pass the
  // 15 s limit before any answer arrives.
  slow.delay = std::chrono::seconds(3);
  server.on("GET", "/slow.jpg", slow);
  auto handle = spawn(mainExecutor(), loadAsyncImage(server.baseURL() + "/slow.jpg"));
  loop.advance(std::chrono::seconds(14));
  EXPECT_FALSE(handle.isDone());
  // 14 s and 2 s make 16 s, one past the limit; the check between them shows that the load did not
  // give up early.
  loop.advance(std::chrono::seconds(2));
  loop.runUntil([&] { return handle.isDone(); });
  EXPECT_FALSE(loop.await(handle.value()));
}

TEST_F(AsyncImageTest, TheViewShowsEmptyThenThePictureAndFollowsANewURL) {
  server.on("GET", "/a.jpg", LoopbackAnswer::text(bytes()));
  server.on("GET", "/missing", LoopbackAnswer::text("gone", 404));
  ui::TestDriver driver(loop, ui::TestDriver::customDevice({200, 200}, 1));
  // Turns each phase into a text that findText can look up. The success text carries the bitmap's
  // width, so "picture 40" also proves that it is the fixture's picture.
  auto describe = [](const AsyncImagePhase& phase) {
    switch (phase.kind) {
      case AsyncImagePhase::Kind::empty:
        return Text("empty");
      case AsyncImagePhase::Kind::success:
        return Text("picture " + std::to_string(phase.image->bitmap().width()));
      case AsyncImagePhase::Kind::failure:
        return Text("failure");
    }
    return Text("?");
  };
  auto host = std::make_shared<HostingView>(AnyView(AsyncImage(server.baseURL() + "/a.jpg", 1, describe)));
  driver.install(host);
  driver.settle();
  // The answer comes in real time, so the view is settled again at each check until the new phase
  // has been laid out.
  loop.runUntil([&] {
    driver.settle();
    return host->findText("picture 40") != nullptr;
  });
  EXPECT_TRUE(host->findText("picture 40"));
  // The same host gets the new URL, so the picture of the old one would still be found if the view
  // kept its phase.
  host->setRootView(AnyView(AsyncImage(server.baseURL() + "/missing", 1, describe)));
  // The rebuild alone, without running the loop: letting it run could deliver the quick 404
  // before the check, on a busy machine.
  host->updateNow();
  EXPECT_TRUE(host->findText("empty")) << "a new URL shows empty at once";
  loop.runUntil([&] {
    driver.settle();
    return host->findText("failure") != nullptr;
  });
  EXPECT_TRUE(host->findText("failure"));
}

}  // namespace
}  // namespace platform::ui::decl
