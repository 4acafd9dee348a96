#pragma once
// Image helpers for pictures of boards drawn on the CPU: the finished-board image of the game
// screen (`drawGridSnapshot`) and the board's fallback picture when no GPU renderer can be made,
// the selected tile texture's overlay parameters, tile images turned into grey from their red
// channel, and the two process-wide image caches. Main loop (the caches have no lock), except
// `greyFromRedChannel`, which keeps no state.
#include <BoardRender/ImageLRUCache.h>
#include <Platform/UI/Graphics/Image.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {
class UserDefaults;
}

namespace dotwell {

struct BoardImageHelpers {
  /// The selected tile texture as an overlay: its image, its atlas side (1 when below 2) and the
  /// opacity it is laid over painted cells with. A pure value.
  struct TextureOverlay {
    std::string file;
    std::int64_t tiles = 1;
    double opacity = 0;
    friend bool operator==(const TextureOverlay&, const TextureOverlay&) = default;
  };

  using RGB8 = std::array<std::uint8_t, 3>;
  using Image = std::shared_ptr<const platform::ui::Bitmap>;

  /// The overlay of the texture stored in `defaults` (clamped into the table).
  static TextureOverlay currentTextureOverlay(const platform::UserDefaults& defaults);

  /// The top-left tile of the package image `file` split into tiles × tiles, grey from its red
  /// channel, as the still image laid over cells with hard light (`hardLightStill`); cached by
  /// file and tile count. Nothing (and nothing cached) when the image is missing or unreadable.
  static Image textureTileImage(const std::string& file, std::int64_t tiles);
  /// The same, reading the image from `path` (the cache key stays file and tile count).
  static Image textureTileImage(const std::string& file, std::int64_t tiles, const std::string& path);

  /// Every pixel's red copied into green and blue; alpha kept.
  static platform::ui::Bitmap greyFromRedChannel(const platform::ui::Bitmap& image);

  /// What the board multiplies a cell's colour by for a tile image's shade of 1 (the board's
  /// fragment shader scales the shade by the same factor).
  static constexpr double kBoardShadeGain = 1.12;
  /// A tile image's grey shading (1 = the cell's colour at full brightness, as the board reads
  /// it) as a hard-light layer: kBoardShadeGain / 2 × the shade, so that the overlay darkens and
  /// lights a cell as the board's shading does, where mid grey leaves the colour as it is. The
  /// package's shading laid over unchanged would wash every cell out towards white.
  static platform::ui::Bitmap hardLightStill(platform::ui::Bitmap grey);

  struct SnapshotOptions {
    bool includeNegative = false;  // pre-coloured cells in their colour too
    bool greyAll = false;
    std::optional<std::set<std::int64_t>> painted;  // flat indices shown in colour; all when absent
    double cell = 18;                               // points a cell
    double scale = 1;                               // pixels a point of `target`
    double opacity = 0;                             // of the texture, clamped to 0 ... 1
    Image texture;                                  // laid over coloured cells with the hard-light blend
  };

  /// Draws the matrix's cells over opaque white: coloured cells in their palette colour (with the
  /// texture), the others in a light grey of their lightness; background and colours missing from
  /// the palette stay white. Rows shorter than `cols` draw their own cells; longer ones are cut.
  static void drawGridSnapshot(platform::ui::Bitmap& target, const std::vector<std::vector<std::int64_t>>& matrix,
                               std::int64_t cols, const std::map<std::int64_t, RGB8>& palette,
                               const SnapshotOptions& options);

  /// Process-wide caches: tile images by "file#tiles"; finished-board images filled by the game
  /// screen under its own keys, least recently used out past kGridSnapshotBudget bytes. An image
  /// is asked for again only when the same board is finished again with the same texture, so the
  /// budget keeps the latest one or two (a board of 56 cells a side makes 16 MiB at the phone's
  /// scale); a larger image is drawn again should its board be finished again. With room for
  /// dozens, every picture played left its image resident for the rest of the session.
  static std::map<std::string, Image>& textureTileCache();
  static constexpr std::size_t kGridSnapshotBudget = 16u << 20;
  static ImageLRUCache& gridSnapshotCache();
};

}  // namespace dotwell
