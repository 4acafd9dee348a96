#pragma once
// Shader functions by name: GLSL ES 3.00 files `<name>.glsl` in one folder (the package's
// `shaders` folder for the default library). A name ending in "_vert" is a vertex function, one
// ending in "_frag" a fragment function; other files say `#pragma stage vertex` (or fragment).
// Lives on any thread.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace platform::gpu {

enum class FunctionStage { Vertex, Fragment };

/// One shader function: its name, stage and source. A pure value.
class Function {
 public:
  Function(std::string name, FunctionStage stage, std::string source)
      : name_(std::move(name)), stage_(stage), source_(std::move(source)) {}
  const std::string& name() const { return name_; }
  FunctionStage stage() const { return stage_; }
  const std::string& source() const { return source_; }

 private:
  std::string name_;
  FunctionStage stage_;
  std::string source_;
};

class Library {
 public:
  /// Functions of the folder `directory`.
  explicit Library(std::filesystem::path directory) : directory_(std::move(directory)) {}
  /// The app package's `shaders` folder.
  static std::shared_ptr<Library> makeDefault();

  /// The function, or nullptr when there is no such file (or the name would leave the folder).
  /// Throws GPUError for a file that cannot be read, is too large, or has no stage.
  std::shared_ptr<Function> makeFunction(std::string_view name) const;

  const std::filesystem::path& directory() const { return directory_; }

 private:
  std::filesystem::path directory_;
};

}  // namespace platform::gpu
