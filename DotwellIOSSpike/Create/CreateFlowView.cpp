/*
 * Draws the create tab: the router's current screen, the hub with its three cards, and the card
 * itself. A tap on a card calls the shared router's `show`; the published screen changes, the
 * tab's body runs again and picks the matching view, which slides in. The back action given to the
 * three destinations calls `show` with the hub. The hub works out one width for all its cards, and
 * each card draws itself from that width and the design scale.
 */
#include "CreateFlowView.h"

#include "CreatePalette.h"
#include "CreateScreenHooks.h"
#include "NewDraftView.h"
#include "PhotoToPixelView.h"

#include <Content/Analytics.h>
#include <Overlay/PixelPressButton.h>
#include <Progress/CoinPill.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Graphics/Image.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {

decl::Transition slideFrom(decl::Edge edge) { return decl::Transition::move(edge); }

// The package image `name`, else `name` with ".jpg", else nothing.
decl::Image cardBackground(const std::string& name) {
  if (platform::ui::Image::named(name)) return decl::Image(name);
  return decl::Image(name + ".jpg");
}

}  // namespace

CreateFlowView::CreateFlowView(bool isActive) : isActive(isActive), flow(CreateFlowRouter::sharedPointer()) {}

decl::AnyView CreateFlowView::body() const {
  const CreateSubScreen screen = flow->screen.get();
  const auto back = [] { CreateFlowRouter::shared().show(CreateSubScreen::hub); };
  decl::AnyView current;
  switch (screen) {
    case CreateSubScreen::hub:
      // The hub uses the leading edge and the destinations the trailing one, so opening a card
      // moves both screens towards the leading side and going back reverses it, without reading
      // the router's `forward`.
      current = decl::AnyView(CreateSelectionHubView{}).transition(slideFrom(decl::Edge::Leading));
      break;
    case CreateSubScreen::aiGeneration:
      current = CreateFlowRouter::aiGenerationScreen(back).transition(slideFrom(decl::Edge::Trailing));
      break;
    case CreateSubScreen::photoToPixel:
      current = decl::AnyView(PhotoToPixelView(isActive, back)).transition(slideFrom(decl::Edge::Trailing));
      break;
    case CreateSubScreen::newDraft:
      current = decl::AnyView(NewDraftView(back)).transition(slideFrom(decl::Edge::Trailing));
      break;
  }
  // The id makes each screen a separate view, so a change is a removal plus an insertion and both
  // transitions run. The animation is keyed to the same number, and clipping hides what slides
  // past the tab's edges.
  return decl::ZStack({current.id(static_cast<int>(screen))})
      .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity})
      .animation(decl::Animation::timingCurve(0.25, 0.46, 0.45, 0.94, 0.3), static_cast<int>(screen))
      .clipped();
}

double CreateSelectionHubView::cardWidth(platform::ui::Size screen, double ds) {
  // Off tablets the width is a design length, not measured: 343 on a 375-unit screen leaves 16 at
  // each side, like the header's padding. A tablet 768 wide at scale 1 gives 704, with 32 at each
  // side.
  return isTabletShape(screen) ? screen.width - 64 * ds : 343 * ds;
}

decl::AnyView CreateSelectionHubView::body() const {
  const double s = *ds;
  const double width = cardWidth(*screen, s);
  // The inner closure holds `to` by value, since a card calls it after `body` has returned.
  auto go = [](CreateSubScreen to) { return [to] { CreateFlowRouter::shared().show(to); }; };
  const decl::AnyView header = decl::HStack({decl::Text(createLocalized("tapbar_create"))
                                                 .font(AppFont::appRounded(32 * s, FontWeight::Bold))
                                                 .foregroundColor(create_palette::text),
                                             decl::Spacer(), decl::AnyView(CoinPill(true, true, nullptr))})
                                   .padding(decl::Edges::horizontal(), 16 * s)
                                   .padding(decl::Edges::only(decl::Edge::Top), 8 * s);
  const decl::AnyView cards =
      decl::VStack({decl::AnyView(CreateSelectionCard("ai_generation_background", "tab_ai",
                                                      createLocalized("create_selection_title_ai_generation"),
                                                      createLocalized("create_selection_subtitle_ai_generation"), width,
                                                      go(CreateSubScreen::aiGeneration)))
                        .accessibilityIdentifier("create-card-ai"),
                    decl::AnyView(CreateSelectionCard("photo_to_pixel_background", "tab_photo_to_pixel",
                                                      createLocalized("create_selection_title_photo_to_pixel"),
                                                      createLocalized("create_selection_subtitle_photo_to_pixel"),
                                                      width, go(CreateSubScreen::photoToPixel)))
                        .accessibilityIdentifier("create-card-photo"),
                    decl::AnyView(CreateSelectionCard("pixel_editor_background", "pixel_editor_icon",
                                                      createLocalized("create_selection_title_pixel_editor"),
                                                      createLocalized("create_selection_subtitle_pixel_editor"), width,
                                                      go(CreateSubScreen::newDraft)))
                        .accessibilityIdentifier("create-card-editor")},
                   12 * s)
          .frame(width, std::nullopt)
          .padding(decl::Edges::only(decl::Edge::Top), 26 * s);
  return decl::VStack({header, cards, decl::Spacer(0)}, 0)
      .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity})
      .background(decl::AnyView(Color::whiteColor()).ignoresSafeArea())
      .onAppear([] { Analytics::presenterDisplayed("create_selection", {}); });
}

decl::AnyView CreateSelectionCard::body() const {
  const double s = *ds;
  const double w = width;
  // Copied into locals so that `[=]` captures values; naming the members inside the lambda would
  // capture `this`, which may be gone when the button redraws for a press.
  const std::string bg = background, iconName = icon, titleText = title, subtitleText = subtitle;
  return decl::AnyView(PixelPressButton({.playsSFX = true, .playsHaptics = true}, action, [=](bool pressed) {
    const decl::RoundedRectangle shape(16 * s);
    // Centred in the 152-unit frame, the lip would cover 2 to 150; the offset moves it to 4 to
    // 152, level with the bottom.
    const decl::AnyView lip = shape.fill(create_palette::line).frame(w, 148 * s).offset(0, 2 * s);
    // With w = 343 and s = 1 the centre lies at x = 276.4, so the 230-unit square starts at 161.4
    // and runs past the right edge, where the face clips it. The mask goes from clear to opaque
    // over the first 40%, 92 units, which keeps the picture faint behind the subtitle, whose
    // column ends at 200.
    const decl::AnyView picture = cardBackground(bg)
                                      .resizable()
                                      .aspectRatio(std::nullopt, decl::AspectMode::Fill)
                                      .frame(230 * s, 230 * s)
                                      .mask(decl::LinearGradient{
                                          decl::GradientStops{{{0, Color::clear()}, {0.4, Color::black()}}},
                                          decl::UnitPoint::leading(), decl::UnitPoint::trailing()}
                                                .toView())
                                      .position(w - 66.6 * s, 80.2 * s);
    // The spacer takes the spare height, putting the icon at the top and the text at the bottom.
    // The subtitle wraps within 188 units and keeps its full height instead of being cut.
    const decl::AnyView column =
        decl::VStack({decl::Image(iconName)
                          .resizable()
                          .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                          .frame(34 * s, 34 * s)
                          .padding(decl::Edges::only(decl::Edge::Top), 12 * s),
                      decl::Spacer(0),
                      decl::Text(titleText)
                          .font(AppFont::appRounded(22 * s, FontWeight::Bold))
                          .foregroundColor(create_palette::text),
                      decl::Text(subtitleText)
                          .font(AppFont::appRounded(16 * s, FontWeight::Semibold))
                          .foregroundColor(create_palette::text.withAlpha(0.7))
                          .fixedSize(false, true)
                          .frame(decl::FrameBounds{.maxWidth = 188 * s, .alignment = decl::Alignment::leading()})
                          .padding(decl::Edges::only(decl::Edge::Top), 2 * s)
                          .padding(decl::Edges::only(decl::Edge::Bottom), 16 * s)},
                     0, decl::HorizontalAlignment::Leading)
            .padding(decl::Edges::only(decl::Edge::Leading), 12 * s)
            .frame(decl::FrameBounds{
                .maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity, .alignment = decl::Alignment::leading()});
    // Centred, the 150-unit face covers 1 to 151. At rest the offset is -1, giving 0 to 150 and
    // leaving 2 units of lip in view; pressed it is +1, giving 2 to 152, which covers the lip. The
    // offset comes last so that clip, border and content move together.
    const decl::AnyView face =
        decl::ZStack(
            {decl::AnyView(Color::whiteColor()),
             decl::ZStack({picture}, decl::Alignment::topLeading()).frame(w, 150 * s, decl::Alignment::topLeading()),
             column})
            .frame(w, 150 * s)
            .clipShape(shape)
            .overlay(shape.stroke(create_palette::line, 2 * s))
            .offset(0, (pressed ? 2 * s : 0) - s);
    // The frame stays 152 units high in both states, so a press does not shift the cards below.
    return decl::ZStack({lip, face}).frame(w, 152 * s);
  }));
}

}  // namespace dotwell
