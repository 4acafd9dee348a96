#pragma once
// The drawing the app opens at start when asked for a community post (`--drawing <post id>`):
// fetched from the local services' content folder ("/content/posts/<id>.json", the id
// percent-encoded as one path segment), within 10 seconds and a bounded body, and decoded as a
// catalog post whose data carries a matrix. Any failure is a clear message for the console; a post
// the services do not have (or cannot give as a drawing) ends the app with 2 rather than open
// another drawing, while services that do not answer at all only leave the drawing unopened.
#include <BoardModel/DrawingRaw.h>

#include <Platform/Core/Task.h>

#include <optional>
#include <string>

namespace dotwell {

struct StartDrawing {
  DrawingRaw drawing;
  std::optional<std::string> postLocalId;
};

struct StartDrawingResult {
  std::optional<StartDrawing> value;
  /// Why there is no value.
  std::string error;
  /// No answer came (the services down or not reachable): the post may well exist, so this is
  /// not an unknown id.
  bool unreachable = false;
};

/// The largest post body accepted.
inline constexpr std::size_t kMaxStartPostBytes = 8u * 1024u * 1024u;

/// Fetches and decodes post `postId` from `servicesBase` (e.g. "http://127.0.0.1:8931"). Never
/// throws.
platform::Task<StartDrawingResult> fetchStartDrawing(std::string servicesBase, std::string postId);

/// Decodes a post body; the error names what is wrong.
StartDrawingResult decodeStartDrawing(const std::string& body);

}  // namespace dotwell
