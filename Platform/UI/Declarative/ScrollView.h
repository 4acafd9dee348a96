#pragma once
// A scrolling region: its content is offered unlimited room along the scrolling axes and moved
// by a drag (which takes over from buttons inside once the finger travels), clipped to the
// region, with thin indicators while the content is larger and moves (they fade out half a second
// after it comes to rest, so none is drawn at rest). A drag that ends with the finger
// moving glides on, slowing down on the shared clock (a touch stops it; it stops at the
// content's edges). The offset can be read and set through a binding (set inside
// `withAnimation` it scrolls there animated); phase changes (idle, interacting, animating, which
// includes gliding) are reported. Lazy stacks inside build only what is in or near its frame.
// On a desktop the wheel scrolls it too (`scrollByWheel`).
//
// Descriptions are built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <optional>

namespace platform::ui::decl {

enum class ScrollPhase { Idle, Interacting, Animating };

struct ScrollOptions {
  bool vertical = true;
  bool horizontal = false;
  bool showsIndicators = true;
  /// Read and write the content offset (points from the top-leading corner).
  std::optional<Binding<Point>> offset;
  std::function<void(ScrollPhase oldPhase, ScrollPhase newPhase)> onPhaseChange;
};

AnyView ScrollView(AnyView content, ScrollOptions options = {});

class Node;
namespace detail {
/// Room kept clear at the top and bottom of a vertical scroll view's content (a safe-area
/// inset's bar laid over it): the content rests below the top one, scrolls until its end clears
/// the bottom one, and `scrollTo` aims at what lies between. Set by the bar's modifier at each
/// layout, before the scroll view is placed.
void setScrollContentInsets(Node& scroller, double top, double bottom);
}  // namespace detail

class HostingView;
/// A desktop's wheel over `host`: the innermost scroll view under `point` (in the host's bounds)
/// that can move along `delta` (points of offset, > 0 towards the content's end) moves by it, a
/// glide stopped first. False when none can, so the wheel may do something else there.
bool scrollByWheel(HostingView& host, Point point, Point delta);

}  // namespace platform::ui::decl
