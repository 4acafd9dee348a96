#pragma once
// The optional launch-time settings an app ships in its publishing data bundle as
// "OrvikStartupParameter.json": a forced orientation per dynamic view and, per region, another
// analytics events endpoint for the current environment.
//
// `StartupParameterParser` reads and checks the file once, during the facade's initialization;
// the result is immutable and may be read from any thread. The file is bounded in size; a
// malformed file is an error the facade swallows (the app then runs without parameters), except an
// orientation other than "portrait" or "landscape", which stops the program.
#include <OrvikCore/OrvikCore.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvik {

class PSDKLogger;

/// The override record of one region.
class OrvikURLOverride {
 public:
  virtual ~OrvikURLOverride() = default;
  /// The analytics events endpoint for the environment current at parse time.
  virtual std::optional<std::string> eventOverride() const = 0;
};

class URLOverride final : public OrvikURLOverride {
 public:
  explicit URLOverride(std::optional<std::string> eventOverride) : eventOverride_(std::move(eventOverride)) {}
  std::optional<std::string> eventOverride() const override { return eventOverride_; }

 private:
  std::optional<std::string> eventOverride_;
};

/// Immutable; any thread. Only the parser makes one.
class OrvikStartupParameter {
 public:
  /// The orientation mask of "portrait" and of "landscape" (its two landscape bits).
  static constexpr std::uint64_t kPortraitMask = 2;
  static constexpr std::uint64_t kLandscapeMask = 24;

  using OrientationTable = std::map<std::string, std::uint64_t>;
  using URLOverrides = std::map<std::string, std::shared_ptr<const OrvikURLOverride>>;

  const std::optional<OrientationTable>& forceDynamicViewOrientation() const { return forceDynamicViewOrientation_; }
  const std::optional<URLOverrides>& urlOverrides() const { return urlOverrides_; }

  /// The record of the device's current region (read now), else the "default" record; nothing
  /// when the device has no region or there are no overrides.
  std::shared_ptr<const OrvikURLOverride> urlOverrideForCurrentRegion() const;

 private:
  friend class StartupParameterParser;
  OrvikStartupParameter(std::optional<OrientationTable> orientation, std::optional<URLOverrides> overrides)
      : forceDynamicViewOrientation_(std::move(orientation)), urlOverrides_(std::move(overrides)) {}

  std::optional<OrientationTable> forceDynamicViewOrientation_;
  std::optional<URLOverrides> urlOverrides_;
};

class StartupParameterParser {
 public:
  static constexpr std::string_view kFileName = "OrvikStartupParameter.json";
  /// Larger files are refused as unreadable.
  static constexpr std::size_t kMaxFileBytes = 256 * 1024;

  /// The error cases, in their order.
  enum class ErrorCase {
    configurationFileUrlError,
    jsonFormatError,
    missingVersionKeyError,
    missingParametersKeyError
  };

  /// What the parser throws for its own cases.
  class StartupParameterParserError : public std::runtime_error {
   public:
    explicit StartupParameterParserError(ErrorCase kase);
    ErrorCase kase() const { return kase_; }

   private:
    ErrorCase kase_;
  };
  /// An unreadable or oversized file, or text that is not JSON.
  class ReadError : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  /// The data bundle's file.
  static std::shared_ptr<const OrvikStartupParameter> parseStartupParameterFile(
      OrvikCore::Environment environment, const std::shared_ptr<PSDKLogger>& logger);
  /// The file at `url` (none: no file).
  static std::shared_ptr<const OrvikStartupParameter> parseStartupParameterFile(
      const std::optional<std::filesystem::path>& url, OrvikCore::Environment environment,
      const std::shared_ptr<PSDKLogger>& logger);
  /// The file's text.
  static std::shared_ptr<const OrvikStartupParameter> parseStartupParameterText(
      std::string_view text, OrvikCore::Environment environment, const std::shared_ptr<PSDKLogger>& logger);
};

}  // namespace orvik
