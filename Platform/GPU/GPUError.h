#pragma once
// The one error type of the GPU layer: a context that cannot be made, a shader that does not
// compile, a pipeline that does not link, a texture file that cannot be read. The message says
// which object failed and carries the driver's log where there is one. A pure value.
#include <stdexcept>
#include <string>

namespace platform::gpu {

class GPUError : public std::runtime_error {
 public:
  explicit GPUError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform::gpu
