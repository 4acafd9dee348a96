/*
 * Checks posts for usable content, puts them in a requested order and builds a custom list from
 * remote ids, keeping no state between calls.
 */
#include <Community/BridgeLibrary.h>

#include <map>

namespace dotwell::bridge_library {

bool isUsable(const DotwellPost& post) {
  if (post.remoteId.empty() || post.drawings.empty()) return false;
  for (const auto& drawing : post.drawings) {
    if (drawing.id.empty()) return false;
    bool hasCells = false;
    // One non-empty row is enough: rows {} and {} fail the drawing, while {} and {1} pass.
    for (const auto& row : drawing.matrix) hasCells = hasCells || !row.empty();
    if (!hasCells) return false;
  }
  return true;
}

std::vector<DotwellPost> orderedByRemoteIds(const std::vector<DotwellPost>& posts,
                                            const std::vector<std::string>& ids) {
  std::map<std::string, const DotwellPost*> byRemoteId;
  // emplace keeps the first post when two share a remote id. The map points into `posts`, and a
  // post is copied only on a match below.
  for (const auto& post : posts) byRemoteId.emplace(post.remoteId, &post);
  std::vector<DotwellPost> ordered;
  for (const auto& id : ids) {
    if (const auto it = byRemoteId.find(id); it != byRemoteId.end()) ordered.push_back(*it->second);
  }
  return ordered;
}

MurraCollection::Post customListOf(const std::vector<std::string>& remoteIds) {
  return MurraCollection::Post::customList(MurraBridge::customListId(remoteIds), remoteIds);
}

}  // namespace dotwell::bridge_library
