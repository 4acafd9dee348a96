#include <OrvikPublishingSDK/OrvikStartupParameter.h>

#include <OrvikPublishingSDK/FacadeLog.h>
#include <OrvikPublishingSDK/PublishingDataBundle.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Fatal.h>
#include <Platform/Storage/AtomicFile.h>

#include <nlohmann/json.hpp>

namespace orvik {

namespace {

constexpr std::string_view kParseFunction = "parseStartupParameterFile(withEnv:logger:)";

const char* startupErrorText(StartupParameterParser::ErrorCase kase) {
  using Case = StartupParameterParser::ErrorCase;
  switch (kase) {
    case Case::configurationFileUrlError:
      return "configurationFileUrlError";
    case Case::jsonFormatError:
      return "jsonFormatError";
    case Case::missingVersionKeyError:
      return "missingVersionKeyError";
    case Case::missingParametersKeyError:
      return "missingParametersKeyError";
  }
  return "unknown";
}

void startupLog(logger::LogLevel level, std::string_view message, int line) {
  facadeLog(level, kFacadeCategory, message, kParseFunction, line);
}

bool isObjectOfTexts(const nlohmann::json& value) {
  if (!value.is_object()) return false;
  for (const auto& item : value.items()) {
    if (!item.value().is_string()) return false;
  }
  return true;
}

std::optional<OrvikStartupParameter::OrientationTable> orientationTable(const nlohmann::json& parameters) {
  const auto found = parameters.find("dynamicViewOrientationMask");
  if (found == parameters.end() || !isObjectOfTexts(*found)) return std::nullopt;
  OrvikStartupParameter::OrientationTable table;
  for (const auto& item : found->items()) {
    const auto& text = item.value().get_ref<const std::string&>();
    if (text == "portrait") {
      table[item.key()] = OrvikStartupParameter::kPortraitMask;
    } else if (text == "landscape") {
      table[item.key()] = OrvikStartupParameter::kLandscapeMask;
    } else {
      platform::fatal("[OrvikStartupParameter.json] Unrecognized orientation mask from " + text);
    }
  }
  return table;
}

std::optional<OrvikStartupParameter::URLOverrides> urlOverrides(const nlohmann::json& parameters,
                                                                OrvikCore::Environment environment) {
  const auto found = parameters.find("urlOverride");
  if (found == parameters.end() || !found->is_object()) return std::nullopt;
  const std::string environmentName = environment == OrvikCore::Environment::prod ? "prod" : "dev";
  OrvikStartupParameter::URLOverrides table;
  for (const auto& item : found->items()) {
    const auto& record = item.value();
    if (!record.is_object()) continue;
    std::optional<std::string> eventOverride;
    const auto events = record.find("eventOverride");
    if (events != record.end() && isObjectOfTexts(*events)) {
      const auto entry = events->find(environmentName);
      if (entry != events->end()) eventOverride = entry->get<std::string>();
    }
    table[item.key()] = std::make_shared<URLOverride>(std::move(eventOverride));
  }
  return table;
}

}  // namespace

StartupParameterParser::StartupParameterParserError::StartupParameterParserError(ErrorCase kase)
    : std::runtime_error(std::string("StartupParameterParserError.") + startupErrorText(kase)), kase_(kase) {}

std::shared_ptr<const OrvikURLOverride> OrvikStartupParameter::urlOverrideForCurrentRegion() const {
  const std::string region = platform::DeviceProfile::current().regionCode;
  if (region.empty() || !urlOverrides_) return nullptr;
  if (auto found = urlOverrides_->find(region); found != urlOverrides_->end()) return found->second;
  if (auto fallback = urlOverrides_->find("default"); fallback != urlOverrides_->end()) return fallback->second;
  return nullptr;
}

std::shared_ptr<const OrvikStartupParameter> StartupParameterParser::parseStartupParameterFile(
    OrvikCore::Environment environment, const std::shared_ptr<PSDKLogger>& logger) {
  return parseStartupParameterFile(PublishingDataBundle::shared().startupParameterFileURL(), environment, logger);
}

std::shared_ptr<const OrvikStartupParameter> StartupParameterParser::parseStartupParameterFile(
    const std::optional<std::filesystem::path>& url, OrvikCore::Environment environment,
    const std::shared_ptr<PSDKLogger>& logger) {
  if (!url) {
    startupLog(logger::LogLevel::info, "[OrvikStartupParameter.json] Cannot locate file", __LINE__);
    throw StartupParameterParserError(ErrorCase::configurationFileUrlError);
  }
  auto text = platform::readFile(*url, kMaxFileBytes);
  if (!text) throw ReadError("OrvikStartupParameter.json cannot be read or is larger than its bound");
  return parseStartupParameterText(*text, environment, logger);
}

std::shared_ptr<const OrvikStartupParameter> StartupParameterParser::parseStartupParameterText(
    std::string_view text, OrvikCore::Environment environment, const std::shared_ptr<PSDKLogger>&) {
  if (text.size() > kMaxFileBytes) throw ReadError("OrvikStartupParameter.json is larger than its bound");
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) throw ReadError("OrvikStartupParameter.json is not JSON");
  if (!json.is_object()) {
    startupLog(logger::LogLevel::error, "[OrvikStartupParameter.json] Cannot read file", __LINE__);
    throw StartupParameterParserError(ErrorCase::jsonFormatError);
  }
  if (!json.contains("version")) {
    startupLog(logger::LogLevel::error, "[OrvikStartupParameter.json] File has no `version` key", __LINE__);
    throw StartupParameterParserError(ErrorCase::missingVersionKeyError);
  }
  const auto parameters = json.find("parameters");
  if (parameters == json.end() || !parameters->is_object()) {
    startupLog(logger::LogLevel::error, "[OrvikStartupParameter.json] File has no `parameters` dictionary", __LINE__);
    throw StartupParameterParserError(ErrorCase::missingParametersKeyError);
  }
  auto orientation = orientationTable(*parameters);
  auto overrides = urlOverrides(*parameters, environment);
  return std::shared_ptr<const OrvikStartupParameter>(
      new OrvikStartupParameter(std::move(orientation), std::move(overrides)));
}

}  // namespace orvik
