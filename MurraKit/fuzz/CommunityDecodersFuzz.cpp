// Feeds arbitrary bytes to the community answer decoders. A wrong shape must end in the decoder's
// error, never a crash; every post and project that decodes must encode and decode back to the same
// value and convert to a stored record, and a page of projects read from events must equal the page
// read from the parsed tree.
#include <core/WireJson.h>
#include <v2/network/Api.h>
#include <v2/post/PostApi.h>
#include <v2/post/RemotePost.h>
#include <v2/project/ProjectApi.h>
#include <v2/project/RemoteProject.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void checkRoundTrip(const murra::v2::post::RemotePost& post) {
  const auto again = murra::v2::post::RemotePost::fromJson(post.toJson());
  if (!(again == post)) std::abort();
  (void)post.toRawPost(murra::v2::models::LocalId{"l"}, murra::v2::models::LocalId{"a"});
}

void checkRoundTrip(const murra::v2::project::RemoteProject& project) {
  const auto again = murra::v2::project::RemoteProject::fromJson(project.toJson());
  if (!(again == project)) std::abort();
  (void)project.toRawProject(murra::v2::models::LocalId{"l"});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const auto page = murra::v2::post::decodePostPage(text);
    if (page.data) {
      for (const auto& post : *page.data) checkRoundTrip(post);
    }
  } catch (const murra::v2::network::DecodingError&) {
  }
  try {
    for (const auto& post : murra::v2::post::decodePostList(text)) checkRoundTrip(post);
  } catch (const murra::v2::network::DecodingError&) {
  }
  try {
    const auto page = murra::v2::project::decodeProjectPage(text);
    if (page.data) {
      for (const auto& project : *page.data) checkRoundTrip(project);
    }
    // A page read from events must be the page the tree decoder reads.
    bool same = false;
    try {
      same = murra::v2::project::decodeProjectPageTree(text) == page;
    } catch (const murra::v2::network::DecodingError&) {
    }
    if (!same) std::abort();
  } catch (const murra::v2::network::DecodingError&) {
  }
  try {
    checkRoundTrip(murra::v2::project::decodeProject(text));
  } catch (const murra::v2::network::DecodingError&) {
  } catch (const murra::core::WireJsonError&) {
  }
  return 0;
}
