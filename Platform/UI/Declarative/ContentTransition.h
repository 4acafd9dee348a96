#pragma once
// `contentTransition(content, kind, value)`: how a view's content changes when `value` (the
// text it shows, a number) changes inside an animation. `numericText` rolls, as counters do: the
// old content moves up by its own height and fades out while the new one rises from below and
// fades in; `opacity` cross-fades; `identity` swaps at once. A change made without an animation
// swaps at once whatever the kind.
//
// Descriptions are built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>

#include <string>

namespace platform::ui::decl {

enum class ContentTransition { identity, opacity, numericText };

AnyView contentTransition(const AnyView& content, ContentTransition kind, const std::string& value);

}  // namespace platform::ui::decl
