#pragma once
// Gestures of the declarative level: tap, long press, drag (with a minimum distance) and
// magnification, attached with `.gesture`, `.simultaneousGesture` and `.highPriorityGesture`.
//
// Arbitration, per touch sequence: the gestures under the first finger are collected from the
// deepest view up; high-priority ones go first (outermost first), then the normal ones (deepest
// first). A gesture acts only once every gesture before it has failed, or has given way by
// letting the finger travel beyond the 10-point tap slop (so a drag around a button takes over
// once the finger moves); the one that acts makes all other non-simultaneous ones fail.
// Simultaneous gestures act on their own.
//
// Gesture values are plain values; runs and the engine live on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace platform::ui::decl {

class HostingView;
struct NodeHandle;

/// Where the fingers are, in the layout space of the hosting view.
struct TouchSnapshot {
  std::map<std::uint64_t, Point> touches;
  std::uint64_t changed = 0;
  double time = 0;
};

/// One gesture following one touch sequence.
class GestureRun {
 public:
  enum class Phase { Possible, Active, Done, Failed };
  virtual ~GestureRun() = default;

  virtual void down(const TouchSnapshot& s) = 0;
  virtual void moved(const TouchSnapshot& s) = 0;
  virtual void up(const TouchSnapshot& s) = 0;
  /// Ready to act (the engine decides whether it may).
  virtual bool wantsToActivate() const = 0;
  /// Won: acts (callbacks) and goes Active, or Done when it acts once.
  virtual void activate() = 0;
  /// Lost, cancelled or failed: undo any visible state.
  virtual void fail() { phase = Phase::Failed; }
  /// A tap-like gesture whose finger travelled too far no longer holds later gestures back.
  virtual bool yields() const { return false; }

  Phase phase = Phase::Possible;
  /// The frame of the view the gesture is attached to (locations are reported relative to it).
  Rect frame;
};

class GestureEngine;

class GestureSpec {
 public:
  virtual ~GestureSpec() = default;
  virtual std::shared_ptr<GestureRun> makeRun(GestureEngine& engine) const = 0;
};

class AnyGesture {
 public:
  explicit AnyGesture(std::shared_ptr<const GestureSpec> spec) : spec_(std::move(spec)) {}
  template <typename G>
  requires requires(const G& g) {
    { g.erased() } -> std::same_as<AnyGesture>;
  }
  AnyGesture(const G& g) : AnyGesture(g.erased()) {}  // NOLINT(google-explicit-constructor)
  const std::shared_ptr<const GestureSpec>& spec() const { return spec_; }

 private:
  std::shared_ptr<const GestureSpec> spec_;
};

struct TapGesture {
  int count = 1;  // taps in a row within 0.35 s and 10 points
  std::function<void()> action;
  TapGesture onEnded(std::function<void()> a) const {
    TapGesture g = *this;
    g.action = std::move(a);
    return g;
  }
  AnyGesture erased() const;
};

struct LongPressGesture {
  double minimumDuration = 0.5;
  double maximumDistance = 10;
  std::function<void()> action;
  std::function<void(bool)> pressing;
  LongPressGesture onEnded(std::function<void()> a) const {
    LongPressGesture g = *this;
    g.action = std::move(a);
    return g;
  }
  LongPressGesture onPressingChanged(std::function<void(bool)> p) const {
    LongPressGesture g = *this;
    g.pressing = std::move(p);
    return g;
  }
  AnyGesture erased() const;
};

struct DragValue {
  Point startLocation;  // relative to the view's frame
  Point location;
  Size translation;
  Size velocity;  // points per second
};

struct DragGesture {
  double minimumDistance = 10;
  std::function<void(const DragValue&)> changed;
  std::function<void(const DragValue&)> ended;
  DragGesture onChanged(std::function<void(const DragValue&)> f) const {
    DragGesture g = *this;
    g.changed = std::move(f);
    return g;
  }
  DragGesture onEnded(std::function<void(const DragValue&)> f) const {
    DragGesture g = *this;
    g.ended = std::move(f);
    return g;
  }
  AnyGesture erased() const;
};

/// Two fingers: the ratio of their distance to the distance when the second one landed.
struct MagnificationGesture {
  double minimumScaleDelta = 0.01;
  std::function<void(double)> changed;
  std::function<void(double)> ended;
  MagnificationGesture onChanged(std::function<void(double)> f) const {
    MagnificationGesture g = *this;
    g.changed = std::move(f);
    return g;
  }
  MagnificationGesture onEnded(std::function<void(double)> f) const {
    MagnificationGesture g = *this;
    g.ended = std::move(f);
    return g;
  }
  AnyGesture erased() const;
};

/// Runs the gestures of one hosting view. Lives on the main run loop.
class GestureEngine {
 public:
  explicit GestureEngine(HostingView& host);
  ~GestureEngine();

  void began(std::uint64_t id, Point p, double time);
  void moved(std::uint64_t id, Point p, double time);
  void ended(std::uint64_t id, Point p, double time);
  void cancelled();

  /// For runs: calls `fn` after `seconds` on the main loop unless the sequence has ended.
  void after(double seconds, std::function<void()> fn);
  /// Lets a run that changed on its own (a timer) act.
  void arbitrate();

 private:
  struct Slot {
    std::weak_ptr<NodeHandle> node;
    std::shared_ptr<GestureRun> run;
    // From the hosting view's space to the layout space of the view the gesture is attached to,
    // through the effects above it that draw it moved.
    AffineTransform toLayout;
  };
  void collect(Point p);
  // The touches as `slot`'s run sees them.
  const TouchSnapshot& seenBy(const Slot& slot);
  void finish();

  HostingView& host_;
  TouchSnapshot snapshot_;
  TouchSnapshot mapped_;  // scratch for seenBy
  std::vector<Slot> exclusive_;
  std::vector<Slot> simultaneous_;
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
  double lastTapTime_ = -1;
  Point lastTapPoint_;
  int tapStreak_ = 0;
  friend class TapRun;
};

}  // namespace platform::ui::decl
