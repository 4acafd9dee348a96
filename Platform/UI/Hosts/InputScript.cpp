/*
 * Turns a text of timed gestures into pointer and touch steps that run as timers on the main loop.
 * `parse` checks the whole text and throws at the first bad line, so a script that comes back
 * holds complete gestures. `play` gives each gesture to a `Player`, which schedules its steps at
 * once, all measured from the moment of the call. Taps, drags, pans and the wheel go through a
 * `DesktopInput`, while a pinch sends its two fingers straight to the injector. The player owns
 * the timers, so its lifetime is the lifetime of the play.
 */
#include <Platform/UI/Hosts/InputScript.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Hosts/DesktopInput.h>
#include <Platform/UI/Hosts/TouchInjector.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>

namespace platform::ui {

namespace {

constexpr int kSteps = 10;
// Seconds from a tap's press to its release; the gesture's own `duration` plays no part in a tap.
constexpr double kTapHold = 0.05;
constexpr double kLongestGesture = 60;
// The pinch's own fingers: keys of the script's, apart from the desktop's.
constexpr TouchInjector::Key kPinchA = 1;
constexpr TouchInjector::Key kPinchB = 2;

// The words are views into `line`, so the script's text has to outlive them. A carriage return
// counts as a blank, so lines ending in CRLF read like the others.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // Blanks at the end of a line leave `i == start`, which must not become an empty word.
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

std::optional<double> number(std::string_view word) {
  double value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word has to be read: "12px" stops at the "p" and is refused. `from_chars` also
  // accepts "inf" and "nan", hence the test for a finite value.
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

InputScript InputScript::parse(std::string_view text) {
  if (text.size() > kMaximumLength)
    throw std::invalid_argument("input script: longer than " + std::to_string(kMaximumLength) + " bytes");
  InputScript script;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so the number in an error is the line's
    // place in the text.
    ++lineNumber;
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // The rest is cut off before the line is read, so the `continue` below cannot loop on the same
    // line. A last line without a line break leaves an empty rest, which ends the loop.
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto w = words(line);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      return std::invalid_argument("input script line " + std::to_string(lineNumber) + ": " + why);
    };
    if (w.size() < 2) throw fail("a time and a gesture are needed");
    std::vector<double> args;
    // Numbers are read before the gesture's name is looked at, so "1 hop x" is refused for "x",
    // not for "hop".
    for (std::size_t i = 2; i < w.size(); ++i) {
      const auto v = number(w[i]);
      if (!v) throw fail("'" + std::string(w[i]) + "' is not a number");
      args.push_back(*v);
    }
    const auto at = number(w[0]);
    if (!at || *at < 0) throw fail("the time must be a number of seconds, 0 or more");
    Gesture g;
    g.at = *at;
    auto arity = [&](std::size_t least, std::size_t most) {
      if (args.size() < least || args.size() > most)
        throw fail("'" + std::string(w[1]) + "' takes " + std::to_string(least) +
                   (most > least ? " or " + std::to_string(most) : std::string()) + " numbers");
    };
    auto duration = [&](std::size_t index) {
      // Without the optional number the gesture keeps its default duration.
      if (args.size() <= index) return;
      if (!(args[index] > 0 && args[index] <= kLongestGesture))
        throw fail("a gesture lasts more than 0 and at most 60 s");
      g.duration = args[index];
    };
    const std::string_view verb = w[1];
    if (verb == "tap") {
      arity(2, 2);
      g.kind = Kind::Tap;
      g.from = g.to = {args[0], args[1]};
    } else if (verb == "drag" || verb == "pan") {
      arity(4, 5);
      g.kind = verb == "drag" ? Kind::Drag : Kind::Pan;
      g.from = {args[0], args[1]};
      g.to = {args[2], args[3]};
      duration(4);
    } else if (verb == "pinch") {
      arity(4, 5);
      if (!(args[2] > 0 && args[3] > 0)) throw fail("a pinch's distances are more than 0");
      g.kind = Kind::Pinch;
      g.from = g.to = {args[0], args[1]};
      g.startDistance = args[2];
      g.endDistance = args[3];
      duration(4);
    } else if (verb == "wheel") {
      arity(3, 3);
      g.kind = Kind::Wheel;
      g.from = g.to = {args[0], args[1]};
      g.notches = args[2];
    } else {
      throw fail("unknown gesture '" + std::string(verb) + "' (tap, drag, pinch, pan, wheel)");
    }
    // Tested before the gesture is added: a script of exactly `kMaximumGestures` passes and one
    // more fails.
    if (script.gestures_.size() == kMaximumGestures)
      throw fail("more than " + std::to_string(kMaximumGestures) + " gestures");
    script.gestures_.push_back(g);
  }
  return script;
}

namespace {

// Holds one running play. It has to be owned by a `shared_ptr` before `schedule` is called,
// because `at` takes a weak reference to it.
struct Player : std::enable_shared_from_this<Player> {
  explicit Player(TouchInjector* borrowed)
      : own(borrowed ? nullptr : std::make_unique<TouchInjector>()),
        touches(borrowed ? *borrowed : *own),
        desktop(touches) {}
  // Timers go first, so no later step can press again what is lifted here. The injector may be
  // borrowed and live on, which is why the desktop's touches and both pinch fingers are cancelled
  // explicitly.
  ~Player() {
    for (const TimerId id : timers) Clock::shared().cancel(id);
    desktop.cancel();
    touches.cancel(kPinchA);
    touches.cancel(kPinchB);
  }

  void at(double seconds, std::function<void()> step) {
    const auto delay = std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double>(seconds));
    // A step already due when the play is let go finds it gone.
    timers.push_back(
        Clock::shared().schedule(delay, RunLoop::main().executor(), [weak = weak_from_this(), step = std::move(step)] {
          // The steps capture a bare `this`. The lock proves the player is still there and keeps
          // it alive until the step returns, even if the step makes the owner drop its handle.
          if (const auto self = weak.lock()) step();
        }));
  }

  // Both fingers travel in one `send`, level with the centre: about (100, 50) at distance 40 they
  // are at (80, 50) and (120, 50).
  void pinchPair(TouchInjector::Phase phase, Point centre, double distance) {
    const Point half{distance / 2, 0};
    touches.send({{kPinchA, phase, centre - half}, {kPinchB, phase, centre + half}});
  }

  void schedule(const InputScript::Gesture& g) {
    using Kind = InputScript::Kind;
    const double step = g.duration / kSteps;
    switch (g.kind) {
      case Kind::Tap:
        at(g.at, [this, g] { desktop.buttonDown(DesktopInput::Button::Left, g.from); });
        at(g.at + kTapHold, [this, g] { desktop.buttonUp(DesktopInput::Button::Left, g.from); });
        break;
      case Kind::Drag:
      case Kind::Pan: {
        // A pan takes the same steps as a drag and differs in the button held.
        const auto button = g.kind == Kind::Drag ? DesktopInput::Button::Left : DesktopInput::Button::Right;
        at(g.at, [this, g, button] { desktop.buttonDown(button, g.from); });
        // Starts at 1 because the press already stands at `from`. Going from x = 0 to x = 100,
        // step 3 is at 30 and step 10 at 100.
        for (int k = 1; k <= kSteps; ++k)
          at(g.at + step * k,
             [this, g, k] { desktop.pointerMoved(lerp(g.from, g.to, static_cast<double>(k) / kSteps)); });
        at(g.at + g.duration, [this, g, button] { desktop.buttonUp(button, g.to); });
        break;
      }
      case Kind::Pinch:
        at(g.at, [this, g] { pinchPair(TouchInjector::Phase::Down, g.from, g.startDistance); });
        for (int k = 1; k <= kSteps; ++k) {
          // From 100 to 200 points apart, step 5 gives 150.
          const double d = g.startDistance + (g.endDistance - g.startDistance) * k / kSteps;
          at(g.at + step * k, [this, g, d] { pinchPair(TouchInjector::Phase::Move, g.from, d); });
        }
        at(g.at + g.duration, [this, g] { pinchPair(TouchInjector::Phase::Up, g.from, g.endDistance); });
        break;
      case Kind::Wheel:
        at(g.at, [this, g] { desktop.wheel(g.from, g.notches); });
        break;
    }
  }

  // Null when the injector is borrowed. The order of these members matters: `touches` may refer to
  // `*own` and `desktop` is built on `touches`, so they are made in this order and destroyed in
  // reverse.
  std::unique_ptr<TouchInjector> own;
  TouchInjector& touches;
  DesktopInput desktop;
  std::vector<TimerId> timers;
};

}  // namespace

// The handle hides the type, yet releasing the last copy still runs `~Player`, which ends the
// play. An empty script gives a handle with no timers.
std::shared_ptr<void> InputScript::play(TouchInjector* touches) const {
  auto player = std::make_shared<Player>(touches);
  for (const auto& g : gestures_) player->schedule(g);
  return player;
}

}  // namespace platform::ui
