#pragma once
// The tooltip bubble of the pixel editor: the model's current tooltip text (already localised)
// in a dark rounded 220 × 40 box placed above or below the control it explains, found among the
// anchors the controls registered (`PixelEditorTooltipAnchorPreferenceKey`). The box is kept 12
// points inside the overlay on every side, even when it then covers its control; a tooltip whose
// control is not on screen shows nothing. A tap on the bubble hides it at once and goes on to
// the control beneath it (a retained view there, the canvas, does not get it); otherwise the
// model's timer hides it.
//
// `pixelEditorTooltipLayer` lays the bubble over a screen's content: resolved from the anchors
// the content registers, faded in and out over 0.2 s when the text changes, and taking touches
// only while a tooltip is up.
//
// Main loop; `center` is a pure function.
#include <Editor/PixelEditorScreenModel.h>
#include <Editor/PixelEditorTooltipAnchorPreferenceKey.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/State.h>
#include <Platform/UI/Graphics/Geometry.h>

#include <memory>

namespace dotwell {

struct PixelEditorTooltipBubble : platform::ui::decl::View<PixelEditorTooltipBubble> {
  static constexpr double kWidth = 220;
  static constexpr double kHeight = 40;
  static constexpr double kMargin = 12;
  static constexpr double kGap = 14;

  platform::ui::decl::ObservedObject<PixelEditorScreenModel> model;
  PixelEditorTooltipAnchorPreferenceKey::Value anchors;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  PixelEditorTooltipBubble(std::shared_ptr<PixelEditorScreenModel> model,
                           PixelEditorTooltipAnchorPreferenceKey::Value anchors)
      : model(std::move(model)), anchors(std::move(anchors)) {}

  /// Where the bubble's centre goes for a control at `anchor` (in the overlay's space) in an
  /// overlay of `size`: 14·ds above or below it, centred on it, held 12·ds inside every edge (the
  /// far edge winning when both cannot hold).
  static platform::ui::Point center(const platform::ui::Rect& anchor, platform::ui::Size size, bool below, double ds);

  platform::ui::decl::AnyView body() const;
};

/// `content` with the editor's tooltip bubble over it.
platform::ui::decl::AnyView pixelEditorTooltipLayer(platform::ui::decl::AnyView content,
                                                    const std::shared_ptr<PixelEditorScreenModel>& model);

}  // namespace dotwell
