#pragma once
// The search-ads attribution framework's one call: the attribution token of this installation,
// or an error when the platform cannot give one.
//
// A stand-in driven by a local configuration: the token it hands out, or the error it fails with.
// The token is a credential of the installation: it is never logged, here or by callers.
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform::vendors {

/// The platform could not give a token.
class AdServicesError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What the stand-in answers. A pure value.
struct AdServicesConfiguration {
  /// The token handed out; unset: every call fails with `errorDescription`.
  std::optional<std::string> token = std::string(kDefaultToken);
  std::string errorDescription = "The attribution token is not available on this device.";

  static constexpr const char* kDefaultToken = "local-search-ads-attribution-token";
};

/// Any thread: the configuration is read and replaced under a lock.
class AdServices {
 public:
  AdServices();
  ~AdServices();
  AdServices(const AdServices&) = delete;
  AdServices& operator=(const AdServices&) = delete;

  /// The process's instance.
  static AdServices& shared();

  /// The attribution token; throws AdServicesError when the configuration has none.
  std::string attributionToken() const;

  void setConfiguration(AdServicesConfiguration configuration);
  AdServicesConfiguration configuration() const;
  /// How many tokens were asked for (successful or not).
  std::size_t tokenRequestCount() const;
  /// The default configuration, no requests counted (tests).
  void reset();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::vendors
