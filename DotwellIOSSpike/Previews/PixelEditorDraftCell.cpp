/*
 * Turns a draft's cell matrix into a small bitmap and lays it out as a square tile, with the name
 * below on request. `body` renders the bitmap first and hands it to the geometry reader, which
 * scales it to the space it is given.
 */
#include <Previews/PixelEditorDraftCell.h>

#include <Theme/AppFont.h>

#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Bitmap;
using platform::ui::Color;

std::optional<platform::ui::Image> renderDraftThumbnail(const PixelEditorDraft& draft) {
  const auto n = draft.pixels.size();
  if (n == 0) return std::nullopt;
  const int side = static_cast<int>(n);
  Bitmap bitmap(side, side);
  const auto& colors = draft.colors;
  for (std::size_t i = 0; i < n; ++i) {
    const auto& row = draft.pixels[i];
    // Both limits are needed: the bitmap is n wide, so a longer row is cut at n, and a shorter one
    // ends at its own size.
    for (std::size_t j = 0; j < n && j < row.size(); ++j) {
      const std::int64_t v = row[j];
      if (v == pixel_cell::kEmpty) continue;
      // Palette indices start at 0 while cell magnitudes start at 1: a magnitude of 3 reads
      // `colors[2]`.
      const std::uint64_t k = pixel_cell::magnitude(v) - 1;
      if (k >= colors.size()) continue;
      const RGBA32 c = colors[k];
      // The column is x and the row is y, hence j before i.
      bitmap.setPixel(static_cast<int>(j), static_cast<int>(i), {c.r, c.g, c.b, c.a});
    }
  }
  return platform::ui::Image(std::move(bitmap), 1);
}

decl::AnyView PixelEditorDraftCell::body() const {
  const double s = *ds;
  // Without a draft, or with one that has no rows, the tile still appears as a plain grey square.
  const auto thumbnail = draft ? renderDraftThumbnail(*draft) : std::nullopt;
  auto reader = decl::GeometryReader([thumbnail](const decl::GeometryProxy& proxy) {
    if (!thumbnail) return decl::EmptyView();
    return decl::Image(*thumbnail)
        .resizable()
        .interpolation(platform::ui::Interpolation::None)
        .aspectRatio(1, decl::AspectMode::Fit)
        .frame(proxy.size().width, proxy.size().height);
  });
  const decl::RoundedRectangle tile(12 * s);
  auto square = reader.aspectRatio(1, decl::AspectMode::Fit)
                    .background(tile.fill(Color::white(244 / 255.0)))
                    .clipShape(decl::AnyShape(tile));
  std::vector<decl::AnyView> parts{square};
  if (showName && draft) {
    parts.push_back(decl::Text(draft->name)
                        .font(AppFont::appRounded(12 * s, platform::ui::FontWeight::Semibold))
                        .foregroundColor(Color::rgb(75, 75, 75))
                        .lineLimit(1));
  }
  return decl::VStack(std::move(parts), 6 * s);
}

}  // namespace dotwell
