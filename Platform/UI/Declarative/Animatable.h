#pragma once
// Views with numbers of their own that a change's animation carries from the old values to the
// new ones: the content is built from the values shown now, once per display frame while they
// move, and once more when they arrive (a count that runs up, a bar that fills, a label that
// follows a slider while it settles). Without an animation the content takes the new values at
// once. The values interpolate per element, so keep their number fixed; a new count jumps.
//
//   AnimatableView(*progress, [](double p) { return Text(std::to_string(int(p * 100)) + "%"); })
//   // withAnimation(Animation::easeOut(0.5), [&] { progress.set(1); }) counts 0 % … 100 %.
//
// Descriptions are built and used on the main run loop.
#include <Platform/UI/Declarative/AnyView.h>

#include <functional>
#include <vector>

namespace platform::ui::decl {

AnyView AnimatableView(std::vector<double> values, std::function<AnyView(const std::vector<double>&)> content);
AnyView AnimatableView(double value, std::function<AnyView(double)> content);

}  // namespace platform::ui::decl
