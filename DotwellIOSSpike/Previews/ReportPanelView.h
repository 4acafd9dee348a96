#pragma once
// `ReportPanelView`: the panel in which the player reports another player's post: nine reasons to
// pick from (a free text for "other"), a send button, and a close button; a tap on the dimmed
// backdrop closes it too. Sending covers the screen with the loading overlay, hands the report to
// the community bridge (which waits at most 30 s for the library's outcome), closes the panel and
// tells the result with a toast or an error notification. The panel reports itself as the
// presenter "report_panel" with the post's first drawing id.
//
// `onClose` removes the panel; it is called once per close, 0.2 s after the close began.
// Built and used on the main loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell {

enum class ReportReason {
  spam,
  sexualActivity,
  hateSpeech,
  violence,
  harassment,
  intellectualProperty,
  selfHarm,
  doNotLike,
  other
};

inline constexpr std::array<ReportReason, 9> kAllReportReasons{
    ReportReason::spam,     ReportReason::sexualActivity, ReportReason::hateSpeech,
    ReportReason::violence, ReportReason::harassment,     ReportReason::intellectualProperty,
    ReportReason::selfHarm, ReportReason::doNotLike,      ReportReason::other};

/// The reason as the community library and analytics know it ("spam", "sexual-activity" …).
std::string_view wireString(ReportReason reason);
/// The key of the reason's title ("drawing_report_spam" …).
std::string_view titleKey(ReportReason reason);

struct ReportPanelView : platform::ui::decl::View<ReportPanelView> {
  std::string postLocalId;
  std::function<void()> onClose;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;
  platform::ui::decl::Environment<platform::ui::decl::ScreenSizeKey> screen;
  platform::ui::decl::State<std::optional<ReportReason>> selected;
  platform::ui::decl::State<std::string> otherText;
  platform::ui::decl::State<bool> up{false};
  platform::ui::decl::State<bool> sending{false};

  ReportPanelView(std::string postLocalId, std::function<void()> onClose)
      : postLocalId(std::move(postLocalId)), onClose(std::move(onClose)) {}

  /// The id of the post's first drawing, read from the bridge afresh; empty when it knows none.
  std::string drawingId() const;
  void appear() const;
  /// A reason row's tap: chooses the reason, or clears it when its row was the chosen one.
  void select(ReportReason reason, bool wasSelected) const;
  /// Sends the chosen reason (nothing without one, or while a send is under way).
  void send() const;
  /// `userInitiated`: the close button or the backdrop (reported as "close"), not after a send.
  void close(bool userInitiated) const;

  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
