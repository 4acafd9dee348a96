/*
 * Downloads the configuration archive for a manifest, unpacks it and builds the configuration from
 * the resulting folder. fetchConfiguration drives the steps: retrieveConfigurationOnServer posts
 * the manifest and writes the reply to a zip file, then unpackAndBuild fills a folder next to it.
 * Failures along the way become DynamicScreenError, while cancellations pass through unchanged
 * because the synchroniser treats them differently. The archive is deleted before returning, and
 * the folder is handed to the caller on success only.
 */
#include <DynamicConfigurationKit/RemoteConfigurationFetcher.h>

#include <ABTestKit/LogText.h>
#include <DynamicConfigurationKit/ConfigurationSynchroniserLogger.h>
#include <DynamicScreenCore/DynamicScreenError.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URLRequest.h>
#include <Platform/Storage/Container.h>

#include <fmt/format.h>

#include <fstream>
#include <system_error>

namespace orvik {

namespace fs = std::filesystem;
using ErrorType = DynamicScreenError::ErrorType;

namespace {

constexpr const char* kFetcherFile = "DynamicConfigurationKit/ConfigurationFetcher";
// A service's error page quoted in the log is cut to this many bytes.
constexpr std::size_t kMaxLoggedReasonBytes = 1024;

void logFetchError(std::string_view message, std::exception_ptr error, std::string_view function, int line) {
  ConfigurationSynchroniserLogger::log(LogLevel::error, message, std::move(error), function, kFetcherFile, line);
}

// Flattens an error to one line for use inside another error's text. A DynamicScreenError with a
// reason gives "description (reason)", without one just the description.
std::string errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const DynamicScreenError& e) {
    return e.reason() ? e.errorDescription() + " (" + *e.reason() + ")" : e.errorDescription();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// Used for cleaning up, often with another error under way, so a failed removal is not reported; a
// path that does not exist is no error either.
void removeQuietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

}  // namespace

RemoteConfigurationFetcher::RemoteConfigurationFetcher(platform::net::HTTPClient& urlSession,
                                                       std::shared_ptr<const ConfigurationBuilder> builder,
                                                       std::string appToken, platform::net::URL endPoint,
                                                       std::shared_ptr<DynamicConfigurationUnarchiver> unarchiver,
                                                       fs::path temporaryFolder)
    : urlSession_(urlSession),
      configurationBuilder_(std::move(builder)),
      appToken_(std::move(appToken)),
      endPoint_(std::move(endPoint)),
      unarchiver_(std::move(unarchiver)),
      temporaryFolder_(std::move(temporaryFolder)) {}

fs::path RemoteConfigurationFetcher::temporaryFolder() const {
  return temporaryFolder_.empty() ? platform::Container::shared().tmp() : temporaryFolder_;
}

// Throws before anything is sent when the manifest cannot be encoded or the address does not
// parse.
platform::net::URLRequest RemoteConfigurationFetcher::makeRequest(const AppManifest& manifest) const {
  std::string body;
  try {
    body = manifest.encoded();
  } catch (const std::exception& e) {
    throw DynamicScreenError(ErrorType::fetchingConfiguration, std::string(e.what()), "Unable to build request body");
  }
  // One more path component: a base URL that already has a path keeps it.
  std::string base = endPoint_.string();
  while (!base.empty() && base.back() == '/') base.pop_back();
  // Trailing slashes were stripped above, so a root ending in "/v1" or "/v1//" gives
  // "/v1/dynamic-configuration" in both cases.
  auto url = platform::net::URL::parse(base + "/dynamic-configuration");
  if (!url) {
    throw DynamicScreenError(ErrorType::fetchingConfiguration, "The endpoint is not a URL",
                             "Unable to build request body");
  }
  platform::net::URLRequest request(std::move(*url), "POST");
  request.timeoutInterval = std::chrono::seconds(60);
  request.headers.set("X-APP-TOKEN", appToken_);
  request.body = std::move(body);
  return request;
}

platform::Task<fs::path> RemoteConfigurationFetcher::retrieveConfigurationOnServer(AppManifest manifest) {
  auto request = makeRequest(manifest);
  platform::net::Response response;
  try {
    auto exchange = urlSession_.data(std::move(request));
    response = co_await std::move(exchange);
  } catch (const DynamicScreenError&) {
    throw;
  } catch (const std::exception& e) {
    // A cancelled attempt stays a cancellation: the synchroniser tells it apart from a failure.
    if (platform::isCancellation(e)) throw;
    const std::string description = e.what();
    logFetchError("Dynamic Configuration request response error", std::current_exception(),
                  "retrieveConfigurationOnServer(with:)", 140);
    throw DynamicScreenError(ErrorType::fetchingConfiguration, description,
                             "Dynamic Configuration request response error: " + description);
  }
  // Outside the try block, so an error from handling the reply is not logged and wrapped again as
  // a request error.
  co_return handleResponse(response);
}

// Returns the path of an archive that is completely written; from then on the caller has to delete
// it. The content is not inspected here, so a 2xx reply that is no zip file fails later, at
// unpacking.
fs::path RemoteConfigurationFetcher::handleResponse(const platform::net::Response& response) const {
  const int status = response.statusCode();
  if (status < 200 || status > 299) {
    logFetchError(fmt::format("Unexpected http status during Dynamic Screen Configuration fetching: {}.", status),
                  nullptr, "handleResponse(data:response:)", 107);
    // The body goes to the log, cut to the limit, but not into the error thrown below, which names
    // the status alone.
    logFetchError("Reason : " + logText(response.body, kMaxLoggedReasonBytes), nullptr,
                  "handleResponse(data:response:)", 109);
    throw DynamicScreenError(ErrorType::fetchingConfiguration, std::nullopt,
                             fmt::format("Unexpected http status ({}).", status));
  }
  const fs::path folder = temporaryFolder();
  const fs::path archive = folder / (platform::Uuid::random().lowercased() + ".zip");
  try {
    platform::createPrivateFolder(folder);
    std::error_code ec;
    if (fs::exists(archive, ec)) fs::remove(archive);
    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    out.write(response.body.data(), static_cast<std::streamsize>(response.body.size()));
    out.close();
    // Checked after close, because buffered bytes may only reach the disk there and a full disk
    // would show no earlier. EIO stands in when errno was left at zero.
    if (!out) throw std::system_error(errno ? errno : EIO, std::generic_category(), archive.string());
  } catch (const std::exception& e) {
    // A partly written archive must go here, since the caller never learns its path.
    removeQuietly(archive);
    throw DynamicScreenError(ErrorType::fetchingConfiguration, std::nullopt,
                             std::string("Unable to write response data. Error : ") + e.what());
  }
  return archive;
}

// Places the folder beside the archive, named after their parent: an archive in "tmp" unpacks into
// "tmp/tmp-" followed by a new UUID, so parallel fetches do not share one.
fs::path RemoteConfigurationFetcher::destinationFolder(const fs::path& archive) const {
  const fs::path parent = archive.parent_path();
  return parent / (parent.filename().string() + "-" + platform::Uuid::random().uppercased());
}

platform::Task<DynamicConfiguration> RemoteConfigurationFetcher::unpackAndBuild(fs::path archive, fs::path folder) {
  // The unarchiver expects an existing folder. A failure here is not converted on the spot;
  // fetchConfiguration catches and wraps it.
  fs::create_directories(folder);
  try {
    auto unpacking = unarchiver_->unarchive(archive, folder);
    co_await std::move(unpacking);
  } catch (const std::exception& e) {
    if (platform::isCancellation(e)) throw;
    throw DynamicScreenError(ErrorType::fetchingConfiguration, std::string(e.what()));
  }
  // Separate from the unpacking above so that an archive which unpacks but cannot be read as a
  // configuration is told apart as inconsistentJSON.
  try {
    co_return configurationBuilder_->buildConfiguration(folder);
  } catch (const DynamicScreenError&) {
    throw;
  } catch (const std::exception& e) {
    throw DynamicScreenError(ErrorType::inconsistentJSON, std::string(e.what()));
  }
}

platform::Task<FetchedConfiguration> RemoteConfigurationFetcher::fetchConfiguration(AppManifest manifest) {
  auto retrieving = retrieveConfigurationOnServer(std::move(manifest));
  const fs::path archive = co_await std::move(retrieving);
  const fs::path folder = destinationFolder(archive);
  // Kept instead of thrown at once, so that the archive is removed after success and failure
  // alike.
  std::exception_ptr failure;
  std::optional<DynamicConfiguration> configuration;
  try {
    auto building = unpackAndBuild(archive, folder);
    configuration.emplace(co_await std::move(building));
  } catch (...) {
    failure = std::current_exception();
  }
  // Every fetch names its archive and folder afresh and nothing clears the temporary folder:
  // kept, they would fill the disk one fetch at a time.
  removeQuietly(archive);
  if (failure) {
    removeQuietly(folder);
    // Rethrown as it is: wrapped, it would reach the synchroniser as a fetching error instead of a
    // superseded request.
    if (platform::isCancellation(failure)) std::rethrow_exception(failure);
    // The type is fetchingConfiguration whatever unpackAndBuild threw; an inconsistentJSON error
    // survives only as text, through errorText.
    throw DynamicScreenError(ErrorType::fetchingConfiguration, std::nullopt,
                             "Unzip Configuration error : " + errorText(failure));
  }
  // The folder now belongs to the caller: runAttempt has it copied into the cache, then deletes
  // it.
  co_return FetchedConfiguration{std::move(*configuration), folder};
}

}  // namespace orvik
