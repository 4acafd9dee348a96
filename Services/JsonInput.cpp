/*
 * Checks parsed JSON and throws HttpError at the first broken rule: 400 for shape and member text,
 * 413 for stored size. The member checks don't test for an object themselves, so requireObject
 * goes first. Sizes are measured on what storedText writes, not on the text received.
 */
#include <Services/JsonInput.h>

#include <Services/Request.h>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace dotwell::services {

void requireObject(const nlohmann::json& value, std::string_view what) {
  if (!value.is_object()) refuseNonObject(what, value.type_name());
}

void refuseNonObject(std::string_view what, std::string_view typeName) {
  throw HttpError(400, std::string(what) + " must be a JSON object, not " + std::string(typeName));
}

void requireOnlyMembers(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
                        std::string_view what) {
  // An array here would yield its indexes as keys, so [5] is refused for member "0".
  for (const auto& [key, value] : object.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      throw HttpError(400, std::string(what) + " has an unexpected member \"" + key + "\"");
    }
  }
}

std::string requireText(const nlohmann::json& object, std::string_view key, std::string_view what,
                        std::size_t maxLength) {
  const std::string name = std::string(what) + "." + std::string(key);
  // On a non-object find gives end(), so the message would be "is missing".
  auto it = object.find(key);
  if (it == object.end()) throw HttpError(400, name + " is missing");
  if (!it->is_string()) throw HttpError(400, name + " must be a string, not " + it->type_name());
  const auto& text = it->get_ref<const std::string&>();
  if (text.empty()) throw HttpError(400, name + " must not be empty");
  // Counts UTF-8 bytes, not characters: "é" takes two.
  if (text.size() > maxLength) {
    throw HttpError(400, name + " is longer than " + std::to_string(maxLength) + " bytes");
  }
  return text;
}

std::string storedText(const nlohmann::json& value) {
  // Without replace, dump throws on invalid UTF-8; here a stray byte becomes U+FFFD, three bytes
  // long.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::size_t storedSize(const nlohmann::json& value) { return storedText(value).size(); }

void requireStoredLength(std::string_view text, std::size_t maxBytes, std::string_view what) {
  if (text.size() > maxBytes) {
    throw HttpError(413, std::string(what) + " is larger than " + std::to_string(maxBytes) + " bytes");
  }
}

void requireStoredSize(const nlohmann::json& value, std::size_t maxBytes, std::string_view what) {
  requireStoredLength(storedText(value), maxBytes, what);
}

}  // namespace dotwell::services
