/*
 * Lets the user pick a first drawing and plays it inside the onboarding. A load keyed by
 * `loadGeneration` fills `posts` or raises `loadFailed`, and the body shows the grid, the
 * no-internet block or a spinner from those two. Tapping a cell or skipping goes through `choose`,
 * which prepares the project and sets `play`; that value presents the game as a full-screen cover.
 * When the game reports it is done, the cover is cleared and the centre is finished, which hides
 * this view and moves the slide on.
 */
#include <Shell/Onboarding/OnboardingPickView.h>
#include <Theme/Palette.h>

#include <Shell/Localization.h>
#include <Shell/Onboarding/OnboardingLog.h>

#include <Content/ContentClient.h>
#include <Content/ProjectStore.h>
#include <Game/GameAnalytics.h>
#include <Game/GameView.h>
#include <Overlay/PressStyles.h>
#include <Previews/AnimatedDrawingPreview.h>
#include <Previews/PreviewContentAdapters.h>
#include <Previews/PreviewFrameRate.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/ProgressView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <algorithm>

namespace dotwell {

namespace decl = platform::ui::decl;
using decl::AnyView;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {

Color pickBlue() { return palette::blue(); }

// One slot for the process, returned by reference so that `setGameScreen` can write what the body
// reads. It starts empty, and an empty slot means the standard `GameView` is used.
OnboardingPickView::GameScreen& installedGameScreen() {
  static OnboardingPickView::GameScreen screen;
  return screen;
}

/// The top inset of the first window on screen (0 without one); never scaled.
double firstWindowTopInset() {
  // The list may be empty, so it is tested before `front()`, which is undefined on an empty
  // container.
  const auto windows = platform::ui::WindowStack::shared().windows();
  return windows.empty() ? 0 : windows.front()->safeAreaInsets().top;
}

// Builds one tile from the back forwards: a grey plate, the clipped picture, then the dark band
// with the caption. Sizes are design points times `s`.
AnyView pickCell(const CatalogPost& post, double s, std::function<void()> action) {
  // The drawing is laid out as a 164-point square and later framed to 124 high, so the clip
  // removes (164 - 124) / 2 = 20 points from the top and as many from the bottom.
  auto preview = AnyView(AnimatedDrawingPreview(previewPost(post), PreviewSaveState::complete(),
                                                classicTileTextureIndex(), false))
                     .frame(164 * s, 164 * s);
  // The gradient darkens towards the bottom to keep the white caption readable. At s = 1 the
  // caption's box spans 8 to 34 points above the edge, inside the 50-point gradient, and a long
  // caption may shrink from 19 to 10 points before it is cut.
  auto band = decl::ZStack(
                  {AnyView(
                       decl::LinearGradient{decl::GradientStops::of({Color::clear(), Color{0, 0, 0, 0.7}})}.toView())
                       .frame(std::nullopt, 50 * s),
                   decl::Text(OnboardingPickView::caption(post.post_id))
                       .font(AppFont::appRounded(19 * s, FontWeight::Medium))
                       .foregroundColor(Color::whiteColor())
                       .lineLimit(1)
                       .minimumScaleFactor(10.0 / 19.0)
                       .frame(decl::FrameBounds{.maxWidth = decl::kInfinity,
                                                .minHeight = 26 * s,
                                                .maxHeight = 26 * s,
                                                .alignment = decl::Alignment::bottom()})
                       .padding(decl::Edges::only(decl::Edge::Bottom), 8 * s)},
                  decl::Alignment::bottom())
                  .frame(decl::FrameBounds{.maxWidth = decl::kInfinity,
                                           .maxHeight = decl::kInfinity,
                                           .alignment = decl::Alignment::bottom()});
  // The band lies over the picture's own 124-high frame: stacked beside the taller preview it
  // would take the preview's height and sit below the clipped area.
  auto picture = preview.frame(164 * s, 124 * s)
                     .overlay(AnyView(band), decl::Alignment::bottom())
                     .clipShape(decl::AnyShape(decl::RoundedRectangle(14 * s)))
                     .padding(decl::Edges::only(decl::Edge::Bottom), 2 * s);
  // The picture's 124 points and its 2 of bottom padding add up to this 126, so the plate shows as
  // a thin grey lip under the picture.
  auto content =
      decl::ZStack({decl::RoundedRectangle(16 * s).fill(Color::rgb(229, 229, 229)), picture}).frame(164 * s, 126 * s);
  // Built on the first cell and shared by the later ones, as the style does not depend on the post
  // or the scale.
  static const auto press = std::make_shared<const PixelPressEffectStyle>(3, true, true);
  return decl::Button(std::move(action), std::move(content))
      .buttonStyle(std::static_pointer_cast<const decl::PrimitiveButtonStyle>(press))
      .accessibilityIdentifier("onboarding.cell." + post.post_id);
}

// Shown for a load that threw and also for one that returned no posts, since `load` raises the
// same flag for both.
AnyView noInternetBlock(double s, std::function<void()> retry) {
  return decl::VStack(
             {decl::Text(Localization::localized("catalog_no_internet_title"))
                  .font(AppFont::appRounded(18 * s, FontWeight::Heavy))
                  .foregroundColor(Color::rgb(75, 75, 75)),
              decl::Text(Localization::localized("catalog_no_internet_subtitle"))
                  .font(AppFont::appRounded(14 * s, FontWeight::Semibold))
                  .foregroundColor(Color::rgb(177, 177, 177))
                  .multilineTextAlignment(platform::ui::TextAlignment::Center),
              decl::Button(std::move(retry), decl::Text(Localization::localized("catalog_no_internet_retry_button"))
                                                 .font(AppFont::appRounded(16 * s, FontWeight::Bold))
                                                 .foregroundColor(pickBlue()))
                  .accessibilityIdentifier("onboarding.retry")},
             10 * s)
      .padding(decl::Edges::horizontal(), 24 * s)
      .accessibilityIdentifier("onboarding.noInternet");
}

}  // namespace

// Pairs a caption key with a post id, in that order. The ids are what `load` asks for, while the
// grid follows the order of the reply, so moving a row here does not by itself move a cell. The
// table is static, so references into it stay valid for the whole process.
const std::array<OnboardingEntry, 8>& OnboardingPickView::onboardingEntries() {
  static constexpr std::array<OnboardingEntry, 8> entries{{
      {"category_animals_v2_20240808",
       "onboarding_animal_kitten_sittin_gpt_bg_72x72_17_727e7091-1d8e-40ff-a870-00bf1b22b032"},
      {"category_manga_v2_20260203",
       "onboarding_manga_spiky_hair_gemini_100x100_30_daa4a3ee-3a4a-4499-a1b7-ad565cf5b6dc"},
      {"category_people_v2_20240808",
       "onboarding_people_kid_in_raincoat_gpt_bg_83x83_19_0ed548e0-1c38-4f30-8ba2-baced52a4ea8"},
      {"category_cute_v2_20240808",
       "onboarding_cute_jumping_frog_gpt_bg_75x75_14_d4d2c9e7-f653-4ded-a03c-94c809582342"},
      {"category_food_v2_20240808", "onboarding_food_apple_gpt_bg_54x54_12_fb7d9b67-5442-45cc-8536-66ba428b3606"},
      {"category_nature_v2_20240808",
       "onboarding_nature_leafy_plant_gpt_74x74_25_1a9c9899-6a5f-4a48-81cb-1c5d35943bd8"},
      {"category_landscapes_v2_20260203",
       "onboarding_landscapes_valley_gpt_70x70_16_256dfb51-c546-42a9-880f-69832cdd6783"},
      {"easy", "onboarding_easy_heart_gpt_27x27_7_80ff3a49-ba62-4866-8c10-e63fd20ac86a"},
  }};
  return entries;
}

std::string OnboardingPickView::caption(std::string_view postId) {
  const auto& entries = onboardingEntries();
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [postId](const OnboardingEntry& e) { return e.postId == postId; });
  // A post that is not in the table gets an empty caption; its tile is still drawn and can be
  // chosen.
  if (it == entries.end()) return {};
  // Without a translation the key itself shows, quietly (no missing-text line).
  return Localization::hasTranslation(it->captionKey) ? Localization::localized(it->captionKey)
                                                      : std::string(it->captionKey);
}

// Takes effect the next time the cover's content is built. Passing an empty function brings the
// standard game back.
void OnboardingPickView::setGameScreen(GameScreen screen) { installedGameScreen() = std::move(screen); }

// Turns a post into the input of a game that starts from the onboarding, with no interstitial at
// the start. `done` travels along as `onboardingDone` and is the game's way back to this view.
GameInputs OnboardingPickView::gameInputs(const CatalogPost& post, std::function<void()> done) {
  // Colours and matrix are optional in the post; when absent they become an empty map and an empty
  // matrix, so the drawing is still well formed.
  return GameInputs{
      .drawing = DrawingRaw{.id = post.post_id,
                            .difficulty = std::nullopt,
                            .colors = post.data.colors.value_or(std::map<std::string, std::string>{}),
                            .matrix = post.data.matrix.value_or(std::vector<std::vector<std::int64_t>>{})},
      .source = Analytics::DrawingStartedSource::onboarding,
      .fromCatalog = true,
      .sourcePostLocalId = post.local_id,
      .aiPrompt = std::nullopt,
      .startInterstitialPolicy = DrawingStartInterstitialPolicy::none,
      .onboardingDone = std::move(done),
  };
}

// The state handles are taken by value, so they live in the coroutine's frame and remain usable
// after the suspension, whatever happens to the view description that started it.
platform::Task<void> OnboardingPickView::load(decl::State<std::vector<CatalogPost>> posts,
                                              decl::State<bool> loadFailed) {
  // Owning strings, because the list is moved into a request that outlives this statement.
  std::vector<std::string> ids;
  for (const auto& entry : onboardingEntries()) ids.emplace_back(entry.postId);
  std::vector<CatalogPost> found;
  try {
    found = co_await ContentClient::shared().posts(std::move(ids), kLoadTimeoutSeconds);
  } catch (const std::exception& error) {
    // A cancelled load is passed on instead of being treated as a failure; otherwise giving up a
    // load would put the no-internet block on screen.
    if (platform::isCancellation(error)) throw;
    onboardingLog().warning("[Onboarding] the onboarding posts did not load: {}", error.what());
    loadFailed.set(true);
    co_return;
  }
  // An empty reply has to raise the flag: with no posts and no failure the body would keep showing
  // the spinner. A partial reply, say five of the eight, is accepted and shown as it is.
  if (found.empty()) {
    loadFailed.set(true);
    co_return;
  }
  // `loadFailed` needs no reset here, because the body looks at the posts first and `retry` has
  // already lowered the flag.
  posts.set(std::move(found));
}

// Shared by the cells and by `skip`, so both start the game from the same prepared project.
// Without a store the project steps are left out and the game still opens.
void OnboardingPickView::choose(const CatalogPost& post) const {
  // Archived first, so the onboarding game starts from an empty board even for a drawing that
  // was started before.
  if (const auto store = ProjectStore::shared()) {
    store->archiveProject(post.post_id);
    // Must follow the archiving, which would otherwise put away the project just prepared.
    store->prepareProjectForPlay(post.post_id, post.local_id);
  }
  // Comes last, since setting it presents the cover and the game should find the project ready.
  // The post is copied in, so the cover does not depend on the list.
  play.set(OnboardingPlay{post.post_id, post});
}

void OnboardingPickView::skip() const {
  // While loading or after a failure there is nothing to play, so skipping ends the onboarding at
  // once without a game.
  if (posts->empty()) {
    center->finish();
    return;
  }
  // With posts on screen, skipping still leads into a game: the last post of the reply is chosen.
  choose(posts->back());
}

// Lowering the flag brings the spinner back, and the new generation, for instance 1 after 0,
// changes the key of the body's task so that `load` runs again. Without the second step the
// spinner would stay with no load behind it.
void OnboardingPickView::retry() const {
  loadFailed.set(false);
  loadGeneration.set(*loadGeneration + 1);
}

AnyView OnboardingPickView::body() const {
  const double s = *ds;
  // At least 24 points, and not multiplied by `s`: an inset of 59 gives 59, an inset of 0 gives
  // 24.
  const double top = std::max(firstWindowTopInset(), 24.0);
  // The view is a value, so the buttons capture a copy; the actions run long after this call has
  // returned.
  const auto self = *this;

  std::vector<AnyView> bar;
  for (int i = 0; i < 3; ++i) {
    // Three progress marks: the first two are solid and the third is faded to 0.2.
    bar.push_back(decl::Capsule().fill(pickBlue()).frame(40 * s, 6 * s).opacity(i < 2 ? 1 : 0.2));
  }
  bar.push_back(decl::Spacer());
  bar.push_back(decl::Button([self] { self.skip(); }, decl::Text(Localization::localized("button_skip"))
                                                          .textCase(decl::TextCase::Uppercase)
                                                          .font(AppFont::appRounded(24 * s, FontWeight::Heavy))
                                                          .foregroundColor(Color::rgb(50, 50, 50)))
                    .accessibilityIdentifier("onboarding.skip"));
  // The height is fixed at 18 points although the skip text is set at 24, because the heading
  // below counts on the bar ending at `top + 18 * s`.
  auto topBar = decl::HStack(std::move(bar), 6 * s)
                    .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .minHeight = 18 * s, .maxHeight = 18 * s})
                    .padding(decl::Edges::horizontal(), 20 * s)
                    .padding(decl::Edges::only(decl::Edge::Top), top);

  // Fills the gap between the bar and the grid, which starts at 188 * s. With s = 1 and top = 59
  // it begins at 77 and is 188 - 77 = 111 high. As `top` does not scale, a very small `s` could
  // make the difference negative (s = 0.1 and top = 24 give -7), hence the floor of 0.
  auto heading = decl::Text(Localization::localized("category_style_inspiration_heading"))
                     .font(AppFont::appRounded(36 * s, FontWeight::Heavy))
                     .foregroundColor(Color::rgb(75, 75, 75))
                     .multilineTextAlignment(platform::ui::TextAlignment::Center)
                     .lineLimit(1)
                     .minimumScaleFactor(1.0 / 3.0)
                     .frame(decl::FrameBounds{.maxWidth = decl::kInfinity,
                                              .minHeight = std::max(0.0, 188 * s - (top + 18 * s)),
                                              .maxHeight = std::max(0.0, 188 * s - (top + 18 * s))})
                     .padding(decl::Edges::horizontal(), 20 * s)
                     .padding(decl::Edges::only(decl::Edge::Top), top + 18 * s);

  AnyView main;
  // Posts win over the failure flag, and the spinner is what remains when neither is set.
  if (!posts->empty()) {
    std::vector<AnyView> cells;
    for (const auto& post : *posts) {
      // The post is captured by value, since the loop variable refers into the current list. The
      // post id serves as the cell's identity, so ids within one reply need to differ.
      cells.push_back(pickCell(post, s, [self, post] { self.choose(post); }).withExplicitId(post.post_id));
    }
    // Two columns and their gap fill the frame exactly: 164 + 7 + 164 = 335. Eight posts make four
    // rows, 4 * 126 + 3 * 7 = 525 points, ending at 188 + 525 = 713 of the 812-point design
    // height.
    main = decl::LazyVGrid({decl::GridItem::fixed(164 * s, 7 * s), decl::GridItem::fixed(164 * s, 7 * s)},
                           std::move(cells), 7 * s)
               .frame(decl::FrameBounds{.minWidth = 335 * s,
                                        .maxWidth = 335 * s,
                                        .maxHeight = decl::kInfinity,
                                        .alignment = decl::Alignment::top()})
               .padding(decl::Edges::only(decl::Edge::Top), 188 * s)
               .accessibilityIdentifier("onboarding.grid");
  } else if (*loadFailed) {
    main = noInternetBlock(s, [self] {
             self.retry();
           }).frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity});
  } else {
    main = decl::ProgressView()
               .scaleEffect(1.75)
               .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .maxHeight = decl::kInfinity})
               .accessibilityIdentifier("onboarding.spinner");
  }

  // The task and the cover's content run after this body, so they work on copies of the state
  // handles and of the centre.
  auto postsState = posts;
  auto failedState = loadFailed;
  auto playState = play;
  auto centre = center.get();
  return decl::ZStack({AnyView(Color::whiteColor()).ignoresSafeArea(), topBar, heading, main}, decl::Alignment::top())
      .ignoresSafeArea()
      .task(*loadGeneration, [postsState, failedState] { return load(postsState, failedState); })
      .fullScreenCover(play.binding(),
                       [playState, centre](const OnboardingPlay& chosen) {
                         // Clears the cover first and then finishes the centre, so the game's
                         // presentation is already withdrawn when the pick view is hidden and the
                         // slide moves on.
                         auto done = [playState, centre] {
                           playState.set(std::nullopt);
                           centre->finish();
                         };
                         auto inputs = gameInputs(chosen.post, std::move(done));
                         // An installed screen receives the same inputs, including
                         // `onboardingDone`, and has to call it for the onboarding to end.
                         if (const auto& screen = installedGameScreen()) return screen(std::move(inputs));
                         return AnyView(GameView(std::move(inputs)));
                       })
      .accessibilityIdentifier("onboarding.pick");
}

}  // namespace dotwell
