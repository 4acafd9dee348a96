#pragma once
// The lazy column the grouped list lays its sections in: unlike `LazyVStack`, it builds no row
// ahead of the region it is seen through, as a form builds only the rows in view and each row
// as it scrolls in. Internal to the declarative layer.
#include <Platform/UI/Declarative/AnyView.h>

#include <vector>

namespace platform::ui::decl::detail {

/// A lazy vertical stack, children centred across, building only the children in view.
/// `estimates` (one per child, or none) are the heights the children are taken to have until
/// they are built and measured: they set the content's length, and so where the scroll bar
/// stands, before the person has scrolled to them.
AnyView LazyColumnOfWhatIsSeen(std::vector<AnyView> children, double spacing, std::vector<double> estimates = {});

}  // namespace platform::ui::decl::detail
