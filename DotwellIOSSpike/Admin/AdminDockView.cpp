/*
 * Draws the floating dock and moves it. `body` asks the store whether to show anything, clamps the
 * centre to the window, picks the wrench or the open panel, and wraps the result in the drag
 * gesture. Layout also writes the drawn frame into `AdminDockWindow::dockFrame`, which that
 * window's hit test reads, so drawing and touch handling share this one value. Position, expansion
 * and drag origin live in view states, and a finished drag writes the position to the user
 * defaults for the next start.
 */
#include <Admin/AdminDockView.h>

#include <Admin/AdminDockWindow.h>
#include <Overlay/PressStyles.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>

namespace dotwell::admin {

namespace decl = platform::ui::decl;
namespace ui = platform::ui;

namespace {

constexpr double kCollapseSeconds = 0.15;
constexpr ui::Point kDefaultPosition{360, 300};

/// A stored coordinate: a real or an integer; anything else (a text, a flag) reads as 0.
double storedCoordinate(std::string_view key) {
  const auto value = platform::UserDefaults::standard().object(key);
  if (!value) return 0;
  if (const auto real = value->realValue()) return *real;
  if (const auto integer = value->integerValue()) return static_cast<double>(*integer);
  return 0;
}

decl::AnyView headerButton(const char* symbol, const char* identifier, std::function<void()> action) {
  return decl::Button(std::move(action), decl::AnyView(decl::Image::system(symbol))
                                             .font(ui::Font::system(16))
                                             .foregroundColor(ui::Color::white(1, 0.8)))
      .accessibilityIdentifier(identifier);
}

}  // namespace

// Both sinks ignore the delivered value and only announce a change; the view then reads the store
// itself. They capture `this`, and `bag_` is a member so that the subscriptions end with the
// object.
AdminDockPins::AdminDockPins(AdminPinStore& s) : store(s) {
  store.pinned().publisher().dropFirst().sink([this](const std::vector<std::string>&) { sendChange(); }).store(bag_);
  store.panelOpen.publisher().dropFirst().sink([this](bool) { sendChange(); }).store(bag_);
}

AdminDockView::AdminDockView(AdminPinStore& store, OptionSource source)
    : pins(std::make_shared<AdminDockPins>(store)), pos(initialPosition()), options(std::move(source)) {}

ui::Point AdminDockView::initialPosition() {
  const double x = storedCoordinate(kXKey);
  const double y = storedCoordinate(kYKey);
  // One positive coordinate is enough: a stored (0, 200) is used as it is and left for `body` to
  // clamp, while (0, 0), which is also what missing keys give, falls back to the default.
  if (std::max(x, y) > 0) return {x, y};
  return kDefaultPosition;
}

// In a 390 by 844 window a centre of (400, 20) becomes (360, 60). In a window 50 points wide, x
// always ends at 20.
ui::Point AdminDockView::clamped(ui::Point centre, ui::Size size) {
  // min over max, as written: on a window too small for both margins the far edge wins.
  return {std::min(size.width - 30, std::max(centre.x, 30.0)), std::min(size.height - 40, std::max(centre.y, 60.0))};
}

decl::AnyView AdminDockView::collapsed() const {
  auto isExpanded = expanded;
  return decl::Button(
             [isExpanded] {
               decl::withAnimation(decl::Animation::easeOut(kCollapseSeconds), [&] { isExpanded.set(true); });
             },
             decl::AnyView(decl::Image::system("wrench.fill"))
                 .font(ui::Font::system(17))
                 .foregroundColor(ui::Color::whiteColor())
                 .frame(44, 44)
                 .background(decl::Circle().fill(ui::Color{0, 0, 0, 0.72})))
      .buttonStyle(std::make_shared<const CompositeFadeStyle>())
      .accessibilityIdentifier("admin.dock.wrench");
}

decl::AnyView AdminDockView::expandedPanel() const {
  auto isExpanded = expanded;
  // The close action below keeps this reference, so the store must outlive the panel built here.
  auto& store = pins->store;
  std::vector<decl::AnyView> rows;
  rows.push_back(decl::HStack({decl::AnyView(decl::Image::system("wrench.fill"))
                                   .font(ui::Font::system(12))
                                   .foregroundColor(ui::Color::whiteColor()),
                               decl::Spacer(),
                               headerButton("chevron.down.circle.fill", "admin.dock.collapse",
                                            [isExpanded] {
                                              decl::withAnimation(decl::Animation::easeOut(kCollapseSeconds),
                                                                  [&] { isExpanded.set(false); });
                                            }),
                               headerButton("xmark.circle.fill", "admin.dock.close", [&store] {
                                 // Unpins everything, not just hides the dock: the panel's pins all
                                 // read "pin" again.
                                 store.setPinned({});
                                 // Done here as well, so the frame is emptied even when nobody
                                 // follows the store through `AdminDock`.
                                 AdminDockWindow::resetDockFrame();
                               })}));
  auto counter = refresh;
  // The rows show values from the options' own getters, not from this view's states, so a row
  // calls this after acting. It raises `refresh`, say from 0 to 1, to mark a change.
  const auto changed = [counter] { counter.set(*counter + 1); };
  for (const auto& option :
       AdminOption::pinnedOptions(options ? options() : std::vector<AdminOption>{}, store.pinned().get())) {
    // Keyed by the option's id, so a row keeps its identity when pins before it come or go; ids
    // must therefore be unique.
    rows.push_back(AdminOptionRow(option, changed).id(option.id));
  }
  return decl::VStack(std::move(rows), 6, ui::decl::HorizontalAlignment::Leading)
      .padding(10)
      .frame(kExpandedWidth, std::nullopt)
      .background(decl::RoundedRectangle(14, ui::CornerCurve::Continuous).fill(ui::Color{0, 0, 0, 0.82}))
      .accessibilityIdentifier("admin.dock.panel");
}

decl::AnyView AdminDockView::dragging(decl::AnyView panel, ui::Size size) const {
  auto centre = pos;
  auto start = dragStart;
  decl::DragGesture drag;
  drag.minimumDistance = kDragMinimumDistance;
  drag.changed = [centre, start](const decl::DragValue& value) {
    // The translation counts from the start of the drag, not from the previous event, so the
    // centre is remembered once and added to each time. From x = 100, translations of 10 and then
    // 25 give 110 and 125; adding to the moving centre would give 135.
    if (!*start) start.set(*centre);
    // Not clamped while the finger moves: the body keeps the panel inside the window.
    centre.set({(*start)->x + value.translation.width, (*start)->y + value.translation.height});
  };
  drag.ended = [centre, start, size](const decl::DragValue&) {
    // Without this the next drag would start from the old origin and the dock would jump.
    start.set(std::nullopt);
    // The clamped point goes to both the state and the defaults, so the next start restores what
    // is on screen now.
    const ui::Point dropped = clamped(*centre, size);
    centre.set(dropped);
    auto& defaults = platform::UserDefaults::standard();
    defaults.setReal(kXKey, dropped.x);
    defaults.setReal(kYKey, dropped.y);
  };
  // High priority lets a drag that begins on one of the dock's buttons still move the dock; the
  // minimum distance leaves shorter touches to the buttons.
  return panel.highPriorityGesture(drag.erased());
}

decl::AnyView AdminDockView::body() const {
  // The reader's closure can run after this call has returned, so it holds a copy of the view
  // instead of `this`.
  const AdminDockView self = *this;
  return decl::GeometryReader([self](const decl::GeometryProxy& proxy) -> decl::AnyView {
           // This path leaves `dockFrame` untouched: emptying it is the job of `AdminDock`'s
           // reactions and the close button.
           if (!self.pins->store.shouldShowDock()) return decl::EmptyView();
           const ui::Size size = proxy.size();
           ui::Point at = clamped(*self.pos, size);
           // The clamp keeps the wrench button on screen; the open panel is wider, and at the
           // first position (360 on a 390-point phone) its header's buttons would lie past the
           // edge. While open it is drawn moved in just enough to show whole; the stored centre
           // stays the clamped one.
           if (*self.expanded && size.width >= kExpandedWidth) {
             // With x = 360 in a 390-point window this gives 390 - 115 = 275, so the panel spans
             // 160 to 390. Windows narrower than the panel skip the shift, as it could not fit
             // anyway.
             at.x = std::min(size.width - kExpandedWidth / 2, std::max(at.x, kExpandedWidth / 2));
           }
           decl::AnyView panel = (*self.expanded ? self.expandedPanel() : self.collapsed())
                                     .background(decl::GeometryReader([](const decl::GeometryProxy& frame) {
                                       // Measured in a background, which takes the panel's own
                                       // size, and attached before `.position`, so the frame is
                                       // that of the panel and not of the area it is placed in.
                                       AdminDockWindow::dockFrame = frame.frame(decl::CoordinateSpace::global());
                                       return decl::EmptyView();
                                     }))
                                     .position(at.x, at.y);
           return self.dragging(std::move(panel), size);
         })
      .ignoresSafeArea()
      .accessibilityIdentifier("admin.dock");
}

}  // namespace dotwell::admin
