#include <Services/BodyReader.h>

#include <Services/Request.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace dotwell::services {

void checkBodyShape(std::string_view body, const BodyLimits& limits) {
  if (body.size() > limits.maxBytes) {
    throw HttpError(413, "the body is larger than " + std::to_string(limits.maxBytes) + " bytes");
  }
  if (!limits.json) return;
  // Members of each open object so far; arrays hold a placeholder that is never counted.
  std::vector<std::size_t> open;
  std::vector<bool> isObject;
  std::size_t members = 0;
  bool inString = false;
  bool escaped = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '[':
      case '{':
        if (open.size() >= limits.maxDepth) {
          throw HttpError(400, "the body is nested deeper than " + std::to_string(limits.maxDepth) + " levels");
        }
        open.push_back(0);
        isObject.push_back(c == '{');
        break;
      case ']':
      case '}':
        if (!open.empty()) {
          open.pop_back();
          isObject.pop_back();
        }
        break;
      case ':':
        if (!isObject.empty() && isObject.back()) {
          if (++open.back() > limits.maxObjectMembers) {
            throw HttpError(400, "an object of the body has more than " + std::to_string(limits.maxObjectMembers) +
                                     " members");
          }
          if (++members > limits.maxMembers) {
            throw HttpError(400, "the body has more than " + std::to_string(limits.maxMembers) + " members");
          }
        }
        break;
      default: break;
    }
  }
}

nlohmann::json readJsonBody(std::string_view body, const BodyLimits& limits) {
  checkBodyShape(body, limits);
  try {
    return platform::json::parse(body, limits.maxBytes);
  } catch (const platform::json::JsonError& e) {
    throw HttpError(400, std::string("request body: ") + e.what());
  }
}

nlohmann::ordered_json readOrderedJsonBody(std::string_view body, const BodyLimits& limits) {
  // The plain parse checks the text (UTF-8, syntax) with the platform's messages; the ordered one
  // then only rebuilds it, each object's members bounded by maxObjectMembers.
  readJsonBody(body, limits);
  try {
    return nlohmann::ordered_json::parse(body);
  } catch (const nlohmann::json::exception& e) {
    throw HttpError(400, std::string("request body: ") + e.what());
  }
}

}  // namespace dotwell::services
