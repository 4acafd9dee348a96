/*
 * Converts the library's network responses into shared, read-only exported objects and implements
 * those objects' behaviour. The library value is tested for its error alternative first; a success
 * has its payload copied into a variant of text or bytes. Equality, hash and text form then work
 * on the library value held inside each object, so a hash has to cover the same fields that
 * equality compares.
 */
#include <v2/ios/MurraNetworkResponse.h>

#include <core/Hashing.h>

#include <string_view>

namespace network = murra::v2::network;

namespace {

// Text and bytes with the same content hash alike in the standard library, so the kind is mixed
// in: content hash h gives 31h+1 as text and 31h+2 as bytes. Absent data gives 0.
std::size_t hashOfData(const std::optional<MurraNetworkSuccess::Data>& data) {
  if (!data) return 0;
  return std::visit(
      [](const auto& value) -> std::size_t {
        using V = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<V, std::string>) {
          return std::hash<std::string>{}(value)*31 + 1;
        } else {
          // The view only borrows the buffer, so hashing bytes copies nothing; it must not outlive
          // this call.
          const std::string_view bytes(reinterpret_cast<const char*>(value.data()), value.size());
          return std::hash<std::string_view>{}(bytes)*31 + 2;
        }
      },
      *data);
}

// One body serves both `from` overloads; T decides which alternative of Data is filled. The caller
// gets a copy that does not depend on `response`.
template <class T>
std::shared_ptr<const MurraNetworkResponse> exported(const network::Response<T>& response) {
  if (const auto* error = std::get_if<network::Error>(&response)) return std::make_shared<MurraNetworkError>(*error);
  // Reached only when the response is not an error; std::get throws std::bad_variant_access rather
  // than return a wrong alternative.
  const auto& success = std::get<network::Success<T>>(response);
  std::optional<MurraNetworkSuccess::Data> data;
  // Absent data stays absent, while a present but empty body is still copied as present.
  if (success.data) data = MurraNetworkSuccess::Data(*success.data);
  return std::make_shared<MurraNetworkSuccess>(MurraNetworkStatus(success.status), std::move(data));
}

}  // namespace

// The destructor is the first virtual that is not pure, so defining it out of line ties the
// class's vtable and type information to one place.
MurraNetworkResponse::~MurraNetworkResponse() = default;

std::shared_ptr<const MurraNetworkResponse> MurraNetworkResponse::from(const network::Response<std::string>& response) {
  return exported(response);
}

std::shared_ptr<const MurraNetworkResponse> MurraNetworkResponse::from(
    const network::Response<network::Bytes>& response) {
  return exported(response);
}

MurraNetworkSuccess::MurraNetworkSuccess(const MurraNetworkStatus& status, std::optional<Data> data)
    : success_{status.value(), std::move(data)} {}
MurraNetworkSuccess::~MurraNetworkSuccess() = default;

// Takes nothing from this object: passing no data yields a success without data, not one that
// keeps the current data.
MurraNetworkSuccess MurraNetworkSuccess::doCopyStatus(const MurraNetworkStatus& status,
                                                      std::optional<Data> data) const {
  return MurraNetworkSuccess(status, std::move(data));
}

MurraNetworkStatus MurraNetworkSuccess::status() const { return MurraNetworkStatus(success_.status); }

bool MurraNetworkSuccess::isEqual(const MurraNetworkResponse& other) const {
  // The pointer form of the cast gives null for an error, so comparing different kinds answers
  // false instead of throwing.
  const auto* success = dynamic_cast<const MurraNetworkSuccess*>(&other);
  return success && *success == *this;
}

std::size_t MurraNetworkSuccess::hash() const {
  // The status seeds the hash and the data is combined into it afterwards; changing either step
  // changes the hash of existing values.
  std::size_t seed = murra::core::hashOf(static_cast<int>(success_.status));
  murra::core::hashCombine(seed, hashOfData(success_.data));
  return seed;
}

std::string MurraNetworkSuccess::description() const {
  std::string data = "null";
  if (success_.data)
    data = std::visit([](const auto& value) { return network::detail::dataText(value); }, *success_.data);
  return "Success(status=" + std::string(network::toString(success_.status)) + ", data=" + data + ")";
}

MurraNetworkError::MurraNetworkError(const MurraNetworkStatus& status, std::string kind, std::string message)
    : error_{status.value(), std::move(kind), std::move(message)} {}
MurraNetworkError::MurraNetworkError(network::Error error) : error_(std::move(error)) {}
MurraNetworkError::~MurraNetworkError() = default;

MurraNetworkErrorCompanion& MurraNetworkError::companion() { return MurraNetworkErrorCompanion::shared(); }

MurraNetworkError MurraNetworkError::doCopyStatus(const MurraNetworkStatus& status, std::string kind,
                                                  std::string message) const {
  return MurraNetworkError(status, std::move(kind), std::move(message));
}

MurraNetworkException MurraNetworkError::asNetworkException() const { return error_.asNetworkException(); }

MurraNetworkStatus MurraNetworkError::status() const { return MurraNetworkStatus(error_.status); }

bool MurraNetworkError::isEqual(const MurraNetworkResponse& other) const {
  const auto* error = dynamic_cast<const MurraNetworkError*>(&other);
  return error && *error == *this;
}

// Covers status, kind and message, so two errors that differ only in message are expected to hash
// apart.
std::size_t MurraNetworkError::hash() const {
  return murra::core::hashFields(static_cast<int>(error_.status), error_.kind, error_.message);
}

std::string MurraNetworkError::description() const { return network::toString(error_); }

MurraNetworkErrorCompanion& MurraNetworkErrorCompanion::shared() {
  // Built on the first call, with thread-safe initialisation, and the same object is returned from
  // then on.
  static MurraNetworkErrorCompanion companion;
  return companion;
}

std::string MurraNetworkErrorCompanion::UNKNOWN_KIND() const { return network::Error::UNKNOWN_KIND; }
