/*
 * Builds a page of text rows in a window of its own and takes it down again by hiding that window.
 * The rows come from values handed over at construction, so a page on screen does not follow later
 * changes in the SDK. Showing creates the window, and closing marks the page as closed for good,
 * so each new display needs a new page object. The page must be owned by a shared_ptr before it is
 * shown, because the button's handler takes a weak reference to it.
 */
#include <Platform/Vendors/MediationDebugger.h>

#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Input/Label.h>
#include <Platform/UI/Views/Window.h>

namespace platform::vendors::mediation {

namespace {
constexpr double kDebuggerMargin = 16;
constexpr double kDebuggerRowHeight = 28;
constexpr double kDebuggerTop = 60;
}  // namespace

MediationDebuggerPage::MediationDebuggerPage(bool initialized, std::vector<std::string> lines)
    : initialized_(initialized), lines_(std::move(lines)) {}

MediationDebuggerPage::~MediationDebuggerPage() {
  // The window is null if the page was never shown. Hiding it matters because window() hands out
  // shared ownership, so the window can outlive the page.
  if (window_) window_->setHidden(true);
}

void MediationDebuggerPage::show() {
  using namespace platform::ui;
  platform::assertOnMainLoop();
  window_ = std::make_shared<Window>();
  window_->setWindowLevel(WindowLevel::alert + 1);
  window_->setBackgroundColor(Color::whiteColor());
  window_->setAccessibilityIdentifier("mediation.debugger");
  const double width = window_->bounds().size.width - 2 * kDebuggerMargin;

  TextStyle titleStyle;
  titleStyle.font = Font::system(20, FontWeight::Bold, false);
  auto title = std::make_shared<Label>("Mediation Debugger", titleStyle);
  title->setFrame(Rect{kDebuggerMargin, kDebuggerTop, width, 32});
  window_->addSubview(title);

  TextStyle rowStyle;
  rowStyle.font = Font::system(15, FontWeight::Regular, false);
  // Leaves 12 points below the 32-point title: the first row starts at 104, the second at 132.
  double y = kDebuggerTop + 44;
  auto addRow = [&](const std::string& text) {
    auto row = std::make_shared<Label>(text, rowStyle);
    row->setFrame(Rect{kDebuggerMargin, y, width, kDebuggerRowHeight});
    window_->addSubview(row);
    y += kDebuggerRowHeight;
  };
  addRow(std::string("SDK initialized: ") + (initialized_ ? "yes" : "no"));
  addRow(lines_.empty() ? "No ad units created yet" : "Ad units:");
  for (const auto& line : lines_) addRow(line);

  auto close = std::make_shared<Button>("Close");
  close->setAccessibilityIdentifier("mediation.debugger.close");
  // Keeps 16 points free at the right edge (88 - 72) and ends at 52, just above the title at 60.
  close->setFrame(Rect{window_->bounds().size.width - 88, 16, 72, 36});
  // A strong reference here would form a cycle: page, window, button, handler and back to the
  // page.
  std::weak_ptr<MediationDebuggerPage> weak = weak_from_this();
  close->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
    if (auto self = weak.lock()) self->close();
  });
  window_->addSubview(close);
  window_->makeKeyAndVisible();
}

void MediationDebuggerPage::close() {
  platform::assertOnMainLoop();
  // Does nothing before the first show or on a second call. The window is hidden but kept, so
  // window() still returns it afterwards.
  if (closed_ || !window_) return;
  closed_ = true;
  window_->setHidden(true);
}

}  // namespace platform::vendors::mediation
