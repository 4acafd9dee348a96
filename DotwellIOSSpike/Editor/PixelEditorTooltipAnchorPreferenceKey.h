#pragma once
// The controls a tooltip can point at publish their bounds under their `PixelEditorTooltipAnchor`
// through this preference key (`tooltipAnchor(view, anchor)`), and the screen's tooltip layer
// reads the merged list to place the bubble (`PixelEditorTooltipBubble`). Contributions merge in
// view order, a later one replacing an earlier one of the same anchor; controls not on screen
// contribute nothing, so a reader must expect an anchor to be missing.
//
// Values; descriptions built and used on the main loop.
#include <Editor/PixelEditorScreenModel.h>

#include <Platform/UI/Declarative/AnyView.h>

#include <optional>
#include <utility>
#include <vector>

namespace dotwell {

struct PixelEditorTooltipAnchorPreferenceKey {
  using Value = std::vector<std::pair<PixelEditorTooltipAnchor, platform::ui::decl::Anchor>>;
  static Value defaultValue() { return {}; }
  static void reduce(Value& value, const Value& next);
  /// The bounds registered under `anchor`, if any.
  static std::optional<platform::ui::decl::Anchor> find(const Value& value, const PixelEditorTooltipAnchor& anchor);
};

/// `view` marked as the control `anchor` names.
platform::ui::decl::AnyView tooltipAnchor(platform::ui::decl::AnyView view, PixelEditorTooltipAnchor anchor);

}  // namespace dotwell
