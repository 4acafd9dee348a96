/*
 * Builds a catalog post by copying the title and drawings out of a project record; the record is
 * const, so nothing is moved from it.
 */
#include <Content/ProfileProjectPost.h>

namespace dotwell {

CatalogPost catalogPost(const ProfileProjectRecord& record) {
  CatalogPost post;
  post.post_id = record.parentPostId ? *record.parentPostId : record.projectId;
  post.data.title = record.title;
  std::vector<BookPage> pages;
  pages.reserve(record.pages.size());
  for (const auto& page : record.pages)
    pages.push_back(BookPage{page.drawing.id, page.drawing.colors, page.drawing.matrix, std::nullopt});
  post.data.pages = std::move(pages);
  return post;
}

}  // namespace dotwell
