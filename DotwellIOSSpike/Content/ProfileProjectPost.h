#pragma once
// A profile project as the catalog post its cell shows: the post it was made from (or the
// project itself), its title, and one page per saved drawing.
#include <Content/CatalogPost.h>
#include <Content/SaveRecords.h>

namespace dotwell {

/// `post_id` = the parent post, else the project id; no local id, author or report; no top-level
/// colours, matrix, availability or animation file; `pages` = one page per saved drawing, in
/// order, with the drawing's id, colours and matrix and no title (a list of one for a single
/// drawing).
CatalogPost catalogPost(const ProfileProjectRecord& record);

}  // namespace dotwell
