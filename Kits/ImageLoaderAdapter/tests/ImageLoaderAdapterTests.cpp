/*
 * Checks the blur processor on its own and the adapter against a loopback HTTP server. The
 * processor test feeds a black and white picture through a table of scan numbers and looks at
 * pixels near the edge. The adapter tests share a fixture that gives each test its own container
 * folder, server and main loop, and they read the server's request list to tell a download from a
 * cache hit. Asynchronous results are awaited by running that loop.
 */
#include <ImageLoaderAdapter/ImageLoaderAdapter.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/JPEGFixture.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Graphics/Canvas.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace orvik {
namespace {

namespace images = platform::images;
using platform::test::LoopbackAnswer;

// A picture with a hard edge down its middle, which any blur softens.
std::shared_ptr<const platform::ui::Image> hardEdge() {
  // Columns 0 to 19 are black and 20 to 39 white, so without a blur column 18 reads 0 and column
  // 21 reads 255.
  platform::ui::Bitmap bitmap(40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      bitmap.setPixel(
          x, y, x < 20 ? platform::ui::Bitmap::RGBA{0, 0, 0, 255} : platform::ui::Bitmap::RGBA{255, 255, 255, 255});
  return std::make_shared<const platform::ui::Image>(std::move(bitmap));
}

TEST(ProgressiveBlurTests, BlursOnlyThePreviewsOfTheFirstFourScans) {
  const PipelineProgressiveBlurImageProcessor processor;
  EXPECT_EQ(processor.identifier(), "PipelineProgressiveBlurImageProcessor");
  const auto image = hardEdge();
  // Pointer equality: the overload without a context hands back the very same image.
  EXPECT_EQ(processor.process(image), image);

  const images::ImageRequest request;
  const auto data = std::make_shared<const std::string>("bytes");
  // The radii follow 14 - 4 * scan with a floor of 2. The final image carries a valid scan number
  // 1, so only its completed flag can explain why it passes unchanged.
  const struct {
    const char* name;
    nlohmann::json userInfo;
    bool completed;
    std::optional<double> radius;  // none: unchanged
  } cases[] = {
      {"final image", {{"scanNumber", 1}}, true, std::nullopt},
      {"no scan number", nlohmann::json::object(), false, std::nullopt},
      {"scan number not an integer", {{"scanNumber", 1.5}}, false, std::nullopt},
      {"scan number as text", {{"scanNumber", "1"}}, false, std::nullopt},
      {"scan 1", {{"scanNumber", 1}}, false, 10.0},
      {"scan 2", {{"scanNumber", 2}}, false, 6.0},
      {"scan 3", {{"scanNumber", 3}}, false, 2.0},
      {"scan 4", {{"scanNumber", 4}}, false, 2.0},
      {"scan 5", {{"scanNumber", 5}}, false, std::nullopt},
      {"scan 9", {{"scanNumber", 9}}, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const images::ImageContainer in{image, images::ImageType::JPEG, !c.completed, data, c.userInfo};
    const auto out = processor.process(in, images::ImageProcessingContext{request, c.completed});
    EXPECT_EQ(out.type, in.type);
    EXPECT_EQ(out.isPreview, in.isPreview);
    // Both sides are shared pointers, so this asks for the same byte buffer, not an equal copy.
    EXPECT_EQ(out.data, data);
    EXPECT_EQ(out.userInfo, c.userInfo);
    if (!c.radius) {
      // Unchanged means the same image object, which also shows that no needless copy was drawn.
      EXPECT_EQ(out.image, image);
      continue;
    }
    EXPECT_EQ(PipelineProgressiveBlurImageProcessor::blurRadius(c.userInfo["scanNumber"].get<int>()), *c.radius);
    // The edge is softened; a wider blur softens it further from the middle.
    const auto at = [&](int x) { return static_cast<int>(out.image->bitmap().pixel(x, 20).r); };
    // Columns 18 and 21 each lie one column away from the pair that meets at the edge, so even the
    // smallest radius of 2 must reach them.
    EXPECT_GT(at(18), 0);
    EXPECT_LT(at(21), 255);
    // Column 14 is six columns from the first white one at 20, so only the radii 6 and 10 are
    // expected to lighten it.
    if (*c.radius >= 6) {
      EXPECT_GT(at(14), 0);
    }
  }
}

// Members are built before the constructor's body runs, so the folder exists when the container is
// pointed at it. That has to happen before a test makes an adapter, whose constructor opens a disk
// cache in the container.
struct AdapterFixture : ::testing::Test {
  AdapterFixture() { platform::Container::setUp(folder.path()); }

  platform::test::TestLoop loop;
  platform::test::TempDir folder;
  platform::test::LoopbackServer server;
  std::string progressive = [] {
    const auto bytes = platform::test::encodeTestJPEG(platform::test::JPEGKind::Progressive);
    return std::string(bytes.begin(), bytes.end());
  }();

  platform::net::URL url(std::string_view path) const {
    return *platform::net::URL::parse(server.baseURL() + std::string(path));
  }

  void serveImage(const std::string& path) {
    LoopbackAnswer answer = LoopbackAnswer::text(progressive);
    answer.contentType = "image/jpeg";
    server.on("GET", path, answer);
  }

  // Collects every User-Agent value of one request, so a header sent twice shows up as two
  // entries. An index past the last request throws and fails the test.
  std::vector<std::string> userAgents(std::size_t request) const {
    std::vector<std::string> values;
    // Held in a local so that the header loop does not run over part of a temporary.
    const auto sent = server.requests().at(request);
    for (const auto& [name, value] : sent.headers)
      if (platform::net::HTTPHeaders::namesEqual(name, "User-Agent")) values.push_back(value);
    return values;
  }
};

TEST_F(AdapterFixture, IsCreatedByNameWithItsOwnDiskCacheAndOneProcessor) {
  ImageLoaderAdapter::registerClass();
  // Made through the interface type, as a kit would; the cast below then reaches the members that
  // the interface lacks.
  const auto made = platform::ClassRegistry::shared().make<RemoteImageLoader>("PipelineRemoteImageLoader");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->name(), "ORVIK_Pipeline");
  EXPECT_EQ(made->version(), images::ImagePipeline::version());

  const auto& adapter = dynamic_cast<const ImageLoaderAdapter&>(*made);
  EXPECT_EQ(adapter.userAgent(), std::nullopt);
  ASSERT_EQ(adapter.processors().size(), 1u);
  EXPECT_EQ(adapter.processors()[0]->identifier(), "PipelineProgressiveBlurImageProcessor");
  const auto& configuration = adapter.pipeline().configuration();
  EXPECT_TRUE(configuration.isProgressiveDecodingEnabled);
  ASSERT_TRUE(configuration.dataCache);
  EXPECT_EQ(configuration.dataCache->folder(),
            platform::Container::shared().caches() / "com.orvik.image_assets.datacache");
  // The registry is shared by the whole process, so the entry is taken out again for the tests
  // that follow.
  platform::ClassRegistry::shared().unregisterClass("PipelineRemoteImageLoader");
}

TEST_F(AdapterFixture, SendsTheUserAgentOnlyOnceItIsSetAndOnlyOnce) {
  serveImage("/a.jpg");
  serveImage("/b.jpg");
  ImageLoaderAdapter adapter;
  // Each load is awaited before the next begins, which fixes the order: request 0 is /a.jpg and
  // request 1 is /b.jpg.
  EXPECT_EQ(loop.await(adapter.loadImage(url("/a.jpg")))->bitmap().width(), 64);
  adapter.setUserAgent("Dotwell/3.1 (SDK 7)");
  loop.await(adapter.loadImage(url("/b.jpg")));
  ASSERT_EQ(server.requests().size(), 2u);
  // Before: the HTTP client's own default, nothing of the adapter's.
  EXPECT_NE(userAgents(0), std::vector<std::string>{"Dotwell/3.1 (SDK 7)"});
  // Comparing with a one-element list also proves that the agent replaced the client's default
  // instead of being added beside it.
  EXPECT_EQ(userAgents(1), std::vector<std::string>{"Dotwell/3.1 (SDK 7)"});
}

TEST_F(AdapterFixture, CompletionHandlersGetTheImageOrThePipelinesErrorOnTheMainLoop) {
  serveImage("/a.jpg");
  server.on("GET", "/gone.jpg", LoopbackAnswer::text("gone", 404));
  ImageLoaderAdapter adapter;
  struct Answer {
    RemoteImageLoader::ImagePtr image;
    std::exception_ptr error;
    bool onMain;
  };
  std::vector<Answer> answers;
  const auto record = [&](RemoteImageLoader::ImagePtr image, std::exception_ptr error) {
    // The loop is checked inside the callback, since afterwards there would be no telling where it
    // ran.
    answers.push_back({std::move(image), std::move(error), platform::RunLoop::main().isCurrent()});
  };
  adapter.loadImageAt(url("/a.jpg"), record);
  adapter.loadImageAt(url("/gone.jpg"), record);
  loop.runUntil([&] { return answers.size() == 2; });
  for (const auto& answer : answers) EXPECT_TRUE(answer.onMain);
  // The two loads overlap and may finish in either order, so the answers are found by content and
  // not by position.
  const auto ok = std::find_if(answers.begin(), answers.end(), [](const Answer& a) { return a.image != nullptr; });
  ASSERT_NE(ok, answers.end());
  EXPECT_FALSE(ok->error);
  const auto failed = std::find_if(answers.begin(), answers.end(), [](const Answer& a) { return a.error != nullptr; });
  ASSERT_NE(failed, answers.end());
  EXPECT_FALSE(failed->image);
  // An exception_ptr can only be examined by rethrowing it; an error of another type escapes this
  // catch and fails the test.
  try {
    std::rethrow_exception(failed->error);
  } catch (const images::ImagePipelineError& error) {
    EXPECT_EQ(error.statusCode(), 404);
  }
}

TEST_F(AdapterFixture, PreloadedImagesAreCachedAndUnknownOnesCostNoTraffic) {
  serveImage("/1.jpg");
  serveImage("/2.jpg");
  ImageLoaderAdapter adapter;
  EXPECT_EQ(adapter.getCachedImageFor(url("/1.jpg")), nullptr);
  // The miss above must be answered locally: a lookup never starts a download.
  EXPECT_TRUE(server.requests().empty());

  int completions = 0;
  adapter.preloadImagesAt({url("/1.jpg"), url("/2.jpg")}, [&] {
    EXPECT_TRUE(platform::RunLoop::main().isCurrent());
    ++completions;
  });
  loop.runUntil([&] { return completions > 0; });
  // The wait ends at the first completion, so this line catches a callback made once per image
  // instead of once per batch.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(server.requests().size(), 2u);
  const auto cached = adapter.getCachedImageFor(url("/2.jpg"));
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->bitmap().width(), 64);
  // Still the two preload requests, so the picture came from the cache.
  EXPECT_EQ(server.requests().size(), 2u);

  int none = 0;
  // An empty list must complete as well, or a caller waiting for the callback would hang.
  adapter.preloadImagesAt({}, [&] { ++none; });
  loop.runUntil([&] { return none > 0; });
}

}  // namespace
}  // namespace orvik
