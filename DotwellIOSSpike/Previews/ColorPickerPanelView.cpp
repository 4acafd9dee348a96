/*
 * Builds the colour picker panel from a request and reports the user's choice through the
 * request's callbacks. The picker edits a colour held in the view's state; the header bar draws
 * that colour and OK hands it back. The delete button and the merge row are appended below only
 * when the request allows them. Each of the three outcomes runs its callback before closing, and
 * either function may be empty, so both are tested before the call. All sizes worked out here are
 * scaled by the design scale, and the shared panel frame adds the backdrop.
 */
#include <Previews/ColorPickerPanelView.h>

#include <Previews/InlineColorPicker.h>
#include <Previews/PaletteSwatch.h>
#include <Previews/PixelEditorPanelFrame.h>

#include <Overlay/LayoutScale.h>
#include <Overlay/NavBackButton.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PixelCustomButton.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

std::string ColorPickerPanelView::mergeTitle(const std::string& localized, std::int64_t usageCount) {
  static constexpr std::string_view kPlaceholder = "{0}";
  const std::string count = std::to_string(usageCount);
  std::string out;
  std::size_t from = 0;
  // Copies the text before each placeholder, adds the count and resumes after the placeholder in
  // the source, so inserted digits are not searched again. With a count of 12, "{0} of {0}"
  // becomes "12 of 12". Text without a placeholder skips the loop and is returned whole by the
  // last append.
  for (auto at = localized.find(kPlaceholder); at != std::string::npos; at = localized.find(kPlaceholder, from)) {
    out.append(localized, from, at - from).append(count);
    from = at + kPlaceholder.size();
  }
  return out.append(localized, from, std::string::npos);
}

decl::AnyView ColorPickerPanelView::body() const {
  const double s = *ds;
  const bool tablet = isTabletShape(*screen);
  const RGBA32 colour = *current;
  // Channels go from 0–255 to 0–1, so 51 becomes 0.2; dividing by 255.0 avoids integer division,
  // which would give 0 for every value below 255.
  const Color shown{colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, colour.a / 255.0};
  const Color dark = Color::rgb(75, 75, 75);
  const auto close = onClose;
  // The button actions capture copies of the callbacks and not the view itself, so they do not
  // depend on this view value still existing when a tap arrives.
  const auto closeOnly = [close] {
    if (close) close();
  };

  const decl::RoundedRectangle bar(7 * s);
  auto header = decl::ZStack(
                    {bar.fill(shown).overlay(bar.stroke(Color::rgb(229, 229, 229), 1)).frame(226 * s, 20 * s),
                     decl::HStack(
                         {decl::AnyView(NavCloseButton(dark, closeOnly)).accessibilityIdentifier("colorPicker.close"),
                          decl::Spacer()})})
                    .frame(std::nullopt, 28 * s);

  const auto state = current;
  auto picker = decl::AnyView(InlineColorPicker(state.binding())).frame(std::nullopt, 137 * s);

  auto confirm =
      decl::AnyView(
          PixelButton(
              {.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12},
              [picked = request.onPicked, state, close] {
                // The state is read at the moment of the tap, so the callback gets the colour as
                // last edited and not the one present when the body was built.
                if (picked) picked(*state);
                if (close) close();
              },
              decl::Text("OK").frame(decl::FrameBounds{.maxWidth = decl::kInfinity}).frame(std::nullopt, 44 * s)))
          .accessibilityIdentifier("colorPicker.confirm");

  std::vector<decl::AnyView> parts{header, picker, confirm};
  if (request.canDelete) {
    auto label = decl::Text(OverlayStrings::localized("button_delete"))
                     .font(AppFont::appRounded(17 * s, platform::ui::FontWeight::Heavy))
                     .foregroundColor(Color::whiteColor())
                     .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
                     .frame(std::nullopt, 44 * s);
    parts.push_back(decl::AnyView(PixelCustomButton(
                                      {.fill = Color::rgb(252, 72, 72),
                                       .lip = Color::rgb(234, 67, 37),
                                       .radius = 12,
                                       .lipDrop = 4,
                                       .pressOffset = 3},
                                      [remove = request.onDelete, close] {
                                        if (remove) remove();
                                        if (close) close();
                                      },
                                      label))
                        .accessibilityIdentifier("colorPicker.delete"));
  }
  // The palette is optional and is dereferenced below, so the flag alone is not enough to build
  // the row.
  if (request.canMigrate && request.palette) {
    std::vector<decl::AnyView> swatches;
    const auto& palette = *request.palette;
    for (std::size_t i = 0; i < palette.size(); ++i) {
      const auto index = static_cast<std::int64_t>(i);
      // The edited colour cannot be merged into itself. The others keep their palette positions:
      // with four colours and index 1 edited, the swatches carry 0, 2 and 3, and those are the
      // numbers passed to the merge callback. Renumbering them would move cells to the wrong
      // colour.
      if (index == request.editedIndex) continue;
      swatches.push_back(decl::AnyView(PaletteSwatch(palette[i], false, 0,
                                                     [migrate = request.onMigrate, close, index] {
                                                       if (migrate) migrate(index);
                                                       if (close) close();
                                                     }))
                             .accessibilityIdentifier("colorPicker.merge." + std::to_string(i))
                             .id(index));
    }
    auto title = decl::Text(mergeTitle(OverlayStrings::localized("pixel_editor_merge_color"), request.editedUsageCount))
                     .font(AppFont::appRounded(16 * s, platform::ui::FontWeight::Semibold))
                     .foregroundColor(Color::rgb(76, 76, 76).withAlpha(0.6));
    // The swatches scroll sideways, so a long palette does not make the card taller.
    auto row = decl::ScrollView(decl::HStack(std::move(swatches), 6 * s), {.vertical = false,
                                                                           .horizontal = true,
                                                                           .showsIndicators = false,
                                                                           .offset = std::nullopt,
                                                                           .onPhaseChange = {}})
                   .frame(std::nullopt, 48 * s);
    parts.push_back(decl::VStack({title, row}, 6 * s, decl::HorizontalAlignment::Leading));
  }
  auto card = decl::VStack(std::move(parts), 14 * s);
  // The backdrop gets the same action as the close button, so a tap there closes the panel without
  // handing back the edited colour.
  return pixelEditorPanel(card, {.tablet = tablet,
                                 .ds = s,
                                 .onBackdrop = closeOnly,
                                 .reason = BannerSuppressionReason::colorPicker,
                                 .id = "colorPicker"});
}

}  // namespace dotwell
