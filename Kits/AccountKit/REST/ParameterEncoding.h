#pragma once
// The encodings that put a builder's parameters into a URL request: a JSON body, the URL's
// query, a form body, a raw body or a multipart body. The transport picks one per request from
// the method and the content type. Each returns a new request; a failure (a missing URL, a file
// that cannot be read, a header value that would split a header) throws and ends the request
// with code 415. Stateless values; any thread.
#include <AccountKit/REST/Parameters.h>

#include <Platform/Net/URLRequest.h>

#include <functional>
#include <optional>
#include <string>

namespace orvik::account {

class ParameterEncoding {
 public:
  virtual ~ParameterEncoding() = default;
  virtual platform::net::URLRequest encode(platform::net::URLRequest request,
                                           const std::optional<Parameters>& parameters) const = 0;
};

/// The body bytes under "jsonData"; sets "Content-Type: application/json" unless one is set.
class JSONDataEncoding final : public ParameterEncoding {
 public:
  platform::net::URLRequest encode(platform::net::URLRequest request,
                                   const std::optional<Parameters>& parameters) const override;
  /// Absent or empty bytes give absent parameters; others the single entry "jsonData".
  static std::optional<Parameters> encodingParameters(const std::optional<std::string>& jsonData);
};

/// The parameters as the URL's query (sorted by name, lists exploded), replacing any query the
/// URL had; an empty map leaves the request unchanged.
class URLEncoding final : public ParameterEncoding {
 public:
  platform::net::URLRequest encode(platform::net::URLRequest request,
                                   const std::optional<Parameters>& parameters) const override;
};

/// An application/x-www-form-urlencoded body: names and values percent-encoded except ASCII
/// letters and digits.
class FormURLEncoding final : public ParameterEncoding {
 public:
  platform::net::URLRequest encode(platform::net::URLRequest request,
                                   const std::optional<Parameters>& parameters) const override;
};

/// The raw body from the parameter "body" (bytes, or a file's bytes).
class OctetStreamEncoding final : public ParameterEncoding {
 public:
  platform::net::URLRequest encode(platform::net::URLRequest request,
                                   const std::optional<Parameters>& parameters) const override;
};

/// A multipart/form-data body with the boundary "Boundary-<uuid>". Part names and file names
/// are escaped in the part headers, so outside text cannot end the quoted name or add a header.
class FormDataEncoding final : public ParameterEncoding {
 public:
  using ContentTypeForFormPart = std::function<std::optional<std::string>(const FileURL&)>;
  explicit FormDataEncoding(ContentTypeForFormPart contentTypeForFormPart = {})
      : contentTypeForFormPart_(std::move(contentTypeForFormPart)) {}

  platform::net::URLRequest encode(platform::net::URLRequest request,
                                   const std::optional<Parameters>& parameters) const override;

  /// The MIME type of a file name's extension; "application/octet-stream" for unknown ones.
  static std::string mimeType(const std::filesystem::path& file);

 private:
  ContentTypeForFormPart contentTypeForFormPart_;
};

}  // namespace orvik::account
