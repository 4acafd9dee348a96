#pragma once
// Turns an unpacked configuration folder into the screen model: the root document, one file per
// page container and one per page, every UUID reference resolved. File names are resolved inside
// the folder only (an absolute name, a ".." part or a way out through a link is refused). Reads
// files only; a failed build leaves nothing behind.
#include <DynamicScreenCore/DynamicConfiguration.h>

#include <filesystem>

namespace orvik {

enum class MemberNames;

class ConfigurationBuilder {
 public:
  virtual ~ConfigurationBuilder() = default;
  /// Throws DynamicScreenError.
  virtual DynamicConfiguration buildConfiguration(const std::filesystem::path& folder) const = 0;
};

/// Immutable; any thread (blocking file reads on the calling thread).
class ConfigurationBuilderImpl final : public ConfigurationBuilder {
 public:
  /// `jsonDecoder`: how the root and page-container files name their members (the synchroniser
  /// accepts snake case as well as camel case); page files always use the exact names.
  explicit ConfigurationBuilderImpl(MemberNames jsonDecoder);

  DynamicConfiguration buildConfiguration(const std::filesystem::path& folder) const override;

 private:
  MemberNames jsonDecoder_;
};

}  // namespace orvik
