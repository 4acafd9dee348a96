#pragma once
// Where a render pass draws: one colour attachment texture, what it starts from and whether its
// result is kept. A pure value.
#include <memory>

namespace platform::gpu {

class Texture;

enum class LoadAction { DontCare, Load, Clear };
enum class StoreAction { DontCare, Store };

struct ClearColor {
  double red = 0, green = 0, blue = 0, alpha = 0;
};

struct RenderPassColorAttachment {
  std::shared_ptr<Texture> texture;
  LoadAction loadAction = LoadAction::Clear;
  StoreAction storeAction = StoreAction::Store;
  ClearColor clearColor;
};

struct RenderPassDescriptor {
  RenderPassColorAttachment colorAttachment;
};

}  // namespace platform::gpu
