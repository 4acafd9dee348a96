/*
 * Builds the report panel and carries a chosen reason through to the community bridge. A tap on a
 * row changes `selected`, which decides the marks, the free text field and whether the send button
 * is enabled. send() checks the state, marks the panel as sending and spawns sendReport on the
 * main run loop, which waits for the bridge, logs the outcome, closes the panel and shows the
 * result. A close by the player takes a shorter path: close(true) logs it and starts the same
 * closing step.
 */
#include <Previews/ReportPanelView.h>

#include <Previews/PostPanelFrame.h>
#include <Previews/PreviewsLog.h>

#include <Content/Analytics.h>
#include <Content/MurraBridge.h>
#include <Overlay/LoadingPanel.h>
#include <Overlay/MiddleNotificationView.h>
#include <Overlay/NavBackButton.h>
#include <Theme/Palette.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PanelCenter.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PressStyles.h>
#include <Theme/AppFont.h>

#include <Platform/Core/LocaleText.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <exception>
#include <utility>
#include <vector>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {

// Shared by the displayed and closed events, so that both name the same presenter.
constexpr const char* kPresenter = "report_panel";

// The panel is taken by value because the coroutine runs on after send() has returned; a reference
// to the view could dangle across the waits. Its state handles are copied with it, and the reset
// of `sending` below goes through that copy.
platform::Task<void> sendReport(ReportPanelView panel, ReportReason reason) {
  const std::string loadingId = LoadingPanel::shared().show("report-post");
  co_await platform::yield();  // the overlay shows before the wait
  // Only "other" carries the free text, exactly as typed; the text of an earlier "other" stays out.
  const std::string details = reason == ReportReason::other ? *panel.otherText : std::string();
  // Stays false when there is no bridge or when the call throws, so those cases end in the same
  // failure path as a refused report.
  bool accepted = false;
  if (const auto bridge = MurraBridge::shared()) {
    try {
      accepted = co_await bridge->reportPost(panel.postLocalId, std::string(wireString(reason)), details);
    } catch (const std::exception& e) {
      previewsLog().warning("[report] the report failed: {}", e.what());
    }
  } else {
    previewsLog().warning("[report] no community bridge: the report is not sent");
  }
  LoadingPanel::shared().hide(loadingId);
  panel.sending.set(false);
  Analytics::presenterClosed(kPresenter, accepted ? "send_report" : "failure",
                             {{"drawing_id", panel.drawingId()}, {"report_reason", std::string(wireString(reason))}});
  // Passes false because the outcome has just been logged as the closing event; true would log a
  // second one, "close".
  panel.close(false);
  if (accepted) {
    PanelCenter::shared().presentValidationToast(OverlayStrings::localized("sucess_report_toast_text"));
  } else {
    PanelCenter::shared().setItem(OverlayItem::make(
        true, MiddleNotificationView(NotifType::error, OverlayStrings::localized("generic_fail_toast"), std::nullopt,
                                     false, true)));
    PanelCenter::showHostWindow();
  }
}

}  // namespace

// These strings leave the app, in the report itself and in analytics, and also form the row
// identifiers in body(). Renaming an enumerator must therefore leave them unchanged.
std::string_view wireString(ReportReason reason) {
  switch (reason) {
    case ReportReason::spam:
      return "spam";
    case ReportReason::sexualActivity:
      return "sexual-activity";
    case ReportReason::hateSpeech:
      return "hate-speech";
    case ReportReason::violence:
      return "violence";
    case ReportReason::harassment:
      return "harassment";
    case ReportReason::intellectualProperty:
      return "intellectual-property";
    case ReportReason::selfHarm:
      return "self-harm";
    case ReportReason::doNotLike:
      return "do-not-like";
    case ReportReason::other:
      return "other";
  }
  // Reached only by a value that matches no enumerator, such as one cast from an integer. The
  // switch has no default, which lets compilers warn when a new reason lacks a case.
  return "other";
}

// Kept apart from wireString because the two do not always match: sexualActivity is
// "sexual-activity" on the wire but has the title key "drawing_report_nudity".
std::string_view titleKey(ReportReason reason) {
  switch (reason) {
    case ReportReason::spam:
      return "drawing_report_spam";
    case ReportReason::sexualActivity:
      return "drawing_report_nudity";
    case ReportReason::hateSpeech:
      return "drawing_report_hate_speech";
    case ReportReason::violence:
      return "drawing_report_violence";
    case ReportReason::harassment:
      return "drawing_report_harassment";
    case ReportReason::intellectualProperty:
      return "drawing_report_intellectual_property";
    case ReportReason::selfHarm:
      return "drawing_report_self_harm";
    case ReportReason::doNotLike:
      return "drawing_report_do_not_like";
    case ReportReason::other:
      return "drawing_report_other";
  }
  return "drawing_report_other";
}

std::string ReportPanelView::drawingId() const {
  const auto bridge = MurraBridge::shared();
  if (!bridge) return {};
  const auto post = bridge->postByLocalId(postLocalId);
  // The emptiness check must come before front(), which is undefined on an empty vector. Analytics
  // then receives an empty drawing id instead of losing the event.
  if (!post || post->drawings.empty()) return {};
  return post->drawings.front().id;
}

// Raises the panel through `up`, the same state that body() hands to postPanel and that close()
// passes on to closePostPanel.
void ReportPanelView::appear() const {
  raisePostPanel(up);
  Analytics::presenterDisplayed(kPresenter, {{"drawing_id", drawingId()}});
}

// `wasSelected` is the row's state when it was built. With nothing chosen, a tap on spam passes
// false and stores spam; the rebuilt row then passes true, so a second tap stores nullopt and the
// send button is disabled again. The haptic plays in both cases.
void ReportPanelView::select(ReportReason reason, bool wasSelected) const {
  postPanelChoiceHaptic();
  selected.set(wasSelected ? std::nullopt : std::optional<ReportReason>(reason));
}

void ReportPanelView::send() const {
  // Repeats the button's disabled condition, so the double dereference below never meets an empty
  // optional and a call made before the button is rebuilt starts no second send.
  if (!selected->has_value() || *sending) return;
  // Set before the spawn, so the guard already holds while the task waits for its turn.
  sending.set(true);
  platform::spawn(platform::RunLoop::main().executor(), sendReport(*this, **selected));
}

void ReportPanelView::close(bool userInitiated) const {
  if (userInitiated) Analytics::presenterClosed(kPresenter, "close", {{"drawing_id", drawingId()}});
  closePostPanel(up, onClose);
}

decl::AnyView ReportPanelView::body() const {
  const double s = *ds;
  const bool tablet = postPanelIsTablet(*screen);
  // The closures below capture this copy and not `this`, since they can run after this view value
  // is gone.
  const auto panel = *this;

  // Stacking the title and the button row in depth keeps the title centred on the full width,
  // whatever room the close button takes. The negative trailing padding moves the button outwards.
  auto header = decl::ZStack(
                    {decl::Text(OverlayStrings::localized("drawing_report_title"))
                         .font(AppFont::appRounded(18 * s, FontWeight::Bold))
                         .foregroundColor(palette::ink()),
                     decl::HStack(
                         {decl::Spacer(), decl::AnyView(NavCloseButton(palette::ink(), [panel] { panel.close(true); }))
                                              .padding(decl::Edges::only(decl::Edge::Trailing), -8 * s)
                                              .accessibilityIdentifier("report.close")})})
                    .padding(decl::Edges::only(decl::Edge::Top), 4 * s);

  std::vector<decl::AnyView> rows;
  for (const auto reason : kAllReportReasons) {
    // An empty optional equals no reason, so no row is marked before the first choice.
    const bool chosen = *selected == reason;
    auto label = decl::HStack({decl::Text(OverlayStrings::localized(titleKey(reason)))
                                   .font(AppFont::appRounded(16 * s, FontWeight::Semibold))
                                   .foregroundColor(palette::ink())
                                   .frame(decl::FrameBounds{.maxWidth = decl::kInfinity,
                                                            .alignment = decl::Alignment::leading()}),
                               decl::Spacer(8 * s), postPanelChoiceMark(chosen, s)},
                              12 * s)
                     .padding(decl::Edges::vertical(), 12 * s)
                     .padding(decl::Edges::horizontal(), 14 * s)
                     .contentShape(decl::AnyShape(decl::Rectangle()))
                     .background(postPanelChoiceOutline(chosen, s));
    rows.push_back(decl::Button([panel, reason, chosen] { panel.select(reason, chosen); }, label)
                       .buttonStyle(std::static_pointer_cast<const decl::PrimitiveButtonStyle>(
                           std::make_shared<PixelPressEffectStyle>(3, true, true)))
                       .accessibilityIdentifier("report.reason." + std::string(wireString(reason))));
  }
  // The field is the last row and scrolls with the reasons. Its text lives in `otherText`, so it
  // is still there when the player leaves "other" and comes back to it.
  if (*selected == ReportReason::other) {
    // Two lines at first, growing with the text up to four.
    rows.push_back(decl::TextField(OverlayStrings::localized("drawing_report_other_text"), otherText.binding(),
                                   std::nullopt, decl::TextFieldLines{2, 4})
                       .font(AppFont::appRounded(15 * s, FontWeight::Medium))
                       .padding(12 * s)
                       .background(decl::RoundedRectangle(12 * s).strokeBorder(palette::outlineGrey(), 2 * s))
                       .accessibilityIdentifier("report.other"));
  }
  // Only the rows are inside the scroll view, with their height capped at 360 design units; the
  // header and the send button stay in view however long the list grows.
  auto list = decl::ScrollView(decl::VStack(std::move(rows), 8 * s))
                  .frame(decl::FrameBounds{.maxHeight = 360 * s})
                  .accessibilityIdentifier("report.reasons");

  // Upper-casing depends on the language: in Turkish, for example, "i" becomes a dotted capital
  // "İ".
  auto sendLabel = decl::Text(platform::upperCased(OverlayStrings::localized("drawing_report_send_report_button"),
                                                   OverlayStrings::languageCode()))
                       .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
                       .frame(std::nullopt, 48 * s);
  auto sendButton = decl::AnyView(PixelButton(
                                      {.variant = PixelButtonVariant::main, .fontSize = 16, .radius = 12},
                                      [panel] { panel.send(); }, sendLabel))
                        .accessibilityIdentifier("report.send")
                        .disabled(!selected->has_value() || *sending);

  auto content = decl::VStack({header, list, sendButton}, 10 * s);
  // The backdrop closes with true, so it is logged just like the close button.
  return postPanel(
             content,
             {.tablet = tablet, .up = *up, .phoneDrop = 560, .ds = s, .onBackdrop = [panel] { panel.close(true); }})
      .onAppear([panel] { panel.appear(); })
      .accessibilityIdentifier("report.panel");
}

}  // namespace dotwell
