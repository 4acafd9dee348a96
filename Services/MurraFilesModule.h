#pragma once
// The community file storage service and its storage host, for the community library's remote
// files:
//
//   POST /murra-files/file          {"mime_type", "name", "size", "expire_in"} (a live bearer
//                                   token required) -> {"id", "upload_url"}
//   GET  /murra-files/file/<id>     (bearer token required) -> {"download_url"} once uploaded
//   PUT  /murra-storage/<id>?upload_key=<key>   the bytes, exactly "size" of them -> {}
//   GET  /murra-storage/<id>        the bytes
//
// Base URL of the file service: <services>/murra-files. Upload and download URLs name the
// storage host as "localhost" on the same port, so they are a different host from the file
// service, as a storage CDN is; the storage host refuses any request that carries an
// Authorization header (the app's token must never reach it). Uploads are authorised by a random
// one-time key in the upload URL instead. Failures answer {"message", "kind"}.
//
// Stored files live in "murra_files/<id>" under the state folder, written atomically; ids are
// UUIDs made here and checked before they become file names. Pending uploads are kept in memory,
// under a lock of the module's own; handlers run on any worker thread.
#include <Services/BearerUsers.h>
#include <Services/ServiceModule.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace dotwell::services {

class MurraFilesModule final : public ServiceModule {
 public:
  static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

  /// The stored files' folder inside the state folder.
  static constexpr const char* kFolder = "murra_files";

  /// `users` answers who a bearer token stands for: the file service is for signed-in users.
  MurraFilesModule(StateStore& state, BearerUserLookup users);

  std::string name() const override { return "murra-files"; }
  void registerRoutes(Router& router) override;

 private:
  struct Pending {
    std::int64_t size = 0;
    std::string uploadKey;
  };

  Response createFile(const Request& request);
  Response downloadUrl(const Request& request);
  Response storeBytes(const Request& request);
  Response serveBytes(const Request& request);
  std::filesystem::path fileOf(const std::string& id) const;

  std::filesystem::path stateFolder_;
  std::filesystem::path folder_;
  BearerUserLookup users_;
  std::mutex mutex_;
  std::map<std::string, Pending> pending_;  // guarded by mutex_
};

}  // namespace dotwell::services
