/*
 * Builds the square tiles of the profile grids and picks the picture each one shows. A cell's
 * `body` copies its data into a closure that `squareCell` runs with the measured width, so the
 * badges and texts follow the column. A finished project gets the animated preview and an
 * unfinished one its progress thumbnail. For a bookmarked post, `savedCellDrawing` first settles
 * which drawing stands for it, the save record is looked up under that drawing's id, and for a
 * book `savedBookThumbnail` turns the record into a still look.
 */
#include <Profile/ProfileCells.h>

#include <Catalog/CatalogBooks.h>
#include <Content/ProfileProjectPost.h>
#include <Overlay/DrawingTile.h>
#include <Overlay/OverlayStrings.h>
#include <Previews/AnimatedDrawingPreview.h>
#include <Previews/PreviewContentAdapters.h>
#include <Previews/PreviewFrameRate.h>
#include <Previews/PreviewSaveRecords.h>
#include <Saves/SaveThumbnails.h>

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

namespace {

// The cell width at which the scale `s` is 1. A cell 86 wide gets s = 0.5, so the 24-point
// bookmark badge is drawn 12 points wide.
constexpr double kCellDesignWidth = 172;

// One image pixel stands for one cell of the drawing, so interpolation is off: smoothing would
// blur the cells into each other when the small image is enlarged.
decl::AnyView sharpThumbnail(const platform::ui::Image& image) {
  return decl::Image(image)
      .resizable()
      .interpolation(platform::ui::Interpolation::None)
      .aspectRatio(std::nullopt, decl::AspectMode::Fill);
}

/// A square reader whose content is made from the cell's width.
decl::AnyView squareCell(std::function<decl::AnyView(double width)> content) {
  return decl::GeometryReader(
             [content = std::move(content)](const decl::GeometryProxy& proxy) { return content(proxy.size().width); })
      .aspectRatio(1, decl::AspectMode::Fit);
}

}  // namespace

// The key follows how many cells are painted, not which ones: drawing "abc" with 12 painted
// indices gives "abc_bg_p12", and painting one more moves on to "abc_bg_p13".
std::string paintedThumbnailKey(const GameSaveRecord& record) {
  return record.drawingId + "_bg_p" + std::to_string(record.paintedIndices.size());
}

DrawingRaw savedCellDrawing(const CatalogPost& post) {
  // A post with a single page counts as a plain drawing. A book whose pages yield no drawing falls
  // through to the post's own colours and matrix.
  if (post.data.pages && post.data.pages->size() > 1) {
    auto pages = post.bookDrawings();
    if (!pages.empty()) return DrawingRaw{pages.front().id, std::nullopt, pages.front().colors, pages.front().matrix};
  }
  return DrawingRaw{post.post_id, std::nullopt, post.data.colors.value_or(std::map<std::string, std::string>{}),
                    post.data.matrix.value_or(std::vector<std::vector<std::int64_t>>{})};
}

SavedBookThumbnail savedBookThumbnail(const GameSaveRecord* record) {
  // The order matters: no record means grey, a complete save is coloured whatever its progress
  // says, and a record with progress 0 looks the same as none.
  if (!record) return SavedBookThumbnail::grey;
  if (record->complete) return SavedBookThumbnail::color;
  return record->progress > 0 ? SavedBookThumbnail::painted : SavedBookThumbnail::grey;
}

decl::AnyView ProjectCell::body() const {
  const GameSaveRecord r = record;
  return squareCell([r](double width) {
    const double s = width / kCellDesignWidth;
    auto thumb = [r]() -> decl::AnyView {
      if (r.complete) {
        PreviewPost post{r.drawingId, r.drawing.colors, r.drawing.matrix, std::nullopt, r.animationFileId};
        return decl::AnyView(
            AnimatedDrawingPreview(std::move(post), PreviewSaveState::complete(), classicTileTextureIndex(), false));
      }
      return sharpThumbnail(progressThumbnail(r));
    };
    return decl::AnyView(DrawingTile(r.complete, r.progress, s, 4, true, true, thumb));
  });
}

decl::AnyView ProjectBookCell::body() const {
  const CatalogPost post = catalogPost(project);
  return squareCell([post](double width) {
    return decl::AnyView(BookCell(post, width, [](std::string_view key) { return OverlayStrings::localized(key); }));
  });
}

decl::AnyView SavedCell::body() const {
  const CatalogPost p = post;
  const DrawingRaw shown = savedCellDrawing(p);
  // For a book this looks up the first page's save, so both the thumbnail and the tile's completed
  // state speak for that page and not for the whole book.
  const auto it = records.find(shown.id);
  const std::shared_ptr<const GameSaveRecord> record = it != records.end() ? it->second : nullptr;
  const bool isBook = p.data.pages && p.data.pages->size() > 1;
  return squareCell([p, shown, record, isBook](double width) {
    const double s = width / kCellDesignWidth;
    auto thumb = [p, shown, record, isBook]() -> decl::AnyView {
      if (!isBook) {
        return decl::AnyView(
            AnimatedDrawingPreview(previewPost(p), previewSaveState(p.post_id), classicTileTextureIndex(), false));
      }
      switch (savedBookThumbnail(record.get())) {
        case SavedBookThumbnail::color:
          return sharpThumbnail(colorThumbnail(shown.id, shown.colors, shown.matrix));
        case SavedBookThumbnail::painted: {
          // The shared record is const, so a copy is changed: it keeps the painted state but takes
          // the id and drawing shown here. `record` is non-null in this case, as
          // `savedBookThumbnail` gives `painted` only for a record.
          GameSaveRecord keyed = *record;
          keyed.drawingId = shown.id;
          keyed.drawing = shown;
          return sharpThumbnail(progressThumbnail(keyed));
        }
        case SavedBookThumbnail::grey:
          break;
      }
      return sharpThumbnail(greyThumbnail(shown.id, shown.colors, shown.matrix));
    };
    auto badge = decl::ZStack({decl::AnyView(decl::Circle().fill(Color::whiteColor().withAlpha(0.92))),
                               decl::Image::system("bookmark.fill")
                                   .font(platform::ui::Font::system(11 * s, platform::ui::FontWeight::Bold, false))
                                   .foregroundColor(Color::rgb(0x1C, 0xB0, 0xF6))})
                     .frame(24 * s, 24 * s)
                     .padding(5 * s)
                     .accessibilityIdentifier("profile.saved.badge");
    return decl::AnyView(DrawingTile(record && record->complete, 0, s, 2, false, false, thumb))
        .overlay(badge, decl::Alignment::topTrailing());
  });
}

}  // namespace dotwell
