#pragma once
// Catalog posts decoded straight from the JSON text's parser events, without a parsed JSON value
// in between (internal to this module; `CatalogPost::fromJsonText` and `listFromJsonText` use it).
//
// It keeps every rule of the decoders that read a parsed value (`from_json`), and gives the same
// records and the same errors for every text, errors included when a text holds several faults:
// a malformed text fails as the parser refused it, before any decoding fault; within an object
// the members are judged in the order the value decoder reads them, whatever their order in the
// text; a later duplicate key replaces an earlier one; the first bad element of an array decides.
// Key paths are put together only for a failure.
#include <Content/CatalogPost.h>

#include <string_view>
#include <vector>

namespace dotwell::content_json {

/// One post; its key paths start at "post".
CatalogPost readCatalogPost(std::string_view text);
/// A JSON array of posts; its key paths start at "posts".
std::vector<CatalogPost> readCatalogPostList(std::string_view text);

}  // namespace dotwell::content_json
