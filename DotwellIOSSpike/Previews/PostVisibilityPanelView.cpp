/*
 * Draws the two visibility rows inside the shared post panel and turns taps into callbacks. The
 * view never changes `published` itself: a row's tap goes through `choose` to the presenter, and
 * the mark moves only when the view is built again with the new value. Its own state is `up`,
 * which starts false, is raised when the card appears and is lowered by `close`.
 */
#include <Previews/PostVisibilityPanelView.h>

#include <Previews/PostPanelFrame.h>

#include <Overlay/BannerSlot.h>
#include <Theme/Palette.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PressStyles.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <string>
#include <utility>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::FontWeight;

void PostVisibilityPanelView::choose(bool value) const {
  postPanelChoiceHaptic();
  if (onChange) onChange(value);
}

// `onClose` is copied into the delayed call, so that call does not need this view value to live
// until the exit ends.
void PostVisibilityPanelView::close() const { closePostPanel(up, onClose); }

decl::AnyView PostVisibilityPanelView::body() const {
  const double s = *ds;
  const bool tablet = postPanelIsTablet(*screen);
  // The tap closures below hold this copy rather than `this`, as they run long after `body` has
  // returned and must not depend on the view object still being there.
  const auto panel = *this;

  struct Choice {
    bool value;
    const char* icon;
    const char* title;
    const char* subtitle;
    const char* id;
  };
  // `value` is what `onChange` receives, so the first row publishes the drawing and the second
  // hides it from others.
  const Choice choices[] = {
      {true, "eye", "manage_post_visibility_everyone_title", "manage_post_visibility_everyone_subtitle",
       "visibility.everyone"},
      {false, "eye.slash", "manage_post_visibility_only_you_title", "manage_post_visibility_only_you_subtitle",
       "visibility.onlyMe"},
  };
  std::vector<decl::AnyView> column{decl::Text(OverlayStrings::localized("manage_post_visibility_title"))
                                        .font(AppFont::appRounded(18 * s, FontWeight::Bold))
                                        .foregroundColor(palette::ink())
                                        .padding(decl::Edges::only(decl::Edge::Top), 4 * s)};
  for (const auto& c : choices) {
    // The rows hold true and false, so exactly one is chosen. With `published` false, the
    // identifiers are "visibility.everyone" and "visibility.onlyMe.selected"; anything that looks
    // a row up by identifier has to allow for the suffix.
    const bool chosen = c.value == published;
    auto texts = decl::VStack({decl::Text(OverlayStrings::localized(c.title))
                                   .font(AppFont::appRounded(16 * s, FontWeight::Bold))
                                   .foregroundColor(palette::ink()),
                               decl::Text(OverlayStrings::localized(c.subtitle))
                                   .font(AppFont::appRounded(13 * s, FontWeight::Medium))
                                   .foregroundColor(palette::ink().withAlpha(0.6))
                                   .fixedSize(false, true)},
                              2 * s, decl::HorizontalAlignment::Leading)
                     .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .alignment = decl::Alignment::leading()});
    // The outline is only a stroke and the spacer draws nothing, so the rectangular content shape
    // is what makes the whole row, gaps included, take the tap.
    auto label = decl::HStack({decl::AnyView(decl::Image::system(c.icon))
                                   .font(platform::ui::Font::system(20, FontWeight::Semibold))
                                   .foregroundColor(palette::blue())
                                   .frame(28, std::nullopt),
                               texts, decl::Spacer(8 * s), postPanelChoiceMark(chosen, s)},
                              12 * s)
                     .padding(14 * s)
                     .contentShape(decl::AnyShape(decl::Rectangle()))
                     .background(postPanelChoiceOutline(chosen, s));
    // `c` refers to an array local to `body`, so its value is copied into the closure instead of
    // captured by reference.
    column.push_back(decl::Button([panel, value = c.value] { panel.choose(value); }, label)
                         .buttonStyle(std::static_pointer_cast<const decl::PrimitiveButtonStyle>(
                             std::make_shared<PixelPressEffectStyle>(2, true, true)))
                         .accessibilityIdentifier(std::string(c.id) + (chosen ? ".selected" : "")));
  }
  // The first build has `up` false, which puts the phone card 420 below its place; raising it in
  // `onAppear` gives the spring a start to move from. Were it true from the beginning, the card
  // would appear with no entrance.
  auto card = postPanel(
                  decl::VStack(std::move(column), 12 * s),
                  {.tablet = tablet, .up = *up, .phoneDrop = 420, .ds = s, .onBackdrop = [panel] { panel.close(); }})
                  .onAppear([up = up] { raisePostPanel(up); })
                  .accessibilityIdentifier("visibility.panel");
  return bannerSuppressed(card, BannerSuppressionReason::postVisibility, true, true);
}

}  // namespace dotwell
