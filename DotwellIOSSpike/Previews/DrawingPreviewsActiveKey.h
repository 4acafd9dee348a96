#pragma once
// Whether the drawing previews below a view may animate: a screen sets it false for what it
// hides (the root pager for every page but the selected one), and the previews below stop
// rendering their animation until it is true again. True outside any view that sets it.
#include <Platform/UI/Declarative/EnvironmentValues.h>

namespace dotwell {

struct DrawingPreviewsActiveKey {
  using Value = bool;
  static Value defaultValue() { return true; }
};

}  // namespace dotwell
