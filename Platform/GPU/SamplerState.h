#pragma once
// How a texture is read: filter and address mode. A GL sampler object bound to the texture unit
// of every shader sampler that names it. Lives on any thread.
#include <memory>

namespace platform::gpu {

namespace detail {
class DeviceCore;
}

enum class SamplerFilter { Nearest, Linear };
enum class SamplerAddressMode { ClampToEdge, Repeat };

struct SamplerDescriptor {
  SamplerFilter minFilter = SamplerFilter::Nearest;
  SamplerFilter magFilter = SamplerFilter::Nearest;
  SamplerAddressMode sAddressMode = SamplerAddressMode::ClampToEdge;
  SamplerAddressMode tAddressMode = SamplerAddressMode::ClampToEdge;
};

class SamplerState {
 public:
  SamplerState(std::shared_ptr<detail::DeviceCore> core, unsigned name) : core_(std::move(core)), name_(name) {}
  ~SamplerState();
  SamplerState(const SamplerState&) = delete;
  SamplerState& operator=(const SamplerState&) = delete;

  /// The GL sampler name (GPU thread use only).
  unsigned glName() const { return name_; }

 private:
  std::shared_ptr<detail::DeviceCore> core_;
  unsigned name_;
};

}  // namespace platform::gpu
