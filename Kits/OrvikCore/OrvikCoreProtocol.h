#pragma once
// The read-only view of the core identity, for components that should not depend on OrvikCore
// itself.
#include <OrvikCore/OrvikCoreEnvironment.h>

#include <string>

namespace orvik {

/// Implementations are immutable; any thread may read them.
class OrvikCoreProtocol {
 public:
  virtual ~OrvikCoreProtocol() = default;

  virtual OrvikCoreEnvironment environment() const = 0;
  virtual const std::string& orvikAppId() const = 0;
  virtual const std::string& orvikRegionalizedAppToken() const = 0;
  virtual const std::string& orvikUniversalAppToken() const = 0;
  virtual const std::string& gcpID() const = 0;
  virtual const std::string& installationId() const = 0;
  virtual const std::string& appVersion() const = 0;
  virtual const std::string& publishingSDKVersion() const = 0;
  virtual std::string userAgent() const = 0;
};

}  // namespace orvik
