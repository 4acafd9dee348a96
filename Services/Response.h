#pragma once
// What a service handler answers: status, content type, body and any extra headers.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dotwell::services {

/// A plain value.
struct Response {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;

  /// `value` written as compact JSON.
  static Response json(const nlohmann::json& value, int status = 200);
  /// {"error": message} with `status`.
  static Response error(int status, std::string_view message);
  /// {"message": message, "kind": kind} with `status`: the error body of the community services.
  static Response failure(int status, std::string_view kind, std::string_view message);
  /// Raw bytes with their content type.
  static Response bytes(std::string body, std::string contentType, int status = 200);
};

}  // namespace dotwell::services
