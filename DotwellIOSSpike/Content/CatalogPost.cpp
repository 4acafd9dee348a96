/*
 * Builds catalog posts from two sources, JSON and community posts, and turns a book's pages back
 * into drawings. The decoders nest, post to data to pages, each passing down a path that places a
 * failure in the document. Decoding from text skips them and goes to the catalog post reader.
 */
#include <Content/CatalogPost.h>

#include <Content/CatalogPostReader.h>
#include <Content/ContentJson.h>
#include <Content/MurraBridge.h>

#include <fmt/format.h>

namespace dotwell {

using namespace content_json;

namespace {

// Colours and matrix are required in a page, while `decodeData` leaves both optional, since a book
// has them in its pages instead.
BookPage decodePage(const json& j, std::string_view path) {
  requireObject(j, path);
  BookPage page;
  page.pixel_drawing_id = optional(j, "pixel_drawing_id", path, asString);
  page.colors = required(j, "colors", path, "an object of strings", asColors);
  page.matrix = required(j, "matrix", path, "an array of arrays of integers", asMatrix);
  page.title = optional(j, "title", path, asString);
  return page;
}

PostData decodeData(const json& j, std::string_view path) {
  requireObject(j, path);
  PostData data;
  data.colors = optional(j, "colors", path, asColors);
  data.matrix = optional(j, "matrix", path, asMatrix);
  data.title = optional(j, "title", path, asString);
  data.availability = optional(j, "availability", path, asString);
  // Without the member, `data.pages` stays unset; an empty array sets it to an empty list.
  if (const json* pages = member(j, "pages")) {
    if (!pages->is_array()) fail(path, "pages", "an array of pages", pages);
    std::vector<BookPage> out;
    out.reserve(pages->size());
    for (std::size_t i = 0; i < pages->size(); ++i) {
      out.push_back(decodePage((*pages)[i], fmt::format("{}.pages[{}]", path, i)));
    }
    data.pages = std::move(out);
  }
  data.animation_file_id = optional(j, "animation_file_id", path, asString);
  return data;
}

CatalogPost decodePost(const json& j, std::string_view path) {
  requireObject(j, path);
  CatalogPost post;
  post.post_id = required(j, "post_id", path, "a string", asString);
  post.local_id = optional(j, "local_id", path, asString);
  post.authorId = optional(j, "authorId", path, asString);
  post.reported = required(j, "reported", path, "a boolean", asBool);
  // The data object itself must be present, although its fields are optional.
  post.data = decodeData(requireMember(j, "data", path, "an object"), join(path, "data"));
  return post;
}

}  // namespace

std::optional<CatalogPost> CatalogPost::fromCommunityPost(const DotwellPost& post) {
  // The single-drawing branch takes `front()`, which needs at least one drawing.
  if (post.drawings.empty()) return std::nullopt;
  CatalogPost out;
  out.post_id = post.remoteId;
  out.local_id = post.localId;
  out.authorId = post.authorProfileId;
  out.reported = post.isReported;
  out.data.title = post.title;
  // A book puts its drawings into pages and leaves the top-level colours, matrix and animation
  // unset. Otherwise only the first drawing is used.
  if (post.isBook) {
    std::vector<BookPage> pages;
    pages.reserve(post.drawings.size());
    for (const auto& drawing : post.drawings)
      pages.push_back(BookPage{drawing.id, drawing.colors, drawing.matrix, std::nullopt});
    out.data.pages = std::move(pages);
  } else {
    out.data.colors = post.drawings.front().colors;
    out.data.matrix = post.drawings.front().matrix;
    out.data.animation_file_id = post.animationFileId;
  }
  return out;
}

std::vector<DrawingRaw> CatalogPost::bookDrawings() const {
  std::vector<DrawingRaw> out;
  if (!data.pages) return out;
  out.reserve(data.pages->size());
  for (std::size_t i = 0; i < data.pages->size(); ++i) {
    const BookPage& page = (*data.pages)[i];
    DrawingRaw drawing;
    // A page without an id gets one from its zero-based position: the second page of post "p7"
    // becomes "p7_1". Reordering such pages therefore changes their ids.
    drawing.id = page.pixel_drawing_id ? *page.pixel_drawing_id : fmt::format("{}_{}", post_id, i);
    drawing.colors = page.colors;
    drawing.matrix = page.matrix;
    out.push_back(std::move(drawing));
  }
  return out;
}

// The fixed name starts the error path when a value is decoded alone: the third page of a
// `PostData` is "data.pages[2]".
void from_json(const json& j, BookPage& page) { page = decodePage(j, "page"); }
void from_json(const json& j, PostData& data) { data = decodeData(j, "data"); }
void from_json(const json& j, CatalogPost& post) { post = decodePost(j, "post"); }

// From text, the records are decoded straight from the parser's events: a catalog's matrices are
// most of its bytes, and a parsed value of them would cost more than the records themselves.
CatalogPost CatalogPost::fromJsonText(std::string_view text) { return readCatalogPost(text); }

std::vector<CatalogPost> CatalogPost::listFromJsonText(std::string_view text) { return readCatalogPostList(text); }

}  // namespace dotwell
