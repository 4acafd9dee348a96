#include <Platform/UI/Hosts/FrameWatchdog.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/UILog.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <vector>

namespace platform::ui {

namespace {

// Hosting views found depth first under `view`, kept alive for the rebuilds run over them.
void collectHostingViews(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& out) {
  if (dynamic_cast<decl::HostingView*>(view.get())) out.push_back(view);
  for (const auto& sub : view->subviews()) collectHostingViews(sub, out);
}

}  // namespace

struct FrameWatchdog::State : std::enable_shared_from_this<State> {
  Options options;
  std::optional<TimerId> timer;
  // Media time of the first check that saw the stack needing display since the last frame.
  std::optional<double> pendingSince;
  std::uint64_t rescued = 0;

  void arm() {
    const auto interval = std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double>(kCheckInterval));
    timer = Clock::shared().schedule(interval, RunLoop::main().executor(), [weak = weak_from_this()] {
      const auto self = weak.lock();
      if (!self || !self->timer) return;
      self->timer.reset();
      self->check();
      // A draw that stopped the watchdog (a close handled on the way) leaves it stopped.
      if (!self->timer && self->running) self->arm();
    });
  }

  // A tree whose state changed but whose rebuild never ran shows nothing new and asks for no
  // frame, so the stack's display state cannot tell it from a quiet screen; its own record of the
  // change can. Answers whether any was rebuilt.
  bool rebuildStalledTrees(double now) {
    std::vector<std::shared_ptr<View>> hosts;
    for (const auto& window : WindowStack::shared().windows()) collectHostingViews(window, hosts);
    bool rebuilt = false;
    for (const auto& view : hosts) {
      auto& host = static_cast<decl::HostingView&>(*view);
      const auto since = host.pendingUpdateSince();
      if (!since || now - *since + 1e-6 < kStallSeconds) continue;
      uiLog().warning("the {} host's screen changed {:.2f} s ago and was not rebuilt: rebuilding it now", options.host,
                      now - *since);
      host.updateNow();
      rebuilt = true;
    }
    return rebuilt;
  }

  void check() {
    if (rebuildStalledTrees(Clock::shared().mediaTime())) {
      ++rescued;
      pendingSince.reset();
      options.drawFrame();
      return;
    }
    const bool stale = options.needsFrame ? options.needsFrame() : WindowStack::shared().needsDisplay();
    if (!stale) {
      pendingSince.reset();
      return;
    }
    const double now = Clock::shared().mediaTime();
    if (!pendingSince) {
      pendingSince = now;
      return;
    }
    const double waited = now - *pendingSince;
    // A hair of rounding in the timer's nanoseconds must not put the rescue off by a whole check.
    if (waited + 1e-6 < kStallSeconds) return;
    ++rescued;
    uiLog().warning("the {} host drew no frame {:.2f} s after the screen changed: drawing one now", options.host,
                    waited);
    pendingSince.reset();
    options.drawFrame();
  }

  bool running = false;
};

FrameWatchdog::FrameWatchdog(Options options) : state_(std::make_shared<State>()) {
  if (!options.drawFrame) throw std::invalid_argument("FrameWatchdog: a host must say how to draw a frame");
  state_->options = std::move(options);
}

FrameWatchdog::~FrameWatchdog() { stop(); }

void FrameWatchdog::start() {
  assertOnMainLoop();
  if (state_->running) return;
  state_->running = true;
  state_->pendingSince.reset();
  state_->arm();
}

void FrameWatchdog::stop() {
  state_->running = false;
  state_->pendingSince.reset();
  if (state_->timer) {
    Clock::shared().cancel(*state_->timer);
    state_->timer.reset();
  }
}

bool FrameWatchdog::isRunning() const { return state_->running; }

void FrameWatchdog::frameDrawn() { state_->pendingSince.reset(); }

std::uint64_t FrameWatchdog::rescuedFrameCount() const { return state_->rescued; }

}  // namespace platform::ui
