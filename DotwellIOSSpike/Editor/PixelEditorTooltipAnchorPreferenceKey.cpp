/*
 * Merges the bounds that marked controls publish into one list keyed by anchor, and looks a
 * control up in it by a linear scan that compares keys with `==`.
 */
#include <Editor/PixelEditorTooltipAnchorPreferenceKey.h>

#include <algorithm>

namespace dotwell {

namespace decl = platform::ui::decl;

void PixelEditorTooltipAnchorPreferenceKey::reduce(Value& value, const Value& next) {
  for (const auto& entry : next) {
    auto it = std::find_if(value.begin(), value.end(), [&](const auto& e) { return e.first == entry.first; });
    if (it != value.end()) {
      // Overwriting in place keeps one entry per key, so `find` can stop at its first match: {A:2,
      // B:3} merged into {A:1} gives {A:2, B:3}.
      it->second = entry.second;
    } else {
      value.push_back(entry);
    }
  }
}

std::optional<decl::Anchor> PixelEditorTooltipAnchorPreferenceKey::find(const Value& value,
                                                                        const PixelEditorTooltipAnchor& anchor) {
  for (const auto& [k, bounds] : value) {
    if (k == anchor) return bounds;
  }
  return std::nullopt;
}

decl::AnyView tooltipAnchor(decl::AnyView view, PixelEditorTooltipAnchor anchor) {
  return view.anchorPreference<PixelEditorTooltipAnchorPreferenceKey>([anchor](const decl::Anchor& bounds) {
    return PixelEditorTooltipAnchorPreferenceKey::Value{{anchor, bounds}};
  });
}

}  // namespace dotwell
