#pragma once
// Where a render pass draws: one colour attachment texture, what it starts from and whether its
// result is kept, and optionally the part of it the pass may draw in. A pure value.
#include <memory>
#include <optional>

namespace platform::gpu {

class Texture;

enum class LoadAction { DontCare, Load, Clear };
enum class StoreAction { DontCare, Store };

struct ClearColor {
  double red = 0, green = 0, blue = 0, alpha = 0;
  friend bool operator==(const ClearColor&, const ClearColor&) = default;
};

struct RenderPassColorAttachment {
  std::shared_ptr<Texture> texture;
  LoadAction loadAction = LoadAction::Clear;
  StoreAction storeAction = StoreAction::Store;
  ClearColor clearColor;
};

/// A rectangle of the render target in pixels, origin at its top-left corner (rows downwards).
struct ScissorRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ScissorRect&, const ScissorRect&) = default;
};

struct RenderPassDescriptor {
  RenderPassColorAttachment colorAttachment;
  /// Draws land only inside it (every scissor rect is cut to it); the clear still covers the
  /// whole target, so nothing outside keeps an older picture. With `LoadAction::DontCare` (the
  /// draws cover the whole area) the area is left as it was, and outside it the clear colour is
  /// kept as with `LoadAction::Clear`. Unset: the whole target.
  std::optional<ScissorRect> renderArea;
};

}  // namespace platform::gpu
