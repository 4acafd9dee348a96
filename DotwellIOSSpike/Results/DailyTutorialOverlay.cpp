/*
 * Lays out the tutorial card from the screen size and the design scale and closes it through the
 * results services. The body first decides between a wide and a phone layout, and that choice then
 * sets widths, paddings, offsets and alignment. The card is a stack of layers at fixed heights in
 * a box 530 scaled units high, so a change to one height usually calls for a look at its
 * neighbours. The button and the tap on the whole area share one closing function.
 */
#include <Results/DailyTutorialOverlay.h>

#include <Results/ResultsSupport.h>

#include <Game/GameServices.h>
#include <Overlay/PixelButton.h>
#include <Overlay/OverlayStrings.h>
#include <Theme/AppFont.h>

#include <Platform/Core/LocaleText.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/EnvironmentValues.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {

// The setter runs inside the animation closure so that the change of visibility is animated.
void closeDailyTutorial() {
  decl::withAnimation(decl::Animation::easeOut(0.2),
                      [] { GameServices::shared().result->setDailyTutorialVisible(false); });
}

struct DailyTutorialCard : decl::View<DailyTutorialCard> {
  decl::Environment<decl::DesignScaleKey> ds;
  decl::Environment<decl::ScreenSizeKey> screen;

  decl::AnyView body() const {
    const double s = *ds;
    const auto size = *screen;
    // Wide means a height below 1.7 times the width: 820 × 1180 gives 1.44 and is wide, 393 × 852
    // gives 2.17 and is not. A width of 1 or less is never used as a divisor; the height alone is
    // compared then.
    const bool wide = size.width <= 1 ? size.height < 1.7 : size.height / size.width < 1.7;
    const double cardWidth = wide ? 376 * s : size.width;
    const double radius = wide ? 18 * s : 18;
    const double border = wide ? 2 * s : 2;
    const Color grey = Color::rgb(76, 76, 76).withAlpha(0.6);
    // Captures the scale and the colour by reference, so it may only be called while body runs.
    // The key serves both as the text to look up and as the accessibility identifier. The trailing
    // spacer keeps the row to the left.
    auto perk = [&](const char* key) {
      return decl::HStack({decl::Image("check").resizable().aspectRatio(1, decl::AspectMode::Fit).frame(14 * s, 14 * s),
                           decl::Text(localizedText(key))
                               .font(AppFont::appRounded(16 * s, FontWeight::Bold))
                               .foregroundColor(grey)
                               .lineLimit(1)
                               .minimumScaleFactor(0.6)
                               // Ahead of the space after it: offered only an equal share of the
                               // row, a longer translation ("Une nouvelle image chaque jour") shrank
                               // to its smallest and was still cut off.
                               .layoutPriority(1)
                               .accessibilityIdentifier(key),
                           decl::Spacer(0)},
                          8 * s);
    };
    auto button = PixelButton(
                      {.variant = PixelButtonVariant::main, .fontSize = 15, .radius = 12}, [] { closeDailyTutorial(); },
                      decl::Text(platform::upperCased(localizedText("daily_card_start_coloring"),
                                                      OverlayStrings::languageCode()))
                          .lineLimit(1)
                          .minimumScaleFactor(0.7)
                          .frame(344 * s, 44 * s))
                      .accessibilityIdentifier("daily.start");
    // The spacer pushes the button to the bottom. On phones 50 of the 72 units below it are used
    // up by the downward offset of `lower`, which leaves the button 22 above the card's lower
    // edge.
    auto panelContent = decl::VStack(
        {decl::VStack({perk("daily_perk_new_drawing"), perk("daily_perk_medals"), perk("daily_perk_pro")}, 16 * s,
                      decl::HorizontalAlignment::Leading)
             .frame(276 * s, std::nullopt)
             .padding(decl::Edges::only(decl::Edge::Top), wide ? 16 * s : 36 * s),
         decl::Spacer(), button.padding(decl::Edges::only(decl::Edge::Bottom), wide ? 28 * s : 72 * s)},
        0);
    // The side padding equals the border width, so the grey panel leaves the card's outline
    // visible.
    auto panel = decl::ZStack({decl::AnyView(Color::rgb(247, 247, 247)).padding(decl::Edges::horizontal(), border),
                               panelContent},
                              decl::Alignment::top())
                     .frame(std::nullopt, wide ? 200 * s : 250 * s);
    // The panel's top edge lands at 330 scaled units in both layouts: 530 - 200 when wide, 530 -
    // 250 + 50 on phones. The clip comes before the offset and so moves with the panel.
    auto lower =
        decl::VStack({decl::Spacer(), panel}, 0).clipShape(decl::RoundedRectangle(radius)).offset(0, wide ? 0 : 50 * s);
    const double w = cardWidth;
    // Later layers cover earlier ones, and each position is the centre of its layer. The 257-unit
    // illustration centred at 108 starts 20.5 above the card's top edge, so clipping the whole
    // card would cut it off. The title follows it because it overlaps the illustration's lower
    // end.
    auto card = decl::ZStack({decl::RoundedRectangle(radius).fill(Color::whiteColor()),
                              decl::RoundedRectangle(radius).strokeBorder(Color::rgb(227, 227, 227), border), lower,
                              decl::Image("daily_tutorial")
                                  .resizable()
                                  .aspectRatio(1, decl::AspectMode::Fit)
                                  .frame(257 * s, 257 * s)
                                  .position(w / 2 + (wide ? s : 0), 108 * s),
                              decl::Text(localizedText("daily_quest_title"))
                                  .font(AppFont::appRounded(28 * s, FontWeight::Heavy))
                                  .foregroundColor(Color::rgb(75, 75, 75))
                                  .position(w / 2, 222 * s),
                              decl::Text(localizedText("daily_quest_subtitle"))
                                  .font(AppFont::appRounded(18 * s, FontWeight::Bold))
                                  .foregroundColor(grey)
                                  .multilineTextAlignment(platform::ui::TextAlignment::Center)
                                  .frame(wide ? 296 * s : 330 * s, std::nullopt)
                                  .position(w / 2, wide ? 280 * s : 278 * s)},
                             decl::Alignment::top())
                    .frame(w, 530 * s)
                    .accessibilityIdentifier("daily.card");
    return decl::ZStack({decl::AnyView(Color::black().withAlpha(0.4)).ignoresSafeArea(), card},
                        wide ? decl::Alignment::center() : decl::Alignment::bottom())
        .contentShape(decl::Rectangle())
        .onTapGesture([] { closeDailyTutorial(); });
  }
};

}  // namespace

decl::AnyView DailyTutorialOverlay::body() const { return DailyTutorialCard(); }

}  // namespace dotwell
