#pragma once
// Presenting content over the screen: sheets (slide up from the bottom over a dimmed screen,
// leaving a strip of it visible at the top) and full-screen covers (slide up and fill the
// screen), bound to a flag or to an optional identifiable item.
//
//   State<bool> showSettings;
//   ...
//   content.sheet(showSettings.binding(), [] { return AnyView(SettingsScreen{}); },
//                 [] { /* runs once the sheet has gone */ });
//
//   struct Book { std::string id; };          // an item with an `id` (or a string / number)
//   State<std::optional<Book>> book;
//   content.fullScreenCover(book.binding(), [](const Book& b) { return AnyView(BookScreen{b}); });
//
// A presentation shows in a window of its own above the presenting view's window (the retained
// window stack), with a hosting view of its own; the content sees the presenter's environment
// and a `DismissAction` (`Environment<DismissKey> dismiss; (*dismiss)();`) that clears the flag
// or the item. Setting the binding under `withTransaction({.disablesAnimations = true}, …)`
// presents or dismisses at once; otherwise the move animates on the shared clock. An item with
// a new id replaces the shown one: the old content is dismissed first, then the new one comes
// in. `onDismiss` runs once the content has gone (after its animation). When the presenting
// view leaves the tree, its presentation goes with it, without animation.
//
// Descriptions are built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <concepts>
#include <functional>
#include <optional>
#include <string>

namespace platform::ui::decl {

/// Dismisses the presentation the view is in; does nothing outside one.
struct DismissAction {
  std::function<void()> action;
  void operator()() const {
    if (action) action();
  }
  explicit operator bool() const { return static_cast<bool>(action); }
};

struct DismissKey {
  using Value = DismissAction;
  static Value defaultValue() { return {}; }
};

enum class PresentationStyle { Sheet, FullScreenCover };

/// How long presenting and dismissing take when the change carries no animation of its own.
inline constexpr double kPresentationDuration = 0.35;

namespace mod {
/// What the presenting node needs: the id of what should be shown now (none: nothing), the
/// content for it, how to clear the binding, and what to run once the content has gone.
struct PresentationRequest {
  PresentationStyle style = PresentationStyle::Sheet;
  std::optional<std::string> id;
  std::function<AnyView()> content;
  std::function<void()> clear;
  std::function<void()> onDismiss;
};
AnyView presentation(const AnyView& v, PresentationRequest request);
}  // namespace mod

namespace detail {
template <typename T>
concept HasIdMember = requires(const T& t) {
  t.id;
};

template <typename T>
std::string itemIdentity(const T& item) {
  if constexpr (HasIdMember<T>)
    return identityText(item.id);
  else
    return identityText(item);
}

inline mod::PresentationRequest flagRequest(PresentationStyle style, const Binding<bool>& isPresented,
                                            std::function<AnyView()> content, std::function<void()> onDismiss) {
  mod::PresentationRequest r;
  r.style = style;
  if (isPresented.get()) r.id = std::string("presented");
  r.content = std::move(content);
  r.clear = [isPresented] { isPresented.set(false); };
  r.onDismiss = std::move(onDismiss);
  return r;
}

template <typename Item>
mod::PresentationRequest itemRequest(PresentationStyle style, const Binding<std::optional<Item>>& item,
                                     std::function<AnyView(const Item&)> content, std::function<void()> onDismiss) {
  mod::PresentationRequest r;
  r.style = style;
  if (const std::optional<Item> shown = item.get()) {
    r.id = itemIdentity(*shown);
    r.content = [content = std::move(content), value = *shown] { return content(value); };
  }
  r.clear = [item] { item.set(std::nullopt); };
  r.onDismiss = std::move(onDismiss);
  return r;
}
}  // namespace detail

template <typename S>
AnyView ViewModifiers<S>::sheet(Binding<bool> isPresented, std::function<AnyView()> content,
                                std::function<void()> onDismiss) const {
  return mod::presentation(
      self(), detail::flagRequest(PresentationStyle::Sheet, isPresented, std::move(content), std::move(onDismiss)));
}
template <typename S>
AnyView ViewModifiers<S>::fullScreenCover(Binding<bool> isPresented, std::function<AnyView()> content,
                                          std::function<void()> onDismiss) const {
  return mod::presentation(self(), detail::flagRequest(PresentationStyle::FullScreenCover, isPresented,
                                                       std::move(content), std::move(onDismiss)));
}
template <typename S>
template <typename Item>
AnyView ViewModifiers<S>::sheet(Binding<std::optional<Item>> item,
                                std::function<AnyView(const std::type_identity_t<Item>&)> content,
                                std::function<void()> onDismiss) const {
  return mod::presentation(
      self(), detail::itemRequest(PresentationStyle::Sheet, item, std::move(content), std::move(onDismiss)));
}
template <typename S>
template <typename Item>
AnyView ViewModifiers<S>::fullScreenCover(Binding<std::optional<Item>> item,
                                          std::function<AnyView(const std::type_identity_t<Item>&)> content,
                                          std::function<void()> onDismiss) const {
  return mod::presentation(
      self(), detail::itemRequest(PresentationStyle::FullScreenCover, item, std::move(content), std::move(onDismiss)));
}

}  // namespace platform::ui::decl
