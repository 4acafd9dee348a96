#pragma once
// The blur modifier: `blur(view, radius)` draws `view` blurred by a Gaussian-like kernel of
// `radius` points. A free function rather than a member of every view, so that adding it did not
// touch the header every declarative file includes.
#include <Platform/UI/Declarative/AnyView.h>

namespace platform::ui::decl {

AnyView blur(const AnyView& view, double radius);

}  // namespace platform::ui::decl
