#pragma once
// `PreviewPost`: what a preview reads of a catalog post: its id, its drawing's colours and matrix
// (either may be absent), for a book the drawings of its pages, and its cell-animation file id. The catalog's post type
// converts into it; a drawing record converts with `fromDrawing`.
#include <BoardModel/DrawingRaw.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

/// A pure value.
struct PreviewPost {
  /// The post's remote id (for a book page, the page drawing's id).
  std::string postId;
  /// Palette key text → hex colour text.
  std::optional<std::map<std::string, std::string>> colors;
  /// matrix[row][col]; row 0 is the top row.
  std::optional<std::vector<std::vector<std::int64_t>>> matrix;
  /// Present when the post's data has a pages list: one drawing per page, in order.
  std::optional<std::vector<DrawingRaw>> pages;
  /// The post's cell-animation file id, when it names one.
  std::optional<std::string> animationFileId;

  friend bool operator==(const PreviewPost&, const PreviewPost&) = default;

  /// A post holding only the drawing's id, colours and matrix.
  static PreviewPost fromDrawing(const DrawingRaw& drawing) {
    return PreviewPost{drawing.id, drawing.colors, drawing.matrix, std::nullopt, std::nullopt};
  }
};

}  // namespace dotwell
