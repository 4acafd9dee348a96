#pragma once
// What the post writer needs of the comment domain: storing the comments that arrive inside a
// post (its "comments" array, each element a comment object) under the post's local id, replacing
// the entries of each comment list of the post they fall into. The comment domain's remote
// comment writer implements it; it decodes the comments and stores their authors.
//
// Synchronous, on the caller's thread; its writes join the caller's transaction.
#include <v2/models/LocalId.h>

#include <nlohmann/json_fwd.hpp>

namespace murra::v2::post {

class NestedCommentWriter {
 public:
  virtual ~NestedCommentWriter() = default;
  virtual void writeNestedComments(const models::LocalId& postId, const nlohmann::ordered_json& comments) = 0;
};

}  // namespace murra::v2::post
