/*
 * Turns a shader name into a Function by reading `<name>.glsl` from the library's folder, afresh
 * on each call. The name is vetted before it becomes part of a path; size, readability and stage
 * are then checked in turn. An unusable name or an absent file gives nullptr, while the later
 * failures throw GPUError.
 */
#include <Platform/GPU/Library.h>

#include <Platform/GPU/GPUError.h>
#include <Platform/Storage/Bundle.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace platform::gpu {
namespace {

constexpr std::uintmax_t kMaxShaderBytes = 1u << 20;

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// With no dot or slash let through, a name such as "../x" cannot leave the folder.
bool safeName(std::string_view name) {
  if (name.empty() || name.size() > 128) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

}  // namespace

std::shared_ptr<Library> Library::makeDefault() {
  return std::make_shared<Library>(Bundle::main().resourcePath() / "shaders");
}

std::shared_ptr<Function> Library::makeFunction(std::string_view name) const {
  if (!safeName(name)) return nullptr;
  const auto path = directory_ / (std::string(name) + ".glsl");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  const auto size = std::filesystem::file_size(path, ec);
  // Exactly 1 MiB (1048576 bytes) still passes; `ec` catches a file that vanished since the check
  // above.
  if (ec || size > kMaxShaderBytes)
    throw GPUError("shader function '" + std::string(name) + "': file missing or above 1 MiB");
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) throw GPUError("shader function '" + std::string(name) + "' cannot be read");
  std::string source = text.str();
  FunctionStage stage;
  // The suffix settles it first: "sky_vert" is a vertex function without its source being
  // searched.
  if (endsWith(name, "_vert") || source.find("#pragma stage vertex") != std::string::npos) {
    stage = FunctionStage::Vertex;
  } else if (endsWith(name, "_frag") || source.find("#pragma stage fragment") != std::string::npos) {
    stage = FunctionStage::Fragment;
  } else {
    throw GPUError("shader function '" + std::string(name) +
                   "' has no stage: end its name in _vert or _frag, or write #pragma stage vertex|fragment");
  }
  return std::make_shared<Function>(std::string(name), stage, std::move(source));
}

}  // namespace platform::gpu
