/*
 * Maps each tool type to a fixed lowercase name, returned as a view of a string literal, so it
 * stays valid for the whole run.
 */
#include <Editor/Engine/PixelEditorOptions.h>

namespace dotwell {

std::string_view toString(PixelEditorToolType type) {
  switch (type) {
    case PixelEditorToolType::brush:
      return "brush";
    case PixelEditorToolType::bucket:
      return "bucket";
    case PixelEditorToolType::line:
      return "line";
    case PixelEditorToolType::rect:
      return "rect";
    case PixelEditorToolType::ellipse:
      return "ellipse";
    case PixelEditorToolType::select:
      return "select";
    case PixelEditorToolType::overlay:
      return "overlay";
    case PixelEditorToolType::resize:
      return "resize";
  }
  // Reached only by a value outside the enumeration, such as a cast integer.
  return "brush";
}

}  // namespace dotwell
