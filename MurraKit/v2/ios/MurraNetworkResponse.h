#pragma once
// The exported outcome of one HTTP exchange: `MurraNetworkResponse` (its status) with exactly two
// kinds, `MurraNetworkSuccess` (status and data) and `MurraNetworkError` (status, kind and
// message), plus `MurraNetworkErrorCompanion` with the kind of the errors the library makes
// itself. Exported under names of their own, without the MurraKit prefix.
//
// Each holds the library's own response value and forwards equality, hash and text form to it.
// The library's client answers text or bytes, so a success carries one of the two (or none).
// Pure values.
#include <MurraKitExport.h>
#include <v2/ios/MurraNetworkException.h>
#include <v2/ios/MurraNetworkStatus.h>

#include <v2/network/Response.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class MurraNetworkErrorCompanion;

class MURRAKIT_EXPORT MurraNetworkResponse {
 public:
  virtual ~MurraNetworkResponse();

  virtual MurraNetworkStatus status() const = 0;
  /// Same kind and equal fields.
  virtual bool isEqual(const MurraNetworkResponse& other) const = 0;
  virtual std::size_t hash() const = 0;
  virtual std::string description() const = 0;

  /// The exported form of the library's answers of text and of bytes.
  static std::shared_ptr<const MurraNetworkResponse> from(const murra::v2::network::Response<std::string>& response);
  static std::shared_ptr<const MurraNetworkResponse> from(
      const murra::v2::network::Response<murra::v2::network::Bytes>& response);

 protected:
  MurraNetworkResponse() = default;
  MurraNetworkResponse(const MurraNetworkResponse&) = default;
  MurraNetworkResponse& operator=(const MurraNetworkResponse&) = default;
};

class MURRAKIT_EXPORT MurraNetworkSuccess final : public MurraNetworkResponse {
 public:
  using Data = std::variant<std::string, murra::v2::network::Bytes>;

  MurraNetworkSuccess(const MurraNetworkStatus& status, std::optional<Data> data);
  ~MurraNetworkSuccess() override;

  MurraNetworkSuccess doCopyStatus(const MurraNetworkStatus& status, std::optional<Data> data) const;

  MurraNetworkStatus status() const override;
  const std::optional<Data>& data() const { return success_.data; }

  bool isEqual(const MurraNetworkResponse& other) const override;
  std::size_t hash() const override;
  /// "Success(status=SUCCESS, data=…)", "null" for no data, "[n bytes]" for bytes.
  std::string description() const override;

  friend bool operator==(const MurraNetworkSuccess& a, const MurraNetworkSuccess& b) {
    return a.success_ == b.success_;
  }

 private:
  murra::v2::network::Success<Data> success_;
};

class MURRAKIT_EXPORT MurraNetworkError final : public MurraNetworkResponse {
 public:
  MurraNetworkError(const MurraNetworkStatus& status, std::string kind, std::string message);
  explicit MurraNetworkError(murra::v2::network::Error error);
  ~MurraNetworkError() override;

  static MurraNetworkErrorCompanion& companion();

  MurraNetworkError doCopyStatus(const MurraNetworkStatus& status, std::string kind, std::string message) const;
  /// A new exception with the status's code (-1 for UNKNOWN), this kind and this message; built,
  /// not thrown.
  MurraNetworkException asNetworkException() const;

  MurraNetworkStatus status() const override;
  const std::string& kind() const { return error_.kind; }
  const std::string& message() const { return error_.message; }

  bool isEqual(const MurraNetworkResponse& other) const override;
  std::size_t hash() const override;
  /// "Error(status=NOT_FOUND, kind=…, message=…)".
  std::string description() const override;

  /// The library's own value.
  const murra::v2::network::Error& error() const { return error_; }

  friend bool operator==(const MurraNetworkError& a, const MurraNetworkError& b) { return a.error_ == b.error_; }

 private:
  murra::v2::network::Error error_;
};

class MURRAKIT_EXPORT MurraNetworkErrorCompanion {
 public:
  static MurraNetworkErrorCompanion& shared();
  /// "unknown": the kind of every error the library makes itself.
  std::string UNKNOWN_KIND() const;
};
