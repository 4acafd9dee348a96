/*
 * Builds the screen shown over a finished drawing as a stack of layers, back to front, and turns
 * taps and scrolling into calls on `inputs`. The owner drives it through
 * `inputs.timelapseRunning`: when that turns false, `timelapseEnded` reveals the chrome (top bar,
 * lower section, replay button) and, outside onboarding, the coin reward. `ResultMetrics` supplies
 * the sizes that the layers and the scroll report share, so both place the picture alike. Closures
 * hold copies of the view, whose states share storage, so a late tap still changes the live
 * screen.
 */
#include <Results/ResultView.h>
#include <Theme/Palette.h>

#include <Results/CoinsRewardPopup.h>
#include <Results/ResultConfetti.h>
#include <Results/ResultRecommendationsView.h>
#include <Results/ResultsSupport.h>

#include <BoardModel/TileTextureDef.h>
#include <CellAnimation/CellAnimationLibrary.h>
#include <Game/GameServices.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PressStyles.h>
#include <Overlay/OverlayStrings.h>
#include <Theme/AppFont.h>

#include <Platform/Core/LocaleText.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <algorithm>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {
const Color kResultTitleGrey = Color::rgb(75, 75, 75);
const Color kResultCaptionGrey = Color::rgb(76, 76, 76).withAlpha(0.6);
const Color kResultPageGrey = Color::rgb(247, 247, 247);
const Color kResultDivider = Color::rgb(227, 227, 227);
const Color kResultBlue = palette::blue();

// Runs `change` with animations disabled, so the detail sheet comes and goes at once in spite of
// its opacity transition. Callers pass lambdas that borrow locals by reference, so `change` must
// not be kept beyond this call.
void withoutAnimation(const std::function<void()>& change) {
  decl::Transaction transaction;
  transaction.disablesAnimations = true;
  decl::withTransaction(transaction, change);
}

// Asks the library for the hero's cell animation and drops it: this only fills the library's
// caches, so the animated hero starts at once when the chrome comes.
platform::Task<void> warmHeroCellAnimation(std::optional<CatalogPost> post) {
  // Without a post or an animation file there is nothing to warm, and the hero layer is not built
  // in that case either.
  if (!post || !post->data.animation_file_id) co_return;
  co_await PixelCellAnimationLibrary::shared().animation(post->post_id, *post->data.animation_file_id);
}
}  // namespace

// Derives the layout from the screen and the design scale. Vertical positions count from the top
// of the scrolled content, which itself starts 60 design units below the view's top. On a phone at
// `ds` 1 the picture's centre is at 200 and its side is 300, so it spans 50 to 350 within an area
// 380 high.
ResultMetrics ResultMetrics::of(platform::ui::Size screen, double ds, bool onboarding) {
  ResultMetrics m;
  const double w = screen.width;
  m.wide = resultsIsWide(screen);
  // Wide screens scale by height, the others by the design scale: a wide screen 1218 high gives
  // 1.5.
  m.layoutScale = m.wide ? screen.height / 812 : ds;
  m.onboardingTopExtra = onboarding ? (m.wide ? ds * 96 : ds * 36) : 0;
  // On wide screens the centre follows the width: 900 by 1218 gives 900 * 0.58 / 300 * 200 + 1.5 *
  // 2.4 = 351.6. The onboarding's extra moves the picture down and has to be in the centre before
  // the heights below are taken from it.
  m.heroCenterY = (m.wide ? w * 0.58 / 300 * 200 + m.layoutScale * 2.4 : ds * 200) + m.onboardingTopExtra;
  m.heroSide = (m.wide ? w * 0.6 : ds * 300) * (onboarding ? 1.25 : 1);
  m.heroAreaHeight = m.wide ? m.layoutScale * 420 : ds * 380;
  // The onboarding picture is a quarter larger, so the shifted area alone may cut it off. On a
  // phone at `ds` 1 the shifted area is 416, but the picture ends at 236 + 187.5 = 423.5; with the
  // margin of 8 the area becomes 431.5.
  if (onboarding)
    m.heroAreaHeight = std::max(m.heroAreaHeight + m.onboardingTopExtra,
                                m.heroCenterY + m.heroSide * 0.5 + m.layoutScale * 8);
  // On wide screens the label moves down by half of the room left above the picture. For 900 by
  // 1218 the picture's top is at 351.6 - 270 = 81.6, so the label starts at 12 + (81.6 - 24) / 2 =
  // 40.8. The clamp keeps it inside the area when the picture reaches higher.
  m.replayLabelTop = m.wide ? std::max(0.0, m.layoutScale * 8 +
                                                (m.heroCenterY - m.heroSide * 0.5 - m.layoutScale * 16) * 0.5)
                            : m.layoutScale * 8;
  return m;
}

// Runs after the first timelapse and after each replay. The hidden flag is cleared before any
// return, as otherwise the animated hero would stay away after a replay. Onboarding gets the
// chrome only, without coins.
void ResultView::timelapseEnded() const {
  animationHiddenForReplay.set(false);
  if (inputs.onboardingMode) {
    if (!*showChrome) decl::withAnimation(decl::Animation::easeOut(0.2), [this] { showChrome.set(true); });
    return;
  }
  // `showCoins` stays true once set, even after the claim, so the end of a replay neither offers
  // the reward again nor repeats the entrance.
  if (*showCoins) return;
  decl::withAnimation(decl::Animation::spring(0.45, 0.8, 0), [this] { showCoins.set(true); });
  decl::withAnimation(decl::Animation::easeOut(0.2).delay(0.1), [this] { showChrome.set(true); });
}

// Keeps the offset and tells the owner where the picture's centre now is on the global y axis.
// With the view's top at 0, a phone at `ds` 1 and an offset of 100, that is 0 + 60 + 200 - 100 =
// 160. An unchanged offset is dropped, so it causes neither a state change nor a report.
void ResultView::scrolled(double offset) const {
  if (offset == *scrollOffset) return;
  scrollOffset.set(offset);
  const auto m = ResultMetrics::of(resultsScreenSize(), *ds, inputs.onboardingMode);
  if (inputs.onScroll) inputs.onScroll(*contentTop + *ds * 60 + m.heroCenterY - offset);
}

// Takes the amount from the popup's callback. Setting `coinsClaimed` removes the popup, while
// `showCoins` stays set as the mark that the reward was already offered.
void ResultView::claimCoins(std::int64_t amount) const {
  GameServices::shared().result->presentReceivedCoins(amount, true, true);
  if (inputs.onRewardClaimed) inputs.onRewardClaimed();
  decl::withAnimation(decl::Animation::easeIn(0.25), [this] { coinsClaimed.set(true); });
}

// The order in which layers are pushed is their stacking order, later ones on top. The 60 design
// units of the top bar recur in the grey page's height, the content's padding and `scrolled`; they
// have to change together, or the picture, the page and the reported centre drift apart.
decl::AnyView ResultView::body() const {
  const auto screen = resultsScreenSize();
  const double s = *ds;
  const auto m = ResultMetrics::of(screen, s, inputs.onboardingMode);
  const double ls = m.layoutScale;
  const bool chrome = *showChrome;
  const bool babyMode = GameServices::shared().shell->babyMode();
  const auto& in = inputs;
  const auto self = *this;  // closures keep a copy; its states share the live storage

  std::vector<decl::AnyView> layers;
  // 1. The probe of the view's top edge, held at the top (the stack centres its layers). The
  // first build comes before the reader is placed, so a later frame measures again.
  layers.push_back(decl::VStack({decl::GeometryReader([top = contentTop](const decl::GeometryProxy& proxy) {
                                   const double y = proxy.frame(decl::CoordinateSpace::global()).minY();
                                   return decl::AnyView(Color::clear())
                                       .onAppear([top, y] { top.set(y); })
                                       .onChange<double>(y, [top](const double&, const double& now) { top.set(now); });
                                 }).frame(std::nullopt, 0),
                                 decl::Spacer()},
                                0));
  // 2. The grey page under the scrolling lower section.
  if (!in.onboardingMode) {
    // The grey begins where the lower section does and moves with it. On a phone at `ds` 1 that is
    // 440 at rest and 340 after scrolling by 100; from 440 on the clamp leaves the whole layer
    // grey. Pulling down gives a negative offset and lowers the edge.
    const double clearHeight = std::max(0.0, s * 60 + m.heroAreaHeight - *scrollOffset);
    layers.push_back(
        decl::VStack({decl::AnyView(Color::clear()).frame(std::nullopt, clearHeight), decl::AnyView(kResultPageGrey)},
                     0)
            .allowsHitTesting(false));
  }
  // 3. The scrolling content: the hero area, then the lower section.
  std::vector<decl::AnyView> heroLayers;
  const bool hasAnimation = in.animationPost && in.animationPost->data.animation_file_id;
  // The hero area is clear, so what lies behind the view shows through until this white layer with
  // the animated drawing covers it. It must therefore stay away while a timelapse runs, and
  // without an animation file it is not built at all.
  if (chrome && !in.timelapseRunning && !*animationHiddenForReplay && hasAnimation) {
    const auto textureIndex = TileTextureDef::storedIndex(platform::UserDefaults::standard());
    heroLayers.push_back(decl::ZStack({decl::AnyView(Color::whiteColor()),
                                       GameServices::shared()
                                           .result->animatedDrawingPreview(*in.animationPost, textureIndex)
                                           .frame(m.heroSide, m.heroSide)
                                           .offset(0, m.heroCenterY - m.heroSide * 0.5)
                                           .allowsHitTesting(false)},
                                      decl::Alignment::top())
                             .transition(decl::Transition::opacity()));
  }
  if (chrome && !in.timelapseRunning) {
    auto row = decl::HStack({decl::Image("play")
                                 .renderingMode(platform::ui::RenderingMode::Template)
                                 .resizable()
                                 .aspectRatio(1, decl::AspectMode::Fit)
                                 .foregroundColor(kResultCaptionGrey)
                                 .frame(ls * 16, ls * 16),
                             decl::Text(localizedText("result_screen_replay_timelapse_button"))
                                 .font(AppFont::appRounded(ls * 14, FontWeight::Medium))
                                 .foregroundColor(kResultCaptionGrey)},
                            ls * 11.333333)
                   .padding(decl::Edges::only(decl::Edge::Top), m.replayLabelTop);
    // The whole hero area is the tap target, not just the label: the spacer stretches the button
    // and the rectangular content shape makes its empty part count.
    heroLayers.push_back(decl::Button(
                             [self] {
                               // Hides the animated hero from the tap on, before the owner has
                               // reported the timelapse as running. `timelapseEnded` shows it
                               // again.
                               self.animationHiddenForReplay.set(true);
                               if (self.inputs.onReplay) self.inputs.onReplay();
                             },
                             decl::VStack({row, decl::Spacer()}, 0)
                                 .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
                                 .frame(std::nullopt, m.heroAreaHeight)
                                 .contentShape(decl::Rectangle()))
                             .buttonStyle(std::static_pointer_cast<const decl::PrimitiveButtonStyle>(
                                 std::make_shared<PixelPressEffectStyle>(2, true, true)))
                             .accessibilityIdentifier("result.replay")
                             .transition(decl::Transition::opacity()));
  }
  // The layers are an overlay on a box of fixed height, so the lower section does not move when
  // they come and go.
  auto hero = decl::AnyView(Color::clear())
                  .frame(std::nullopt, m.heroAreaHeight)
                  .overlay(decl::ZStack(heroLayers, decl::Alignment::top()), decl::Alignment::top());
  decl::AnyView lower;
  if (in.onboardingMode) {
    lower = decl::AnyView(Color::whiteColor()).frame(std::nullopt, screen.height);
  } else {
    // The button gets the layout scale as its design scale. That matters on wide screens, where
    // the scale follows the height; on phones the two are equal.
    auto gallery = PixelButton(
                       {.variant = PixelButtonVariant::white, .fontSize = 17, .radius = 12},
                       [self] {
                         if (self.inputs.onGallery) self.inputs.onGallery();
                       },
                       decl::Text(localizedText("result_screen_go_to_catalog_button"))
                           .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
                           .frame(std::nullopt, ls * 44))
                       .environment<decl::DesignScaleKey>(ls)
                       .accessibilityIdentifier("result.gallery")
                       .padding(decl::Edges::horizontal(), ls * 16)
                       .padding(decl::Edges::only(decl::Edge::Top), ls * 16);
    // The two kinds of cell take different ways: a book page goes straight to `onPick`, while a
    // recommended post first opens the detail sheet, whose own choice then calls `onPick`.
    auto recommendations = decl::AnyView(ResultRecommendations(
                                             in.completedId,
                                             [self](const CatalogPost& post) {
                                               if (self.inputs.onPick) self.inputs.onPick(post);
                                             },
                                             [preview = recommendationPreview](const CatalogPost& post) {
                                               withoutAnimation([&] { preview.set(post); });
                                             }))
                               .padding(decl::Edges::only(decl::Edge::Top), ls * 16);
    lower = decl::VStack({gallery, recommendations}, 0);
  }
  // Before the chrome comes the section is transparent rather than left out, so it keeps its place
  // and the content's height does not jump.
  lower = decl::VStack({lower}, 0)
              .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
              .background(decl::AnyView(in.onboardingMode ? Color::whiteColor() : kResultPageGrey))
              .opacity(chrome ? 1 : 0);
  auto content = decl::VStack({hero, lower}, 0);
  if (in.onboardingMode) {
    // The white below the picture covers the board to the screen's foot and beyond; held to the
    // screen's height, so the continue button above it stays on screen rather than following the
    // filler below the bottom edge.
    layers.push_back(content.padding(decl::Edges::only(decl::Edge::Top), s * 60)
                         .frame(std::nullopt, screen.height, decl::Alignment::top()));
  } else {
    decl::ScrollOptions options;
    // Only the vertical offset is stored. Writes go through `scrolled`, so the state and the
    // owner's report cannot part.
    options.offset = decl::Binding<platform::ui::Point>(
        [offset = scrollOffset] {
          return platform::ui::Point{0, *offset};
        },
        [self](platform::ui::Point p) { self.scrolled(p.y); });
    layers.push_back(decl::ScrollView(content, options).padding(decl::Edges::only(decl::Edge::Top), s * 60));
  }
  // 4. The top bar.
  std::vector<decl::AnyView> bar{decl::Text(localizedText("result_screen_title"))
                                     .font(AppFont::appRounded(ls * 20, FontWeight::Bold))
                                     .foregroundColor(kResultTitleGrey)
                                     .offset(0, m.wide ? -s * 10.5 : 0)};
  // One style object serves both bar buttons. Each button sits in a row of its own with a spacer,
  // so the title stays centred whichever of them are present.
  auto fade = std::static_pointer_cast<const decl::ButtonStyle>(std::make_shared<CompositeFadeStyle>());
  // Baby mode removes this button and the export button; onboarding removes only the export button
  // here.
  if (in.canShowVisibility && !babyMode) {
    bar.push_back(decl::HStack({decl::Button(
                                    [self] {
                                      if (self.inputs.onVisibility) self.inputs.onVisibility();
                                    },
                                    decl::Image::system(in.postPublished ? "eye" : "eye.slash")
                                        .toView()
                                        .font(platform::ui::Font::system(ls * 20, FontWeight::Semibold))
                                        .foregroundColor(kResultBlue)
                                        .frame(ls * 34, ls * 34))
                                    .buttonStyle(fade)
                                    .accessibilityIdentifier("result.visibility"),
                                decl::Spacer()})
                      .padding(decl::Edges::only(decl::Edge::Leading), ls * 15.5)
                      .offset(0, m.wide ? -s * 9 : 0));
  }
  if (!in.onboardingMode && !babyMode) {
    bar.push_back(decl::HStack({decl::Spacer(), decl::Button(
                                                    [self] {
                                                      resultsHaptic(platform::media::ImpactStyle::Light);
                                                      if (self.inputs.onShare) self.inputs.onShare();
                                                    },
                                                    decl::Image("export")
                                                        .renderingMode(platform::ui::RenderingMode::Template)
                                                        .resizable()
                                                        .aspectRatio(1, decl::AspectMode::Fit)
                                                        .foregroundColor(kResultBlue)
                                                        .frame(ls * 34, ls * 34))
                                                    .buttonStyle(fade)
                                                    .accessibilityIdentifier("result.export")})
                      .padding(decl::Edges::only(decl::Edge::Trailing), ls * 15.5)
                      .offset(0, m.wide ? -s * 9 : 0));
  }
  // The bar follows the chrome alone, so unlike the replay button it stays visible during a
  // replay.
  layers.push_back(
      decl::VStack({decl::ZStack(bar)
                        .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
                        .frame(std::nullopt, s * 60)
                        .background(decl::AnyView(Color::whiteColor()))
                        .overlay(decl::AnyView(kResultDivider).frame(std::nullopt, ls * 2), decl::Alignment::bottom()),
                    decl::Spacer()},
                   0)
          .opacity(chrome ? 1 : 0));
  // 5. Confetti.
  layers.push_back(decl::AnyView(ResultConfetti(confettiPalette())).allowsHitTesting(false));
  // 6. The coin reward.
  if (*showCoins && !*coinsClaimed) {
    // A secret drawing offers 40 coins, any other 20. The popup is built only between the end of
    // the first timelapse and the claim.
    layers.push_back(decl::AnyView(CoinsRewardPopup(in.secretReward ? 40 : 20, in.secretReward, in.completedId,
                                                    [self](std::int64_t amount) { self.claimCoins(amount); }))
                         .accessibilityIdentifier("result.coins"));
  }
  // 7. The onboarding's continue button.
  if (in.onboardingMode && chrome) {
    // Upper-casing takes the app's language because the result depends on it: a Turkish i becomes
    // a dotted capital.
    auto label = decl::ZStack(
                     {decl::RoundedRectangle(s * 28).fill(kResultBlue),
                      decl::Text(platform::upperCased(localizedText("common.continue"), OverlayStrings::languageCode()))
                          .font(AppFont::appRounded(s * 18, FontWeight::Heavy))
                          .foregroundColor(Color::whiteColor())})
                     .frame(s * 335, s * 56);
    // Continue calls `onGallery`, the callback of the gallery button, which is not built in
    // onboarding; the owner tells the two cases apart by its own mode.
    layers.push_back(
        decl::VStack({decl::Spacer(), decl::Button(
                                          [self] {
                                            if (self.inputs.onGallery) self.inputs.onGallery();
                                          },
                                          label)
                                          .buttonStyle(std::static_pointer_cast<const decl::PrimitiveButtonStyle>(
                                              std::make_shared<PixelPressEffectStyle>(2, true, true)))
                                          .accessibilityIdentifier("result.continue")
                                          .padding(decl::Edges::only(decl::Edge::Bottom), s * 80)})
            .transition(decl::Transition::opacity()));
  }
  // 8. The detail sheet of a tapped recommendation.
  if (const auto& preview = *recommendationPreview) {
    // The close callback holds the state handle rather than `preview`, which refers to the value
    // that closing clears. A choice made in the sheet leaves the state as it is.
    const auto previewState = recommendationPreview;
    layers.push_back(GameServices::shared()
                         .result
                         ->drawingPreviewView(
                             *preview,
                             [self](const CatalogPost& post) {
                               if (self.inputs.onPick) self.inputs.onPick(post);
                             },
                             [previewState] { withoutAnimation([&] { previewState.set(std::nullopt); }); })
                         .environment<decl::ScreenSizeKey>(screen)
                         .transition(decl::Transition::opacity())
                         .zIndex(10));
  }
  const bool running = in.timelapseRunning;
  // Keys the warming task, so it runs again only when the animation file changes, not at every
  // build of the body.
  const std::optional<std::string> animationFileId = in.animationPost ? in.animationPost->data.animation_file_id
                                                                      : std::nullopt;
  return decl::ZStack(std::move(layers))
      .onAppear([self] {
        // Onboarding gets neither the haptic nor the rating request.
        if (!self.inputs.onboardingMode) {
          resultsHaptic(platform::media::ImpactStyle::Light);
          GameServices::shared().result->requestRatingIfEligible();
        }
      })
      .task(animationFileId,
            std::function<platform::Task<void>()>([post = in.animationPost] { return warmHeroCellAnimation(post); }))
      .onChange<bool>(running, [self](const bool&, const bool& now) {
        // Only the change to not running counts; the start of a replay needs nothing here, as the
        // hero layers already test `timelapseRunning` themselves.
        if (!now) self.timelapseEnded();
      });
}

}  // namespace dotwell
