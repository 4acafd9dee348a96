#pragma once
// `overlayPreferenceValue`: an overlay built from what the views below report through a
// preference key, typically their bounds as anchors, which a geometry reader in the overlay
// resolves into its own space:
//
//   struct TargetsKey { using Value = std::map<std::string, Anchor>; … };
//   content.overlayPreferenceValue<TargetsKey>([](const TargetsKey::Value& targets) {
//     return GeometryReader([targets](const GeometryProxy& proxy) {
//       const Rect r = proxy[targets.at("play")];  // the play button, in the reader's space
//       …
//     });
//   });
//
// The overlay is rebuilt in the update after a layout pass changed the reduced value, so it
// trails the views it points at by one update. Descriptions live on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <memory>

namespace platform::ui::decl {

namespace detail {
/// The view of `overlayPreferenceValue`: keeps the last value reported below and builds the
/// overlay from it.
template <typename K>
struct PreferenceOverlay : View<PreferenceOverlay<K>> {
  using Value = typename K::Value;
  AnyView base;
  std::function<AnyView(const Value&)> content;
  Alignment alignment;
  State<std::shared_ptr<const Value>> value;

  PreferenceOverlay(AnyView b, std::function<AnyView(const Value&)> c, Alignment a)
      : base(std::move(b)), content(std::move(c)), alignment(a) {}
  AnyView body() const {
    auto reported = value;
    AnyView overlay = content ? content(*value ? **value : K::defaultValue()) : AnyView();
    return base
        .template onPreferenceChange<K>(
            [reported](const Value& now) { reported.set(std::make_shared<const Value>(now)); })
        .overlay(overlay, alignment);
  }
};
}  // namespace detail

template <typename S>
template <typename K>
AnyView ViewModifiers<S>::overlayPreferenceValue(std::function<AnyView(const typename K::Value&)> content,
                                                 Alignment alignment) const {
  return AnyView(detail::PreferenceOverlay<K>(self(), std::move(content), alignment));
}
}  // namespace platform::ui::decl
