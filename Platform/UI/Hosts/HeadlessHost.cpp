/*
 * Paints the shared window stack, or one window, into a pixel buffer sized from the device
 * profile. Direct calls and the link's ticks both end in `drawFrame`, which repaints the host's
 * buffer and marks the cached bitmap stale; `lastFrame` converts it when next asked. The host
 * counts as running while `link_` exists, so start, stop and `isRunning` agree through that one
 * pointer. `runFor` makes the ticks happen by moving a virtual clock or by running the main loop.
 */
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

// Rounds to the nearest pixel: 390.5 points at scale 3 are 1171.5, which gives 1172.
int HeadlessHost::pixelWidth() const { return static_cast<int>(std::lround(screenSize().width * scale())); }

int HeadlessHost::pixelHeight() const { return static_cast<int>(std::lround(screenSize().height * scale())); }

void HeadlessHost::draw(FrameBuffer& frame, const std::function<void(Canvas&)>& paint) {
  frame.resize(pixelWidth(), pixelHeight());
  // The clear covers every pixel, so nothing of the frame's old picture is left.
  Canvas canvas(frame, scale());
  canvas.clear(background_);
  paint(canvas);
}

const FrameBuffer& HeadlessHost::drawFrame() {
  assertOnMainLoop();
  draw(frame_, [](Canvas& canvas) { WindowStack::shared().render(canvas); });
  lastFrameCurrent_ = false;
  return frame_;
}

const Bitmap& HeadlessHost::renderFrame() {
  drawFrame();
  return lastFrame();
}

const Bitmap& HeadlessHost::lastFrame() const {
  if (!lastFrameCurrent_) {
    frame_.copyTo(lastFrame_);
    lastFrameCurrent_ = true;
  }
  return lastFrame_;
}

Bitmap HeadlessHost::renderFrame(Window& window) {
  assertOnMainLoop();
  window.layoutIfNeeded();
  // A local buffer, so `frame_` and its cached bitmap keep the last frame of the stack.
  FrameBuffer frame;
  draw(frame, [&](Canvas& canvas) { render(window, canvas); });
  return frame.toBitmap();
}

void HeadlessHost::writePNG(const std::filesystem::path& path) { drawFrame().writePNG(path); }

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
  // A tick with nothing to show neither counts as a frame nor reaches the handlers.
  if (!WindowStack::shared().needsDisplay()) return;
  drawFrame();
  ++pacedFrames_;
  if (frameHandler_) frameHandler_(lastFrame());
  if (frameShownHandler_) frameShownHandler_();
}

void HeadlessHost::runFor(Nanoseconds duration) {
  assertOnMainLoop();
  start();
  RunLoop& loop = RunLoop::main();
  if (auto* virtualClock = dynamic_cast<VirtualClock*>(&Clock::shared())) {
    // Work already queued runs before time moves, so the timers it arms fall within `duration`.
    loop.runUntilIdle();
    virtualClock->advance(duration);
    loop.runUntilIdle();
  } else {
    // The real clock: the loop runs (frames included) until the stop timer fires.
    const TimerId stopTimer = Clock::shared().schedule(duration, loop.executor(), [&loop] { loop.stop(); });
    loop.run();
    Clock::shared().cancel(stopTimer);
  }
  // A change made after the last tick is still pending here. Going through `tick` counts its frame
  // and tells the handlers.
  if (WindowStack::shared().needsDisplay()) tick();
}

}  // namespace platform::ui
