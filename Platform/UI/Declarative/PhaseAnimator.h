#pragma once
// `PhaseAnimator(phaseCount, content, animation)`: content that cycles without end through its
// phases 0 … phaseCount − 1 while it is on screen. `content(phase)` describes it in a phase;
// each move into the next phase (after the last, back to 0) runs under `animation(next)`, and
// the following move starts when that animation has run its course. A phase without an animation
// shows at once and is held for one display frame. It starts in phase 0 when it appears and
// stops when it disappears.
//
// Descriptions are built and used on the main run loop; the clock is `Clock::shared()`.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/Animation.h>

#include <cstddef>
#include <functional>
#include <optional>

namespace platform::ui::decl {

AnyView PhaseAnimator(std::size_t phaseCount, std::function<AnyView(std::size_t phase)> content,
                      std::function<std::optional<Animation>(std::size_t phase)> animation);

}  // namespace platform::ui::decl
