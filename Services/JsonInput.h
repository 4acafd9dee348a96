#pragma once
// Checks of JSON request bodies that every service shares. Each failure throws HttpError 400
// with a message naming the member, so a client sees exactly what was wrong.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace dotwell::services {

/// Longest text accepted in an id-like member unless a service says otherwise.
inline constexpr std::size_t kMaxTextLength = 1024;

/// `value` must be a JSON object; `what` names it in the message ("body", "device_info").
void requireObject(const nlohmann::json& value, std::string_view what);
/// `object` may hold only the listed members.
void requireOnlyMembers(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
                        std::string_view what);
/// A member that must be a non-empty string of at most `maxLength` bytes.
std::string requireText(const nlohmann::json& object, std::string_view key, std::string_view what,
                        std::size_t maxLength = kMaxTextLength);

}  // namespace dotwell::services
