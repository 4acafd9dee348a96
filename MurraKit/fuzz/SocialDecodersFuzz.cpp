// Feeds arbitrary bytes to the comment and activity page decoders. A wrong shape must end in the
// decoder's error, never a crash; every comment that decodes must encode and decode back to the
// same value; an activity page keeps what decodes and drops the rest.
#include <v2/activity/RemoteActivity.h>
#include <v2/comment/RemoteComment.h>
#include <v2/network/WirePage.h>

#include <core/WireJson.h>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace network = murra::v2::network;
  using murra::v2::activities::RemoteActivity;
  using murra::v2::comment::RemoteComment;
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    const auto comments = network::wirePageParser<RemoteComment>(&RemoteComment::fromJson)(text);
    if (comments && comments->data) {
      for (const auto& comment : *comments->data) {
        if (!(RemoteComment::fromJson(comment.toJson()) == comment)) std::abort();
      }
    }
  } catch (const network::DecodingError&) {
  } catch (const murra::core::WireJsonError&) {
  }
  try {
    (void)network::wirePageParser<RemoteActivity> (&RemoteActivity::fromJson)(text);
  } catch (const network::DecodingError&) {
  }
  return 0;
}
