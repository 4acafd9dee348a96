#include <Platform/UI/Hosts/HeadlessHost.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Animation/DisplayLink.h>
#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Views/Renderer.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <cmath>

namespace platform::ui {

HeadlessHost::HeadlessHost(std::optional<DeviceProfile> profile) : profile_(std::move(profile)) {}

HeadlessHost::~HeadlessHost() = default;

DeviceProfile HeadlessHost::profile() const { return profile_ ? *profile_ : DeviceProfile::current(); }

Size HeadlessHost::screenSize() const {
  const DeviceProfile p = profile();
  return {p.screenWidth, p.screenHeight};
}

double HeadlessHost::scale() const { return profile().scale; }

int HeadlessHost::pixelWidth() const { return static_cast<int>(std::lround(screenSize().width * scale())); }

int HeadlessHost::pixelHeight() const { return static_cast<int>(std::lround(screenSize().height * scale())); }

void HeadlessHost::draw(Bitmap& frame, const std::function<void(Canvas&)>& paint) {
  const int width = pixelWidth();
  const int height = pixelHeight();
  if (frame.width() != width || frame.height() != height) frame = Bitmap(width, height);
  // The clear covers every pixel, so the canvas never reads the frame's old picture in.
  Canvas canvas(frame, scale());
  canvas.clear(background_);
  paint(canvas);
}  // the canvas hands its pixels over when it goes away

const Bitmap& HeadlessHost::renderFrame() {
  assertOnMainLoop();
  draw(lastFrame_, [](Canvas& canvas) { WindowStack::shared().render(canvas); });
  return lastFrame_;
}

Bitmap HeadlessHost::renderFrame(Window& window) {
  assertOnMainLoop();
  window.layoutIfNeeded();
  Bitmap frame;
  draw(frame, [&](Canvas& canvas) { render(window, canvas); });
  return frame;
}

void HeadlessHost::writePNG(const std::filesystem::path& path) { renderFrame().writePNG(path); }

void HeadlessHost::start() {
  assertOnMainLoop();
  if (link_) return;
  link_ = std::make_unique<DisplayLink>([this](const DisplayLink&) { tick(); });
  link_->setPreferredFramesPerSecond(DisplayLink::kNativeFramesPerSecond);
  link_->start();
}

void HeadlessHost::stop() {
  assertOnMainLoop();
  link_.reset();  // invalidates the link: no tick after this
}

bool HeadlessHost::isRunning() const { return link_ != nullptr; }

void HeadlessHost::tick() {
  if (!WindowStack::shared().needsDisplay()) return;
  renderFrame();
  ++pacedFrames_;
  if (frameHandler_) frameHandler_(lastFrame_);
}

void HeadlessHost::runFor(Nanoseconds duration) {
  assertOnMainLoop();
  start();
  RunLoop& loop = RunLoop::main();
  if (auto* virtualClock = dynamic_cast<VirtualClock*>(&Clock::shared())) {
    loop.runUntilIdle();
    virtualClock->advance(duration);
    loop.runUntilIdle();
  } else {
    // The real clock: the loop runs (frames included) until the stop timer fires.
    const TimerId stopTimer = Clock::shared().schedule(duration, loop.executor(), [&loop] { loop.stop(); });
    loop.run();
    Clock::shared().cancel(stopTimer);
  }
  if (WindowStack::shared().needsDisplay()) tick();
}

}  // namespace platform::ui
