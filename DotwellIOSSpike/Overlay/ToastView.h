#pragma once
// The toast: a white card at the top of the screen reporting a success (a green check mark that
// springs in, and one line of text that wraps when long) or a failure (a red cross, a title and
// an optional subtitle). It is presented non-blocking, so every touch goes to the screen below.
//
// Timeline from its appearance: fades in while sliding down 12·ds (0.3 s, ease-out); the check
// mark springs in after 0.05 s; a medium (success) or heavy (failure) impact, counted by the
// haptics player even with haptics off; at 2 s it fades out (0.3 s, ease-in); at 2.3 s it empties
// the slot — only if the slot still shows this toast, never a newer item that replaced it.
//
// Descriptions are built and used on the main loop.
#include <Overlay/LayoutScale.h>
#include <Overlay/OverlayItem.h>

#include <Platform/UI/Declarative/State.h>

#include <optional>
#include <string>

namespace dotwell {

struct ToastKind {
  enum class Case { validation, error };
  Case kind = Case::validation;
  std::string text;                     // the success text, or the failure's title
  std::optional<std::string> subtitle;  // failures only; shown when present and not empty

  static ToastKind validation(std::string text) { return {Case::validation, std::move(text), std::nullopt}; }
  static ToastKind error(std::string title, std::optional<std::string> subtitle = std::nullopt) {
    return {Case::error, std::move(title), std::move(subtitle)};
  }
};

struct ToastView : platform::ui::decl::View<ToastView> {
  static constexpr double kShownSeconds = 2.0;
  static constexpr double kFadeSeconds = 0.3;

  ToastKind kind;
  platform::ui::decl::State<bool> shown{false};
  platform::ui::decl::State<bool> check{false};
  platform::ui::decl::Environment<DesignScaleKey> ds;
  platform::ui::decl::Environment<OverlayItemIdKey> itemId;

  explicit ToastView(ToastKind kind) : kind(std::move(kind)) {}
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
