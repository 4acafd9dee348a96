/*
 * Builds the message of a storage failure from the operation, the path and whichever reasons are
 * given, and keeps path and code for callers to act on.
 */
#include <Platform/Storage/StorageError.h>

#include <fmt/core.h>

#include <string>

namespace platform {

namespace {

std::string describe(std::string_view operation, const std::filesystem::path& path, int errnoValue,
                     std::string_view reason) {
  std::string text = fmt::format("{} failed for {}", operation, path.string());
  if (errnoValue != 0) text += ": " + std::generic_category().message(errnoValue);
  if (!reason.empty()) text += fmt::format(" ({})", reason);
  return text;
}

}  // namespace

// The base class is initialised first, so describe reads path before path_ takes it over.
StorageError::StorageError(std::string_view operation, std::filesystem::path path, int errnoValue,
                           std::string_view reason)
    : std::runtime_error(describe(operation, path, errnoValue, reason)),
      path_(std::move(path)),
      code_(errnoValue, std::generic_category()) {}

}  // namespace platform
