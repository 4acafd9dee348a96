/*
 * Builds one catalog tile each time the cell is drawn, from the size the layout offers, the post's
 * save record and its unlock state. The animated preview forms the tile's content, and the marks
 * are then laid over it, each in a corner of its own so that none pushes another. Every mark
 * scales with the tile's width, and the bare flag suppresses them all.
 */
#include <Catalog/DrawingCell.h>

#include <Catalog/CatalogTiles.h>

#include <Content/ProjectStore.h>
#include <Overlay/DrawingTile.h>
#include <Previews/AnimatedDrawingPreview.h>
#include <Previews/PreviewContentAdapters.h>
#include <Previews/PreviewFrameRate.h>
#include <Previews/PreviewSaveRecords.h>
#include <Progress/OutlinedTitle.h>
#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

decl::AnyView DrawingCell::body() const {
  return decl::GeometryReader([post = post, dayNumber = dayNumber, bare = preview](const decl::GeometryProxy& proxy) {
    // Sizes below are written for a tile 172 points wide. At 258 points s is 1.5, so the 22-point
    // day number is drawn at 33.
    const double s = proxy.size().width / 172;
    bool complete = false;
    double progress = 0;
    // With no store, or no record for the post, the drawing counts as not started: incomplete,
    // with progress 0.
    if (const auto store = ProjectStore::shared()) {
      const auto& records = store->records();
      if (const auto it = records.find(post.post_id); it != records.end()) {
        complete = it->second->complete;
        progress = it->second->progress;
      }
    }
    const bool locked = UnlockedDrawings::shared().isDrawingUnlocked(post.post_id, false) ==
                        DrawingUnlockState::rewardedLocked;
    const bool secret = isSecretDrawing(post);
    // The builder captures copies, so it does not depend on this call's locals. The secret badge
    // sits inside the tile's content, while the later marks lie over the finished tile.
    auto tile = decl::AnyView(DrawingTile(complete, progress, s, 4, !bare, !bare, [post, secret, bare, s] {
      auto thumb = decl::AnyView(
          AnimatedDrawingPreview(previewPost(post), previewSaveState(post.post_id), classicTileTextureIndex(), secret));
      if (!secret || bare) return thumb;
      return thumb.overlay(
          decl::AnyView(SecretMultiplierBadge(49 * s, 0.5))
              .padding(platform::ui::EdgeInsets{.top = 0, .left = 0, .bottom = 10 * s, .right = 10 * s})
              .accessibilityIdentifier("drawing.secret"),
          decl::Alignment::bottomTrailing());
    }));
    // Tests the displayed progress, not the stored number, so the badge follows what the player is
    // shown.
    if (!complete && !bare && displayedDrawingProgress(progress) == 0) {
      DrawingRaw drawing{.id = post.post_id,
                         .difficulty = std::nullopt,
                         .colors = post.data.colors.value_or(std::map<std::string, std::string>{}),
                         .matrix = post.data.matrix.value_or(std::vector<std::vector<std::int64_t>>{})};
      tile = tile.overlay(decl::AnyView(CompletionTimeBadge(std::move(drawing), s)).padding(7 * s),
                          decl::Alignment::bottomLeading());
    }
    // Tests whether a number is present, not its value, so a day number of 0 would be drawn too.
    if (dayNumber && !bare) {
      tile = tile.overlay(decl::Text(std::to_string(*dayNumber))
                              .font(AppFont::appRounded(22 * s, platform::ui::FontWeight::Heavy))
                              .foregroundColor(Color::whiteColor())
                              .shadow(Color{0, 0, 0, 0.55}, 1)
                              .shadow(Color{0, 0, 0, 0.45}, 2, 0, 1)
                              .padding(6 * s),
                          decl::Alignment::topLeading());
    }
    if (locked && !bare) {
      tile = tile.overlay(decl::Image("rewarded_video")
                              .resizable()
                              .renderingMode(platform::ui::RenderingMode::Original)
                              .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                              .frame(36 * s, 36 * s)
                              .padding(4 * s)
                              .accessibilityIdentifier("drawing.rewarded"),
                          decl::Alignment::topTrailing());
    }
    // The height comes from the proxy while s follows the width alone, so a taller cell does not
    // enlarge the marks.
    return tile.frame(proxy.size().width, proxy.size().height);
  });
}

}  // namespace dotwell
