/*
 * Turns the configuration records into readable text and into hash values. Both work from the
 * inside out: one function for each of the four sections, then one for the whole configuration
 * that combines their results. Nothing is cached, so a call reads the records and their providers
 * afresh. The hashes use the same fields as the defaulted equality in the header, which keeps
 * equal configurations on equal hashes.
 */
#include <v2/config/MurraConfig.h>

#include <v2/project/PatchGenerators.h>

#include <core/Hashing.h>
#include <core/TextForm.h>

namespace murra::v2::config {

namespace {

/// Providers print their own text forms; an absent one prints "null".
template <class P>
std::string providerText(const std::shared_ptr<P>& provider) {
  // The null test comes first because a provider may be absent and `description()` is a member
  // call. It also means that printing a configuration runs the app's own override where there is
  // one.
  return provider ? provider->description() : std::string("null");
}

}  // namespace

// Lower case, unlike the `toString` of the same enum, which gives "IOS"; the two are not
// interchangeable.
std::string_view deviceTypeText(MurraConfig::App::DeviceType type) {
  return type == MurraConfig::App::DeviceType::IOS ? "ios" : "android";
}

std::string_view toString(MurraConfig::App::BuildType value) {
  return value == MurraConfig::App::BuildType::DEBUG ? "DEBUG" : "RELEASE";
}
std::string_view toString(MurraConfig::App::DeviceType value) {
  return value == MurraConfig::App::DeviceType::IOS ? "IOS" : "ANDROID";
}
std::string_view toString(MurraConfig::App::Environment value) {
  return value == MurraConfig::App::Environment::PRODUCTION ? "PRODUCTION" : "DEVELOPMENT";
}
std::string_view toString(MurraConfig::Network::LogLevel value) {
  switch (value) {
    case MurraConfig::Network::LogLevel::NONE:
      return "NONE";
    case MurraConfig::Network::LogLevel::INFO:
      return "INFO";
    case MurraConfig::Network::LogLevel::HEADERS:
      return "HEADERS";
    case MurraConfig::Network::LogLevel::ALL:
      return "ALL";
  }
  // Reached only by a value outside the four enumerators, such as one cast from 7. The switch has
  // no default, so compilers can warn when a new level lacks a case.
  return "NONE";
}

std::string toString(const MurraConfig::App& app) {
  return core::TextForm("App")
      .field("buildType", std::string(toString(app.buildType)))
      .field("deviceType", std::string(toString(app.deviceType)))
      .field("environment", std::string(toString(app.environment)))
      .field("id", app.id)
      .field("version", app.version)
      .str();
}

std::string toString(const MurraConfig::Data& data) {
  return core::TextForm("Data")
      .field("remoteFileConfigurator", providerText(data.remoteFileConfigurator))
      .field("updatePatchGenerator", providerText(data.updatePatchGenerator))
      .field("createPatchGenerator", providerText(data.createPatchGenerator))
      .field("autoCollectGarbageRemoteFiles", data.autoCollectGarbageRemoteFiles)
      .str();
}

std::string toString(const MurraConfig::Network::AccessToken& token) {
  return core::TextForm("AccessToken").field("type", token.type).str();
}

std::string toString(const MurraConfig::Network& network) {
  return core::TextForm("Network")
      .field("logLevel", std::string(toString(network.logLevel)))
      .field("tokenProvider", providerText(network.tokenProvider))
      .field("urlProvider", providerText(network.urlProvider))
      .field("nbMaxDownloadInParallel", network.nbMaxDownloadInParallel)
      .str();
}

std::string toString(const MurraConfig::Storage& storage) {
  return core::TextForm("Storage").field("rootDirPath", storage.rootDirPath).str();
}

std::string toString(const MurraConfig& config) {
  return core::TextForm("MurraConfig")
      .field("app", toString(config.app))
      .field("data", toString(config.data))
      .field("network", toString(config.network))
      .field("storage", toString(config.storage))
      .str();
}

// The enums go in as ints. A field added to `App` joins the equality by itself but has to be added
// here by hand.
std::size_t hashOf(const MurraConfig::App& app) {
  return core::hashFields(static_cast<int>(app.buildType), static_cast<int>(app.deviceType),
                          static_cast<int>(app.environment), app.id, app.version);
}

std::size_t hashOf(const MurraConfig::Data& data) {
  // Raw addresses are hashed because `shared_ptr` equality compares addresses too: two providers
  // with the same text but at different addresses count as different, and an absent one goes in as
  // a null pointer.
  return core::hashFields(static_cast<const void*>(data.remoteFileConfigurator.get()),
                          static_cast<const void*>(data.updatePatchGenerator.get()),
                          static_cast<const void*>(data.createPatchGenerator.get()),
                          data.autoCollectGarbageRemoteFiles);
}

std::size_t hashOf(const MurraConfig::Network& network) {
  return core::hashFields(static_cast<int>(network.logLevel), static_cast<const void*>(network.tokenProvider.get()),
                          static_cast<const void*>(network.urlProvider.get()), network.nbMaxDownloadInParallel);
}

std::size_t hashOf(const MurraConfig::Storage& storage) { return core::hashFields(storage.rootDirPath); }

std::size_t hashOf(const MurraConfig& config) {
  return core::hashFields(hashOf(config.app), hashOf(config.data), hashOf(config.network), hashOf(config.storage));
}

}  // namespace murra::v2::config
