/*
 * Keeps the decisions in a map in memory and mirrors it to one JSON file. The constructor loads
 * the file; after that reads are served from the map alone, and each new key rewrites the file.
 * Failures in reading, decoding or writing are caught and logged here, so a damaged or unwritable
 * file costs persistence but does not stop the engine.
 */
#include <ABTestKit/ABTestLogger.h>
#include <ABTestKit/ABTestStorageDisk.h>
#include <ABTestKit/LogText.h>
#include <Platform/Core/Json.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>

#include <exception>
#include <nlohmann/json.hpp>
#include <system_error>

namespace orvik {

namespace {
constexpr std::string_view kStorageCategory = "ABTest";
}

// Loading takes no lock, because no other thread can reach the object during construction.
ABTestStorageDisk::ABTestStorageDisk(std::filesystem::path fileURL) : fileURL_(std::move(fileURL)) { load(); }

std::filesystem::path ABTestStorageDisk::defaultFileURL() {
  return platform::Container::shared().library() / kFileName;
}

void ABTestStorageDisk::load() {
  std::optional<std::string> content;
  try {
    content = platform::readFile(fileURL_, kMaxFileBytes);
  } catch (const std::exception& e) {
    moveAside(e.what());
    return;
  }
  if (!content) return;  // a fresh installation
  try {
    const auto document = platform::json::parse(*content, kMaxFileBytes);
    // Thrown inside the try so that valid JSON of the wrong kind, such as an array, is moved aside
    // like any undecodable file.
    if (!document.is_object()) throw platform::json::JsonError("the store is not a JSON object");
    // Decoded into a local map first: if the third of five values is bad, the first two are
    // dropped with it and the store starts empty.
    std::map<std::string, ABTestValue> decoded;
    for (const auto& [key, value] : document.items()) decoded.emplace(key, value.get<ABTestValue>());
    savedAbTestValues_ = std::move(decoded);
  } catch (const std::exception& e) {
    // One bad value spoils the whole file, as a decoder of the whole map would see it.
    moveAside(e.what());
  }
}

void ABTestStorageDisk::moveAside(const std::string& reason) {
  auto aside = fileURL_;
  // Appends to the file name itself, giving "ab_test_values.corrupt"; the /= operator would add a
  // path component instead.
  aside += kCorruptSuffix;
  std::error_code error;
  // The error_code form reports failure without throwing, which matters because this runs inside
  // the constructor.
  std::filesystem::rename(fileURL_, aside, error);
  if (error) {
    ABTestLogger::log(LogLevel::error,
                      "A/B test store " + fileURL_.string() + " is unusable (" + logText(reason) +
                          ") and could not be moved aside (" + error.message() + "); starting empty",
                      kStorageCategory, "load()");
  } else {
    ABTestLogger::log(LogLevel::warning,
                      "A/B test store " + fileURL_.string() + " is unusable (" + logText(reason) +
                          "); moved aside to " + aside.string() + ", starting empty",
                      kStorageCategory, "load()");
  }
}

std::vector<ABTestValue> ABTestStorageDisk::savedValues() const {
  return lock_.withLock([&] {
    std::vector<ABTestValue> values;
    values.reserve(savedAbTestValues_.size());
    // Copies in key order, the order of the map, so callers can go through the result without
    // holding the lock.
    for (const auto& [key, value] : savedAbTestValues_) values.push_back(value);
    return values;
  });
}

void ABTestStorageDisk::save(const ABTestValue& value) {
  // The lock is held through the file write, so writes from two threads cannot land out of order
  // and lose the newer decision.
  lock_.withLock([&] {
    if (savedAbTestValues_.contains(value.key)) return;
    savedAbTestValues_.emplace(value.key, value);
    // Declared outside the try so the handler can tell the failures apart: still empty means
    // serialising failed and the single value is logged, otherwise the whole text is.
    std::string text;
    try {
      text = platform::json::write(nlohmann::json(savedAbTestValues_));
      platform::writeFileAtomically(fileURL_, text);
    } catch (const std::exception& e) {
      // The decision stays in memory for the rest of the run; the log line is the report.
      ABTestLogger::log(LogLevel::error,
                        std::string("Unable to write A/B Test value on disk. Reason: ") + e.what() +
                            ". value to write: " + logText(text.empty() ? value.description() : text) +
                            ". write destination: " + fileURL_.string(),
                        kStorageCategory, "save(_:)");
    }
  });
}

}  // namespace orvik
