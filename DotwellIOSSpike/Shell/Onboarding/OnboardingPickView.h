#pragma once
// The onboarding's full-screen step in which a new user picks a first drawing and colours it:
// eight ready-made posts (one per style) loaded through the content client, shown finished as
// captioned previews in a two-column grid under a heading and a top bar (three progress capsules
// and a skip button). A pick, or skip once posts are there, opens the game in onboarding mode
// over the view, starting from an empty board (the drawing's project is archived first); when the
// game reports that it is done the cover closes and the onboarding centre finishes. Skip before
// any post has loaded finishes at once.
//
// States: loading (no posts, not failed; a spinner), failed (no posts; the no-internet block with
// its retry), loaded (the grid), playing (the game cover). Posts that did not arrive are left
// out; none at all is the failed state, never an empty grid.
//
// Lengths are design points of a 375 × 812 screen times the design scale of the environment
// (the host sets it to the height / 812); the window's top inset is not scaled.
//
// Descriptions are built and used on the main run loop.
#include <Shell/Onboarding/ImmersiveOnboardingCenter.h>

#include <Content/CatalogPost.h>
#include <Game/GameContent.h>
#include <Overlay/LayoutScale.h>

#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

/// One cell of the pick view: the caption's translation key and the post it shows.
struct OnboardingEntry {
  std::string_view captionKey;
  std::string_view postId;
};

/// The post whose game is open (identified by its id for the cover).
struct OnboardingPlay {
  std::string id;
  CatalogPost post;
};

struct OnboardingPickView : platform::ui::decl::View<OnboardingPickView> {
  /// How long the eight posts may take to arrive, in seconds.
  static constexpr double kLoadTimeoutSeconds = 8;

  /// The eight cells, in display order.
  static const std::array<OnboardingEntry, 8>& onboardingEntries();
  /// The caption of the cell showing `postId`: its key's translation, or the key itself when no
  /// table holds it; empty for a post that is not one of the eight.
  static std::string caption(std::string_view postId);
  /// The game screen the cover shows (the app's game screen unless replaced; tests put theirs).
  using GameScreen = std::function<platform::ui::decl::AnyView(GameInputs)>;
  static void setGameScreen(GameScreen screen);
  /// What the game is opened with for `post`; `done` is its onboarding-done callback.
  static GameInputs gameInputs(const CatalogPost& post, std::function<void()> done);
  /// The eight posts that arrive within the time limit, in table order; sets `posts`, or
  /// `loadFailed` when none arrived.
  static platform::Task<void> load(platform::ui::decl::State<std::vector<CatalogPost>> posts,
                                   platform::ui::decl::State<bool> loadFailed);

  platform::ui::decl::ObservedObject<ImmersiveOnboardingCenter> center;
  platform::ui::decl::State<std::vector<CatalogPost>> posts;
  platform::ui::decl::State<bool> loadFailed{false};
  platform::ui::decl::State<std::optional<OnboardingPlay>> play;
  /// Bumped by retry: the load task runs again under the new value.
  platform::ui::decl::State<std::int64_t> loadGeneration{0};
  platform::ui::decl::Environment<DesignScaleKey> ds;

  explicit OnboardingPickView(std::shared_ptr<ImmersiveOnboardingCenter> c = ImmersiveOnboardingCenter::shared())
      : center(std::move(c)) {}
  platform::ui::decl::AnyView body() const;

  /// Archives the post's project, prepares it for play and opens its game.
  void choose(const CatalogPost& post) const;
  /// Ends the onboarding when nothing has loaded; otherwise plays the last loaded post.
  void skip() const;
  /// Back to loading, and the load again.
  void retry() const;
};

}  // namespace dotwell
