#pragma once
// The loosely typed values an endpoint hands the runtime: path, query and header values and a
// request builder's `parameters`, which a parameter encoding turns into a query or a body.
//
// The set of value kinds is closed (text, integers, reals, booleans, raw bytes, file URLs and
// UUIDs, or a list of them), so a value the encodings cannot write is a compile error rather
// than a stop at run time. Pure values.
#include <Platform/Core/Uuid.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace orvik::account {

/// Raw bytes, kept apart from text so that encodings can tell them from a string.
struct Bytes {
  std::string data;
  bool operator==(const Bytes&) const = default;
};

/// A local file whose bytes an encoding reads (a raw body or a multipart file part).
struct FileURL {
  std::filesystem::path path;
  bool operator==(const FileURL&) const = default;
};

using ParameterScalar = std::variant<std::string, std::int64_t, double, bool, Bytes, FileURL, platform::Uuid>;
/// A list value; absent elements are skipped wherever the list is turned into text.
using ParameterList = std::vector<std::optional<ParameterScalar>>;
using ParameterValue = std::variant<ParameterScalar, ParameterList>;

/// A builder's parameters: what its encoding puts into the request.
using Parameters = std::map<std::string, ParameterValue>;
/// Values that an endpoint may leave absent (query and header maps before they are cleaned).
using OptionalParameters = std::map<std::string, std::optional<ParameterValue>>;

/// The parameter key under which a JSON body's bytes travel.
inline constexpr const char* kJSONDataKey = "jsonData";

}  // namespace orvik::account
