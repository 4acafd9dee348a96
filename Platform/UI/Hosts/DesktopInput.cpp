#include <Platform/UI/Hosts/DesktopInput.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Input/PinchGestureRecognizer.h>
#include <Platform/UI/Input/ScrollView.h>
#include <Platform/UI/Views/WindowStack.h>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

// Contact keys of the desktop's own fingers: an SDL finger id will not plausibly take them.
constexpr TouchInjector::Key kPointerKey = ~TouchInjector::Key{0};
constexpr TouchInjector::Key kPairKeyA = kPointerKey - 1;
constexpr TouchInjector::Key kPairKeyB = kPointerKey - 2;

// How much a touchpad's relative change spreads the fingers: a whole touchpad's width of
// spreading is about a fourfold zoom.
constexpr double kTouchpadPinchGain = 3;

}  // namespace

DesktopInput::~DesktopInput() { cancel(); }

// How far two fingers mirrored about `centre`, one above the other or side by side, may spread
// and both stay on the screen.
double DesktopInput::room(Point centre, bool vertical) {
  const DeviceProfile& d = DeviceProfile::current();
  const double half = vertical ? std::min(centre.y, d.screenHeight - centre.y)
                               : std::min(centre.x, d.screenWidth - centre.x);
  return 2 * std::max(half - 1, 0.0);
}

// Where a fresh pinch about `centre` puts its fingers: `kWheelPinchStartDistance` apart along the
// screen's roomier side of the point, as long as both land on the view under the pointer. A finger
// on a bar beside the board would leave the board one finger, and one finger does not pinch, so
// the fingers come closer, or turn the other way, until both land there (a person's two fingers
// go on the board too). Where no spacing keeps them both there, they start as the screen allows.
std::pair<double, bool> DesktopInput::placePinch(Point centre) {
  const bool roomier = room(centre, true) > room(centre, false);
  const auto start = [&](bool vertical) {
    return std::clamp(kWheelPinchStartDistance, 2 * kMinimumPinchDistance,
                      std::max(room(centre, vertical) / 2, 2 * kMinimumPinchDistance));
  };
  const WindowStack& stack = WindowStack::shared();
  const View* target = stack.hitTest(centre).view;
  const auto lands = [&](double distance, bool vertical) {
    const Point offset = vertical ? Point{0, distance / 2} : Point{distance / 2, 0};
    return stack.hitTest(centre - offset).view == target && stack.hitTest(centre + offset).view == target;
  };
  if (target) {
    for (double distance = kWheelPinchStartDistance;; distance = std::max(distance * 0.75, 2 * kMinimumPinchDistance)) {
      for (const bool vertical : {roomier, !roomier}) {
        const double at = std::min(distance, start(vertical));
        if (lands(at, vertical)) return {at, vertical};
      }
      if (distance == 2 * kMinimumPinchDistance) break;
    }
  }
  return {start(roomier), roomier};
}

void DesktopInput::sendPair(TouchInjector::Phase phase) {
  const double half = (mode_ == Mode::Pan ? kPanFingerSpacing : distance_) / 2;
  const Point offset = vertical_ ? Point{0, half} : Point{half, 0};
  touches_.send({{kPairKeyA, phase, center_ + panShift_ - offset}, {kPairKeyB, phase, center_ + panShift_ + offset}});
}

void DesktopInput::end(TouchInjector::Phase phase) {
  if (restArmed_) Clock::shared().cancel(restTimer_);
  restArmed_ = false;
  switch (mode_) {
    case Mode::None:
      return;
    case Mode::Finger:
      if (phase == TouchInjector::Phase::Cancel) {
        touches_.cancel(kPointerKey);
      } else {
        touches_.up(kPointerKey, center_);
      }
      break;
    case Mode::RestingPinch:
      // The wheel's fingers have rested: they report themselves still before they lift, so the
      // pinch's last step is no change and the board does not glide on by the last notch.
      if (phase == TouchInjector::Phase::Up) sendPair(TouchInjector::Phase::Move);
      sendPair(phase);
      break;
    case Mode::DragPinch:
    case Mode::Pan:
      sendPair(phase);
      break;
  }
  mode_ = Mode::None;
}

void DesktopInput::buttonDown(Button button, Point at, bool control) {
  end(TouchInjector::Phase::Up);
  button_ = button;
  center_ = pointer_ = at;
  movedAt_ = Clock::shared().mediaTime();
  vertical_ = false;
  panShift_ = {};
  if (button != Button::Left) {
    // Side by side under the pointer, or beside it at an edge: a pan follows the fingers' middle,
    // so a fixed shift moves the board just the same.
    const double width = DeviceProfile::current().screenWidth, half = kPanFingerSpacing / 2;
    if (at.x - half < 0) panShift_.x = half - at.x;
    if (at.x + half > width) panShift_.x = width - half - at.x;
    mode_ = Mode::Pan;
    sendPair(TouchInjector::Phase::Down);
  } else if (control) {
    mode_ = Mode::DragPinch;
    dragStart_ = at;
    distance_ = kDragPinchStartDistance;
    sendPair(TouchInjector::Phase::Down);
  } else {
    mode_ = Mode::Finger;
    touches_.down(kPointerKey, at);
  }
}

void DesktopInput::pointerMoved(Point at) {
  if (at != pointer_) movedAt_ = Clock::shared().mediaTime();
  pointer_ = at;
  switch (mode_) {
    case Mode::Finger:
      center_ = at;
      touches_.move(kPointerKey, at);
      break;
    case Mode::DragPinch: {
      const Point moved = at - dragStart_;
      distance_ = std::max(kMinimumPinchDistance, kDragPinchStartDistance + 2 * (moved.x + moved.y));
      sendPair(TouchInjector::Phase::Move);
      break;
    }
    case Mode::Pan:
      center_ = at;
      sendPair(TouchInjector::Phase::Move);
      break;
    case Mode::None:
    case Mode::RestingPinch:
      break;
  }
}

void DesktopInput::buttonUp(Button button, Point at) {
  if (mode_ == Mode::None || mode_ == Mode::RestingPinch || button != button_) return;
  // Released somewhere the last motion did not report: the fingers get there first.
  if (at != pointer_) {
    pointerMoved(at);
  } else if (Clock::shared().mediaTime() - movedAt_ >= kRestBeforeRelease) {
    // At rest: the fingers report themselves still, so the gesture's last step is no movement.
    pointerMoved(at);
  }
  end(TouchInjector::Phase::Up);
}

void DesktopInput::pinchBy(Point pointer, double factor) {
  if (!std::isfinite(factor) || factor <= 0) return;
  // The fingers stay on the screen: a pinch that would spread them past it, or close them up,
  // lifts and starts afresh about the same point, as a person's hand would, and goes on there.
  auto begin = [&] {
    end(TouchInjector::Phase::Up);
    const auto [distance, vertical] = placePinch(pointer);
    mode_ = Mode::RestingPinch;
    center_ = pointer;
    vertical_ = vertical;
    panShift_ = {};
    distance_ = distance;
    sendPair(TouchInjector::Phase::Down);
    // A recognizer begins a pinch only once the fingers' distance has changed by more than its
    // hysteresis, and the step that begins it is not applied: the fingers first go out past it
    // and back, so the pinch is under way at a scale of one and every notch after is one whole
    // step of its own (else a lone notch is lost, and the next ones land at once).
    const double widest = room(center_, vertical_);
    const double prime = PinchGestureRecognizer::kHysteresis + 1;
    const double out = distance_ + prime <= widest ? distance_ + prime : distance_ - prime;
    if (out < kMinimumPinchDistance) return;
    const double start = distance_;
    distance_ = out;
    sendPair(TouchInjector::Phase::Move);
    distance_ = start;
    sendPair(TouchInjector::Phase::Move);
  };
  // The pointer moved since the last notch: the next pinch is about where it is now.
  bool fresh = mode_ != Mode::RestingPinch || pointer != center_;
  if (fresh) begin();
  const double widest = std::max(room(center_, vertical_), 2 * kMinimumPinchDistance);
  for (int rounds = 0; rounds < 64 && std::abs(std::log(factor)) > 1e-9; ++rounds) {
    const double reached = std::clamp(distance_ * factor, kMinimumPinchDistance, widest);
    if (reached == distance_) {
      if (fresh) break;  // no room at all here (the pointer at an edge)
      begin();
      fresh = true;
      continue;
    }
    factor /= reached / distance_;
    distance_ = reached;
    sendPair(TouchInjector::Phase::Move);
    fresh = false;
  }
  armRest();
}

void DesktopInput::armRest() {
  if (restArmed_) Clock::shared().cancel(restTimer_);
  restTimer_ = Clock::shared().schedule(kGestureEnd, RunLoop::main().executor(),
                                        [this, token = std::weak_ptr<int>(alive_)] {
                                          if (token.expired()) return;
                                          restArmed_ = false;
                                          if (mode_ == Mode::RestingPinch) end(TouchInjector::Phase::Up);
                                        });
  restArmed_ = true;
}

bool DesktopInput::scrollUnder(Point pointer, Point delta) {
  if (scrollChainUnder(pointer, delta)) return true;
  // Nothing under the pointer scrolls the way the wheel turned: a list that scrolls sideways (a
  // palette strip) takes the turn as a move along it, towards its end as the wheel turns down.
  return delta.x == 0 && delta.y != 0 && scrollChainUnder(pointer, {delta.y, 0});
}

bool DesktopInput::scrollChainUnder(Point pointer, Point delta) {
  const auto hit = WindowStack::shared().hitTest(pointer);
  for (View* v = hit.view; v; v = v->superview()) {
    if (auto* host = dynamic_cast<decl::HostingView*>(v)) {
      const auto fromScreen = host->transformToScreen().inverted();
      if (fromScreen && decl::scrollByWheel(*host, fromScreen->apply(pointer), delta)) return true;
    } else if (auto* scroll = dynamic_cast<ScrollView*>(v); scroll && scroll->isScrollEnabled()) {
      const Size size = scroll->bounds().size, content = scroll->contentSize();
      const Point from = scroll->contentOffset();
      const Point to{std::clamp(from.x + delta.x, 0.0, std::max(0.0, content.width - size.width)),
                     std::clamp(from.y + delta.y, 0.0, std::max(0.0, content.height - size.height))};
      if ((delta.x != 0 && content.width > size.width) || (delta.y != 0 && content.height > size.height)) {
        scroll->setContentOffset(to, false);
        return true;
      }
    }
  }
  return false;
}

void DesktopInput::wheel(Point pointer, double notches, double sideways) {
  if (!std::isfinite(notches) || !std::isfinite(sideways) || (notches == 0 && sideways == 0)) return;
  // A wheel zoom under way goes on; else a scroll view under the pointer scrolls, and elsewhere
  // (a board, a picture) the wheel zooms.
  if (mode_ != Mode::RestingPinch && scrollUnder(pointer, {sideways * kWheelScrollStep, -notches * kWheelScrollStep}))
    return;
  if (notches == 0) return;
  pinchBy(pointer, std::pow(kWheelPinchStep, notches));
}

void DesktopInput::touchpadPinch(Point pointer, double relativeChange) {
  if (relativeChange == 0 || !std::isfinite(relativeChange)) return;
  pinchBy(pointer, std::max(0.5, 1 + kTouchpadPinchGain * relativeChange));
}

void DesktopInput::cancel() { end(TouchInjector::Phase::Cancel); }

}  // namespace platform::ui
