#include <DynamicConfigurationKit/ConfigurationBuilder.h>

#include <DynamicConfigurationKit/ConfigurationSynchroniserLogger.h>
#include <DynamicScreenCore/ConfigurationFolder.h>
#include <DynamicScreenCore/ModelCoding.h>

namespace orvik {

ConfigurationBuilderImpl::ConfigurationBuilderImpl(MemberNames jsonDecoder) : jsonDecoder_(jsonDecoder) {}

DynamicConfiguration ConfigurationBuilderImpl::buildConfiguration(const std::filesystem::path& folder) const {
  // A container's own reason (a missing mandatory value, say) survives only in this log line:
  // the build's error carries the failure's description.
  return decodeConfigurationFolder(folder, jsonDecoder_, [](std::exception_ptr failure) {
    ConfigurationSynchroniserLogger::log(LogLevel::error, "Error during build page container", std::move(failure),
                                         "buildPageContainer(from:at:)", "DynamicConfigurationKit/ConfigurationBuilder",
                                         128);
  });
}

}  // namespace orvik
