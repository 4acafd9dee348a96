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
//
// Bytes are bounded per signed-in user (kMaxBytesPerUser) and per client network address
// (kMaxBytesPerClient), so neither one token nor many accounts signed up from one place can fill
// the disk: a file is counted, at its declared size (at least kMinCountedBytes), when it is made,
// and a file past either bound is refused 413 "too_large". What each has used is kept in
// "murra_files_bytes.json" ("user/<id>", "client/<address>"), so a restart forgets none of it.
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
  static constexpr std::int64_t kMaxBytesPerUser = 256ll * 1024 * 1024;
  static constexpr std::int64_t kMaxBytesPerClient = 1024ll * 1024 * 1024;
  /// What a file counts at least (an empty one too, so files cannot be made without a bound).
  static constexpr std::int64_t kMinCountedBytes = 4096;
  static constexpr const char* kBytesFile = "murra_files_bytes.json";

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

  /// Counts `bytes` against `user` and the request's client; false (nothing counted) past a bound.
  bool countBytes(const std::string& user, const Request& request, std::int64_t bytes);

  StateStore& state_;
  std::filesystem::path stateFolder_;
  std::filesystem::path folder_;
  BearerUserLookup users_;
  std::mutex mutex_;
  std::map<std::string, Pending> pending_;  // guarded by mutex_
};

}  // namespace dotwell::services
