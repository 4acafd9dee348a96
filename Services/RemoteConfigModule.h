#pragma once
// The remote-configuration service: which catalog configuration file an installation uses.
//
//   POST /remote-config   (the app posts to <services>/remote-config as is)
//   headers  Content-Type application/json (415 otherwise), X-App-Version (non-empty),
//            X-Device-Type "ios" (400 otherwise); X-App-Key is not checked (a build without an
//            app token sends it empty, and an empty header may not survive the trip)
//   body     exactly {"installation_id": <non-empty string>, "remote_key": <non-empty string>}
//   answer   200 {"value": "<catalog file id>"} for the remote key "catalog"; 404 for another key
//
// The catalog file id is member "catalog_file_id" (a non-empty string) of the content folder's
// "manifest.json". Without a manifest the answer is 503; a manifest that is not such a JSON
// object is 500 naming the file. Nothing is recorded: the installation id and the app key are
// identifiers of the app that no state file needs.
#include <Services/ServiceModule.h>

#include <filesystem>

namespace dotwell::services {

/// Reads the content folder only; its handler runs on any worker thread.
class RemoteConfigModule final : public ServiceModule {
 public:
  static constexpr const char* kPath = "/remote-config";
  static constexpr const char* kManifestFile = "manifest.json";
  static constexpr std::size_t kMaxManifestBytes = 1024 * 1024;

  explicit RemoteConfigModule(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

  std::string name() const override { return "remote-config"; }
  void registerRoutes(Router& router) override;

 private:
  Response answer(const Request& request) const;
  std::string catalogFileId() const;

  std::filesystem::path contentDir_;
};

}  // namespace dotwell::services
