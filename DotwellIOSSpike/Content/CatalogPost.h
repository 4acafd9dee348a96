#pragma once
// `CatalogPost`: one post as the catalog and every screen that lists or opens drawings sees it,
// with its drawing content `PostData` and the pages of a book (`BookPage`).
//
// Identity is the post id alone: two posts with the same `post_id` are equal and hash alike
// whatever else they hold, so sets, maps and list diffs treat an updated copy of a post (another
// title, a changed reported flag) as the same element.
//
// JSON form (keys are the field names): a post needs "post_id" (string), "reported" (boolean) and
// "data" (object), and may carry "local_id" and "authorId" (strings); every key of "data" is
// optional; a page needs "colors" and "matrix" and may carry "pixel_drawing_id" and "title".
// Absent or null optional keys read as empty; any wrong type fails the whole record.
#include <BoardModel/DrawingRaw.h>

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

struct DotwellPost;

/// A pure value.
struct BookPage {
  std::optional<std::string> pixel_drawing_id;
  std::map<std::string, std::string> colors;
  std::vector<std::vector<std::int64_t>> matrix;
  std::optional<std::string> title;

  friend bool operator==(const BookPage&, const BookPage&) = default;
};

/// A pure value. A post carries one drawing as `colors` and `matrix`, or its drawings as `pages`
/// (a book always uses pages).
struct PostData {
  std::optional<std::map<std::string, std::string>> colors;
  std::optional<std::vector<std::vector<std::int64_t>>> matrix;
  std::optional<std::string> title;
  /// Carried with the post; not interpreted here.
  std::optional<std::string> availability;
  std::optional<std::vector<BookPage>> pages;
  std::optional<std::string> animation_file_id;

  friend bool operator==(const PostData&, const PostData&) = default;
};

/// A pure value.
struct CatalogPost {
  std::string post_id;
  std::optional<std::string> local_id;
  std::optional<std::string> authorId;
  bool reported = false;
  PostData data;

  const std::string& id() const { return post_id; }

  /// One drawing per page, in page order (empty without pages): the page's own drawing id when it
  /// has one (also the empty text), else "<post id>_<page index>"; no difficulty.
  std::vector<DrawingRaw> bookDrawings() const;

  /// Equality is identity: the post id alone.
  friend bool operator==(const CatalogPost& a, const CatalogPost& b) { return a.post_id == b.post_id; }

  /// The catalog's view of a community post: none when it has no drawing. A book keeps its
  /// drawings as pages (no top-level colours or matrix, no cell animation); a single drawing
  /// keeps the first drawing's colours and matrix and the post's cell-animation file id.
  static std::optional<CatalogPost> fromCommunityPost(const DotwellPost& post);

  /// Parses one JSON text and decodes it; throws platform::json::JsonError naming what was wrong.
  static CatalogPost fromJsonText(std::string_view text);
  /// A JSON array of posts; one bad post fails the whole list.
  static std::vector<CatalogPost> listFromJsonText(std::string_view text);
};

void from_json(const nlohmann::json& json, BookPage& page);
void from_json(const nlohmann::json& json, PostData& data);
void from_json(const nlohmann::json& json, CatalogPost& post);

}  // namespace dotwell

template <>
struct std::hash<dotwell::CatalogPost> {
  std::size_t operator()(const dotwell::CatalogPost& post) const noexcept {
    return std::hash<std::string>{}(post.post_id);
  }
};
