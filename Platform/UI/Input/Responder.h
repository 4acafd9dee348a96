#pragma once
// What a view mixes in to receive raw touches and to take keyboard focus. A view that wants
// touches derives from both View and Responder; the dispatcher finds it with dynamic_cast. The
// default handlers pass the touches on to the next responder: the nearest superview that is a
// responder.
//
// First responder: at most one per window. `becomeFirstResponder` resigns the window's current
// one first (and fails if it refuses); a responder outside any window cannot become first.
//
// Lives on the main run loop.
namespace platform::ui {

class Event;
class TouchSet;
class View;
class Window;

class Responder {
 public:
  Responder() = default;
  virtual ~Responder();
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;

  virtual void touchesBegan(const TouchSet& touches, const Event& event);
  virtual void touchesMoved(const TouchSet& touches, const Event& event);
  virtual void touchesEnded(const TouchSet& touches, const Event& event);
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);

  /// The nearest superview that is a responder (nullptr when there is none).
  virtual Responder* nextResponder() const;

  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool canResignFirstResponder() const { return true; }
  bool becomeFirstResponder();
  bool resignFirstResponder();
  bool isFirstResponder() const;
  /// The first responder of `window`, or nullptr.
  static Responder* firstResponder(const Window* window);
  /// Asks the key window's first responder, if any, to resign (the keyboard goes away): what an
  /// app sends to "the current first responder" without naming one. False when none resigned.
  static bool resignKeyWindowFirstResponder();

  /// The first responder among the views of `view` and its ancestors (nullptr when none).
  static Responder* responderFor(View* view);

 protected:
  virtual void didBecomeFirstResponder() {}
  virtual void didResignFirstResponder() {}
  /// True while the current first responder resigns because another one of its window is
  /// becoming first (keyboard focus moves rather than goes away).
  static bool isHandingOffFirstResponder();

 private:
  Window* responderWindow() const;
};

}  // namespace platform::ui
