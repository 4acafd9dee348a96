/*
 * Draws the recovery screen from the shared recovery state and wraps it in a window of its own.
 * The observer watches the published fields, body() turns their current values into a layout
 * scaled to the available size, and the button calls retry() on the same state. The view changes
 * nothing itself; what it shows follows from the state's next values.
 */
#include <Shell/MurraBootstrapRecoveryView.h>

#include <Shell/Localization.h>

#include <Overlay/LayoutScale.h>
#include <Overlay/PixelButton.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/ProgressView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

// Observes just the two fields body() reads; storageReturned is not drawn, so it is not watched.
RecoveryStateObserver::RecoveryStateObserver(MurraBootstrapRecoveryState& s) : state(s) {
  observe(s.failure, s.isRetrying);
}

MurraBootstrapRecoveryView::MurraBootstrapRecoveryView(MurraBootstrapRecoveryState& state)
    : recovery(std::make_shared<RecoveryStateObserver>(state)) {}

// Scales by width on tall screens and by height on squat ones, so the layout fits the tighter
// direction. 375 by 812 has aspect 2.17 and gives 375 / 375 = 1; 768 by 1024 has aspect 1.33 and
// gives 1024 / 812, about 1.26. A width of 1 or less is not used as a divisor.
double MurraBootstrapRecoveryView::designScale(platform::ui::Size size) {
  const double aspect = size.width > 1 ? size.height / size.width : size.height;
  return aspect < 1.7 ? size.height / 812 : size.width / 375;
}

namespace {

// Lengths here are design values multiplied by s. The button's action keeps a reference to the
// state, which therefore has to outlive the returned view.
decl::AnyView recoveryContent(MurraBootstrapRecoveryState& state, MurraBootstrapRecoveryState::Failure failure,
                              bool retrying, double s) {
  using Failure = MurraBootstrapRecoveryState::Failure;
  const Color grey = Color::rgb(75, 75, 75);
  // Any kind other than storageFull gets the general failure texts.
  const bool full = failure == Failure::storageFull;
  std::vector<decl::AnyView> label;
  // The spinner goes in first, so it stands before the label in the row.
  if (retrying) label.push_back(decl::ProgressView({.tint = Color::whiteColor()}));
  label.push_back(decl::Text(Localization::localized("button_retry")));
  // The button is disabled during a retry, and retry() also does nothing without a waiter, so a
  // second tap cannot resume twice.
  auto button = decl::AnyView(PixelButton(
                                  {.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12},
                                  [&state] { state.retry(); },
                                  decl::HStack(std::move(label), 10 * s).frame(220 * s, 48 * s)))
                    .accessibilityIdentifier("recovery.retry")
                    .disabled(retrying);
  return decl::VStack(
             {decl::Image("Warning").resizable().aspectRatio(std::nullopt, decl::AspectMode::Fit).frame(48 * s, 48 * s),
              decl::Text(Localization::localized(full ? "storage_full_title" : "ai_generation_failed"))
                  .font(AppFont::appRounded(22 * s, FontWeight::Bold))
                  .foregroundColor(grey)
                  .multilineTextAlignment(platform::ui::TextAlignment::Center)
                  .padding(decl::Edges::only(decl::Edge::Top), 18 * s),
              decl::Text(Localization::localized(full ? "storage_full_subtitle" : "generic_fail_toast"))
                  .font(AppFont::appRounded(16 * s, FontWeight::Medium))
                  .foregroundColor(grey)
                  .multilineTextAlignment(platform::ui::TextAlignment::Center)
                  .frame(decl::FrameBounds{.maxWidth = 300 * s})
                  .padding(decl::Edges::only(decl::Edge::Top), 12 * s),
              button.padding(decl::Edges::only(decl::Edge::Top), 28 * s)},
             0)
      .padding(decl::Edges::horizontal(), 24 * s);
}

}  // namespace

decl::AnyView MurraBootstrapRecoveryView::body() const {
  auto& state = recovery->state;
  const auto failure = state.failure.get();
  // With no failure the body is empty, so the window shows only its own background.
  if (!failure) return decl::AnyView();
  // Read here and captured by value with the failure kind, so a later layout pass uses the same
  // pair this body was built from.
  const bool retrying = state.isRetrying.get();
  return decl::GeometryReader([&state, kind = *failure, retrying](const decl::GeometryProxy& proxy) {
           // The scale is known only once the reader reports a size, so it is worked out inside
           // the closure and also handed to the children through the environment.
           const double s = designScale(proxy.size());
           return decl::ZStack(
                      {decl::AnyView(Color::whiteColor()).ignoresSafeArea(), recoveryContent(state, kind, retrying, s)})
               .environment<DesignScaleKey>(s);
         })
      .accessibilityIdentifier("recovery");
}

// Only builds the window; the caller has to keep the returned pointer and show it. Its white
// background matches the content's, so an empty body leaves a plain white screen.
std::shared_ptr<MurraBootstrapRecoveryWindow> MurraBootstrapRecoveryWindow::make() {
  auto window = std::make_shared<MurraBootstrapRecoveryWindow>();
  window->setWindowLevel(kWindowLevel);
  window->setBackgroundColor(Color::whiteColor());
  auto hosting = std::make_shared<decl::HostingView>(decl::AnyView(MurraBootstrapRecoveryView()));
  // Takes the window's bounds as they are at this point, so the content starts out filling the
  // window.
  hosting->setFrame(window->bounds());
  window->addSubview(hosting);
  return window;
}

}  // namespace dotwell
