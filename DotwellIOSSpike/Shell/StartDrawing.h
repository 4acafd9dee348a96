#pragma once
// The drawing the app opens at start when asked for a community post (`--drawing <post id>`):
// fetched from the local services' content folder ("/content/posts/<id>.json", the id
// percent-encoded as one path segment), within 10 seconds and a bounded body, and decoded as a
// catalog post whose data carries a matrix. Any failure is a clear message for the console; the
// app then ends with 2 rather than open another drawing.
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
};

/// The largest post body accepted.
inline constexpr std::size_t kMaxStartPostBytes = 8u * 1024u * 1024u;

/// Fetches and decodes post `postId` from `servicesBase` (e.g. "http://127.0.0.1:8931"). Never
/// throws.
platform::Task<StartDrawingResult> fetchStartDrawing(std::string servicesBase, std::string postId);

/// Decodes a post body; the error names what is wrong.
StartDrawingResult decodeStartDrawing(const std::string& body);

}  // namespace dotwell
