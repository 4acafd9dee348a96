#pragma once
// The app store's app-transaction record: the signed statement of how this installation was
// obtained, as a compact JWS text whose payload is the record's JSON.
//
// A stand-in driven by a local configuration: the JWS text it hands out, or the error it fails
// with. The default is an unsigned local-testing record. The stand-in cannot check a store
// signature, so every record it gives is unverified; callers that accept unverified records (as
// attribution does) use the payload all the same. The JWS comes from outside the process, so it
// is decoded with bounds and checks; a malformed one is an error, never a crash.
#include <Platform/Core/Task.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::vendors {

/// The record is not available, or its JWS is malformed.
class AppTransactionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// One record. A pure value.
struct AppTransactionRecord {
  /// The compact JWS: header, payload and signature, base64url, joined by ".".
  std::string jwsRepresentation;
  /// The payload: the record as JSON bytes (not parsed here).
  std::string jsonRepresentation;
  /// Whether the store's signature was checked and holds; always false for the stand-in.
  bool isVerified = false;
};

/// What the stand-in answers. A pure value.
struct AppTransactionConfiguration {
  /// The record's JWS; unset: every fetch fails with `errorDescription`.
  std::optional<std::string> jwsRepresentation = defaultJWS();
  std::string errorDescription = "The app transaction is not available on this device.";

  /// An unsigned local-testing record of the app.
  static std::string defaultJWS();
  /// A compact JWS with `payloadJSON` as its payload and no signature (tests, settings).
  static std::string unsignedJWS(std::string_view payloadJSON);
};

/// Any thread: the configuration is read and replaced under a lock.
class AppTransaction {
 public:
  /// A JWS longer than this is refused.
  static constexpr std::size_t kMaxJWSBytes = 64 * 1024;

  AppTransaction();
  ~AppTransaction();
  AppTransaction(const AppTransaction&) = delete;
  AppTransaction& operator=(const AppTransaction&) = delete;

  /// The process's instance.
  static AppTransaction& shared();

  /// The record; throws AppTransactionError when there is none or its JWS is malformed.
  Task<AppTransactionRecord> current() const;

  void setConfiguration(AppTransactionConfiguration configuration);
  AppTransactionConfiguration configuration() const;
  /// How many records were asked for (successful or not).
  std::size_t fetchCount() const;
  /// The default configuration, no fetches counted (tests).
  void reset();

  /// Splits a compact JWS and decodes its payload; throws AppTransactionError when malformed.
  static AppTransactionRecord decode(std::string_view jws);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::vendors
