#pragma once
// What is sent for a project: the create patch (the new project's data text) and the update
// patches (one request body per PUT, in order). The app implements the update generator; the
// create generator is the app's when it sets one, else `DefaultCreatePatchGenerator`, which
// uploads the project's local files and writes their remote ids into the data.
//
// Called on the action executor's worker; the app's update generator must not need the main thread.
#include <v2/project/ProjectAction.h>

#include <core/TextForm.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <string>
#include <vector>

namespace murra::v2::remote_file {
class RemoteFileConfigurator;
class RemoteFileUploader;
}  // namespace murra::v2::remote_file

namespace murra::v2::project {

class CreatePatchGenerator {
 public:
  virtual ~CreatePatchGenerator() = default;
  /// The text to send as the new project's data.
  virtual platform::Task<std::string> generateCreatePatch(const action::ProjectAction::Create& action) = 0;
  /// Its text form in the configuration's; by default the class name and address.
  virtual std::string description() const { return core::objectDescription(this, typeid(*this)); }
};

class UpdatePatchGenerator {
 public:
  virtual ~UpdatePatchGenerator() = default;
  /// The bodies of the update requests that take the service from `oldData` to `newData`.
  virtual std::vector<std::string> generateUpdatePatches(const std::string& type, const std::string& oldData,
                                                         const std::string& newData) = 0;
  /// Its text form in the configuration's; by default the class name and address.
  virtual std::string description() const { return core::objectDescription(this, typeid(*this)); }
};

/// The error of a file the service did not take: "Failed to upload remote file.".
class RemoteFileUploadError : public std::runtime_error {
 public:
  RemoteFileUploadError() : std::runtime_error("Failed to upload remote file.") {}
};

/// Without file keys for the action's type, the action's data unchanged (not parsed). Otherwise
/// the data must be a JSON object: for each file key, "" at its path when the action names no file
/// for it, else the uploaded file's remote id; an upload that gives no id raises
/// RemoteFileUploadError. The result is compact JSON text.
class DefaultCreatePatchGenerator final : public CreatePatchGenerator {
 public:
  DefaultCreatePatchGenerator(std::shared_ptr<remote_file::RemoteFileConfigurator> configurator,
                              std::shared_ptr<remote_file::RemoteFileUploader> uploader);
  platform::Task<std::string> generateCreatePatch(const action::ProjectAction::Create& action) override;

 private:
  std::shared_ptr<remote_file::RemoteFileConfigurator> configurator_;
  std::shared_ptr<remote_file::RemoteFileUploader> uploader_;
};

}  // namespace murra::v2::project
