/*
 * Posts the GL sampler's deletion with its name copied, as the object may be gone by then.
 */
#include <Platform/GPU/SamplerState.h>

#include <Platform/GPU/detail/DeviceCore.h>

#include <GLES3/gl3.h>

namespace platform::gpu {

SamplerState::~SamplerState() {
  core_->post([name = name_] { glDeleteSamplers(1, &name); });
}

}  // namespace platform::gpu
