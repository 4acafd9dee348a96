#include <Editor/PixelEditorTooltipBubble.h>

#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/PreferenceOverlay.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

platform::ui::Point PixelEditorTooltipBubble::center(const platform::ui::Rect& anchor, platform::ui::Size size,
                                                     bool below, double ds) {
  const double w = kWidth * ds, h = kHeight * ds, m = kMargin * ds, g = kGap * ds;
  // Raised first, then lowered: on an overlay too small for both, the far edge wins.
  const double x = std::min(std::max(anchor.midX(), w / 2 + m), size.width - m - w / 2);
  const double wanted = below ? anchor.maxY() + g + h / 2 : anchor.minY() - g - h / 2;
  const double y = std::min(std::max(wanted, m + h / 2), size.height - m - h / 2);
  return {x, y};
}

decl::AnyView PixelEditorTooltipBubble::body() const {
  const double s = *ds;
  const auto m = model.get();
  const auto tooltip = m->tooltip.get();
  const std::optional<std::string> text = tooltip ? std::optional<std::string>(tooltip->text) : std::nullopt;
  const auto anchor = tooltip ? PixelEditorTooltipAnchorPreferenceKey::find(anchors, tooltip->anchor) : std::nullopt;
  decl::AnyView shown = decl::EmptyView();
  if (tooltip && anchor) {
    const bool below = tooltip->below;
    auto bubble = decl::Text(tooltip->text)
                      .font(AppFont::appRounded(12 * s, platform::ui::FontWeight::Semibold))
                      .foregroundColor(Color::whiteColor())
                      .multilineTextAlignment(platform::ui::TextAlignment::Center)
                      .lineLimit(2)
                      .minimumScaleFactor(0.75)
                      .padding(platform::ui::EdgeInsets{4 * s, 12 * s, 4 * s, 12 * s})
                      .frame(kWidth * s, kHeight * s)
                      .background(decl::RoundedRectangle(10 * s).fill(Color::rgb(76, 76, 76)))
                      .onTapGesture([weak = std::weak_ptr<PixelEditorScreenModel>(m)] {
                        if (auto model = weak.lock()) model->tooltip = std::nullopt;
                      })
                      // The bubble lies over the option row (a tool's bubble covers the brush
                      // size): the tap that hides it is also the control's beneath it, so a
                      // person pressing a key they cannot see for the label gets what they press.
                      .passesTouchesThrough()
                      .accessibilityIdentifier("pixelEditor.tooltip");
    const auto bounds = *anchor;
    // A new text is a new bubble: the old one fades out as the new one fades in.
    shown = decl::GeometryReader([bubble, bounds, below, s](const decl::GeometryProxy& proxy) {
              const auto at = center(proxy[bounds], proxy.size(), below, s);
              return bubble.position(at.x, at.y);
            })
                .transition(decl::Transition::opacity())
                .id(tooltip->text);
  }
  return decl::ZStack({shown}).animation(decl::Animation::easeOut(0.2), text).allowsHitTesting(tooltip.has_value());
}

decl::AnyView pixelEditorTooltipLayer(decl::AnyView content, const std::shared_ptr<PixelEditorScreenModel>& model) {
  return content.overlayPreferenceValue<PixelEditorTooltipAnchorPreferenceKey>(
      [model](const PixelEditorTooltipAnchorPreferenceKey::Value& anchors) {
        return PixelEditorTooltipBubble(model, anchors);
      });
}

}  // namespace dotwell
