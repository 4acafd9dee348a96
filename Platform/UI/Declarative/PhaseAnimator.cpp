/*
 * Cycles a view through numbered phases by a chain of moves: the appear handler resets the phase
 * and calls `advance`, which sets the next phase and hands itself on as the completion of the
 * animation or as a timed task. The handlers and every pending move share one run record, whose
 * flag and generation decide whether a move still counts.
 */
#include <Platform/UI/Declarative/PhaseAnimator.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/State.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <utility>

namespace platform::ui::decl {

namespace {

constexpr double kFrameSeconds = 1.0 / 60;

/// The cycle of one view: each appearance starts a generation of its own, so a move still pending
/// from before a disappearance (or of a view that went) does nothing.
struct PhaseRun {
  bool running = false;
  std::uint64_t generation = 0;
};

void advance(std::weak_ptr<PhaseRun> weak, std::uint64_t generation, State<std::size_t> phase, std::size_t count,
             std::function<std::optional<Animation>(std::size_t)> animation) {
  const auto run = weak.lock();
  // A quick disappear and reappear leaves `running` true again, so only the generation tells an
  // old chain's pending move from the new chain's.
  if (!run || !run->running || run->generation != generation || count == 0) return;
  const std::size_t next = (*phase + 1) % count;
  // Holds the run weakly, so a pending move doesn't keep it alive; count and animation travel
  // along unchanged from the start of the chain.
  auto again = [weak, generation, phase, count, animation] { advance(weak, generation, phase, count, animation); };
  if (const auto a = animation ? animation(next) : std::nullopt) {
    withAnimation(
        *a, [&] { phase.set(next); }, again);
    return;
  }
  // Going through the clock instead of calling `again` directly shows the phase for a frame and
  // keeps the chain from recursing without end.
  phase.set(next);
  platform::Clock::shared().schedule(
      std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(kFrameSeconds)),
      platform::RunLoop::main().executor(), std::move(again));
}

struct PhaseAnimatorView : View<PhaseAnimatorView> {
  std::size_t count = 0;
  std::function<AnyView(std::size_t)> content;
  std::function<std::optional<Animation>(std::size_t)> animation;
  State<std::size_t> phase{0};
  State<std::shared_ptr<PhaseRun>> run{std::make_shared<PhaseRun>()};

  AnyView body() const {
    // Wraps a stored phase beyond the count, as 4 of 3 shows phase 1, and avoids a modulo by zero.
    const std::size_t shown = count == 0 ? 0 : *phase % count;
    auto start = [r = *run, phase = phase, count = count, animation = animation] {
      if (r->running) return;
      r->running = true;
      ++r->generation;
      // Must precede `advance`, which reads the phase to find the next: 0 leads to 1, or back to 0
      // with a single phase.
      phase.set(0);
      advance(r, r->generation, phase, count, animation);
    };
    auto stop = [r = *run] {
      r->running = false;
      ++r->generation;
    };
    return content(shown).onAppear(start).onDisappear(stop);
  }
};

}  // namespace

AnyView PhaseAnimator(std::size_t phaseCount, std::function<AnyView(std::size_t phase)> content,
                      std::function<std::optional<Animation>(std::size_t phase)> animation) {
  PhaseAnimatorView view;
  view.count = phaseCount;
  view.content = std::move(content);
  view.animation = std::move(animation);
  return AnyView(std::move(view));
}

}  // namespace platform::ui::decl
