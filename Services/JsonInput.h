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
/// One recorded event or data point: far above what the kits send, and what keeps a collection
/// of the newest N records within N times this.
inline constexpr std::size_t kMaxEventBytes = 16 * 1024;

/// `value` must be a JSON object; `what` names it in the message ("body", "device_info").
void requireObject(const nlohmann::json& value, std::string_view what);
/// The error requireObject throws, for a value of the type named `typeName` ("array").
[[noreturn]] void refuseNonObject(std::string_view what, std::string_view typeName);
/// `object` may hold only the listed members.
void requireOnlyMembers(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
                        std::string_view what);
/// A member that must be a non-empty string of at most `maxLength` bytes.
std::string requireText(const nlohmann::json& object, std::string_view key, std::string_view what,
                        std::size_t maxLength = kMaxTextLength);
/// `value` written as compact JSON, as the state store keeps it.
std::string storedText(const nlohmann::json& value);
/// The bytes `value` takes written as compact JSON, as the state store keeps it.
std::size_t storedSize(const nlohmann::json& value);
/// `value` written as compact JSON (as it is stored) must take at most `maxBytes`; 413 naming
/// `what` and the bound otherwise. Checked before anything is stored.
void requireStoredSize(const nlohmann::json& value, std::size_t maxBytes, std::string_view what);
/// As `requireStoredSize`, for a value's stored text already written (what
/// `StateStore::appendWrappedTexts` stores as it is, so the value is written once).
void requireStoredLength(std::string_view text, std::size_t maxBytes, std::string_view what);

}  // namespace dotwell::services
