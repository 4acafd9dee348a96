#pragma once
// Bytes for a shader's uniform block (std140), written through `contents()`. A command buffer
// takes a copy of every buffer it binds when it is committed, so the buffer may be rewritten for
// the next frame at once. Lives on one thread at a time (the one writing it).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gpu {

class Buffer {
 public:
  explicit Buffer(std::size_t length) : bytes_(length) {}

  void* contents() { return bytes_.data(); }
  const void* contents() const { return bytes_.data(); }
  std::size_t length() const { return bytes_.size(); }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace platform::gpu
