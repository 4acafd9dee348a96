/*
 * Drives the interface from test code: it installs content, finds views, feeds touches and keys,
 * moves virtual time and reads back pixels or a text dump. Building a driver swaps in its device
 * profile and resets the shared window stack, touch dispatcher, keyboard notifications and
 * shortcuts; destroying it resets them again and restores the old profile. Drivers therefore share
 * global state and must not overlap. Input methods run the main loop until idle after what they
 * send, so the effects are in place when they return. Gestures that take time go through
 * `advance`, which needs a virtual clock.
 */
#include <Platform/UI/Hosts/TestDriver.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Input/KeyShortcuts.h>
#include <Platform/UI/Input/KeyboardNotifications.h>
#include <Platform/UI/Input/Label.h>
#include <Platform/UI/Input/TextField.h>
#include <Platform/UI/Input/TouchDispatcher.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <fmt/core.h>

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <typeinfo>

namespace platform::ui {

namespace {

// The id lets a registration be withdrawn wherever its entry has moved to in the list.
struct TextReaderEntry {
  std::uint64_t id;
  TestDriver::TextReader reader;
};

// One list for the whole process, made on first use. Readers belong to their cancellables, not to
// a driver, so they can outlast one.
std::vector<TextReaderEntry>& textReaders() {
  static std::vector<TextReaderEntry> readers;
  return readers;
}

// 1/60 s is 16,666,666.67 ns: rounding gives 16,666,667, truncating 16,666,666.
Nanoseconds toNanoseconds(double seconds) {
  // Rounded, so that steps of 1/60 s land on the display link's frames rather than a nanosecond short.
  return std::chrono::round<Nanoseconds>(std::chrono::duration<double>(seconds));
}

// Keys for the driver's fingers in the touch injector: finger n of a script is key n.
constexpr TouchInjector::Key kTapKey = 1'000'000;
// The driver's keys start at a million to stay clear of the small finger numbers `multiTouch` uses
// as keys. These two also serve `twoFingerPan`.
constexpr TouchInjector::Key kDriverPinchKeyA = 1'000'001;
constexpr TouchInjector::Key kDriverPinchKeyB = 1'000'002;

// Names the view's dynamic type, falling back to the mangled name when demangling fails. The
// demangled buffer comes from malloc and is freed here; on failure it is null, which `free`
// accepts. The namespace is removed at the front alone, so template arguments keep theirs.
std::string typeName(const View& view) {
  const char* mangled = typeid(view).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  constexpr std::string_view ours = "platform::ui::";
  if (name.starts_with(ours)) name.erase(0, ours.size());
  return name;
}

std::string formatRect(const Rect& r) {
  return fmt::format("({:g}, {:g}, {:g}, {:g})", r.x(), r.y(), r.width(), r.height());
}

// Depth first, a view before its subviews, subviews front to back.
void collect(View& view, const std::function<bool(const View&)>& matches, std::vector<View*>& out) {
  if (matches(view)) out.push_back(&view);
  const auto& subviews = view.subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) collect(**it, matches, out);
}

// Writes one line per view, indented two spaces a level. Subviews come back to front, the reverse
// of the order in which `collect` searches.
void dump(const View& view, int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += typeName(view);
  out += ' ';
  out += formatRect(view.frame());
  if (!view.accessibilityIdentifier().empty()) out += fmt::format(" id=\"{}\"", view.accessibilityIdentifier());
  if (auto text = TestDriver::textOf(view)) out += fmt::format(" text=\"{}\"", *text);
  if (view.isHidden()) out += " hidden";
  out += '\n';
  for (const auto& sub : view.subviews()) dump(*sub, depth + 1, out);
}

// Splits UTF-8 text into code points, each as its own string (a malformed byte stands alone).
std::vector<std::string> codePoints(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length: 0xC3 shifted right by 5 is 6, so two bytes. A
    // stray continuation byte such as 0x80 matches no pattern and counts as one.
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text takes just the bytes that are left.
    n = std::min(n, text.size() - i);
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

// The other constructor does the whole setup first; `loop_` then makes `clock()` use this loop's
// clock instead of looking at the shared one.
TestDriver::TestDriver(platform::test::TestLoop& loop, DeviceProfile device) : TestDriver(std::move(device)) {
  loop_ = &loop;
}

// `replaced_` reads the current profile before the body overwrites it; the destructor needs it to
// put things back.
TestDriver::TestDriver(DeviceProfile device) : device_(std::move(device)), replaced_(DeviceProfile::current()) {
  assertOnMainLoop();
  DeviceProfile::setCurrent(device_);
  WindowStack::resetShared();
  TouchDispatcher::resetShared();
  KeyboardNotifications::resetShared();
  KeyShortcuts::resetShared();
}

// The order matters. `desktop_` is built on `touches_`, so it goes first, and touches are
// cancelled while the window and the dispatcher that know them still exist. The loop is drained
// before the profile is restored, so leftover work still sees this driver's device.
TestDriver::~TestDriver() {
  desktop_.reset();
  touches_.cancelAll();
  window_.reset();
  TouchDispatcher::resetShared();
  WindowStack::resetShared();
  KeyboardNotifications::resetShared();
  KeyShortcuts::resetShared();
  RunLoop::main().runUntilIdle();
  DeviceProfile::setCurrent(replaced_);
}

DeviceProfile TestDriver::customDevice(Size screen, double scale, EdgeInsets safeArea) {
  // Fields not set below keep the values of the stock phone.
  DeviceProfile d = DeviceProfile::phone();
  d.screenWidth = screen.width;
  d.screenHeight = screen.height;
  d.scale = scale;
  d.safeArea = {safeArea.top, safeArea.left, safeArea.bottom, safeArea.right};
  return d;
}

// ---- Content -----------------------------------------------------------------------------------

Window& TestDriver::showWindow(std::shared_ptr<Window> window) {
  // Takes the place of the window shown before, on which the driver gives up its hold.
  window_ = std::move(window);
  window_->makeKeyAndVisible();
  window_->layoutIfNeeded();
  settle();
  return *window_;
}

Window& TestDriver::install(std::shared_ptr<View> root) {
  if (!root) throw std::invalid_argument("TestDriver::install: no root view");
  auto window = std::make_shared<Window>();
  // A root without a size fills the window; one that already has a frame keeps it.
  if (root->frame().isEmpty()) root->setFrame(window->bounds());
  window->addSubview(std::move(root));
  return showWindow(std::move(window));
}

Window& TestDriver::install(std::shared_ptr<ViewController> controller) {
  if (!controller) throw std::invalid_argument("TestDriver::install: no view controller");
  auto window = std::make_shared<Window>();
  window->setRootViewController(std::move(controller));
  return showWindow(std::move(window));
}

// ---- Finding -----------------------------------------------------------------------------------

std::vector<View*> TestDriver::findAll(const std::function<bool(const View&)>& matches) const {
  std::vector<View*> out;
  const auto windows = WindowStack::shared().windows();
  // Goes from the stack's last window to its first, so among equal matches `find` and `findByText`
  // answer the one in the window nearest the top.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) collect(**it, matches, out);
  return out;
}

std::vector<View*> TestDriver::findAll(std::string_view accessibilityIdentifier) const {
  return findAll([&](const View& v) { return v.accessibilityIdentifier() == accessibilityIdentifier; });
}

View* TestDriver::find(std::string_view accessibilityIdentifier) const {
  auto all = findAll(accessibilityIdentifier);
  return all.empty() ? nullptr : all.front();
}

// The text must match exactly; part of a title finds nothing.
View* TestDriver::findByText(std::string_view text) const {
  auto all = findAll([&](const View& v) {
    auto shown = textOf(v);
    return shown && *shown == text;
  });
  return all.empty() ? nullptr : all.front();
}

// Asks the added readers first, the newest before the older, so a test can override what a
// built-in view reports. A reader that returns nothing passes the view on.
std::optional<std::string> TestDriver::textOf(const View& view) {
  const auto& readers = textReaders();
  for (auto it = readers.rbegin(); it != readers.rend(); ++it) {
    if (auto text = it->reader(view)) return text;
  }
  // A label answers even when its text is empty, so its accessibility label is not consulted.
  if (auto* label = dynamic_cast<const Label*>(&view)) return label->text();
  if (auto* field = dynamic_cast<const TextField*>(&view)) {
    if (!field->text().empty()) return field->displayedText();
    if (!field->placeholder().empty()) return field->placeholder();
    // An empty field without a placeholder ends here too, whereas a button without a title goes on
    // to its accessibility label.
    return std::nullopt;
  }
  if (auto* button = dynamic_cast<const Button*>(&view); button && !button->title().empty()) return button->title();
  if (!view.accessibilityLabel().empty()) return view.accessibilityLabel();
  return std::nullopt;
}

AnyCancellable TestDriver::addTextReader(TextReader reader) {
  assertOnMainLoop();
  // An empty reader is not registered, since `textOf` calls every entry.
  if (!reader) return {};
  static std::uint64_t nextId = 1;
  const std::uint64_t id = nextId++;
  textReaders().push_back({id, std::move(reader)});
  // Captures the id, not a position: other readers may come and go first, which shifts the
  // entries.
  return AnyCancellable([id] {
    auto& readers = textReaders();
    std::erase_if(readers, [id](const TextReaderEntry& e) { return e.id == id; });
  });
}

// ---- Touches -----------------------------------------------------------------------------------

Point TestDriver::screenCenter(const View& view) const {
  // Outside a window a view has no place on the screen to touch.
  if (view.window() == nullptr) throw std::invalid_argument("TestDriver: the view is not in a window");
  const Rect b = view.bounds();
  // The centre is taken in the view's own coordinates and then mapped, so transforms on the way to
  // the screen are counted.
  return view.transformToScreen().apply(b.center());
}

void TestDriver::tap(const View& view, double holdSeconds) { tap(screenCenter(view), holdSeconds); }

// The loop settles between press and release, so the press is handled by itself. With no hold,
// time does not move and any clock will do.
void TestDriver::tap(Point screenPoint, double holdSeconds) {
  touches_.down(kTapKey, screenPoint);
  settle();
  if (holdSeconds > 0) advance(holdSeconds);
  touches_.up(kTapKey, screenPoint);
  settle();
}

// Time passes before each move. From x = 0 to x = 100 in 0.4 s and 4 steps, the finger is at 25
// after 0.1 s and at 100 after 0.4 s, then lifts at once. Fewer than one step counts as one, which
// also keeps the divisions below valid.
void TestDriver::drag(Point from, Point to, double duration, int steps) {
  steps = std::max(steps, 1);
  touches_.down(kTapKey, from);
  settle();
  for (int i = 1; i <= steps; ++i) {
    advance(duration / steps);
    const double t = static_cast<double>(i) / steps;
    touches_.move(kTapKey, from + (to - from) * t);
    settle();
  }
  touches_.up(kTapKey, to);
  settle();
}

void TestDriver::pinch(Point center, double startDistance, double endDistance, double duration, int steps) {
  steps = std::max(steps, 1);
  using Phase = TouchInjector::Phase;
  // Both fingers go in one `send`, so they change together instead of passing through a state with
  // one finger moved.
  auto place = [&](double distance, Phase phase) {
    const Point half{distance / 2, 0};
    touches_.send({{kDriverPinchKeyA, phase, center - half}, {kDriverPinchKeyB, phase, center + half}});
    settle();
  };
  place(startDistance, Phase::Down);
  for (int i = 1; i <= steps; ++i) {
    advance(duration / steps);
    // From 100 to 200 points apart in 4 steps: 125, 150, 175, 200.
    place(startDistance + (endDistance - startDistance) * i / steps, Phase::Move);
  }
  place(endDistance, Phase::Up);
}

void TestDriver::twoFingerPan(Point from, Point to, double spacing, double duration, int steps) {
  steps = std::max(steps, 1);
  using Phase = TouchInjector::Phase;
  // The offset stays fixed while the centre travels: spacing 40 about x = 100 puts the fingers at
  // 80 and 120.
  const Point half{spacing / 2, 0};
  auto place = [&](Point centre, Phase phase) {
    touches_.send({{kDriverPinchKeyA, phase, centre - half}, {kDriverPinchKeyB, phase, centre + half}});
    settle();
  };
  place(from, Phase::Down);
  for (int i = 1; i <= steps; ++i) {
    advance(duration / steps);
    place(from + (to - from) * (static_cast<double>(i) / steps), Phase::Move);
  }
  place(to, Phase::Up);
}

// Made on first use and kept, so buttons held in one call are still held in the next. It shares
// `touches_` with the finger gestures.
DesktopInput& TestDriver::desktop() {
  if (!desktop_) desktop_ = std::make_unique<DesktopInput>(touches_);
  return *desktop_;
}

void TestDriver::multiTouch(std::vector<TouchStep> steps) {
  // The sort is stable, so steps given for the same time keep the order they were written in.
  std::stable_sort(steps.begin(), steps.end(), [](const TouchStep& a, const TouchStep& b) { return a.time < b.time; });
  std::map<int, Point> down;  // where each finger still down was last
  double now = 0;
  for (std::size_t i = 0; i < steps.size();) {
    const double time = steps[i].time;
    // Steps at time 0 or earlier are sent without moving the clock.
    if (time > now) {
      advance(time - now);
      now = time;
    }
    std::vector<TouchInjector::Change> event;
    // Steps with exactly equal times form one event: times 0, 0.1 and 0.1 give two events, the
    // second with two changes.
    for (; i < steps.size() && steps[i].time == time; ++i) {
      const TouchStep& step = steps[i];
      event.push_back({static_cast<TouchInjector::Key>(step.finger), step.phase, step.point});
      // A move of a finger that is not down is sent but not recorded; otherwise the cleanup below
      // would lift a finger that was never put down.
      if (step.phase == TouchStep::Phase::Down || (step.phase == TouchStep::Phase::Move && down.count(step.finger))) {
        down[step.finger] = step.point;
      } else if (step.phase == TouchStep::Phase::Up || step.phase == TouchStep::Phase::Cancel) {
        down.erase(step.finger);
      }
    }
    touches_.send(event);
    settle();
  }
  // Fingers the script left down are lifted at their last points, with no time passing, so they do
  // not leak into the next gesture.
  if (!down.empty()) {
    std::vector<TouchInjector::Change> lift;
    for (const auto& [finger, at] : down)
      lift.push_back({static_cast<TouchInjector::Key>(finger), TouchStep::Phase::Up, at});
    touches_.send(lift);
    settle();
  }
}

// ---- Keyboard ----------------------------------------------------------------------------------

void TestDriver::typeText(std::string_view text) {
  // Code points go in one by one with the loop settled between them, so handlers see each edit as
  // with real typing. If the focus is lost midway this throws, and what was typed before stays.
  for (const auto& character : codePoints(text)) {
    if (!keyboard_.insertText(character)) throw std::logic_error("TestDriver::typeText: no text field has the focus");
    settle();
  }
}

void TestDriver::pressReturn() {
  if (!keyboard_.returnKey()) throw std::logic_error("TestDriver::pressReturn: no text field has the focus");
  settle();
}

bool TestDriver::pressKey(KeyChord chord) {
  // A key nobody takes is an ordinary answer here, not an error as in `typeText`.
  const bool taken = keyboard_.pressKey(chord);
  settle();
  return taken;
}

void TestDriver::deleteBackward(int times) {
  for (int i = 0; i < times; ++i) {
    if (!keyboard_.deleteBackward()) throw std::logic_error("TestDriver::deleteBackward: no text field has the focus");
    settle();
  }
}

// ---- Time --------------------------------------------------------------------------------------

VirtualClock& TestDriver::clock() const {
  if (loop_) return loop_->clock();
  if (auto* virtualClock = dynamic_cast<VirtualClock*>(&Clock::shared())) return *virtualClock;
  throw std::logic_error("TestDriver: time moves only on a virtual clock (build the driver inside a TestLoop)");
}

void TestDriver::advance(double seconds) { advance(toNanoseconds(seconds)); }

void TestDriver::advance(Nanoseconds by) {
  VirtualClock& c = clock();
  // Queued work runs first so that timers it arms count from the present time; the second call
  // runs what the fired timers left behind.
  settle();
  c.advance(by);
  settle();
}

// Runs what is ready now without moving the clock, so pending timers stay pending.
void TestDriver::settle() { RunLoop::main().runUntilIdle(); }

// ---- Reading -----------------------------------------------------------------------------------

Bitmap TestDriver::render() {
  settle();
  return host_.renderFrame();
}

Bitmap::RGBA TestDriver::pixel(double x, double y) {
  // Draws again only when there is no frame yet or the stack has changed, so a row of pixel checks
  // shares one frame.
  if (host_.lastFrame().isEmpty() || WindowStack::shared().needsDisplay()) render();
  const Bitmap& frame = host_.lastFrame();
  // Points become pixels by rounding down: 10.5 at scale 3 is pixel 31. `floor` also sends -0.2 to
  // -1, which the range check refuses; a bare cast would turn it into pixel 0.
  const int px = static_cast<int>(std::floor(x * device_.scale));
  const int py = static_cast<int>(std::floor(y * device_.scale));
  if (px < 0 || py < 0 || px >= frame.width() || py >= frame.height()) {
    throw std::out_of_range(fmt::format("TestDriver::pixel: ({:g}, {:g}) is off the screen", x, y));
  }
  return frame.pixel(px, py);
}

std::string TestDriver::dumpTree() const {
  std::string out;
  // Lists windows in the stack's own order, the reverse of the one `findAll` searches in.
  for (const auto& window : WindowStack::shared().windows()) dump(*window, 0, out);
  return out;
}

void TestDriver::screenshot(const std::filesystem::path& path) {
  // Lets queued changes reach the views before the picture is taken.
  settle();
  host_.writePNG(path);
}

}  // namespace platform::ui
