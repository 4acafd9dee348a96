/*
 * Gives handlers the headers, path parameters and parsed body of a request, with HttpError for
 * headers that do not meet their needs. Both require methods go through header, so they share its
 * rule that the first matching name wins. The JSON readers pass on the limits and the
 * bodyShapeChecked flag, which the router sets before the handler runs.
 */
#include <Services/Request.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace dotwell::services {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is defined only for EOF and unsigned char values, so a possibly negative char
           // is cast first.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::string> Request::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

const std::string& Request::param(std::string_view name) const {
  auto it = params.find(name);
  if (it == params.end()) throw std::out_of_range("no path parameter named " + std::string(name));
  return it->second;
}

nlohmann::json Request::jsonBody() const { return readJsonBody(body, bodyLimits, bodyShapeChecked); }

nlohmann::ordered_json Request::orderedJsonBody() const {
  return readOrderedJsonBody(body, bodyLimits, bodyShapeChecked);
}

void Request::requireJsonContentType() const {
  const std::string type = header("Content-Type").value_or("");
  const std::string_view media = std::string_view(type).substr(0, type.find(';'));
  auto first = media.find_first_not_of(" \t");
  auto last = media.find_last_not_of(" \t");
  // For a missing or blank type first is npos, and substr from there would throw. The empty view
  // used instead fails the comparison below and gives 415.
  const std::string_view trimmed = first == std::string_view::npos ? std::string_view{}
                                                                   : media.substr(first, last - first + 1);
  if (!equalsIgnoringCase(trimmed, "application/json")) {
    throw HttpError(415, "Content-Type must be application/json");
  }
}

std::string Request::requireHeader(std::string_view name) const {
  auto value = header(name);
  if (!value || value->empty()) throw HttpError(400, "missing header " + std::string(name));
  return *value;
}

}  // namespace dotwell::services
