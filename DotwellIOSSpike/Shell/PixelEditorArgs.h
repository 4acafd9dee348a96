#pragma once
// How the pixel editor is opened. The editor screen is not part of the app yet; the router only
// stores these, clears them and compares them with none.
#include <Platform/Core/Uuid.h>

namespace dotwell {

enum class PixelEditorOpenMode { newDrawing, editProject };

struct PixelEditorArgs {
  platform::Uuid id;
  PixelEditorOpenMode mode = PixelEditorOpenMode::newDrawing;

  bool operator==(const PixelEditorArgs&) const = default;
};

}  // namespace dotwell
