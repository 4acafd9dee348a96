#pragma once
// The outcome of one HTTP exchange of the community library, as a value: `Success` (a 2xx answer
// with its decoded data, or none) or `Error` (a failed answer with the service's error kind and
// message, or a failure without an answer, whose kind is "unknown"). The client never throws
// for an HTTP or transport failure: callers always get one of the two. Pure values.
#include <v2/network/NetworkException.h>
#include <v2/network/Status.h>

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace murra::v2::network {

/// The body of a byte download.
using Bytes = std::vector<std::byte>;

template <class T>
struct Success {
  Status status = Status::SUCCESS;
  std::optional<T> data;

  Success copy(Status newStatus, std::optional<T> newData) const { return Success{newStatus, std::move(newData)}; }
  bool operator==(const Success&) const = default;
};

struct Error {
  /// The kind of every error the library makes itself rather than reads from a service.
  static constexpr const char* UNKNOWN_KIND = "unknown";

  Status status = Status::UNKNOWN;
  std::string kind;
  std::string message;

  Error copy(Status newStatus, std::string newKind, std::string newMessage) const {
    return Error{newStatus, std::move(newKind), std::move(newMessage)};
  }
  /// A NetworkException with the status's code (-1 for UNKNOWN), this kind and this message.
  NetworkException asNetworkException() const;
  bool operator==(const Error&) const = default;
};

template <class T>
using Response = std::variant<Success<T>, Error>;

template <class T>
Status statusOf(const Response<T>& response) {
  return std::visit([](const auto& r) { return r.status; }, response);
}
template <class T>
bool isSuccess(const Response<T>& response) {
  return std::holds_alternative<Success<T>>(response);
}

/// "Error(status=NOT_FOUND, kind=..., message=...)".
std::string toString(const Error& error);

namespace detail {
inline std::string dataText(const std::string& text) { return text; }
inline std::string dataText(const Bytes& bytes) { return "[" + std::to_string(bytes.size()) + " bytes]"; }
template <class T>
requires requires(const T& v) { toString(v); }
std::string dataText(const T& value) { return std::string(toString(value)); }
}  // namespace detail

/// "Success(status=SUCCESS, data=...)", with "null" for no data.
template <class T>
std::string toString(const Success<T>& success) {
  return "Success(status=" + std::string(toString(success.status)) +
         ", data=" + (success.data ? detail::dataText(*success.data) : std::string("null")) + ")";
}

template <class T>
std::string toString(const Response<T>& response) {
  return std::visit([](const auto& r) { return toString(r); }, response);
}

}  // namespace murra::v2::network
