#include <Create/CameraModel.h>

#include <Platform/Media/ScriptedCameraSource.h>
#include <Platform/System/MediaAuthorization.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace dotwell {
namespace {

namespace media = platform::media;
namespace ui = platform::ui;
using platform::system::CaptureAuthorizationStatus;
using platform::system::CaptureDeviceAuthorization;
using platform::system::CaptureMediaType;
using namespace std::chrono_literals;

// A frame whose left half is red and right half blue, top row green, so turns and mirrors show.
ui::Bitmap marked(int w, int h) {
  ui::Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.setPixel(x, y,
                 y == 0      ? ui::Bitmap::RGBA{0, 255, 0, 255}
                 : x < w / 2 ? ui::Bitmap::RGBA{255, 0, 0, 255}
                             : ui::Bitmap::RGBA{0, 0, 255, 255});
  return b;
}

class CameraModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CaptureDeviceAuthorization::shared().reset();
    CaptureDeviceAuthorization::shared().setCompletionExecutor(loop.executor());
    CaptureDeviceAuthorization::shared().setStatus(CaptureMediaType::Video, CaptureAuthorizationStatus::Authorized);
    media::CameraDevices::shared().reset();
    media::CameraDevices::shared().setFactory(
        [this](media::CameraPosition position) -> std::unique_ptr<media::CameraSource> {
          positions.push_back(position);
          return std::make_unique<media::ScriptedCameraSource>(script);
        });
  }
  void TearDown() override {
    model.reset();
    media::CameraDevices::shared().reset();
    CaptureDeviceAuthorization::shared().reset();
  }

  // Waits until every job already on the model's queue has run, then drains the main loop.
  void settle() {
    std::atomic<bool> done{false};
    model->queue().post([&] { done = true; });
    loop.runUntil([&] { return done.load(); });
    loop.runUntilIdle();
  }

  void startRunning() {
    model = CameraModel::make();
    previews = model->previewImage.publisher().sink([this](const std::optional<ui::Image>& image) {
      if (image) ++previewCount;
    });
    model->start();
    settle();
    ASSERT_TRUE(model->available.get());
  }

  platform::test::TestLoop loop;
  std::shared_ptr<media::ScriptedCameraSource::Script> script = std::make_shared<media::ScriptedCameraSource::Script>();
  std::vector<media::CameraPosition> positions;
  std::shared_ptr<CameraModel> model;
  platform::AnyCancellable previews;
  int previewCount = 0;
};

TEST(CameraModelRender, AnglesPickTheOrientationByNearestQuarter) {
  struct Case {
    double angle;
    ui::PhotoOrientation orientation;
  };
  for (const Case c : {Case{0, ui::PhotoOrientation::Up},
                       {90, ui::PhotoOrientation::Right},
                       {180, ui::PhotoOrientation::Down},
                       {270, ui::PhotoOrientation::Left},
                       {269, ui::PhotoOrientation::Left},
                       {-90, ui::PhotoOrientation::Left},
                       {45, ui::PhotoOrientation::Right},
                       {44, ui::PhotoOrientation::Up},
                       {360, ui::PhotoOrientation::Up}})
    EXPECT_EQ(CameraModel::imageOrientation(c.angle), c.orientation) << c.angle;
}

TEST(CameraModelRender, FramesBecomeCentredSquaresNeverEnlarged) {
  struct Case {
    int width, height, maxSide, side;
  };
  for (const Case c : {Case{1920, 1080, 720, 720}, {1920, 1080, 80, 80}, {64, 48, 80, 48}, {48, 64, 32, 32}}) {
    const auto frame = media::ScriptedCameraSource::frameFrom(marked(c.width, c.height), 0ns);
    const auto image = CameraModel::renderImage(*frame, false, 0, c.maxSide);
    ASSERT_TRUE(image) << c.width;
    EXPECT_EQ(image->bitmap().width(), c.side);
    EXPECT_EQ(image->bitmap().height(), c.side);
    EXPECT_EQ(image->scale(), 1);
  }
  // 40 × 20 from the centre: columns 10 … 29, half red and half blue.
  const auto frame = media::ScriptedCameraSource::frameFrom(marked(40, 20), 0ns);
  const auto plain = CameraModel::renderImage(*frame, false, 0, 720)->bitmap();
  EXPECT_EQ(plain.pixel(0, 5), (ui::Bitmap::RGBA{255, 0, 0, 255}));
  EXPECT_EQ(plain.pixel(19, 5), (ui::Bitmap::RGBA{0, 0, 255, 255}));
  // Front camera: flipped after the turn. A clockwise turn puts the green top row on the right.
  const auto mirrored = CameraModel::renderImage(*frame, true, 0, 720)->bitmap();
  EXPECT_EQ(mirrored.pixel(0, 5), (ui::Bitmap::RGBA{0, 0, 255, 255}));
  const auto turned = CameraModel::renderImage(*frame, false, 90, 720)->bitmap();
  EXPECT_EQ(turned.pixel(19, 10), (ui::Bitmap::RGBA{0, 255, 0, 255}));
  const auto turnedFront = CameraModel::renderImage(*frame, true, 90, 720)->bitmap();
  EXPECT_EQ(turnedFront.pixel(0, 10), (ui::Bitmap::RGBA{0, 255, 0, 255}));
  EXPECT_FALSE(CameraModel::renderImage(media::CameraFrame{}, false, 0, 80));
}

// Waits (in real time) until every job already on the queue has run, leaving the main loop alone.
void drainQueue(const platform::SerialQueue& queue) {
  std::atomic<bool> done{false};
  queue.post([&] { done = true; });
  while (!done.load()) std::this_thread::sleep_for(1ms);
}

TEST_F(CameraModelTest, ABusyMainLoopGetsOnlyTheNewestPreview) {
  startRunning();
  // The main loop is busy while five previews are rendered 100 ms of frame time apart: it then
  // shows the newest once, not a backlog of five.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(script->deliver(marked(96, 40 + 4 * i), i * 100ms));
    drainQueue(model->queue());
  }
  EXPECT_EQ(previewCount, 0);
  EXPECT_EQ(loop.runUntilIdle(), 1u) << "one job carries the previews to the main loop";
  EXPECT_EQ(previewCount, 1);
  ASSERT_TRUE(model->previewImage.get());
  EXPECT_EQ(model->previewImage.get()->bitmap().width(), 56) << "the newest frame's";
  // Later previews arrive as before.
  ASSERT_TRUE(script->deliver(marked(64, 48), 600ms));
  settle();
  EXPECT_EQ(previewCount, 2);
}

TEST_F(CameraModelTest, PreviewsComeAtMostTwelveASecondWhileEveryFrameIsKept) {
  startRunning();
  // Frames 40 ms apart: a preview at 0, 120, 240 and 360 ms, none between.
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(script->deliver(marked(64, 48), i * 40ms));
    settle();
  }
  EXPECT_EQ(previewCount, 4);
  ASSERT_TRUE(model->previewImage.get());
  EXPECT_EQ(model->previewImage.get()->bitmap().width(), 48);
  // The still is taken from the newest frame, whichever produced the last preview.
  ASSERT_TRUE(script->deliver(marked(1920, 1080), 401ms));
  settle();
  std::optional<ui::Image> still;
  int completions = 0;
  EXPECT_TRUE(model->capture([&](std::optional<ui::Image> image) {
    ++completions;
    still = std::move(image);
  }));
  EXPECT_FALSE(model->capture([&](std::optional<ui::Image>) { ++completions; }));  // one at a time
  EXPECT_TRUE(model->isCapturing.get());
  settle();
  settle();
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(model->isCapturing.get());
  ASSERT_TRUE(still);
  EXPECT_EQ(still->bitmap().width(), CameraModel::kStillSide);
}

TEST_F(CameraModelTest, PreviewResolutionIsClampedAndANewOneShowsAtOnce) {
  startRunning();
  struct Case {
    int asked, stored;
  };
  for (const Case c : {Case{10, 32}, {500, 128}, {80, 80}}) {
    model->setPreviewResolution(c.asked);
    settle();
    EXPECT_EQ(model->previewResolutionForTesting(), c.stored);
  }
  ASSERT_TRUE(script->deliver(marked(300, 200), 0ms));
  settle();
  EXPECT_EQ(previewCount, 1);
  model->setPreviewResolution(80);  // the same: the throttle stays
  settle();
  ASSERT_TRUE(script->deliver(marked(300, 200), 10ms));
  settle();
  EXPECT_EQ(previewCount, 1);
  model->setPreviewResolution(96);  // another: the next frame renders at once
  settle();
  ASSERT_TRUE(script->deliver(marked(300, 200), 20ms));
  settle();
  EXPECT_EQ(previewCount, 2);
  EXPECT_EQ(model->previewImage.get()->bitmap().width(), 96);
}

TEST_F(CameraModelTest, StoppingDropsAPreviewOnItsWayAndAnUnpluggedCameraEndsUnavailable) {
  startRunning();
  ASSERT_TRUE(script->deliver(marked(64, 48), 0ms));
  // The frame is rendered on the queue and its preview posted to the main loop; stop first.
  std::atomic<bool> rendered{false};
  model->queue().post([&] { rendered = true; });
  while (!rendered) std::this_thread::yield();
  model->stop();
  settle();
  EXPECT_EQ(previewCount, 0);
  EXPECT_FALSE(model->previewImage.get());
  EXPECT_FALSE(model->capture([](std::optional<ui::Image>) { FAIL() << "no capture while stopped"; }));

  model->start();
  settle();
  ASSERT_TRUE(model->available.get());
  script->end();
  settle();
  EXPECT_FALSE(model->available.get());
  EXPECT_FALSE(script->deliver(marked(64, 48), 1s));
}

TEST_F(CameraModelTest, AccessAndDevicesDecideWhetherTheCameraRuns) {
  // Not yet asked: the prompt's answer starts the session.
  CaptureDeviceAuthorization::shared().reset();
  CaptureDeviceAuthorization::shared().setCompletionExecutor(loop.executor());
  CaptureDeviceAuthorization::shared().setPromptScript(CaptureMediaType::Video, {.granted = true});
  model = CameraModel::make();
  EXPECT_FALSE(model->denied.get());
  model->start();
  loop.runUntil([&] { return model->available.get(); });
  // Switching opens the front camera.
  model->switchCamera();
  EXPECT_FALSE(model->available.get());
  settle();
  EXPECT_TRUE(model->available.get());
  EXPECT_EQ(positions, (std::vector{media::CameraPosition::Back, media::CameraPosition::Front}));
  EXPECT_EQ(model->position(), media::CameraPosition::Front);

  // A device that may not be opened is a refusal; one that fails leaves the camera unavailable.
  script->openResult = media::CameraSource::OpenResult::Denied;
  model->switchCamera();
  settle();
  EXPECT_FALSE(model->available.get());
  EXPECT_TRUE(model->denied.get());

  CaptureDeviceAuthorization::shared().setStatus(CaptureMediaType::Video, CaptureAuthorizationStatus::Denied);
  auto refused = CameraModel::make();
  EXPECT_TRUE(refused->denied.get());
  media::CameraDevices::shared().setFactory(nullptr);  // the real devices: none configured
  CaptureDeviceAuthorization::shared().setStatus(CaptureMediaType::Video, CaptureAuthorizationStatus::Authorized);
  auto none = CameraModel::make();
  none->start();
  std::atomic<bool> done{false};
  none->queue().post([&] { done = true; });
  loop.runUntil([&] { return done.load(); });
  loop.runUntilIdle();
  EXPECT_FALSE(none->available.get());
}

TEST(CameraDevices, AMissingOrOrdinaryFileIsNoCamera) {
  for (const char* path : {"/nonexistent/video9", "/dev/null"}) {
    auto source = media::makeV4L2CameraSource(path);
    EXPECT_EQ(source->open(), media::CameraSource::OpenResult::Failed) << path;
  }
  media::CameraDevices devices;
  devices.setDevicePaths({"/dev/video0"});
  EXPECT_EQ(devices.devicePath(media::CameraPosition::Back), "/dev/video0");
  EXPECT_FALSE(devices.devicePath(media::CameraPosition::Front));
  EXPECT_EQ(devices.makeSource(media::CameraPosition::Front), nullptr);
}

}  // namespace
}  // namespace dotwell
