#pragma once
// A view that turns touches into control events and runs the actions registered for them.
//
// Tracking follows one finger (others are ignored): touch-down when it lands; while it moves,
// drag-enter / drag-exit when it crosses the edge and drag-inside / drag-outside after each move;
// touch-up-inside or touch-up-outside when it lifts; touch-cancel when the system or a gesture
// recognizer takes the touch away. "Inside" while tracking means within 70 points around the
// bounds, so a finger that slides a little off a button still lifts inside it, as on the phone.
// The control is highlighted while the finger is inside. A disabled control does not track: its
// touches pass on to the next responder.
//
// Lives on the main run loop.
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Views/View.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::ui {

class Touch;

enum class ControlEvent : std::uint32_t {
  TouchDown = 1u << 0,
  TouchDownRepeat = 1u << 1,
  TouchDragInside = 1u << 2,
  TouchDragOutside = 1u << 3,
  TouchDragEnter = 1u << 4,
  TouchDragExit = 1u << 5,
  TouchUpInside = 1u << 6,
  TouchUpOutside = 1u << 7,
  TouchCancel = 1u << 8,
  ValueChanged = 1u << 12,
  PrimaryActionTriggered = 1u << 13,
  EditingDidBegin = 1u << 16,
  EditingChanged = 1u << 17,
  EditingDidEnd = 1u << 18,
  EditingDidEndOnExit = 1u << 19,
  AllTouchEvents = 0x0FFFu,
  AllEditingEvents = 0x000F0000u,
  AllEvents = 0xFFFFFFFFu,
};

constexpr ControlEvent operator|(ControlEvent a, ControlEvent b) {
  return static_cast<ControlEvent>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool intersects(ControlEvent mask, ControlEvent event) {
  return (static_cast<std::uint32_t>(mask) & static_cast<std::uint32_t>(event)) != 0;
}

class Control : public View, public Responder {
 public:
  static constexpr double kTrackingTolerance = 70;  // points around the bounds that still count as inside

  using Action = std::function<void(Control&)>;
  using ActionId = std::uint64_t;

  Control();
  explicit Control(const Rect& frame);
  ~Control() override;

  /// Runs `action` for every event in `events`, after the actions added before it.
  ActionId addAction(ControlEvent events, Action action);
  void removeAction(ActionId id);
  /// Runs the actions registered for `event` now.
  void sendActions(ControlEvent event);

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  bool isTracking() const { return tracking_ != nullptr; }
  bool isTouchInside() const { return touchInside_; }

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

 protected:
  /// Called when enabled, selected or highlighted changes; the base asks for a redraw.
  virtual void stateDidChange();
  /// After touch-up-inside (buttons send primary-action-triggered here).
  virtual void didTouchUpInside() {}
  bool isInsideForTracking(Point local) const;

 private:
  struct Entry {
    ActionId id;
    ControlEvent events;
    Action action;
  };
  std::vector<Entry> actions_;
  ActionId nextId_ = 1;
  const Touch* tracking_ = nullptr;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool touchInside_ = false;
};

}  // namespace platform::ui
