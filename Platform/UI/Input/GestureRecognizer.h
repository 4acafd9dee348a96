#pragma once
// The base of the gesture recognizers, with the phone's touch semantics.
//
// Attaching: `addGestureRecognizer(view, recognizer)` (or `recognizer->attach(view)`) keeps the
// recognizer in a side table keyed by the view, which owns it from then on; entries of views that
// are gone are dropped. A touch that lands is offered to the enabled recognizers of the view it
// hit and of that view's ancestors (deepest first, each view's in the order added); the delegate's
// `shouldReceiveTouch` can turn it away. Recognizers see every phase of their touches before the
// views do.
//
// States: possible → began → changed… → ended | cancelled for continuous gestures, possible →
// ended (recognized) for discrete ones, possible → failed for both. Target actions run on every
// change to began, changed, ended and cancelled. A recognizer in a final state ignores touches
// until all of its touches have ended; then it is reset to possible.
//
// Arbitration (among recognizers that share a touch):
// - recognizing (began, or ended straight from possible) asks the delegate's `shouldBegin`
//   first; it is refused while another one that shares a touch has begun and neither delegate
//   allows simultaneous recognition;
// - a recognizer that requires others to fail waits (still possible) while any of them, taking
//   part in the current touches, is possible; it recognizes when they have all failed and fails
//   as soon as one of them recognizes;
// - recognizing fails every possible recognizer sharing a touch unless the two may recognize
//   simultaneously; with `cancelsTouchesInView` (default) the recognizer's touches are cancelled
//   in their views (touchesCancelled, then nothing more for those touches). A recognizer that
//   recognizes while its touches end cancels them instead of letting them end in the view.
// - a recognizer left possible with no touches fails, unless it waits for more (a multi-tap).
//
// Lives on the main run loop.
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Input/Touch.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {

class Event;
class GestureRecognizer;
class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

const char* toString(GestureState state);

/// Questions a recognizer asks its delegate (held weakly).
class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool shouldBegin(GestureRecognizer&) { return true; }
  virtual bool shouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
  virtual bool shouldRecognizeSimultaneouslyWith(GestureRecognizer&, GestureRecognizer& /*other*/) { return false; }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer&)>;

  GestureRecognizer();
  explicit GestureRecognizer(Action action);
  virtual ~GestureRecognizer();
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  GestureState state() const { return state_; }
  void addTarget(Action action);
  void removeAllTargets() { actions_.clear(); }

  bool isEnabled() const { return enabled_; }
  /// Disabling cancels a gesture in progress (and fails a possible one).
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }

  /// This recognizer recognizes only after `other` failed (see the arbitration rules above).
  void requireToFail(const std::shared_ptr<GestureRecognizer>& other);

  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }

  /// The view it is attached to (nullptr when detached or the view is gone).
  View* view() const;
  /// Attaches to `view`. The recognizer must be owned by a shared_ptr.
  void attach(View& view);
  void removeFromView();

  /// The touches it tracks now.
  const TouchSet& touches() const { return touches_; }
  std::size_t numberOfTouches() const;
  /// The centroid of its touches in `view` (nullptr: the window); after they lifted, where they were last.
  Point locationIn(const View* view) const;
  Point locationOfTouch(std::size_t index, const View* view) const;

 protected:
  virtual void touchesBegan(const TouchSet& touches, const Event& event);
  virtual void touchesMoved(const TouchSet& touches, const Event& event);
  virtual void touchesEnded(const TouchSet& touches, const Event& event);
  /// The base cancels a gesture in progress and fails a possible one.
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);
  /// Back to possible: subclasses clear their own tracking here.
  virtual void reset() {}
  /// True while a possible recognizer without touches still waits for more (a multi-tap).
  virtual bool keepsWaiting() const { return false; }

  /// Requests a state change; the arbitration rules above may defer or refuse it.
  void setState(GestureState state);
  /// Stops tracking `touch` (an extra finger the gesture does not want).
  void ignore(const Touch& touch);
  /// Touches still down (not ended or cancelled).
  std::size_t activeTouchCount() const;
  /// Centroid of the active touches (of all tracked touches when none is active), in screen points.
  Point centroidScreen() const;
  /// Maps a vector in screen points into `view`'s bounds space (nullptr: the window's).
  Point screenVectorTo(Point vector, const View* view) const;
  Point vectorToScreen(Point vector, const View* view) const;

 private:
  friend class TouchDispatcher;
  friend void addGestureRecognizer(View& view, std::shared_ptr<GestureRecognizer> recognizer);
  struct Arena;

  bool acceptsNewTouches() const;
  void receive(TouchPhase phase, const TouchSet& touches, const Event& event);
  void finishEvent();
  void forceEnd();
  void transition(GestureState state);
  bool isRecognizing(GestureState state) const;
  bool sharesTouchWith(const GestureRecognizer& other) const;
  bool canRecognizeAlongside(GestureRecognizer& other);
  enum class Verdict { Wait, Fail, Go };
  Verdict requirementsVerdict() const;
  void resolvePending();
  void resolvePendingAs(GestureState state);
  void cancelTouchesInView();
  void doReset();
  void join();
  /// Ends every recognizer taking part in touches (cancelled if running, else failed) and resets it.
  static void endAll();

  GestureState state_ = GestureState::Possible;
  std::optional<GestureState> pending_;  // a recognition waiting for failure requirements
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool involved_ = false;
  std::vector<Action> actions_;
  std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::weak_ptr<View> view_;
  TouchSet touches_;
  Point lastScreenLocation_;
};

/// Attaches `recognizer` to `view` (see GestureRecognizer).
void addGestureRecognizer(View& view, std::shared_ptr<GestureRecognizer> recognizer);
void removeGestureRecognizer(View& view, const GestureRecognizer& recognizer);
/// The recognizers attached to `view`, in the order added.
std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers(const View& view);

}  // namespace platform::ui
