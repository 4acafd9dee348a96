#pragma once
// The bridge's own glue over the library's exported classes (internal to this role): the
// usable-post rule, ordering by remote ids, custom lists. Pure functions, any thread.
#include <Content/MurraBridge.h>

#include <string>
#include <vector>

namespace dotwell::bridge_library {

/// A remote id, and drawings that each have an id and a matrix with a non-empty row.
bool isUsable(const DotwellPost& post);

/// For each wanted remote id in order, the post with that remote id (twice for an id given
/// twice); ids without a post, and posts of other ids, are left out.
std::vector<DotwellPost> orderedByRemoteIds(const std::vector<DotwellPost>& posts, const std::vector<std::string>& ids);

/// The custom list of these remote ids, named by `MurraBridge::customListId`.
MurraCollection::Post customListOf(const std::vector<std::string>& remoteIds);

}  // namespace dotwell::bridge_library
