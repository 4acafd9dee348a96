/*
 * Lays out the finished book's further pages and the recommended posts as cells of one grid. The
 * two lists live in states, so `body` draws whatever they hold and is built again when they
 * change. Its task calls `fillResultRecommendations`, which sets the pages first and the posts
 * once the loader has answered. Taps leave through the two callbacks, both with a `CatalogPost`.
 */
#include <Results/ResultRecommendationsView.h>

#include <Results/ResultRecommendations.h>
#include <Results/ResultsSupport.h>

#include <Game/GameServices.h>
#include <Overlay/PressStyles.h>

#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Stack.h>

namespace dotwell {

namespace decl = platform::ui::decl;

// The save's drawing id becomes the post id. Fields not set here, `pages` among them, keep their
// defaults.
CatalogPost postFromSave(const GameSaveRecord& record) {
  CatalogPost post;
  post.post_id = record.drawingId;
  post.data.colors = record.drawing.colors;
  post.data.matrix = record.drawing.matrix;
  post.data.animation_file_id = record.animationFileId;
  return post;
}

// The two lists only seed the states; the grid's task replaces them once it has something to set.
ResultRecommendations::ResultRecommendations(std::string id, std::function<void(const CatalogPost&)> project,
                                             std::function<void(const CatalogPost&)> post,
                                             std::vector<GameSaveRecord> pages, std::vector<CatalogPost> list)
    : completedId(std::move(id)),
      onSelectProject(std::move(project)),
      onSelectPost(std::move(post)),
      bookPages(std::move(pages)),
      posts(std::move(list)) {}

namespace {

// A free coroutine: its parameters live in its frame (a capturing lambda's would not).
platform::Task<void> fillResultRecommendations(std::string id, decl::State<std::vector<GameSaveRecord>> pages,
                                               decl::State<std::vector<CatalogPost>> list) {
  // Read without waiting, so the pages show before the recommendations arrive; with no store the
  // seeded pages stay.
  if (auto store = ProjectStore::shared()) pages.set(store->bookPagesQuery(id, 2));
  auto loader = RecommendationLoader::shared();
  if (!loader) co_return;
  // `loader` stays in the coroutine's frame across the wait, so replacing the shared loader
  // meanwhile does not destroy this one.
  auto loading = loader->recommendedPosts(id);
  auto found = co_await std::move(loading);
  list.set(std::move(found));
}

}  // namespace

decl::AnyView ResultRecommendations::body() const {
  const auto screen = resultsScreenSize();
  const double scale = resultsLayoutScale(screen, *ds);
  const int columns = resultsIsWide(screen) ? 4 : 2;
  const auto& services = *GameServices::shared().result;
  auto style = std::make_shared<PixelPressEffectStyle>(2, true, true);
  std::vector<decl::AnyView> cells;
  for (const auto& page : *bookPages) {
    cells.push_back(decl::Button(
                        [page, onProject = onSelectProject] {
                          resultsHaptic(platform::media::ImpactStyle::Light);
                          if (onProject) onProject(postFromSave(page));
                        },
                        services.projectCell(page))
                        .buttonStyle(std::static_pointer_cast<const decl::PrimitiveButtonStyle>(style))
                        .id(page.drawingId));
  }
  std::int64_t position = 0;
  for (const auto& post : *posts) {
    // A post with exactly one page counts as a plain drawing, the same limit `postForSelection`
    // uses.
    const bool book = post.data.pages && post.data.pages->size() > 1;
    auto label = book ? services.bookCell(post).aspectRatio(1, decl::AspectMode::Fit)
                      : services.drawingCell(post).aspectRatio(43.0 / 42.0, decl::AspectMode::Fit);
    // The id comes from the position, so a post listed twice still gets two ids, and the prefix
    // sets them apart from the pages' bare drawing ids.
    cells.push_back(decl::Button(
                        [post, onPost = onSelectPost] {
                          resultsHaptic(platform::media::ImpactStyle::Light);
                          if (onPost) onPost(RecommendationLoader::postForSelection(post));
                        },
                        label)
                        .buttonStyle(std::static_pointer_cast<const decl::PrimitiveButtonStyle>(style))
                        .accessibilityIdentifier("recommendation." + post.post_id)
                        .id("post-" + std::to_string(position++)));
  }
  // The same gap separates columns and rows: at scale 1, two columns on a 375 wide screen get (375
  // - 32 - 7) / 2 = 168 each.
  std::vector<decl::GridItem> grid(static_cast<std::size_t>(columns),
                                   decl::GridItem::flexible(10, decl::kInfinity, 7 * scale));
  // The task is keyed by `completedId`, so another finished drawing loads anew. Its closure takes
  // copies of the state handles, which write to the storage the grid reads.
  return decl::LazyVGrid(std::move(grid), std::move(cells), 7 * scale)
      .padding(decl::Edges::horizontal(), 16 * scale)
      .padding(decl::Edges::only(decl::Edge::Bottom), 16 * scale)
      .task(completedId,
            [id = completedId, pages = bookPages, list = posts] { return fillResultRecommendations(id, pages, list); });
}

}  // namespace dotwell
