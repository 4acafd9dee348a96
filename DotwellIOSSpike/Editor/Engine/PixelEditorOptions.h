#pragma once
// The editor's enumerations (cases in their raw order) and the tool option objects the session
// shares with the screen: the screen writes their fields in place, then calls the session's
// `refresh` so a pending preview is recomputed.
//
// Option objects live on the main loop with their session.
#include <cstdint>
#include <string_view>

namespace dotwell {

enum class PixelEditorLayer { foreground, background };
enum class PixelEditorViewMode { foreground, background, all };
enum class PixelEditorToolType { brush, bucket, line, rect, ellipse, select, overlay, resize };
enum class ShapeBorderMode { inside, centered, outside };
enum class SelectionScope { single, group };

std::string_view toString(PixelEditorToolType type);

struct BrushOptions {
  /// Edge of the square brush in cells.
  std::int64_t size = 1;
  /// The brush repaints only cells holding the value of the cell where the stroke began.
  bool paintOnlyStartColor = false;
};

struct ShapeOptions {
  bool filled = false;
  std::int64_t thickness = 1;
  ShapeBorderMode borderMode = ShapeBorderMode::inside;
};

struct SelectionOptions {
  SelectionScope scope = SelectionScope::group;
};

struct OverlayOptions {
  /// The overlay stamps only the source's foreground cells.
  bool foregroundOnly = false;
};

}  // namespace dotwell
